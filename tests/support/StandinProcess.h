// The stand-in program (fernwhistle-standin) started by a test on a data directory: its
// signing key is made in that directory, it is ready once it printed "ready", and the
// client settings file it wrote points a client at it. A test includes this with
// FW_STANDIN_BIN defined as the program's path.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/crypto/Signature.h"
#include "support/ChildProcess.h"

namespace fwtest {

class StandinProcess {
  public:
    // Starts the program with its players in `dir` and the extra arguments.
    StandinProcess(const std::string& dir, std::vector<std::string> extra = {}) : dir_(dir) {
        const std::string key = dir + "standin.pem";
        if (!std::ifstream(key)) std::ofstream(key) << eng::crypto::SigningKey::generate().toPem();
        std::vector<std::string> args = {
            FW_STANDIN_BIN, "--endpoints-out", endpointsPath(), "--key", key,
            "--data-dir",   dir + "world"};
        args.insert(args.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(args, dir + "standin.log", true);
        ready_ = process_->ok() && process_->waitFor("ready");
        std::ifstream in(endpointsPath());
        endpoints_ = eng::json::parse(std::string((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>()))
                         .value_or(eng::Json());
    }

    bool ready() const { return ready_ && endpoints_.is_object(); }
    // The client settings file's contents.
    const eng::Json& endpoints() const { return endpoints_; }
    std::string database() const { return dir_ + "world/standin.db"; }
    std::string log() const {
        std::ifstream in(dir_ + "standin.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Stops it with SIGTERM; its exit status.
    int stop() { return process_->stop(); }
    void kill() { process_->kill(); }
    // Waits until it ended by itself; its exit status (-1 for a signal).
    int wait() { return process_->wait(); }

  private:
    std::string endpointsPath() const { return dir_ + "endpoints.json"; }

    std::string dir_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
    eng::Json endpoints_;
};

}  // namespace fwtest
