// The update step of the start-up road: brings the files in the update directory up to
// the server's version. On a first run it may fetch the whole archive; then, when the
// server's script version is higher than the local one, it fetches every file whose MD5
// differs between the local and the server's version list, one at a time into the
// staging folder, and moves them into the update directory once all have arrived.
//
// Everything downloaded is checked before use: the server's version list is a signed
// text, every file must have the SHA-256 and size the list gives, and the archive must
// verify against its detached signature and unpack inside its folder, within a ratio per
// entry and for the whole archive. Files and archives are checked from the disk in blocks,
// never read whole into memory. Nothing is taken beyond its bound while it arrives: a file
// beyond the size the list gives, the archive beyond the size the list declares for it
// (read first, before the archive), or beyond what it could take stored for what the list
// says it unpacks to, or, where it declares nothing, beyond the settings' bound. The
// archive file is removed once it is installed or refused.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update/UpdateFiles.h"
#include "app/update/VersionList.h"

namespace fw {

class Updater;

class HotUpdate : public std::enable_shared_from_this<HotUpdate> {
  public:
    static constexpr int kArchiveTries = 5;
    static constexpr int kFileFailures = 5;
    static constexpr int kListFailures = 5;
    static constexpr const char* kListName = "LATEST.json";
    static constexpr const char* kFirstRunMarker = "FistLogin.json";

    explicit HotUpdate(Updater& updater) : updater_(updater) {}

    // What `downloadRes` fetches and installs.
    struct UpdateSet {
        VersionList remote;
        std::vector<std::string> update;
        std::vector<std::string> remove;
        std::string listName;
    };
    using ProgressFunc = std::function<void(double fraction, bool finished)>;
    using ErrorFunc = std::function<void(const std::string& path)>;

    // The local version list: W/up/LATEST.json when it exists, else the built-in one.
    static VersionList readLocalList();

    void doUpdate();
    void downHallUpdateZip();
    void CheckAppVersion();
    void downloadRes(UpdateSet set, ProgressFunc progress, ErrorFunc error);
    void progressFunc(double fraction, bool finished);

    // The whole-package update (nothing in the client starts it).
    void downLoadApp();

  private:
    // The archive of this platform: "update.zip" on Android, "update_ios.zip" elsewhere.
    static std::string archiveName();
    void fetchArchive();
    void archiveArrived(long status, const std::string& path);
    void checkArchive(const std::string& path, const std::string& signature);
    void archiveFailed(const std::string& why);
    // Reads the signed list of the server (again after a growing pause when it fails, up
    // to the limit) and hands it to `then`.
    using ListThen = std::function<void(VersionList remote)>;
    void readRemoteList(ListThen then);
    void remoteListFailed(const std::string& why, ListThen then);
    void updateFiles(VersionList remote);
    void fetchNext();
    void fileArrived(long status, const std::string& path);
    void finishFiles();
    bool alive() const;
    static std::shared_ptr<HotUpdate> live(const std::weak_ptr<HotUpdate>& weak);

    Updater& updater_;
    int archiveTries_ = 0;
    UpdateFiles::ArchiveLimits archiveLimits_;
    int listFailures_ = 0;
    // The per-file fetch in progress.
    UpdateSet set_;
    ProgressFunc progress_;
    ErrorFunc error_;
    std::size_t next_ = 0;
    int failures_ = 0;
};

}  // namespace fw
