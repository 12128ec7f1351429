// Child processes for the benchmarks: the stand-in servers beside the bench, and the client
// program started and watched from outside. Every child is ended by its own process id.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace fwbench {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends in '/'.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// What a finished child used.
struct ChildUsage {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    int status = 0;
};

class Child {
  public:
    // Starts `argv[0]` with the arguments; its standard output and error go to a pipe that
    // readLine() reads, or into `logFile` when one is named.
    explicit Child(const std::vector<std::string>& argv, const std::string& logFile = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    // The next line of output; false at its end.
    bool readLine(std::string& line);
    // Reads lines until one contains `marker`; false when the output ends first.
    bool waitFor(const std::string& marker);
    // Wall time since the start.
    double wallSeconds() const;
    // Waits for the end (after terminate() or on its own) with what it used.
    ChildUsage wait();
    // Asks the child to stop (SIGTERM to its own id).
    void terminate();

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::chrono::steady_clock::time_point start_;
    bool reaped_ = false;
};

// Runs a program to its end and reports its wall and CPU time.
ChildUsage runToEnd(const std::vector<std::string>& argv);

// The stand-in servers as their own process, serving on loopback until destroyed.
class StandinProcess {
  public:
    // `extra`: further options of the program (a hot update's content, faults).
    explicit StandinProcess(const std::vector<std::string>& extra = {});
    // The client settings file the stand-in wrote (addresses and the public key).
    const std::string& endpoints() const { return endpoints_; }
    bool ready() const { return ready_; }

  private:
    TempDir dir_;
    std::string endpoints_;
    Child child_;
    bool ready_ = false;
};

// Paths of the project's programs in this build, or those named in FW_BENCH_CLIENT and
// FW_BENCH_STANDIN (to measure another build side by side).
std::string clientProgram();
std::string standinProgram();
// A data directory ready for the desktop's automatic login: the agreement ticked and a
// login record present, so that the login scene goes on to the lobby by itself.
void prepareAutoLogin(const std::string& dataDir);

}  // namespace fwbench
