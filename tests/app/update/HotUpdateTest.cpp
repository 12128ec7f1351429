/*
 * Runs the launch update from start to finish against a fake server in simulated time and checks
 * the device's files, the requests made and whether the game was launched. A run reads the
 * server's document, compares versions and then takes either one archive, on a first run, or the
 * signed version list and its changed files. Each test first lays out the device and the site,
 * since the update reads both once it starts. A good run ends in launched(); a refused one ends in
 * a message box with the installed files as they were.
 */
#include "RoadFixture.h"
#include "app/update/VersionList.h"
#include "engine/archive/Zip.h"
#include "engine/crypto/Digest.h"
#include "support/RatioArchives.h"

namespace {

using roadtest::FakeHttp;
using roadtest::kDownloadUrl;
using standin::UpdateSite;

class HotUpdate : public roadtest::Road {
  protected:
    HotUpdate() { serveDocument(); }

    // Runs the road with the server at `little` (and package version `large`).
    void runRoad(double little, double large = 1, float seconds = 30) {
        // The document has to be in place before the run starts. The seconds are simulated, and
        // the default of 30 leaves room for repeated attempts; tests that look at a half-finished
        // update pass less.
        site.setDocument(document(little, large));
        fw::LaunchUpdater::run();
        env.runFor(seconds);
    }
    // The marker file is what makes the updater treat the device as one that has run before, so
    // that it goes to the version list and not to the archive.
    void notFirstRun() { writeFile(up() + "FistLogin.json", R"({"isFirst":"false"})"); }
    void builtInList(double version, double cpp) {
        // The list that comes with the installed package, here without files. Its version decides
        // about the archive: below the server's a first run takes it, at the same version there is
        // nothing to fetch.
        writeFile(
            env.writable() + "package/res/LATEST.json",
            eng::Json{{"version", version}, {"cpp_version", cpp}, {"files", eng::Json::object()}}
                .dump());
    }
    // A version list as the device keeps it, for the given files.
    std::string localList(double version, const std::map<std::string, std::string>& files) {
        fw::VersionList l;
        l.version = version;
        l.cpp_version = 1;
        for (const auto& [p, b] : files) {
            // The digests and the size come from the same text the test writes to disk, so list
            // and files agree unless a test wants them to differ.
            l.files[p] = {eng::crypto::md5Hex(b), eng::crypto::sha256Hex(b), b.size()};
        }
        return l.toJson().dump();
    }
    // Counts requests and not successes, so failed attempts are included: five failures in a row
    // read as 5.
    std::size_t fetched(const std::string& path) { return fake.countOf(kDownloadUrl + path); }
    std::size_t boxes() { return updater().screens().boxCount(); }
};

TEST_F(HotUpdate, WithoutAnyListEveryFileIsFetchedAndInstalled) {
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}, {"res/ui/b.json", "{}"}});
    runRoad(1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(readFile(up() + "res/a.txt"), "alpha");
    EXPECT_EQ(readFile(up() + "res/ui/b.json"), "{}");
    EXPECT_EQ(fw::decodeVersionJson(readFile(up() + "LATEST.json")).version, 1);
    // A first run whose package is older than the server's takes no archive.
    EXPECT_EQ(fetched("update.zip"), 0u);
}

TEST_F(HotUpdate, SameFilesAtAHigherVersionOnlyReplaceTheList) {
    notFirstRun();
    std::map<std::string, std::string> files = {{"res/a.txt", "alpha"}};
    // The installed list has version 1 but the same digests as the server's version 2. Files are
    // compared by content, so none is fetched and only the list is replaced.
    writeFile(up() + "LATEST.json", localList(1, files));
    writeFile(up() + "res/a.txt", "alpha");
    site.setFiles(2, 1, files);
    runRoad(2);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fetched("res/a.txt"), 0u);
    EXPECT_EQ(fw::decodeVersionJson(readFile(up() + "LATEST.json")).version, 2);
}

