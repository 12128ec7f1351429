/*
 * Tests how version lists are read, written and compared. One decoder takes whatever the device
 * has stored and drops what it cannot use; the other accepts a server list whole or refuses it
 * with an empty result. Accepted lists go through toJson and back to show that files and archive
 * bounds survive, and the comparison turns two lists into paths to update and paths to remove.
 */
#include <gtest/gtest.h>

#include "app/update/VersionList.h"
#include "engine/crypto/Digest.h"

namespace {

using fw::VersionFile;
using fw::VersionList;

// Digests and size come from the same bytes, so an entry agrees with itself: entry("a") has size
// 1.
std::string entry(const std::string& bytes) {
    return R"({"md5": ")" + eng::crypto::md5Hex(bytes) + R"(", "sha256": ")" +
           eng::crypto::sha256Hex(bytes) + R"(", "size": )" + std::to_string(bytes.size()) + "}";
}

TEST(VersionList, DeviceListsAreReadLeniently) {
    // The last text is valid JSON, but a version given as a string counts as 0, not 7.
    for (const char* text : {"", "   ", "not json", "[1,2]", R"({"version": "7"})"}) {
        VersionList l = fw::decodeVersionJson(text);
        EXPECT_EQ(l.version, 0) << text;
        EXPECT_EQ(l.cpp_version, 0) << text;
        EXPECT_TRUE(l.files.empty()) << text;
    }
    // Five entries go in and two stay. A bare string is taken as the md5, even one of four
    // characters; a climbing path, an absolute path and a numeric md5 each cost only their own
    // entry.
    VersionList l = fw::decodeVersionJson(R"({"version": 4, "cpp_version": 2, "files": {
        "res/a.png": "0123", "res/b.png": )" +
                                          entry("b") + R"(,
        "../evil": "x", "/abs": "y", "res/c.png": {"md5": 5}}})");
    EXPECT_EQ(l.version, 4);
    EXPECT_EQ(l.cpp_version, 2);
    ASSERT_EQ(l.files.size(), 2u);
    EXPECT_EQ(l.files["res/a.png"].md5, "0123");
    EXPECT_EQ(l.files["res/b.png"].size, 1u);
}

TEST(VersionList, ServerListsAreCheckedWhole) {
    std::string good =
        R"({"version": 5, "cpp_version": 1, "files": {"res/a.png": )" + entry("a") + "}}";
    std::string why;
    auto l = fw::decodeRemoteVersionList(good, &why);
    ASSERT_TRUE(l) << why;
    EXPECT_EQ(l->files.at("res/a.png").sha256, eng::crypto::sha256Hex("a"));
    // What the device writes back reads as the same list.
    EXPECT_EQ(fw::decodeRemoteVersionList(l->toJson().dump())->files, l->files);
    EXPECT_EQ(fw::decodeVersionJson(l->toJson().dump()).version, 5);

    // A single bad value refuses the whole list. A bare digest passes in a device list but not
    // here, and the last text has correct digests, so its size of -1 is the only thing wrong with
    // it.
    const std::string bad[] = {
        "",
        "[]",
        R"({"version": "5", "cpp_version": 1, "files": {}})",
        R"({"version": 5, "files": {}})",
        R"({"version": 5, "cpp_version": 1})",
        R"({"version": 5, "cpp_version": 1, "files": {"../x": )" + entry("a") + "}}",
        R"({"version": 5, "cpp_version": 1, "files": {"a/../../x": )" + entry("a") + "}}",
        R"({"version": 5, "cpp_version": 1, "files": {"/etc/x": )" + entry("a") + "}}",
        R"({"version": 5, "cpp_version": 1, "files": {"a.png": "d41d8cd98f00b204e9800998ecf8427e"}})",
        R"({"version": 5, "cpp_version": 1, "files": {"a.png": {"md5": "x", "sha256": "y", "size": 1}}})",
        R"({"version": 5, "cpp_version": 1, "files": {"a.png": {"md5": ")" +
            eng::crypto::md5Hex("a") + R"(", "sha256": ")" + eng::crypto::sha256Hex("a") +
            R"(", "size": -1}}})",
    };
    for (const auto& text : bad) EXPECT_FALSE(fw::decodeRemoteVersionList(text)) << text;
}

TEST(VersionList, ServerListsMayBoundTheirArchives) {
    // The outer object is left open, so what is appended has to close it.
    const std::string head = R"({"version": 5, "cpp_version": 1, "files": {}, "archives": )";
    auto l = fw::decodeRemoteVersionList(
        head +
        R"({"update.zip": {"size": 900, "unpacked": 4000}, "update_ios.zip": {"unpacked": 7}}})");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->archives.at("update.zip"), (fw::ArchiveBound{900, 4000}));
    // The size may be missing; the unpacked bound may not, as the second bad text shows.
    EXPECT_EQ(l->archives.at("update_ios.zip"), (fw::ArchiveBound{std::nullopt, 7}));
    EXPECT_EQ(fw::decodeRemoteVersionList(l->toJson().dump())->archives, l->archives);
    for (const char* bad :
         {R"([])", R"({"update.zip": {"size": 9}})", R"({"update.zip": {"unpacked": -1}})",
          R"({"update.zip": {"unpacked": 5, "size": "9"}})"}) {
        EXPECT_FALSE(fw::decodeRemoteVersionList(head + bad + "}")) << bad;
    }
}

TEST(VersionList, DifferencesFollowTheMd5s) {
    VersionList local;
    local.files = {{"same", {"1", "", 0}}, {"changed", {"2", "", 0}}, {"gone", {"3", "", 0}}};
    VersionList remote;
    // The entry "same" differs in size, 0 against 1, yet is not listed for update: only the md5
    // decides.
    remote.files = {{"same", {"1", "s", 1}}, {"changed", {"9", "s", 1}}, {"new", {"4", "s", 1}}};
    auto d = fw::compareVersionLists(local, remote);
    EXPECT_EQ(d.update, (std::vector<std::string>{"changed", "new"}));
    EXPECT_EQ(d.remove, std::vector<std::string>{"gone"});
    EXPECT_TRUE(fw::compareVersionLists(remote, remote).update.empty());
}

}  // namespace
