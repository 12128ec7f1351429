#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/archive/CentralDirectory.h"
#include "engine/archive/EntryName.h"
#include "engine/archive/Zip.h"
#include "support/RatioArchives.h"
#include "support/TestEnv.h"

namespace {

using namespace eng::archive;
namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EntryName, KeepsPathsInsideTheirFolder) {
    struct Case {
        std::string name;
        bool entry;  // as an archive entry
        bool path;   // as a file path of a version list
    };
    const Case cases[] = {
        {"a.png", true, true},
        {"res/ui/a.json", true, true},
        {"res/", true, false},
        {"..a/b..c/.hidden", true, true},
        {"", false, false},
        {"/", false, false},
        {"/etc/passwd", false, false},
        {"../x", false, false},
        {"a/../../x", false, false},
        {"a/./b", false, false},
        {"a//b", false, false},
        {"a/..", false, false},
        {"a\\..\\b", false, false},
        {"C:/x", false, false},
        {"a:stream", false, false},
        {std::string("a\0b", 3), false, false},
        {"res//", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSafeEntryName(c.name), c.entry) << c.name;
        EXPECT_EQ(isSafeRelativePath(c.name), c.path) << c.name;
    }
}

class ZipExtract : public ::testing::Test {
  protected:
    std::string zipWith(const std::function<void(ZipWriter&)>& fill) {
        std::string path = env.writable() + "a" + std::to_string(++made) + ".zip";
        ZipWriter w(path);
        fill(w);
        EXPECT_TRUE(w.close());
        return path;
    }
    std::string dest() const { return env.writable() + "stage/inner/"; }

    fwtest::TestEnv env;
    int made = 0;
};

TEST_F(ZipExtract, WritesFilesAndFoldersBelowTheDestination) {
    auto zip = zipWith([](ZipWriter& w) {
        w.addDirectory("empty/");
        w.addFile("LATEST.json", "{}");
        w.addFile("res/ui/a.json", std::string(100000, 'a'));
    });
    auto r = extractZip(zip, dest());
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.files, (std::vector<std::string>{"LATEST.json", "res/ui/a.json"}));
    EXPECT_EQ(r.bytes, 100002u);
    EXPECT_EQ(readFile(dest() + "res/ui/a.json"), std::string(100000, 'a'));
    EXPECT_TRUE(fs::is_directory(dest() + "empty"));
}

TEST_F(ZipExtract, RefusesHostileArchivesWithoutWritingAnything) {
    const std::function<void(ZipWriter&)> hostile[] = {
        [](ZipWriter& w) { w.addFile("ok.txt", "1"), w.addFile("../escaped.txt", "x"); },
        [](ZipWriter& w) { w.addFile("ok.txt", "1"), w.addFile("a/../../escaped.txt", "x"); },
        [this](ZipWriter& w) { w.addFile(env.writable() + "escaped.txt", "x"); },
        [](ZipWriter& w) { w.addFile("a\\..\\..\\escaped.txt", "x"); },
        [](ZipWriter& w) { w.addFile("ok.txt", "1"), w.addSymlink("link", "/etc"); },
        [](ZipWriter& w) { w.addSymlink("link", ".."), w.addFile("link/escaped.txt", "x"); },
    };
    for (const auto& fill : hostile) {
        auto r = extractZip(zipWith(fill), dest());
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(fs::exists(env.writable() + "stage/inner"));
        EXPECT_FALSE(fs::exists(env.writable() + "escaped.txt"));
        EXPECT_FALSE(fs::exists(env.writable() + "stage/escaped.txt"));
    }
}

TEST_F(ZipExtract, BoundsTheTotalSizeAndTheEntryCount) {
    auto zip = zipWith([](ZipWriter& w) {
        w.addFile("a", std::string(600, 'a'));
        w.addFile("b", std::string(600, 'b'));
    });
    EXPECT_FALSE(extractZip(zip, dest(), {.maxTotalBytes = 1000}));
    EXPECT_FALSE(extractZip(zip, dest(), {.maxEntries = 1}));
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_TRUE(extractZip(zip, dest(), {.maxTotalBytes = 1200, .maxEntries = 2}));
}