TEST_F(HotUpdate, FilesArriveInStagingAndMoveInWhenAllHaveArrived) {
    notFirstRun();
    writeFile(up() + "res/gone.txt", "stays");
    writeFile(up() + "LATEST.json", localList(1, {{"res/gone.txt", "stays"}}));
    site.setFiles(2, 1, {{"res/a.txt", "alpha"}, {"res/b.txt", "beta"}});
    // The first request for b takes ten seconds. After five, one file of two has arrived, hence
    // the 50％, and a.txt is still in staging because nothing moves until the set is complete. The
    // ten seconds run afterwards let b finish.
    site.setFault("res/b.txt", UpdateSite::Fault::Slow, 1);
    site.setSlowSeconds(10);
    runRoad(2, 1, 5);
    EXPECT_EQ(readFile(staging() + "res/a.txt"), "alpha");
    EXPECT_FALSE(exists(up() + "res/a.txt"));
    EXPECT_FALSE(launched());
    EXPECT_EQ(updater().screens().progressText(), "正在更新：50％");
    env.runFor(10);
    EXPECT_TRUE(launched());
    EXPECT_EQ(readFile(up() + "res/a.txt"), "alpha");
    EXPECT_EQ(readFile(up() + "res/b.txt"), "beta");
    // Files the server no longer lists stay where they are.
    EXPECT_EQ(readFile(up() + "res/gone.txt"), "stays");
}

TEST_F(HotUpdate, FailuresCountPerFileAndFiveInARowStopTheUpdate) {
    notFirstRun();
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}, {"res/b.txt", "beta"}});
    // Each file fails four times and succeeds on the fifth request. That makes eight failures in
    // all, so a count shared between the files would have stopped the update at five.
    site.setFault("res/a.txt", UpdateSite::Fault::Corrupt, 4);
    site.setFault("res/b.txt", UpdateSite::Fault::NotFound, 4);
    runRoad(1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fetched("res/a.txt"), 5u);
    EXPECT_EQ(fetched("res/b.txt"), 5u);
    EXPECT_EQ(readFile(up() + "res/a.txt"), "alpha");
}

TEST_F(HotUpdate, FiveFailuresInARowShowTheBoxWithNothingMoved) {
    notFirstRun();
    writeFile(up() + "res/b.txt", "old");
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}, {"res/b.txt", "beta"}});
    // Without a number the fault stays for good, so b.txt uses up its five attempts. a.txt could
    // be fetched, but it may not be installed alone, and no list is written that would claim the
    // update was done.
    site.setFault("res/b.txt", UpdateSite::Fault::Corrupt);
    runRoad(1);
    EXPECT_FALSE(launched());
    EXPECT_EQ(fetched("res/b.txt"), 5u);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_FALSE(exists(up() + "res/a.txt"));
    EXPECT_EQ(readFile(up() + "res/b.txt"), "old");
    EXPECT_FALSE(exists(up() + "LATEST.json"));
}

TEST_F(HotUpdate, AFirstRunTakesTheWholeArchive) {
    // Version 0 in the package is below the server's 1 and there is no marker file, which together
    // lead to the archive. The marker is written during this run, so the next start goes through
    // the version list.
    builtInList(0, 1);
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}, {"res/ui/b.json", "{}"}});
    runRoad(1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fetched("update.zip"), 1u);
    EXPECT_EQ(readFile(up() + "res/ui/b.json"), "{}");
    EXPECT_TRUE(exists(up() + "FistLogin.json"));
    // The archive brought its list: no single file was fetched, and the server's list was
    // read once only, for the archive's bounds.
    EXPECT_EQ(fetched("res/a.txt"), 0u);
    EXPECT_EQ(fetched("LATEST.json"), 1u);
    // The archive is gone once installed.
    EXPECT_FALSE(exists(up() + "update.zip"));
}

