/*
 * Starts child processes, reads their output and measures what they used, with temporary
 * directories to hold their files. A Child is spawned in its constructor, read through a pipe or
 * left to write a log file, and reaped once by wait(), which its destructor calls if nobody else
 * did. StandinProcess builds on both: it starts the server program and polls for the settings file
 * that shows it is up. Failures to start leave a state to query, through started() or ready().
 */
#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fwbench {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp() writes the chosen name over the X's in place, hence the mutable string. On failure
    // path_ stays empty, and the destructor then removes nothing.
    std::string tmpl = (fs::temp_directory_path() / "fw-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

Child::Child(const std::vector<std::string>& argv, const std::string& logFile)
    : start_(std::chrono::steady_clock::now()) {
    int fds[2];
    if (logFile.empty()) {
        // Close-on-exec keeps these descriptors out of spawned programs; the copies that adddup2
        // makes on 1 and 2 do not carry the flag and stay open in the child.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
    } else {
        fds[0] = -1;
        fds[1] = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fds[1] < 0) return;
    }
    // posix_spawn() takes mutable char pointers, so they point into this copy, which must stay
    // unchanged until the spawn. The list ends with a null pointer.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    start_ = std::chrono::steady_clock::now();
    if (::posix_spawn(&pid_, cargs[0], &actions, nullptr, cargs.data(), environ) != 0) pid_ = -1;
    // The parent must also give up its write end, or reading the pipe would never reach its end
    // after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
}

Child::~Child() {
    // A child still unreaped is stopped and waited for here, so this can block until it exits.
    if (started() && !reaped_) {
        terminate();
        wait();
    }
    if (out_ >= 0) ::close(out_);
}

bool Child::readLine(std::string& line) {
    for (;;) {
        // One read may bring several lines or part of one. With "ab\ncd" pending, this call
        // returns "ab" and "cd" waits for its continuation.
        if (auto nl = pending_.find('\n'); nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        char buf[4096];
        // With a log file there is no pipe, and the output counts as ended at once.
        ssize_t n = out_ >= 0 ? ::read(out_, buf, sizeof buf) : 0;
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

bool Child::waitFor(const std::string& marker) {
    std::string line;
    while (readLine(line)) {
        if (line.find(marker) != std::string::npos) return true;
    }
    return false;
}

double Child::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

ChildUsage Child::wait() {
    ChildUsage u;
    // A second call returns zeros, as a process can be reaped only once.
    if (!started() || reaped_) return u;
    struct rusage usage {};
    ::wait4(pid_, &u.status, 0, &usage);
    // From here on the id may belong to another process, so terminate() checks this flag before it
    // signals.
    reaped_ = true;
    u.wallSeconds = wallSeconds();
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    // User and system time together; 1 s and 250000 µs converts to 1.25.
    u.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
    return u;
}

void Child::terminate() {
    if (started() && !reaped_) ::kill(pid_, SIGTERM);
}

ChildUsage runToEnd(const std::vector<std::string>& argv) {
    Child child(argv);
    std::string line;
    // Draining the output first keeps the child from blocking on a full pipe while wait() waits
    // for it.
    while (child.readLine(line)) {
    }
    return child.wait();
}

namespace {

std::vector<std::string> standinArgs(const std::string& endpoints,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> args{standinProgram(), "--endpoints-out", endpoints};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

// The members' order matters: the directory exists before the child writes there, and the child is
// ended before the directory is removed. Polling lasts up to 3000 rounds of 10 ms, about 30
// seconds, and is skipped if the spawn failed.
StandinProcess::StandinProcess(const std::vector<std::string>& extra)
    : endpoints_(dir_.path() + "endpoints.json"),
      child_(standinArgs(endpoints_, extra), dir_.path() + "standin.log") {
    // A large hot update takes the stand-in a while to read.
    for (int i = 0; i < 3000 && child_.started(); ++i) {
        std::error_code ec;
        // On error file_size() returns the largest value, which also passes the first test, so
        // `ec` has to be checked too.
        if (fs::file_size(endpoints_, ec) > 0 && !ec) {
            ready_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

std::string programOr(const char* variable, const char* built) {
    const char* chosen = std::getenv(variable);
    // An empty variable counts as unset.
    return chosen && *chosen ? chosen : built;
}

}  // namespace

std::string clientProgram() {
    // The quoted name is the environment variable; the bare one is a macro holding the built
    // program's path.
    return programOr("FW_BENCH_CLIENT", FW_BENCH_CLIENT);
}

std::string standinProgram() {
    return programOr("FW_BENCH_STANDIN", FW_BENCH_STANDIN);
}

void prepareAutoLogin(const std::string& dataDir) {
    // `dataDir` must end in '/', as names are appended directly. The folder comes first because a
    // file stream does not create it.
    fs::create_directories(dataDir + "up");
    std::ofstream(dataDir + ".LocalSettings") << R"({"readUserInfo":true})";
    std::ofstream(dataDir + "up/account.json") << "{}";
}

}  // namespace fwbench
