/*
 * Checks a file cache for web images against a fake HTTP transport. The fixture routes one address
 * to a successful reply, and fetch() starts a request, then runs the test environment for a second
 * to collect the answer. The tests compare the path handed back with the digest-named file and
 * count the requests that reached the transport.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tools/ImageCache.h"
#include "engine/crypto/Digest.h"
#include "engine/http/FakeHttp.h"
#include "support/TestEnv.h"

namespace {

const std::string kAvatar = "https://img.example/head/7.png";

class ImageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        http.route(kAvatar, eng::http::FakeHttp::Reply{200, "png bytes", {}, 0.5});
    }

    std::pair<bool, std::string> fetch(const std::string& address) {
        // A failed download hands back an empty path, so this text tells a callback that never ran
        // from one that reported failure.
        std::pair<bool, std::string> got{false, "not answered"};
        fw::cache::get(address, [&](bool ok, const std::string& path) { got = {ok, path}; });
        env.runFor(1.f);
        return got;
    }

    fwtest::TestEnv env;
    eng::http::FakeHttp http;
    // Members are destroyed in reverse order, so the scope ends before the transport it was given.
    eng::http::TransportScope scope{http};
};

TEST_F(ImageCacheTest, AnAddressIsDownloadedOnceIntoItsDigestNamedFile) {
    const std::string expected = env.writable() + ".cache/" + eng::crypto::md5Hex(kAvatar) + ".jpg";
    EXPECT_EQ(fw::cache::check(kAvatar), std::make_pair(false, expected));
    EXPECT_EQ(fetch(kAvatar), std::make_pair(true, expected));
    EXPECT_EQ(fetch(kAvatar), std::make_pair(true, expected));
    EXPECT_EQ(http.countOf(kAvatar), 1u);
    EXPECT_EQ(fw::cache::remove(kAvatar), expected);
    EXPECT_EQ(fw::cache::remove(kAvatar), "");
    EXPECT_EQ(fw::cache::check(kAvatar).first, false);
}

TEST_F(ImageCacheTest, OnlyWebAddressesAreCached) {
    // "httpfoo" begins with http and is still refused, so that prefix alone is not enough.
    for (const std::string bad : {"head.png", "httpfoo", "file:///etc/passwd", ""}) {
        EXPECT_EQ(fw::cache::check(bad), std::make_pair(false, std::string())) << bad;
        std::optional<std::pair<bool, std::string>> got;
        fw::cache::get(bad, [&](bool ok, const std::string& p) { got = std::make_pair(ok, p); });
        ASSERT_TRUE(got.has_value()) << bad;  // answered at once
        EXPECT_FALSE(got->first);
    }
    EXPECT_EQ(http.requests().size(), 0u);
}

TEST_F(ImageCacheTest, TwoRequestsInFlightShareOneDownload) {
    int answers = 0;
    // A bool adds 0 or 1, so a total of 2 needs both callbacks to report success.
    fw::cache::get(kAvatar, [&](bool ok, const std::string&) { answers += ok; });
    fw::cache::get(kAvatar, [&](bool ok, const std::string&) { answers += ok; });
    env.runFor(1.f);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(http.countOf(kAvatar), 1u);
}

TEST_F(ImageCacheTest, AFailedDownloadLeavesNoEntry) {
    const std::string missing = "https://img.example/head/404.png";
    EXPECT_EQ(fetch(missing), std::make_pair(false, std::string()));
    EXPECT_FALSE(fw::cache::check(missing).first);
    EXPECT_FALSE(std::filesystem::exists(fw::cache::check(missing).second));
}

}  // namespace
