#include <gtest/gtest.h>

#include <fstream>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Signature.h"
#include "support/TestEnv.h"

namespace {

using namespace eng::crypto;

std::string unhex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

TEST(Digest, KnownVectorsOfStringsAndFiles) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    fwtest::TestEnv env;
    // Larger than one read buffer, so the pieces are chained.
    std::string big(200 * 1024 + 7, 'x');
    std::string path = env.writable() + "big.bin";
    std::ofstream(path, std::ios::binary) << big;
    auto d = digestFile(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->md5, md5Hex(big));
    EXPECT_EQ(d->sha256, sha256Hex(big));
    EXPECT_EQ(d->size, big.size());
    EXPECT_EQ(md5FileHex(path), md5Hex(big));
    EXPECT_EQ(sha256FileHex(path), sha256Hex(big));
    EXPECT_FALSE(digestFile(env.writable() + "missing"));
}

TEST(Base64, RoundTripAndStrictDecoding) {
    for (const std::string& s :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)}) {
        EXPECT_EQ(base64Decode(base64Encode(s)), s);
    }
    EXPECT_EQ(base64Encode("foob"), "Zm9vYg==");
    for (const char* bad : {"Zm9vYg=", "Zm9v\nYg==", "Zm9v Yg==", "Zm=vYg==", "Zm9vY===", "****"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

// The first test vector of the Ed25519 definition (empty message).
constexpr const char* kVectorKey =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr const char* kVectorSig =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
    "6b"
    "d25bf5f0595bbe24655141438e7a100b";

TEST(Ed25519, VerifiesTheReferenceVectorAndNothingElse) {
    auto key = PublicKey::parse(kVectorKey);
    ASSERT_TRUE(key);
    std::string sig = unhex(kVectorSig);
    EXPECT_TRUE(key->verify("", sig));
    EXPECT_FALSE(key->verify("x", sig));
    std::string flipped = sig;
    flipped[10] ^= 1;
    EXPECT_FALSE(key->verify("", flipped));
    EXPECT_FALSE(key->verify("", sig.substr(0, 63)));

    // The same key in its other written forms.
    auto fromB64 = PublicKey::parse(key->toBase64());
    ASSERT_TRUE(fromB64);
    EXPECT_TRUE(fromB64->verify("", sig));
    for (const char* bad :
         {"", "not a key", "d75a98", "-----BEGIN PUBLIC KEY-----\nxx\n-----END PUBLIC KEY-----"}) {
        EXPECT_FALSE(PublicKey::parse(bad)) << bad;
    }
}

TEST(Ed25519, GeneratedPairsSignAndSurvivePem) {
    SigningKey signer = SigningKey::generate();
    auto reloaded = SigningKey::fromPem(signer.toPem());
    ASSERT_TRUE(reloaded);
    std::string sig = reloaded->sign("payload");
    EXPECT_TRUE(signer.publicKey().verify("payload", sig));
    EXPECT_FALSE(SigningKey::generate().publicKey().verify("payload", sig));
    EXPECT_FALSE(SigningKey::fromPem("-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----"));
}

TEST(SignedText, OpensOnlyTheExactBytesWithTheRightKey) {
    SigningKey signer = SigningKey::generate();
    PublicKey pub = signer.publicKey();
    std::string payload = "{\"a\":1}\n\n trailing bytes count too ";
    std::string sealed = sealText(payload, signer);
    EXPECT_EQ(openText(sealed, pub), payload);

    // A signature line ending in CR (a text edited on another system) still reads.
    std::string crlf = sealed;
    crlf.insert(crlf.find('\n'), "\r");
    EXPECT_EQ(openText(crlf, pub), payload);

    std::string tampered = sealed;
    tampered.back() = 'X';
    std::string extra = sealed + " ";
    EXPECT_FALSE(openText(tampered, pub));
    EXPECT_FALSE(openText(extra, pub));
    EXPECT_FALSE(openText(payload, pub));
    EXPECT_FALSE(openText("no line break", pub));
    EXPECT_FALSE(openText(sealed, SigningKey::generate().publicKey()));
}

TEST(FileSignature, VerifiesTheFilesBytesFromTheDiskAndNothingElse) {
    fwtest::TestEnv env;
    SigningKey signer = SigningKey::generate();
    PublicKey pub = signer.publicKey();
    // Larger than one read buffer.
    const std::string bytes(300 * 1024 + 3, 'z');
    const std::string path = env.writable() + "a.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string signature = signFile(bytes, signer);
    EXPECT_TRUE(verifyFile(path, signature, pub));

    std::string changed = bytes;
    changed[150 * 1024] = 'y';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
    EXPECT_FALSE(verifyFile(path, signature, pub));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(verifyFile(path, signFile(bytes, SigningKey::generate()), pub));
    // Neither a signature of the bytes themselves nor one of their bare digest (which a
    // signed text could carry as its payload).
    EXPECT_FALSE(verifyFile(path, signer.sign(bytes), pub));
    EXPECT_FALSE(verifyFile(path, signer.sign(sha256Hex(bytes)), pub));
    EXPECT_FALSE(verifyFile(env.writable() + "missing.zip", signature, pub));
}

}  // namespace