TEST_F(HotUpdate, TheArchiveIsHeldToTheSizeTheSignedListGivesIt) {
    builtInList(0, 1);
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}});
    eng::Json list = eng::Json::parse(site.versionListText());
    list["archives"]["update.zip"]["size"] = 64;  // far less than the archive served
    // The changed list is sealed again with the site's key, so it passes the signature check and
    // the declared size is the only thing that is off. The 64 bytes become the limit of the
    // download itself, which then fails on each of its five attempts.
    fake.route(kDownloadUrl + "LATEST.json",
               FakeHttp::Reply{200, eng::crypto::sealText(list.dump(), site.key())});
    runRoad(1);
    EXPECT_FALSE(launched());
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(fetched("update.zip"), 5u);
    EXPECT_EQ(fake.requests().back().url, kDownloadUrl + "update.zip");
    EXPECT_EQ(fake.requests().back().maxBytes, 64u);
    EXPECT_FALSE(exists(up() + "res/a.txt"));
    EXPECT_FALSE(exists(up() + "update.zip"));
}

TEST_F(HotUpdate, IosInStoreReviewTakesNoArchive) {
    eng::platform::TargetScope ios(eng::platform::kIPad);
    builtInList(0, 1);
    site.setFiles(1, 1, {{"res/a.txt", "alpha"}});
    // All else is as on a first run that would take the archive. With the flag set, the one listed
    // file is fetched singly and no first-run marker is written.
    fw::G::NetConfig().AppStoreReview = true;
    runRoad(1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fetched("update_ios.zip"), 0u);
    EXPECT_EQ(fetched("res/a.txt"), 1u);
    EXPECT_FALSE(exists(up() + "FistLogin.json"));
}

TEST_F(HotUpdate, AFirstRunAlreadyAtTheServersVersionWritesNoMarker) {
    builtInList(3, 1);
    runRoad(3);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fetched("update.zip"), 0u);
    EXPECT_FALSE(exists(up() + "FistLogin.json"));
}

TEST_F(HotUpdate, TheDesktopAndInternalBuildsSkipTheUpdate) {
    site.setFiles(5, 1, {{"res/a.txt", "alpha"}});
    {
        // The scope ends with this block, so the second half runs on the usual platform again and
        // depends on the InternalVersion flag alone.
        eng::platform::TargetScope desktop(eng::platform::kWindows);
        runRoad(5, 1, 1);
        EXPECT_TRUE(launched());
    }
    eng::Json doc = document(5);
    doc["InternalVersion"] = true;
    site.setDocument(doc);
    fw::LaunchUpdater::run();
    env.runFor(3);
    EXPECT_TRUE(launched());
    // A sum of zero covers both halves: although version 5 is on offer, no list, archive or file
    // was ever asked for.
    EXPECT_EQ(fetched("LATEST.json") + fetched("update.zip") + fetched("res/a.txt"), 0u);
}

TEST_F(HotUpdate, ADocumentWithoutVersionsEndsInTheBox) {
    eng::Json doc = document(1);
    // With AppVersion gone there is nothing to compare, and the run has to end in the box and not
    // launch with a guessed version.
    doc.erase("AppVersion");
    site.setDocument(doc);
    fw::LaunchUpdater::run();
    env.runFor(3);
    EXPECT_FALSE(launched());
    EXPECT_EQ(boxes(), 1u);
}

// ---- what the server may not do

class HostileUpdate : public HotUpdate {
  protected:
    // Installed before the update: it must look the same afterwards.
    void install() {
        // The list describes exactly the file written above, so the device counts as correctly
        // installed at version 1 and any later change must come from the update.
        writeFile(up() + "res/old.txt", "installed");
        writeFile(up() + "LATEST.json", localList(1, {{"res/old.txt", "installed"}}));
    }
    void expectUntouched(bool firstRun) {
        EXPECT_FALSE(launched());
        EXPECT_EQ(boxes(), 1u);
        EXPECT_EQ(readFile(up() + "res/old.txt"), "installed");
        EXPECT_EQ(fw::decodeVersionJson(readFile(up() + "LATEST.json")).version, 1);
        // A refused first run must not leave the marker, or the next start would no longer try the
        // archive. On a later run the marker was there before and has to remain.
        EXPECT_EQ(exists(up() + "FistLogin.json"), !firstRun);
        EXPECT_FALSE(exists(env.writable() + "escaped.txt"));
        EXPECT_FALSE(exists(up() + "escaped.txt"));
        // A refused archive does not stay in the update folder.
        EXPECT_FALSE(exists(up() + "update.zip"));
    }
    // Serves this archive, correctly signed, as the first run's archive.
    void serveArchive(const std::function<void(eng::archive::ZipWriter&)>& fill) {
        std::string path = env.writable() + "crafted.zip";
        {
            // The writer is closed and destroyed before the file is read back, so the bytes served
            // are those of a finished archive.
            eng::archive::ZipWriter w(path);
            fill(w);
            w.close();
        }
        serveArchive(readFile(path));
    }
    void serveArchive(const std::string& bytes) {
        fake.route(kDownloadUrl + "update.zip", FakeHttp::Reply{200, bytes});
        // The signature is made from the very bytes served and with the site's key. A refusal can
        // then only be due to what the archive contains.
        fake.route(kDownloadUrl + "update.zip.sig",
                   FakeHttp::Reply{
                       200, eng::crypto::base64Encode(eng::crypto::signFile(bytes, site.key()))});
    }
};

