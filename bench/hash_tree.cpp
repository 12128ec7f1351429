// Finding the differences of a 10,000-file update set: the MD5 of every file (what the hot
// update compares), both digests of every file (what a download is checked against), and
// the same MD5s from `openssl dgst` over the same files, side by side.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/update/VersionList.h"
#include "engine/base/Random.h"
#include "engine/crypto/Digest.h"

// POSIX leaves this declaration to the program; it is passed on so that the spawned openssl gets
// this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Spread by remainder over kFolders, which puts 100 files in each folder.
constexpr int kFiles = 10000;
constexpr int kFolders = 100;

// The tree, made once for the whole run and removed at its end.
struct Tree {
    Tree() {
        std::string tmpl = (fs::temp_directory_path() / "fw-bench-tree-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        eng::Random rnd;
        // A fixed seed gives the same sizes and contents in every run, so results can be compared.
        rnd.seed(42);
        for (int i = 0; i < kFiles; ++i) {
            // File 205, for example, becomes res/d5/f205.png.
            std::string rel =
                "res/d" + std::to_string(i % kFolders) + "/f" + std::to_string(i) + ".png";
            fs::create_directories((fs::path(root) / rel).parent_path());
            std::string bytes(static_cast<std::size_t>(rnd.range(512, 8192)), '\0');
            for (auto& c : bytes) c = static_cast<char>(rnd.range(0, 255));
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before anything reads it.
            std::ofstream(fs::path(root) / rel, std::ios::binary) << bytes;
            paths.push_back(rel);
            // The server's list: one file in a hundred has changed.
            remote.files[rel] = {i % 100 == 0 ? std::string(32, '0') : eng::crypto::md5Hex(bytes),
                                 "", 0};
        }
        remote.version = 2;
    }
    ~Tree() {
        // With an error code remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
    std::vector<std::string> paths;
    fw::VersionList remote;
};

// Built on the first call and destroyed at program exit. The benchmarks call it before their
// loops, so making the files is not timed.
Tree& tree() {
    static Tree t;
    return t;
}

void BM_DifferencesByMd5(benchmark::State& state) {
    Tree& t = tree();
    std::size_t changed = 0;
    for (auto _ : state) {
        fw::VersionList local;
        for (const auto& rel : t.paths) {
            // A file that cannot be read gets an empty MD5 and the run goes on.
            local.files[rel].md5 = eng::crypto::md5FileHex(t.root + "/" + rel).value_or("");
        }
        changed = fw::compareVersionLists(local, t.remote).update.size();
        benchmark::DoNotOptimize(changed);
    }
    // The count of the last round. The tree gives 10,000 / 100 = 100 files a changed digest.
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_DifferencesByMd5)->Unit(benchmark::kMillisecond);

void BM_Md5AndSha256OfEveryFile(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) {
        std::uint64_t bytes = 0;
        for (const auto& rel : t.paths) bytes += eng::crypto::digestFile(t.root + "/" + rel)->size;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_Md5AndSha256OfEveryFile)->Unit(benchmark::kMillisecond);

// `openssl dgst -md5 -r` over the files in batches, its output read back.
std::size_t opensslMd5(const Tree& t) {
    std::size_t lines = 0;
    // Bounds the length of one command line; 10,000 files take ten processes, whose starts are
    // part of the time.
    constexpr std::size_t kBatch = 1000;
    for (std::size_t start = 0; start < t.paths.size(); start += kBatch) {
        std::vector<std::string> args = {"openssl", "dgst", "-md5", "-r"};
        for (std::size_t i = start; i < std::min(start + kBatch, t.paths.size()); ++i) {
            args.push_back(t.root + "/" + t.paths[i]);
        }
        // The pointers lead into the strings of args, so args must be complete first: a later
        // push_back could move them. The list ends with a null pointer, as the spawn call
        // requires.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t pid = 0;
        int rc = ::posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char buf[65536];
        ssize_t n = 0;
        // Reading ends when no writer is left, which is why the parent closes its own write end
        // first.
        while (rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) {
            // One output line stands for one file.
            for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
        }
        ::close(fds[0]);
        // Waiting comes after the output is drained, as a child blocked on a full pipe would never
        // exit.
        if (rc == 0) ::waitpid(pid, nullptr, 0);
    }
    return lines;
}

void BM_OpensslDgstMd5(benchmark::State& state) {
    Tree& t = tree();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = opensslMd5(t);
        benchmark::DoNotOptimize(lines);
    }
    // The number of lines read back, so 10,000 shows that every file was hashed.
    state.counters["files"] = static_cast<double>(lines);
}
BENCHMARK(BM_OpensslDgstMd5)->Unit(benchmark::kMillisecond);

}  // namespace
