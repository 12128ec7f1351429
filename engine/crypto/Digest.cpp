#include "engine/crypto/Digest.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>

namespace eng::crypto {

namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

enum class Algorithm { Md5, Sha256 };

// The algorithm's implementation, fetched from the provider once for the process (a fetch
// by name costs more than hashing a small block). Kept to the end: freeing it after the
// library's own clean-up at exit would not be safe.
const EVP_MD* implementation(Algorithm a) {
    static const EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static const EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return a == Algorithm::Md5 ? md5 : sha256;
}

// One context per algorithm and thread, reset for every digest; a digest that starts while
// another of its kind runs on the same thread gets a context of its own.
struct ReusedContext {
    MdCtx ctx{EVP_MD_CTX_new()};
    bool busy = false;
};

ReusedContext& reused(Algorithm a) {
    thread_local ReusedContext contexts[2];
    return contexts[a == Algorithm::Md5 ? 0 : 1];
}

// One running digest.
class Hasher {
  public:
    explicit Hasher(Algorithm a) {
        ReusedContext& r = reused(a);
        if (!r.busy && r.ctx) {
            r.busy = true;
            lease_ = &r;
            ctx_ = r.ctx.get();
        } else {
            own_.reset(EVP_MD_CTX_new());
            ctx_ = own_.get();
        }
        const EVP_MD* md = implementation(a);
        ok_ = ctx_ && md && EVP_DigestInit_ex2(ctx_, md, nullptr) == 1;
    }
    ~Hasher() {
        if (lease_) lease_->busy = false;
    }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void update(const void* data, std::size_t size) {
        ok_ = ok_ && EVP_DigestUpdate(ctx_, data, size) == 1;
    }
    std::optional<std::string> hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
        unsigned len = 0;
        if (!ok_ || EVP_DigestFinal_ex(ctx_, out.data(), &len) != 1) return std::nullopt;
        ok_ = false;
        return toHex(std::string_view(reinterpret_cast<const char*>(out.data()), len));
    }

  private:
    ReusedContext* lease_ = nullptr;
    MdCtx own_;
    EVP_MD_CTX* ctx_ = nullptr;
    bool ok_ = false;
};

std::string digestHex(Algorithm a, std::string_view data) {
    Hasher h(a);
    h.update(data.data(), data.size());
    return h.hex().value_or(std::string());
}

}  // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kDigits[c >> 4];
        out[2 * i + 1] = kDigits[c & 0xF];
    }
    return out;
}

std::string md5Hex(std::string_view data) {
    return digestHex(Algorithm::Md5, data);
}
std::string sha256Hex(std::string_view data) {
    return digestHex(Algorithm::Sha256, data);
}

namespace {

// Feeds the file through every hasher; its size, or nothing when it cannot be read.
template <class... H>
std::optional<std::uint64_t> hashFile(const std::string& path, H&... hashers) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::array<char, 64 * 1024> buf{};
    std::uint64_t size = 0;
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), file.get())) > 0) {
        (hashers.update(buf.data(), n), ...);
        size += n;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return size;
}

std::optional<std::string> fileHex(Algorithm a, const std::string& path) {
    Hasher h(a);
    if (!hashFile(path, h)) return std::nullopt;
    return h.hex();
}

}  // namespace

std::optional<FileDigest> digestFile(const std::string& path) {
    Hasher md5(Algorithm::Md5);
    Hasher sha(Algorithm::Sha256);
    auto size = hashFile(path, md5, sha);
    if (!size) return std::nullopt;
    auto m = md5.hex();
    auto s = sha.hex();
    if (!m || !s) return std::nullopt;
    return FileDigest{std::move(*m), std::move(*s), *size};
}

std::optional<std::string> md5FileHex(const std::string& path) {
    return fileHex(Algorithm::Md5, path);
}

std::optional<std::string> sha256FileHex(const std::string& path) {
    return fileHex(Algorithm::Sha256, path);
}

}  // namespace eng::crypto
