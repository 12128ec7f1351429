// The hot update against an update site that serves more than it lists, on loopback over
// real HTTP: what the client lets in is bounded while it arrives, and a refused archive
// leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "RoadOnTheWire.h"
#include "app/update/VersionList.h"
#include "engine/archive/Zip.h"
#include "engine/crypto/Signature.h"
#include "standin/update/HostileUpdateServer.h"
#include "standin/update/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using wiretest::readFile;

constexpr std::uint64_t kMiB = 1u << 20;

class HostileSite : public wiretest::RoadOnTheWire {
  protected:
    HostileSite() : RoadOnTheWire(eng::platform::kAndroid), server(site) {
        fw::G::NetConfig().configVellUrl = {server.documentUrl()};
    }

    void serverAt(double version, std::map<std::string, std::string> files) {
        site.setFiles(version, 1, std::move(files));
        site.setDocument(standin::standinDocument(server.downloadUrl(), version));
    }
    void notFirstRun() { std::ofstream(up() + "FistLogin.json") << R"({"isFirst":"false"})"; }
    void firstRun() {
        fs::create_directories(env.writable() + "package/res/");
        std::ofstream(env.writable() + "package/res/LATEST.json")
            << R"({"version": 0, "cpp_version": 1})";
    }
    // Serves the archive, signed with the site's key.
    void serveArchive(const std::string& bytes) {
        server.serve("update.zip", bytes);
        server.serve("update.zip.sig",
                     eng::crypto::base64Encode(eng::crypto::signFile(bytes, site.key())));
    }
    // Files a download or an extraction left in the update and staging folders (the road's
    // markers aside).
    std::vector<std::string> leftovers() {
        std::vector<std::string> out;
        for (const char* dir : {"up/", "tmp/"}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(env.writable() + dir, ec), end;
                 !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                const bool marker = name == "FistLogin.json" || name == "userPrivacy.json" ||
                                    name == "channelPackage.json";
                if (it->is_regular_file(ec) && !marker) out.push_back(name);
            }
        }
        return out;
    }

    standin::HostileUpdateServer server;
};

TEST_F(HostileSite, AFileServedFarBeyondItsListedSizeIsCutOffWhileItArrives) {
    notFirstRun();
    serverAt(2, {{"res/a.txt", "8 bytes!"}});
    server.streamZeros("res/a.txt", 200 * kMiB);
    fw::LaunchUpdater::run();
    EXPECT_FALSE(runUntilLaunched());
    EXPECT_EQ(fw::LaunchUpdater::current()->screens().boxCount(), 1u);
    // Five tries, as the update allows, each cut off within the first pieces: not five
    // times 200 MiB.
    EXPECT_EQ(server.hits("res/a.txt"), 5);
    EXPECT_LT(server.bytesSent("res/a.txt"), 64 * kMiB);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(HostileSite, AnArchiveServedBeyondItsBoundIsCutOffAndRemoved) {
    struct Case {
        const char* what;
        // What the list declares of the archives (the site's default: what they unpack to).
        std::optional<eng::Json> declared;
        bool lengthAnnounced;
        // The most the five tries may have taken.
        std::uint64_t most;
    };
    // Beside each try's bound, what the sockets' buffers held when the client hung up.
    const Case cases[] = {
        {"the list declaring nothing, a length beyond the settings' bound: refused unread", nullptr,
         true, 5 * 16 * kMiB},
        {"the list declaring what it unpacks to, in chunks of no length: cut off there",
         std::nullopt, false, 5 * (2 * kMiB + 16 * kMiB)},
    };
    firstRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::G::dropFrame();
        serverAt(3, {{"res/c.txt", "gamma"}});
        site.declareArchives(c.declared);
        server.streamZeros("update.zip", 200 * kMiB, c.lengthAnnounced);
        const int hits = server.hits("update.zip");
        const std::uint64_t sent = server.bytesSent("update.zip");
        fw::LaunchUpdater::run();
        EXPECT_FALSE(runUntilLaunched());
        EXPECT_EQ(server.hits("update.zip") - hits, 5);
        EXPECT_LT(server.bytesSent("update.zip") - sent, c.most);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(up() + "FistLogin.json"));
    }
}

TEST_F(HostileSite, SignedArchivesBeyondTheListOrWithABombOrANulNameAreRefusedAndRemoved) {
    auto zip = [this](const std::function<void(eng::archive::ZipWriter&)>& fill) {
        std::string path = env.writable() + "crafted.zip";
        {
            eng::archive::ZipWriter w(path);
            fill(w);
            w.close();
        }
        return readFile(path);
    };
    std::string noise(256 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : noise) c = static_cast<char>(random());
    const std::pair<const char*, std::string> archives[] = {
        // The list declares what its files unpack to: a few bytes.
        {"beyond the list", zip([&](auto& w) { w.addFile("res/c.txt", noise); })},
        {"a bomb", zip([](auto& w) { w.addFile("res/c.txt", std::string(32 * kMiB, '\0')); })},
        {"a NUL name",
         readFile(fwtest::TestEnv::sourceDir() + "/fuzz/corpus/zip_archive/nul_name.zip")},
    };
    firstRun();
    for (const auto& [what, bytes] : archives) {
        SCOPED_TRACE(what);
        fw::G::dropFrame();
        serverAt(3, {{"res/c.txt", "gamma"}});
        serveArchive(bytes);
        const int before = server.hits("update.zip");
        fw::LaunchUpdater::run();
        EXPECT_FALSE(runUntilLaunched());
        EXPECT_EQ(server.hits("update.zip") - before, 5);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(up() + "FistLogin.json"));
    }
}

}  // namespace