TEST_F(ZipExtract, ANulInANameRefusesTheArchiveWhateverTheLibraryMakesOfIt) {
    // The library would hand this name over as "res/a b.txt".
    auto zip = zipWith([](ZipWriter& w) {
        w.addFile("ok.txt", "1");
        w.addFile("res/a~b.txt", "x");
    });
    std::string bytes = readFile(zip);
    const std::string marked = "res/a~b.txt";
    for (auto at = bytes.find(marked); at != std::string::npos; at = bytes.find(marked, at)) {
        bytes[at + 5] = '\0';
    }
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
    auto stored = readStoredNames(zip);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[1].name, std::string("res/a\0b.txt", 11));
    auto r = extractZip(zip, dest());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("NUL"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(dest()));
}

TEST_F(ZipExtract, AnEntryThatInflatesFarBeyondItsPackedSizeIsRefusedBeforeWriting) {
    auto bomb = zipWith([](ZipWriter& w) { w.addFile("zeros.bin", std::string(8 << 20, '\0')); });
    ASSERT_LT(fs::file_size(bomb), 64u << 10);
    auto r = extractZip(bomb, dest());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("ratio"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_TRUE(extractZip(bomb, dest(), {.maxRatio = 0, .maxTotalRatio = 0}));

    // Small entries are not held to the ratio, however well they pack.
    auto small =
        zipWith([](ZipWriter& w) { w.addFile("zeros.bin", std::string(512 << 10, '\0')); });
    EXPECT_TRUE(extractZip(small, env.writable() + "small/"));
}

TEST_F(ZipExtract, EntriesThatEachPassTheirBoundAreHeldToTheWholeArchivesRatio) {
    for (const auto* a : {&fwtest::packedEntriesArchive(), &fwtest::smallEntriesArchive()}) {
        SCOPED_TRACE(a->what);
        const std::string zip = env.writable() + "ratio.zip";
        std::ofstream(zip, std::ios::binary | std::ios::trunc) << a->bytes;
        EXPECT_FALSE(extractZip(zip, dest()));
        // However large a total is allowed.
        auto r = extractZip(zip, dest(), {.maxTotalBytes = std::uint64_t{1} << 40});
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("ratio"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(dest()));
    }
    // The per-entry bound alone lets the one within it through.
    const std::string zip = env.writable() + "packed.zip";
    std::ofstream(zip, std::ios::binary) << fwtest::packedEntriesArchive().bytes;
    auto r = extractZip(zip, dest(), {.maxTotalRatio = 0});
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.bytes, fwtest::packedEntriesArchive().unpacked);
}

TEST(StoredNames, ReadsThePlainAndTheZip64Directory) {
    const std::string corpus = fwtest::TestEnv::sourceDir() + "/fuzz/corpus/zip_archive/";
    for (const char* seed : {"plain.zip", "zip64.zip"}) {
        SCOPED_TRACE(seed);
        auto stored = readStoredNames(corpus + seed);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 2u);
        EXPECT_EQ((*stored)[1].name, "res/ui/a.json");
        fwtest::TestEnv env;
        auto r = extractZip(corpus + seed, env.writable() + "out/");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(readFile(env.writable() + "out/res/ui/a.json"), std::string(300, 'a'));
    }
    EXPECT_FALSE(readStoredNames(corpus + "cut_off.zip"));
}

TEST_F(ZipExtract, DamagedOrForeignInputLeavesNoDestination) {
    auto zip = zipWith([](ZipWriter& w) { w.addFile("a.txt", std::string(5000, 'z')); });
    // Corrupt the stored data: the check of its checksum fails while inflating.
    std::string bytes = readFile(zip);
    bytes[40] ^= 0x55;
    bytes[41] ^= 0x55;
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(extractZip(zip, dest()));
    EXPECT_FALSE(fs::exists(dest()));

    std::string notZip = env.writable() + "plain.zip";
    std::ofstream(notZip) << "hello";
    EXPECT_FALSE(extractZip(notZip, dest()));
    EXPECT_FALSE(extractZip(env.writable() + "missing.zip", dest()));
}

TEST_F(ZipExtract, RefusesADestinationThatHoldsFiles) {
    fs::create_directories(dest());
    std::ofstream(dest() + "keep.txt") << "mine";
    auto zip = zipWith([](ZipWriter& w) { w.addFile("a.txt", "1"); });
    EXPECT_FALSE(extractZip(zip, dest()));
    EXPECT_EQ(readFile(dest() + "keep.txt"), "mine");
}

}  // namespace