TEST_F(HostileUpdate, ArchivesThatReachOutsideOrDoNotVerifyAreRefused) {
    const std::vector<std::function<void()>> cases = {
        [this] { site.setFault("update.zip", UpdateSite::Fault::HostileArchive); },
        [this] {
            // The entry has an absolute path. It points into the update folder itself, and is to
            // be refused all the same.
            serveArchive(
                [this](eng::archive::ZipWriter& w) { w.addFile(up() + "escaped.txt", "x"); });
        },
        [this] {
            // The link bears the name of an installed file, so unpacking it would replace that
            // file by a pointer out of the folder.
            serveArchive(
                [](eng::archive::ZipWriter& w) { w.addSymlink("res/old.txt", "/etc/passwd"); });
        },
        [this] {
            // One entry of 5000 bytes against a limit lowered to 4000 on the next statement.
            serveArchive(
                [](eng::archive::ZipWriter& w) { w.addFile("big.bin", std::string(5000, 'z')); });
            fw::G::NetConfig().settings.maxArchiveBytes = 4000;
        },
        [this] { site.setFault("update.zip", UpdateSite::Fault::Corrupt); },
        [this] { site.setFault("update.zip.sig", UpdateSite::Fault::WrongSignature); },
        [this] { site.setFault("update.zip.sig", UpdateSite::Fault::NotFound); },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Every case starts from the same device: an empty folder, the installed version 1, no
        // marker and an older package. The faults and the archive limit are put back too, because
        // an earlier case may have changed them; only then does the case make its own change.
        std::filesystem::remove_all(up());
        install();
        std::filesystem::remove(up() + "FistLogin.json");
        builtInList(0, 1);
        site.clearFaults();
        fw::G::NetConfig().settings.maxArchiveBytes = fw::NetSettings{}.maxArchiveBytes;
        site.setFiles(2, 1, {{"res/old.txt", "replaced"}});
        cases[i]();
        runRoad(2);
        // The count runs on through the loop, so each case has to add exactly five requests: 5
        // after the first, 10 after the second.
        EXPECT_EQ(fetched("update.zip"), 5u * (i + 1));
        expectUntouched(true);
        // Removes the crafted replies, so that the next case gets the site's own archive and
        // signature again.
        fake.unroute(kDownloadUrl + "update.zip");
        fake.unroute(kDownloadUrl + "update.zip.sig");
    }
}

TEST_F(HostileUpdate, ArchivesThatUnpackFarBeyondTheirSizeAreRefusedWhateverTheListDeclares) {
    for (const auto* a : {&fwtest::packedEntriesArchive(), &fwtest::smallEntriesArchive()}) {
        // The list tells nothing of the archive, or tells the truth: what it unpacks to,
        // and its size too.
        const eng::Json declarations[] = {
            nullptr,
            {{"update.zip", {{"unpacked", a->unpacked}}}},
            {{"update.zip", {{"size", a->bytes.size()}, {"unpacked", a->unpacked}}}},
        };
        // Two archives with three declarations each make six runs. Even a truthful declaration
        // does not help: the refusal depends on how far the contents exceed the archive's size,
        // not on whether the list announced it.
        for (const eng::Json& declared : declarations) {
            SCOPED_TRACE(std::string(a->what) + ", the list declaring " + declared.dump());
            std::filesystem::remove_all(up());
            install();
            builtInList(0, 1);
            site.setFiles(2, 1, {{"res/old.txt", "replaced"}});
            site.declareArchives(declared);
            serveArchive(a->bytes);
            const std::size_t before = fetched("update.zip");
            runRoad(2);
            EXPECT_EQ(fetched("update.zip") - before, 5u);
            expectUntouched(true);
            EXPECT_FALSE(exists(up() + "res/part0.bin"));
        }
    }
}

