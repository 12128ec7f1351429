// Digests of small and large blocks, side by side with OpenSSL's own speed: one context,
// fetched once and reused, as `openssl speed -evp` measures it.
#include "engine/crypto/Digest.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

namespace {

// The size in bytes is the benchmark's argument; the content does not vary.
std::string block(benchmark::State& state) {
    return std::string(static_cast<std::size_t>(state.range(0)), 'x');
}

// The returned string is made and freed in every round, a cost that Openssl() does not have, since
// it writes into a fixed array.
void Ours(benchmark::State& state, std::string (*hex)(std::string_view)) {
    const std::string data = block(state);
    for (auto _ : state) benchmark::DoNotOptimize(hex(data));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Openssl(benchmark::State& state, const char* name) {
    const std::string data = block(state);
    // The fetched digest is owned here and has to be released with EVP_MD_free after the loop.
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    for (auto _ : state) {
        // Initialising again resets the context after the previous final call, so one context
        // serves all rounds.
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &len);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Shared by all four registrations, so the results pair up at 16, 1,024 and 16,384 bytes.
    b->Arg(16)->Arg(1024)->Arg(16 * 1024);
}

}  // namespace

BENCHMARK_CAPTURE(Ours, sha256, eng::crypto::sha256Hex)->Apply(Sizes);
BENCHMARK_CAPTURE(Openssl, sha256, "SHA256")->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, md5, eng::crypto::md5Hex)->Apply(Sizes);
BENCHMARK_CAPTURE(Openssl, md5, "MD5")->Apply(Sizes);
