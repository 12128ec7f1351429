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

// One running digest.
class Hasher {
  public:
    explicit Hasher(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
        ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), md, nullptr) == 1;
    }
    void update(const void* data, std::size_t size) {
        ok_ = ok_ && EVP_DigestUpdate(ctx_.get(), data, size) == 1;
    }
    std::optional<std::string> hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
        unsigned len = 0;
        if (!ok_ || EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1) return std::nullopt;
        return toHex(std::string_view(reinterpret_cast<const char*>(out.data()), len));
    }

  private:
    MdCtx ctx_;
    bool ok_ = false;
};

std::string digestHex(const EVP_MD* md, std::string_view data) {
    Hasher h(md);
    h.update(data.data(), data.size());
    return h.hex().value_or(std::string());
}

}  // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

std::string md5Hex(std::string_view data) {
    return digestHex(EVP_md5(), data);
}
std::string sha256Hex(std::string_view data) {
    return digestHex(EVP_sha256(), data);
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

std::optional<std::string> fileHex(const EVP_MD* md, const std::string& path) {
    Hasher h(md);
    if (!hashFile(path, h)) return std::nullopt;
    return h.hex();
}

}  // namespace

std::optional<FileDigest> digestFile(const std::string& path) {
    Hasher md5(EVP_md5());
    Hasher sha(EVP_sha256());
    auto size = hashFile(path, md5, sha);
    if (!size) return std::nullopt;
    auto m = md5.hex();
    auto s = sha.hex();
    if (!m || !s) return std::nullopt;
    return FileDigest{std::move(*m), std::move(*s), *size};
}

std::optional<std::string> md5FileHex(const std::string& path) {
    return fileHex(EVP_md5(), path);
}

std::optional<std::string> sha256FileHex(const std::string& path) {
    return fileHex(EVP_sha256(), path);
}

}  // namespace eng::crypto
