/*
 * Fetches a sub-game's package in two stages, the signed archive first and the version file after
 * it. downUpdate finds the entry and starts a Job, whose steps call each other through download
 * callbacks: archive, signature, check and unpacking, then version file. Each callback holds the
 * Job by shared pointer, which keeps it alive between steps. Both stages share one attempt
 * counter, reset in between, and once a Job has started both success and final failure pass
 * through its end method.
 */
#include "app/update/GameDownload.h"

#include <memory>

#include "G.h"
#include "Log.h"
#include "app/update/UpdateFiles.h"
#include "app/update/VellHttp.h"
#include "config/NetConfig.h"
#include "engine/archive/EntryName.h"
#include "engine/base/FileUtils.h"
#include "mvc/AppBase.h"

namespace fw::GameDownload {

namespace {

// Total tries, the first included. A failed download, a missing or wrong signature and a refused
// archive all draw on the same ten.
constexpr int kArchiveAttempts = 10;
constexpr int kVersionFileAttempts = 3;

// The entry of a kind: under its key, or at its 1-based place in a plain list.
const eng::Json* entryOf(const std::string& kindId) {
    const eng::Json& list = G::NetConfig().GameUpdateList;
    if (list.is_object()) {
        auto it = list.find(kindId);
        return it == list.end() ? nullptr : &*it;
    }
    if (list.is_array()) {
        char* end = nullptr;
        // The whole text has to be a number: "2" picks the second element, while "2x" and "0" find
        // nothing.
        long index = std::strtol(kindId.c_str(), &end, 10);
        if (end && *end == '\0' && index >= 1 && static_cast<std::size_t>(index) <= list.size()) {
            return &list[static_cast<std::size_t>(index - 1)];
        }
    }
    return nullptr;
}

// Cuts from the last ".json" on, so "game.json" and a bare "game" both give "game.zip".
std::string archiveName(const std::string& versionFile) {
    auto dot = versionFile.rfind(".json");
    return dot == std::string::npos ? versionFile + ".zip" : versionFile.substr(0, dot) + ".zip";
}

// Must be owned by a shared pointer before any fetch starts, because the steps call
// shared_from_this.
struct Job : std::enable_shared_from_this<Job> {
    std::string name;  // the version file
    std::string zip;
    PercentFunc percent;
    CompleteFunc complete;
    int attempts = 0;

    void end(bool ok) {
        // Progress is marked finished only on success; a failure reaches the caller through the
        // completion callback alone.
        if (ok && percent) percent(1, true);
        if (complete) complete(ok);
    }

    void fetchArchive() {
        ++attempts;
        std::string base = G::NetConfig().downloadUrl;
        auto self = shared_from_this();
        VellHttp::downFile(
            base + zip, UpdateFiles::updateDir() + zip, UpdateFiles::archiveLimits().downloadBytes,
            [self](long status, const std::string& path) { self->archiveDone(status, path); },
            [self](std::int64_t total, std::int64_t now, const std::string&) {
                if (self->percent) self->percent(static_cast<double>(now) / total, false);
            });
    }

    void archiveDone(long status, const std::string& path) {
        if (status == 200) {
            auto self = shared_from_this();
            // The signature is a separate small file beside the archive. Failing to get it counts
            // as a failed archive, so the archive itself is downloaded again.
            VellHttp::getUrl(
                G::NetConfig().downloadUrl + zip + ".sig",
                [self, path](const std::string& sig) { self->checkArchive(path, sig); },
                [self] { self->archiveFailed(); });
            return;
        }
        archiveFailed();
    }

    void checkArchive(const std::string& path, const std::string& signature) {
        const NetConfig& cfg = G::NetConfig();
        const UpdateFiles::ArchiveLimits limits = UpdateFiles::archiveLimits();
        // The signature is checked before unpacking, so no entry of an unverified archive is
        // written to the update directory.
        if (!UpdateFiles::verifyDetached(path, signature, cfg.settings.startupPublicKey,
                                         limits.downloadBytes)) {
            log_error("package signature does not verify:", zip);
            archiveFailed();
            return;
        }
        if (auto why = UpdateFiles::installArchive(path, UpdateFiles::updateDir(), limits.unpack)) {
            log_error("package refused:", zip, *why);
            archiveFailed();
            return;
        }
        eng::FileUtils::getInstance().removeFile(path);
        // The version file gets its own tries, however many the archive used up.
        attempts = 0;
        fetchVersionFile();
    }

    void archiveFailed() {
        // A partial or refused archive is deleted before the next try, which follows without a
        // pause.
        eng::FileUtils::getInstance().removeFile(UpdateFiles::updateDir() + zip);
        if (attempts < kArchiveAttempts) {
            fetchArchive();
            return;
        }
        log_error("下载" + zip + "失败");
        end(false);
    }

    void fetchVersionFile() {
        ++attempts;
        auto self = shared_from_this();
        VellHttp::downFile(G::NetConfig().downloadUrl + name, UpdateFiles::updateDir() + name,
                           UpdateFiles::archiveLimits().downloadBytes,
                           [self](long status, const std::string&) {
                               if (status == 200) {
                                   self->end(true);
                               } else {
                                   self->versionFileFailed();
                               }
                           });
    }

    void versionFileFailed() {
        std::string text = "下载" + name + "失败";
        // The first two failures show a short message and retry; the third ends the job. What the
        // archive installed stays in place.
        if (attempts < kVersionFileAttempts) {
            if (G::hasApp()) G::app().showFadeOnTop(text, 2.f);
            fetchVersionFile();
            return;
        }
        log_error(text);
        end(false);
    }
};

}  // namespace

// False has two meanings: the kind has no usable entry, or its version file is already there.
bool checkIsFirstDownload(const std::string& kindId) {
    const eng::Json* entry = entryOf(kindId);
    if (!entry || !entry->is_object() || !entry->contains("name") ||
        !(*entry)["name"].is_string()) {
        return false;
    }
    return !eng::FileUtils::getInstance().isFileExist((*entry)["name"].get<std::string>());
}

void downUpdate(const std::string& kindId, PercentFunc persentFunc, CompleteFunc compelteFunc) {
    const eng::Json* entry = entryOf(kindId);
    if (!entry || !entry->is_object() || !entry->contains("name") ||
        !(*entry)["name"].is_string()) {
        if (persentFunc) persentFunc(1, true);
        return;
    }
    auto job = std::make_shared<Job>();
    job->name = (*entry)["name"].get<std::string>();
    job->zip = archiveName(job->name);
    // The callbacks are handed over before the name is checked, so that a refused name can still
    // be reported through the job.
    job->percent = std::move(persentFunc);
    job->complete = std::move(compelteFunc);
    // The name becomes a path below the update directory.
    if (!eng::archive::isSafeRelativePath(job->name)) {
        log_error("package name outside the update folder:", job->name);
        job->end(false);
        return;
    }
    job->fetchArchive();
}

}  // namespace fw::GameDownload
