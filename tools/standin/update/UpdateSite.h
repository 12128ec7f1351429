// What the stand-in update server serves, below "/download/<folder>/": the signed
// start-up document "loadfirst.vell", the signed version list "LATEST.json", the archives
// "update.zip" and "update_ios.zip" with their detached signatures (".sig") and every
// file of the update set by its path. Faults can be asked for per path.
//
// The site is the server's model: the loopback HTTP server answers from it, and tests may
// route a scripted transport into it without a socket. It is safe to change from one
// thread while another serves.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "engine/crypto/Signature.h"

namespace standin {

class UpdateSite {
  public:
    enum class Fault {
        None,
        NotFound,        // 404
        Slow,            // the answer waits `slowSeconds`
        WrongSignature,  // signed with another key
        Corrupt,         // the bytes differ from what the list says
        HostileArchive,  // an archive entry that climbs out of its folder (correctly signed)
        HostileList,     // a list path that climbs out of the update folder (correctly signed)
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        double delaySeconds = 0;
    };

    explicit UpdateSite(eng::crypto::SigningKey key);

    const eng::crypto::SigningKey& key() const { return key_; }

    // The start-up document (served signed at every ".../loadfirst.vell").
    void setDocument(eng::Json doc);
    eng::Json document() const;

    // The update set: its versions and files (path to bytes).
    void setFiles(double version, double cppVersion, std::map<std::string, std::string> files);
    // The files of a folder, read now.
    void loadFolder(const std::string& dir, double version, double cppVersion);
    double version() const;
    double cppVersion() const;

    // Applies `fault` to the path (a file path, "LATEST.json", "update.zip", "loadfirst.vell"
    // ...) for its next `times` answers, or for ever with 0.
    void setFault(const std::string& path, Fault fault, int times = 0);
    void clearFaults();
    void setSlowSeconds(double s);

    // Answers a path below the folder (no leading '/'); counts every request.
    Reply handle(const std::string& path);
    int hits(const std::string& path) const;

    // The version list as the server signs it (tests compare against it).
    std::string versionListText() const;

  private:
    Fault takeFault(const std::string& path);
    std::string archiveBytes(bool hostile) const;
    std::string signedText(const std::string& payload, bool wrongKey) const;
    std::string signature(const std::string& bytes, bool wrongKey) const;
    // The served list declares what the archives unpack to; the archived copy does not.
    std::string listText(bool hostile, bool declareArchives) const;

    mutable std::mutex mutex_;
    eng::crypto::SigningKey key_;
    eng::crypto::SigningKey otherKey_;
    eng::Json document_ = eng::Json::object();
    double version_ = 0;
    double cppVersion_ = 0;
    std::map<std::string, std::string> files_;
    struct FaultEntry {
        Fault fault;
        int left;  // 0: for ever
    };
    std::map<std::string, FaultEntry> faults_;
    std::map<std::string, int> hits_;
    // The archives as last served, for their signatures.
    std::map<std::string, std::string> served_;
    double slowSeconds_ = 2;
};

}  // namespace standin
