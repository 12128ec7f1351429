// A program started by a test: its standard error (and, unless piped, its standard output)
// in a file, or its standard output readable here; stopped with SIGTERM when the test is
// done with it, or killed on demand.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace fwtest {

class ChildProcess {
  public:
    ChildProcess(std::vector<std::string> args, const std::string& output, bool piped = false) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2] = {-1, -1};
        if (piped && ::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (piped) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        } else {
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        }
        ok_ = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (piped) {
            ::close(fds[1]);
            out_ = fds[0];
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (out_ >= 0) ::close(out_);
        if (ok_ && !waited_) {
            ::kill(pid_, SIGTERM);
            wait();
        }
    }

    // Reads the standard output until `word` appears or it ends.
    bool waitFor(const std::string& word) {
        std::string seen;
        char buf[256];
        ssize_t n = 0;
        while (seen.find(word) == std::string::npos && (n = ::read(out_, buf, sizeof buf)) > 0) {
            seen.append(buf, static_cast<std::size_t>(n));
        }
        return seen.find(word) != std::string::npos;
    }
    // The exit status, or -1 when it did not exit by itself (a signal).
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Stops it as a user would (SIGTERM), or at once (SIGKILL); returns the exit status.
    int stop() {
        ::kill(pid_, SIGTERM);
        return wait();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }
    bool ok() const { return ok_; }

  private:
    pid_t pid_ = 0;
    bool ok_ = false;
    bool waited_ = false;
    int out_ = -1;
};

}  // namespace fwtest
