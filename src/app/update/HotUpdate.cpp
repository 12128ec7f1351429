/*
 * Brings the installed files up to the server's version before the game is launched. doUpdate
 * picks a road: a first login may fetch one whole archive, other starts compare version lists and
 * fetch changed files one at a time. Both roads read the signed remote list first, and the archive
 * road then joins the per-file one through CheckAppVersion. localData has to be set before the
 * remote list is read, because a list older than it is refused. Failures that outlast their
 * retries end in the updater's error function.
 */
#include "app/update/HotUpdate.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/update/UpdateFiles.h"
#include "app/update/Updater.h"
#include "app/update/UpdaterPlatform.h"
#include "app/update/UpdaterScreens.h"
#include "app/update/VellHttp.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/crypto/Signature.h"
#include "engine/platform/Platform.h"

namespace fw {

namespace {

bool isAndroid() {
    return eng::platform::target() == eng::platform::kAndroid;
}

// Each segment of a relative path percent-encoded for its address.
std::string encodePath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Slashes stay as they are and other special bytes are encoded one by one: "a b/c" becomes
    // "a%20b/c". The unsigned type keeps both hex indexes between 0 and 15.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

// The seconds before the next read of the server's list after `failures` failed ones.
float listPause(int failures) {
    // Gives 1, 2, 4, 8 and then 16 seconds for every further failure. The count must be at least
    // 1, since a negative shift is undefined.
    return static_cast<float>(1 << std::min(failures - 1, 4));
}

}  // namespace

bool HotUpdate::alive() const {
    return !updater_.finished();
}

// Callbacks hold the step weakly: it dies with its updater, and a finished road ignores
// late answers.
std::shared_ptr<HotUpdate> HotUpdate::live(const std::weak_ptr<HotUpdate>& weak) {
    auto self = weak.lock();
    return self && self->alive() ? self : nullptr;
}

VersionList HotUpdate::readLocalList() {
    auto& files = eng::FileUtils::getInstance();
    // The list in the update directory wins over the one under res/, because finishFiles writes it
    // there after an update.
    std::string local = UpdateFiles::updateDir() + kListName;
    if (files.isFileExist(local))
        return decodeVersionJson(files.getStringFromFile(local).value_or(""));
    return decodeVersionJson(files.getStringFromFile(std::string("res/") + kListName).value_or(""));
}

std::string HotUpdate::archiveName() {
    return isAndroid() ? "update.zip" : "update_ios.zip";
}

// ---- the step

void HotUpdate::doUpdate() {
    Updater& u = updater_;
    u.screens().loadUIFunc();
    const NetConfig& cfg = G::NetConfig();
    // With updates switched off or an internal version, the game starts without looking at any
    // version.
    if (!u.enableUpdate || cfg.InternalVersion.value_or(false)) {
        u.launchGame();
        return;
    }
    if (!cfg.AppVersion) {
        // The road cannot go on without the server's versions: say so rather than stop
        // on a screen with nothing to do.
        log_error("the start-up document sets no AppVersion");
        u.downFileErrorFunc();
        return;
    }
    u.localData = readLocalList();
    if (cfg.AppVersion->large_version > u.localData.cpp_version) {
        CheckAppVersion();
    } else if (u.isFirstLogin && (isAndroid() || !cfg.AppStoreReview)) {
        // A first login takes everything in one download. Off Android this holds only while
        // AppStoreReview is not set; otherwise the per-file road is used.
        downHallUpdateZip();
    } else {
        CheckAppVersion();
    }
}

// ---- the whole archive of a first run

void HotUpdate::downHallUpdateZip() {
    VersionList local = readLocalList();
    // Relies on doUpdate having checked that AppVersion is present. If the local list is already
    // as new, the archive is not needed.
    if (G::NetConfig().AppVersion->little_version <= local.version) {
        CheckAppVersion();
        return;
    }
    eng::FileUtils::getInstance().createDirectory(UpdateFiles::updateDir());
    updater_.localData = std::move(local);
    updater_.screens().showLoading();
    // The signed list says how large the archive may be: it is read first.
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    listFailures_ = 0;
    readRemoteList([weak](VersionList remote) {
        auto self = live(weak);
        if (!self) return;
        // When the list declares nothing for this platform's archive, the limits are worked out
        // without a declared size.
        auto declared = remote.archives.find(archiveName());
        self->archiveLimits_ = UpdateFiles::archiveLimits(
            declared == remote.archives.end() ? std::nullopt : std::optional(declared->second));
        self->archiveTries_ = 0;
        self->fetchArchive();
    });
}

void HotUpdate::fetchArchive() {
    ++archiveTries_;
    updater_.screens().showLoading();
    std::string name = archiveName();
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    VellHttp::downFile(
        G::NetConfig().downloadUrl + name, UpdateFiles::updateDir() + name,
        archiveLimits_.downloadBytes,
        [weak](long status, const std::string& path) {
            if (auto self = live(weak)) self->archiveArrived(status, path);
        },
        [weak](std::int64_t total, std::int64_t now, const std::string&) {
            if (auto self = live(weak)) {
                self->updater_.screens().showProgress(static_cast<double>(now) / total * 100,
                                                      false);
            }
        });
}

void HotUpdate::archiveArrived(long status, const std::string& path) {
    if (status != 200) {
        archiveFailed("status " + std::to_string(status));
        return;
    }
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    // The signature is requested only once the archive is complete. If it cannot be read, one
    // archive try is spent and the archive is fetched again.
    VellHttp::getUrl(
        G::NetConfig().downloadUrl + archiveName() + ".sig",
        [weak, path](const std::string& signature) {
            if (auto self = live(weak)) self->checkArchive(path, signature);
        },
        [weak] {
            if (auto self = live(weak)) self->archiveFailed("no signature for the archive");
        });
}

void HotUpdate::checkArchive(const std::string& path, const std::string& signature) {
    const NetConfig& cfg = G::NetConfig();
    // Verification comes before unpacking, so an archive with a bad signature changes nothing in
    // the update directory.
    if (!UpdateFiles::verifyDetached(path, signature, cfg.settings.startupPublicKey,
                                     archiveLimits_.downloadBytes)) {
        archiveFailed("the archive's signature does not verify");
        return;
    }
    if (auto why =
            UpdateFiles::installArchive(path, UpdateFiles::updateDir(), archiveLimits_.unpack)) {
        archiveFailed(*why);
        return;
    }
    eng::FileUtils::getInstance().removeFile(path);
    // Only a whole, installed archive makes later starts no first runs.
    UpdateFiles::writeMarker(kFirstRunMarker, "isFirst", "false");
    // The local list is read afresh there. If it is still behind the server after the archive, the
    // per-file update makes up the difference.
    CheckAppVersion();
}

void HotUpdate::archiveFailed(const std::string& why) {
    log_error("update archive:", why);
    // The file is removed before a retry, and retries follow at once, unlike those of the version
    // list, which wait.
    eng::FileUtils::getInstance().removeFile(UpdateFiles::updateDir() + archiveName());
    if (archiveTries_ < kArchiveTries) {
        fetchArchive();
        return;
    }
    log("下载" + archiveName() + "失败");
    updater_.downFileErrorFunc();
}

// ---- the per-file update

void HotUpdate::CheckAppVersion() {
    VersionList local = readLocalList();
    // Equal versions launch straight away: with 42 on the server, a local 42 or 43 starts the game
    // and a local 41 goes on to the update.
    if (G::NetConfig().AppVersion->little_version <= local.version) {
        updater_.launchGame();
        return;
    }
    updater_.localData = std::move(local);
    updater_.screens().showProgress(0, false);
    updater_.screens().showLoading();
    listFailures_ = 0;
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    readRemoteList([weak](VersionList remote) {
        if (auto self = live(weak)) self->updateFiles(std::move(remote));
    });
}

void HotUpdate::readRemoteList(ListThen then) {
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    VellHttp::getUrl(
        G::NetConfig().downloadUrl + kListName,
        [weak, then](const std::string& text) {
            auto self = live(weak);
            if (!self) return;
            const NetConfig& cfg = G::NetConfig();
            // A public key that cannot be parsed ends in the same failure as a bad signature. The
            // text is decoded as a list only after it has been opened with the key.
            auto key = eng::crypto::PublicKey::parse(cfg.settings.startupPublicKey);
            auto payload = key ? eng::crypto::openText(text, *key) : std::nullopt;
            if (!payload) {
                self->remoteListFailed("the version list's signature does not verify", then);
                return;
            }
            std::string why;
            auto remote = decodeRemoteVersionList(*payload, &why);
            if (!remote) {
                self->remoteListFailed(why, then);
                return;
            }
            // A genuine signature does not make a list current. With 42 installed, a signed list
            // of version 41 is refused, so an old copy cannot roll the files back; 42 itself is
            // accepted.
            if (remote->version < self->updater_.localData.version) {
                self->remoteListFailed("the version list is older than the installed one", then);
                return;
            }
            then(std::move(*remote));
        },
        [weak, then] {
            if (auto self = live(weak))
                self->remoteListFailed("cannot read the version list", then);
        });
}

void HotUpdate::remoteListFailed(const std::string& why, ListThen then) {
    log_error("version list:", why);
    // All causes share this count: an unreachable list, a bad signature, unreadable contents or an
    // old version. The continuation travels along, so a later success resumes the road that asked.
    if (++listFailures_ >= kListFailures) {
        updater_.downFileErrorFunc();
        return;
    }
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    updater_.after(listPause(listFailures_), [weak, then] {
        if (auto self = live(weak)) self->readRemoteList(then);
    });
}

void HotUpdate::updateFiles(VersionList remote) {
    // The comparison has to come before the remote list is moved into the set below.
    auto diff = compareVersionLists(updater_.localData, remote);
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    downloadRes(
        {std::move(remote), std::move(diff.update), std::move(diff.remove), kListName},
        [weak](double fraction, bool finished) {
            if (auto s = live(weak)) s->progressFunc(fraction, finished);
        },
        [weak](const std::string&) {
            if (auto s = live(weak)) s->updater_.downFileErrorFunc();
        });
}

void HotUpdate::downloadRes(UpdateSet set, ProgressFunc progress, ErrorFunc error) {
    set_ = std::move(set);
    progress_ = std::move(progress);
    error_ = std::move(error);
    next_ = 0;
    failures_ = 0;
    // What an interrupted update left in the staging folder is fetched again.
    eng::FileUtils::getInstance().removeDirectory(UpdateFiles::stagingDir());
    // With no file to fetch, the new list still has to be written, or the next start would find
    // the old version and ask again.
    if (set_.update.empty()) {
        finishFiles();
        return;
    }
    fetchNext();
}

void HotUpdate::fetchNext() {
    // next_ must point at an existing entry. Files are fetched strictly one after another, and the
    // size given in the signed list caps each download.
    const std::string& path = set_.update[next_];
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    VellHttp::downFile(G::NetConfig().downloadUrl + encodePath(path),
                       UpdateFiles::stagingDir() + path, set_.remote.files.at(path).size,
                       [weak](long status, const std::string& file) {
                           if (auto self = live(weak)) self->fileArrived(status, file);
                       });
}

void HotUpdate::fileArrived(long status, const std::string& file) {
    const std::string& path = set_.update[next_];
    // A complete download is not enough: the file must also match its entry in the signed list.
    if (status == 200 && UpdateFiles::matchesEntry(file, set_.remote.files.at(path))) {
        ++next_;
        if (next_ == set_.update.size()) {
            finishFiles();
            return;
        }
        // Failures are counted per file, so one troublesome file does not use up the tries of the
        // next.
        failures_ = 0;
        // Of four files, the first three report 0.25, 0.5 and 0.75. The final 1 comes from
        // finishFiles, once everything is in place.
        if (progress_) progress_(static_cast<double>(next_) / set_.update.size(), false);
        fetchNext();
        return;
    }
    log_error("update file failed:", path, status);
    eng::FileUtils::getInstance().removeFile(file);
    if (++failures_ >= kFileFailures) {
        if (error_) error_(path);
        return;
    }
    fetchNext();
}

void HotUpdate::finishFiles() {
    auto& files = eng::FileUtils::getInstance();
    // Files leave the staging folder only when all have arrived and matched, so a download broken
    // off midway leaves the update directory untouched.
    if (auto why = UpdateFiles::moveFiles(set_.update, UpdateFiles::stagingDir(),
                                          UpdateFiles::updateDir())) {
        log_error("update:", *why);
        if (error_) error_(set_.listName);
        return;
    }
    // The list goes last: it tells what the update directory holds.
    if (!files.writeStringToFile(eng::json::pretty(set_.remote.toJson()),
                                 UpdateFiles::updateDir() + set_.listName)) {
        log_error("update: cannot write", set_.listName);
        if (error_) error_(set_.listName);
        return;
    }
    // This report is what starts the game, through progressFunc, so it must follow the writing of
    // the list.
    if (progress_) progress_(1, true);
}

void HotUpdate::progressFunc(double fraction, bool finished) {
    // Rounds up to a whole percent, so a third shows as 34. The small subtraction absorbs
    // floating-point error: 0.07 * 100 comes out slightly above 7 and would otherwise show as 8.
    double percent = std::min(100.0, std::ceil(fraction * 100 - 1e-9));
    updater_.screens().showProgress(percent, false);
    if (finished) {
        updater_.screens().hideLoading(false);
        updater_.launchGame();
    }
}

// ---- the whole package

void HotUpdate::downLoadApp() {
    // The version list goes with the directory, so the next readLocalList falls back to the one
    // under res/. This happens on every platform, before the target is looked at.
    eng::FileUtils::getInstance().removeDirectory(UpdateFiles::updateDir());
    int t = eng::platform::target();
    if (t == eng::platform::kAndroid) {
        // The native side installs the package only with a digest it can check, and no
        // signed source of one exists: the package is not fetched.
        updater_.screens().showLoading();
        updater_.screens().emit("updateApk", "md5Error");
    } else if (t == eng::platform::kIPhone || t == eng::platform::kIPad) {
        // The app cannot replace itself here: it opens the package's address and then ends.
        UpdaterPlatform::openUrl(G::NetConfig().ipaUrl.value_or(""));
        UpdaterPlatform::endApp();
    } else if (t == eng::platform::kWindows) {
        UpdaterPlatform::openUrl(G::NetConfig().exeUrl);
        UpdaterPlatform::endApp();
    } else {
        updater_.screens().showMessage("此平台不支持整包更新");
    }
}

}  // namespace fw
