// Ed25519 signatures. The client holds only public keys (a setting); the signing side
// (the stand-in update server, tests) makes key pairs and signs.
//
// A signed text is the base64 signature of a payload on the first line, then a line break,
// then the payload's exact bytes: one file that any static host can serve.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace eng::crypto {

std::string base64Encode(std::string_view bytes);
// Strict standard base64 (padding required); nothing for anything else.
std::optional<std::string> base64Decode(std::string_view text);

class PublicKey {
  public:
    static constexpr std::size_t kRawSize = 32;
    static constexpr std::size_t kSignatureSize = 64;

    // A PEM "PUBLIC KEY" block, or the 32 raw key bytes written as base64 or as hex.
    static std::optional<PublicKey> parse(std::string_view text);
    static std::optional<PublicKey> fromRaw(std::string_view raw);

    // Whether `signature` (64 raw bytes) signs exactly `message`.
    bool verify(std::string_view message, std::string_view signature) const;
    // The 32 raw key bytes as base64, the form settings files carry.
    std::string toBase64() const;

  private:
    std::shared_ptr<EVP_PKEY> key_;
};

class SigningKey {
  public:
    static SigningKey generate();
    // A PEM "PRIVATE KEY" block.
    static std::optional<SigningKey> fromPem(std::string_view pem);
    std::string toPem() const;

    // The 64-byte signature of the message.
    std::string sign(std::string_view message) const;
    PublicKey publicKey() const;

  private:
    std::shared_ptr<EVP_PKEY> key_;
};

// A detached signature of a file signs a statement of the file's SHA-256, not the file's
// bytes, so that a file of any size is checked as it is read from the disk in blocks and
// never held whole in memory. The statement names what it is, so that no signed text's
// payload can pass for it.
std::string fileStatement(std::string_view sha256Hex);
// The 64-byte detached signature of a file whose bytes are `bytes`.
std::string signFile(std::string_view bytes, const SigningKey& key);
// Whether `signature` (64 raw bytes) is the detached signature of the file at `path`;
// false too when the file cannot be read.
bool verifyFile(const std::string& path, std::string_view signature, const PublicKey& key);

// The signed text of a payload.
std::string sealText(std::string_view payload, const SigningKey& key);
// The payload of a signed text when its signature verifies with the key; nothing for
// a text without the signature line, a malformed signature or one that does not verify.
std::optional<std::string> openText(std::string_view text, const PublicKey& key);

}  // namespace eng::crypto
