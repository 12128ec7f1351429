/*
 * Runs a real update server over an in-memory site and fetches from it through the engine's HTTP
 * client, then hands what arrives to the client's own signature, version list and zip code. The
 * site holds the files, the signing key and the faults to play, while the server answers from it,
 * so a test changes the site and sees the change in its next fetch. The last test needs no server:
 * it compares the announced versions with the list of the same site.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/update/UpdateFiles.h"
#include "app/update/VersionList.h"
#include "engine/archive/Zip.h"
#include "engine/crypto/Signature.h"
#include "engine/http/Http.h"
#include "standin/update/UpdateServer.h"
#include "standin/update/UpdateSite.h"
#include "support/TestEnv.h"

namespace {

using standin::UpdateSite;

class UpdateServerTest : public ::testing::Test {
  protected:
    UpdateServerTest() : site(eng::crypto::SigningKey::generate()), server(site) {
        // The document carries the server's download address, so it can be set only once the
        // server exists. The version 3 given here must match the one in setFiles.
        site.setFiles(3, 1, {{"res/a.txt", "alpha"}, {"res/ui/b.json", "{}"}});
        site.setDocument(standin::standinDocument(server.downloadUrl(), 3));
    }

    // Waits for an asynchronous request by running the environment until the callback has filled
    // `got`. With a `file` the body goes to that path, otherwise it comes back in the response.
    eng::http::Response fetch(const std::string& path, const std::string& file = {}) {
        std::optional<eng::http::Response> got;
        eng::http::Request r{.url = server.downloadUrl() + path};
        auto done = [&](const eng::http::Response& res) { got = res; };
        if (file.empty()) {
            eng::http::send(r, done);
        } else {
            eng::http::download(r, file, {}, done);
        }
        env.runUntil([&] { return got.has_value(); });
        return got.value_or(eng::http::Response{});
    }

    fwtest::TestEnv env;
    // Declared before the server, which is built from it; members are built in this order and
    // destroyed in reverse.
    UpdateSite site;
    standin::UpdateServer server;
};

TEST_F(UpdateServerTest, ServesTheSignedDocumentListAndArchive) {
    auto pub = site.key().publicKey();
    auto doc = eng::crypto::openText(fetch("loadfirst.vell").body, pub);
    ASSERT_TRUE(doc);
    auto json = eng::json::parse(*doc);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["downloadUrl"], server.downloadUrl());

    auto list = eng::crypto::openText(fetch("LATEST.json").body, pub);
    ASSERT_TRUE(list);
    auto decoded = fw::decodeRemoteVersionList(*list);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->version, 3);
    EXPECT_EQ(decoded->files.size(), 2u);
    EXPECT_EQ(fetch("res/a.txt").body, "alpha");

    std::string zip = env.writable() + "update.zip";
    ASSERT_EQ(fetch("update.zip", zip).status, 200);
    std::string sig = fetch("update.zip.sig").body;
    EXPECT_TRUE(fw::UpdateFiles::verifyDetached(zip, sig, pub.toBase64(), 1 << 20));
    auto r = eng::archive::extractZip(zip, env.writable() + "out/");
    ASSERT_TRUE(r) << r.error;
    // The archive has three entries though the list counts two files: the list itself travels
    // along, last.
    EXPECT_EQ(r.files, (std::vector<std::string>{"res/a.txt", "res/ui/b.json", "LATEST.json"}));
}

TEST_F(UpdateServerTest, FaultsComeOnDemand) {
    auto pub = site.key().publicKey();
    // The last argument is how many fetches the fault lasts: with 1, the first gets 404 and the
    // second 200.
    site.setFault("LATEST.json", UpdateSite::Fault::NotFound, 1);
    EXPECT_EQ(fetch("LATEST.json").status, 404);
    EXPECT_EQ(fetch("LATEST.json").status, 200);

    site.setFault("loadfirst.vell", UpdateSite::Fault::WrongSignature, 1);
    EXPECT_FALSE(eng::crypto::openText(fetch("loadfirst.vell").body, pub));

    // The signature still opens, so the refusal has to come from the decoder's checks of the
    // content.
    site.setFault("LATEST.json", UpdateSite::Fault::HostileList, 1);
    auto list = eng::crypto::openText(fetch("LATEST.json").body, pub);
    ASSERT_TRUE(list);
    EXPECT_FALSE(fw::decodeRemoteVersionList(*list));

    site.setFault("update.zip", UpdateSite::Fault::HostileArchive, 1);
    std::string zip = env.writable() + "update.zip";
    fetch("update.zip", zip);
    // The signature fits the hostile archive as well, which leaves extractZip as the one to refuse
    // it.
    EXPECT_TRUE(fw::UpdateFiles::verifyDetached(zip, fetch("update.zip.sig").body, pub.toBase64(),
                                                1 << 20));
    EXPECT_FALSE(eng::archive::extractZip(zip, env.writable() + "out/"));

    site.setFault("res/a.txt", UpdateSite::Fault::Corrupt, 1);
    EXPECT_EQ(fetch("res/a.txt").body, "alpha!");
    // A fetch answered with a fault counts as a hit too.
    EXPECT_EQ(site.hits("res/a.txt"), 1);
}

TEST(StandinDocument, AnnouncesTheVersionsItsSiteServes) {
    // A client told of a version the site does not serve would promise an update that
    // never comes.
    UpdateSite site(eng::crypto::SigningKey::generate());
    // Only the first pair spells out its type; the list takes its element type from it and the
    // other braces convert.
    for (const auto& [version, cpp] : {std::pair{0.0, 0.0}, {3.0, 1.0}, {7.0, 2.0}}) {
        site.setFiles(version, cpp, {});
        const eng::Json doc = standin::standinDocument("http://127.0.0.1:1/download/x/", site);
        auto list = fw::decodeRemoteVersionList(site.versionListText());
        ASSERT_TRUE(list);
        EXPECT_EQ(doc["AppVersion"]["data"]["little_version"], list->version);
        EXPECT_EQ(doc["AppVersion"]["data"]["large_version"], list->cpp_version);
    }
}

}  // namespace
