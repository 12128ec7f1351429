/*
 * Wraps the crypto library's Ed25519 keys and builds two signed forms on them: detached signatures
 * of files and texts that carry their signature on the first line. Keys enter as PEM, base64, hex
 * or raw bytes, and a parser hands out a key object only once it holds an Ed25519 key. Both forms
 * end in the same sign and verify calls; files pass through a short statement of their hash first,
 * while texts are signed as they stand. Failures come back as an empty string, nothing or false,
 * never as an exception thrown here.
 */
#include "engine/crypto/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <vector>

#include "engine/crypto/Digest.h"

namespace eng::crypto {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Takes ownership of the key, so the caller must not free it. Copies of a PublicKey or SigningKey
// then share the one library object, which goes with the last of them.
std::shared_ptr<EVP_PKEY> adopt(EVP_PKEY* k) {
    if (!k) return nullptr;
    return std::shared_ptr<EVP_PKEY>(k, PkeyFree{});
}

// The BIO reads the text in place and does not copy it, so the text must outlive the BIO.
std::unique_ptr<BIO, BioFree> memoryBio(std::string_view text) {
    return std::unique_ptr<BIO, BioFree>(
        BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// A PEM block can hold any kind of key, such as RSA, so the parsers check the type before they
// accept one.
bool isEd25519(EVP_PKEY* k) {
    return k && EVP_PKEY_get_id(k) == EVP_PKEY_ED25519;
}

std::optional<std::string> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]);
        int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For example "4f" gives 4 * 16 + 15 = 79.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    // Every started group of 3 bytes takes 4 characters: 4 bytes give 4 * ((4 + 2) / 3) = 8. The
    // encoder also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    // The library's decoder skips white space at the ends, so the alphabet is checked here first;
    // an '=' anywhere but in the last two places is refused too.
    for (std::size_t i = 0; i + pad < text.size(); ++i) {
        char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/')
            return std::nullopt;
    }
    std::string out(3 * (text.size() / 4), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts padding as zero bytes. "TQ==" decodes to 3 bytes with pad 2, which leaves
    // the single byte "M".
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// ---- public key

std::optional<PublicKey> PublicKey::fromRaw(std::string_view raw) {
    if (raw.size() != kRawSize) return std::nullopt;
    auto k = adopt(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.data()), raw.size()));
    if (!k) return std::nullopt;
    PublicKey key;
    key.key_ = std::move(k);
    return key;
}

std::optional<PublicKey> PublicKey::parse(std::string_view text) {
    text = trim(text);
    if (text.starts_with("-----BEGIN")) {
        auto bio = memoryBio(text);
        auto k = adopt(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
        if (!isEd25519(k.get())) return std::nullopt;
        PublicKey key;
        key.key_ = std::move(k);
        return key;
    }
    // 64 characters can be hex or base64, and hex is tried first. Nothing is lost by that, since
    // 32 bytes in base64 take 44 characters.
    if (text.size() == 2 * kRawSize) {
        if (auto raw = hexDecode(text)) return fromRaw(*raw);
    }
    if (auto raw = base64Decode(text)) return fromRaw(*raw);
    return std::nullopt;
}

bool PublicKey::verify(std::string_view message, std::string_view signature) const {
    // A default-made key holds nothing and verifies nothing.
    if (!key_ || signature.size() != kSignatureSize) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // The digest is null because Ed25519 hashes inside the algorithm, which is also why the
    // message goes in with one call and not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1) {
        return false;
    }
    // Only 1 means a match; a mismatch and an error return other values, negative ones included,
    // so the result must not be used as a bool directly.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

std::string PublicKey::toBase64() const {
    if (!key_) return {};
    std::string raw(kRawSize, '\0');
    std::size_t len = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &len) != 1) {
        return {};
    }
    raw.resize(len);
    return base64Encode(raw);
}

// ---- signing key

SigningKey SigningKey::generate() {
    // Stays null when a step of the generation fails; the key returned is then empty, and its
    // toPem and sign give empty strings.
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    SigningKey key;
    key.key_ = adopt(k);
    return key;
}

std::optional<SigningKey> SigningKey::fromPem(std::string_view pem) {
    auto bio = memoryBio(trim(pem));
    auto k = adopt(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!isEd25519(k.get())) return std::nullopt;
    SigningKey key;
    key.key_ = std::move(k);
    return key;
}

std::string SigningKey::toPem() const {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the PEM text holds the private key unencrypted.
    if (!key_ || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1) {
        return {};
    }
    char* data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, so they are copied out before it is freed on return.
    return std::string(data, static_cast<std::size_t>(len));
}

std::string SigningKey::sign(std::string_view message) const {
    std::string sig(PublicKey::kSignatureSize, '\0');
    std::size_t len = sig.size();
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key_ || !ctx ||
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        return {};
    }
    sig.resize(len);
    return sig;
}

// Rebuilt from the raw public bytes instead of sharing key_, so the result carries no private
// half. An empty signing key gives an empty public key.
PublicKey SigningKey::publicKey() const {
    std::string raw(PublicKey::kRawSize, '\0');
    std::size_t len = raw.size();
    if (key_ && EVP_PKEY_get_raw_public_key(
                    key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &len) == 1) {
        raw.resize(len);
        if (auto k = PublicKey::fromRaw(raw)) return *k;
    }
    return {};
}

// ---- detached signatures of files

std::string fileStatement(std::string_view sha256Hex) {
    return "file sha256 " + std::string(sha256Hex);
}

std::string signFile(std::string_view bytes, const SigningKey& key) {
    // Must build the same statement as verifyFile, from the same lower-case hex, or no signature
    // would match.
    return key.sign(fileStatement(sha256Hex(bytes)));
}

bool verifyFile(const std::string& path, std::string_view signature, const PublicKey& key) {
    auto digest = sha256FileHex(path);
    return digest && key.verify(fileStatement(*digest), signature);
}

// ---- signed text

std::string sealText(std::string_view payload, const SigningKey& key) {
    // When signing fails the first line is empty, and openText refuses such a text because its
    // signature is not 64 bytes long.
    std::string out = base64Encode(key.sign(payload));
    out.push_back('\n');
    out.append(payload);
    return out;
}

std::optional<std::string> openText(std::string_view text, const PublicKey& key) {
    // Only the first break separates the parts, so the payload may hold breaks of its own.
    auto nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, nl);
    // A carriage return before the break is dropped from the signature line alone; the payload is
    // verified byte for byte.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto sig = base64Decode(line);
    std::string_view payload = text.substr(nl + 1);
    if (!sig || !key.verify(payload, *sig)) return std::nullopt;
    return std::string(payload);
}

}  // namespace eng::crypto