TEST_F(HotUpdate, ADownloadWithoutADeclaredSizeIsBoundedByWhatItUnpacksTo) {
    const std::uint64_t ours = static_cast<std::uint64_t>(fw::NetSettings{}.maxArchiveBytes);
    struct Case {
        eng::Json declared;
        std::uint64_t bound;
    };
    // The expected limits: with nothing declared, the updater's own maximum; with 8 MiB unpacked,
    // 8 + 1 + 1 = 10 MiB; with 1 TiB unpacked, the own maximum again, which a declaration cannot
    // raise; and with a size declared, that size, here 5000, whatever the unpacked figure says.
    const Case cases[] = {
        {nullptr, ours},
        {{{"update.zip", {{"unpacked", 8u << 20}}}}, (8u << 20) + (1u << 20) + (1u << 20)},
        {{{"update.zip", {{"unpacked", 1ull << 40}}}}, ours},
        {{{"update.zip", {{"size", 5000}, {"unpacked", 8u << 20}}}}, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared.dump());
        // Also removes the marker and the list installed by the previous case, so each case is a
        // first run and asks for the archive again.
        std::filesystem::remove_all(up());
        builtInList(0, 1);
        site.setFiles(1, 1, {{"res/a.txt", "alpha"}});
        site.declareArchives(c.declared);
        const std::size_t before = fake.requests().size();
        runRoad(1);
        // The search starts behind the requests of earlier cases, which asked for the same
        // address. The iterators are taken after the run, when the list of requests has stopped
        // growing.
        auto archive =
            std::find_if(fake.requests().begin() + before, fake.requests().end(),
                         [](const auto& r) { return r.url == kDownloadUrl + "update.zip"; });
        ASSERT_NE(archive, fake.requests().end());
        EXPECT_EQ(archive->maxBytes, c.bound);
    }
}

TEST_F(HostileUpdate, VersionListsThatAreUnsignedOlderOrReachOutsideAreRefused) {
    const std::vector<std::function<void()>> cases = {
        [this] { site.setFault("LATEST.json", UpdateSite::Fault::WrongSignature); },
        [this] {
            // The plain text of the list, without the seal around it, served as an otherwise good
            // answer.
            fake.route(kDownloadUrl + "LATEST.json", FakeHttp::Reply{200, site.versionListText()});
        },
        [this] { site.setFault("LATEST.json", UpdateSite::Fault::HostileList); },
        // Rollback: the server's list is older than the installed one.
        [this] {
            // Version 0 is below the installed 1, although the document still announces 2 and the
            // signature is valid.
            site.setFiles(0, 1, {{"res/old.txt", "replaced"}});
        },
        [this] { site.setFault("LATEST.json", UpdateSite::Fault::NotFound); },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove_all(up());
        install();
        // With the marker in place the run goes through the version list and not the archive, so
        // it is the list that gets refused here.
        notFirstRun();
        site.clearFaults();
        site.setFiles(2, 1, {{"res/old.txt", "replaced"}});
        std::size_t before = fetched("LATEST.json");
        cases[i]();
        runRoad(2);
        EXPECT_EQ(fetched("LATEST.json") - before, 5u);
        // The list is checked before anything named in it is requested, so a refused one causes no
        // file download at all.
        EXPECT_EQ(fetched("res/old.txt"), 0u);
        expectUntouched(false);
        fake.unroute(kDownloadUrl + "LATEST.json");
    }
}

}  // namespace
