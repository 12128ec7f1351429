/*
 * Checks the url helpers and the file download against a fake transport: routes give canned
 * replies, callbacks write into one ordered list, and that list is compared as a whole. A test
 * starts its transfers, runs frames and only then looks at the list, the recorded requests and the
 * files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/update/VellHttp.h"
#include "engine/http/FakeHttp.h"
#include "support/TestEnv.h"

namespace {

using eng::http::FakeHttp;

class VellHttpTest : public ::testing::Test {
  protected:
    VellHttpTest() : scope(fake) {}
    fwtest::TestEnv env;
    FakeHttp fake;
    // Declared after the fake because members are built in order and destroyed in reverse: the
    // scope gets a finished transport and ends before it.
    eng::http::TransportScope scope;
};

TEST_F(VellHttpTest, OnlyStatus200IsASuccess) {
    fake.route("http://h/ok", FakeHttp::Reply{200, "body"});
    fake.route("http://h/missing", FakeHttp::Reply{404, "no"});
    std::vector<std::string> seen;
    auto ok = [&](const std::string& body) { seen.push_back("ok:" + body); };
    auto failed = [&] { seen.push_back("failed"); };
    fw::VellHttp::getUrl("http://h/ok", ok, failed);
    fw::VellHttp::getUrl("http://h/missing", ok, failed);
    fw::VellHttp::getUrl("http://h/missing", ok);
    fw::VellHttp::postUrl("http://h/ok", ok, failed);
    env.runFrames(2);
    // Four requests give three entries: the 404 without a failure callback passes silently.
    EXPECT_EQ(seen, (std::vector<std::string>{"ok:body", "failed", "ok:body"}));
    EXPECT_EQ(fake.requests().back().method, eng::http::Method::Post);
    EXPECT_TRUE(fake.requests().back().body.empty());
}

TEST_F(VellHttpTest, DownloadsReportProgressOnlyWithAKnownTotal) {
    fake.route("http://h/known", FakeHttp::Reply{200, "12345"});
    FakeHttp::Reply unknown{200, "abc"};
    // With the length withheld, the three bytes are still stored and reported as done, but no
    // progress entry appears.
    unknown.unknownLength = true;
    fake.route("http://h/unknown", unknown);
    std::vector<std::string> seen;
    auto done = [&](long status, const std::string& path) {
        seen.push_back(std::to_string(status) + " " + path.substr(path.rfind('/') + 1));
    };
    auto progress = [&](std::int64_t total, std::int64_t now, const std::string&) {
        seen.push_back(std::to_string(now) + "/" + std::to_string(total));
    };
    fw::VellHttp::downFile("http://h/known", env.writable() + "k.bin", 1024, done, progress);
    env.runFrames(1);
    fw::VellHttp::downFile("http://h/unknown", env.writable() + "u.bin", 1024, done, progress);
    env.runFrames(1);
    // No route exists for this address; the fake answers 404 with nine bytes, hence the 9/9. The
    // callback still gets the path, though no file is left there.
    fw::VellHttp::downFile("http://h/missing", env.writable() + "m.bin", 1024, done, progress);
    env.runFrames(1);
    // The body of the 404 answer arrives like any other.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"5/5", "200 k.bin", "200 u.bin", "9/9", "404 m.bin"}));
    EXPECT_FALSE(std::ifstream(env.writable() + "m.bin").good());
    EXPECT_EQ(fake.requests()[0].headers, std::vector<std::string>{"Accept-Ranges: bytes"});
    std::ifstream in(env.writable() + "u.bin");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "abc");
}

}  // namespace
