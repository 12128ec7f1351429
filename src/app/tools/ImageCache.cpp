/*
 * Maps each web address to one file and fetches the file when it is absent. check derives the path
 * that get and remove rely on, and an empty path marks an address that cannot be cached. While a
 * download runs, its callers queue under the address, and answerAll releases them together with
 * the same result.
 */
#include "app/tools/ImageCache.h"

#include <map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/crypto/Digest.h"
#include "engine/http/Http.h"
#include "engine/platform/NativeBridge.h"

namespace fw::cache {

namespace {

// Callers waiting for the download of each address in flight.
std::map<std::string, std::vector<Done>>& waiting() {
    static std::map<std::string, std::vector<Done>> map;
    return map;
}

void answerAll(const std::string& address, bool ok, const std::string& path) {
    auto it = waiting().find(address);
    if (it == waiting().end()) return;
    // The list is taken out and its entry erased before anyone is called. A callback may then call
    // get for the same address and start a fresh download without disturbing this loop.
    std::vector<Done> callers = std::move(it->second);
    waiting().erase(it);
    for (auto& done : callers) {
        if (done) done(ok, path);
    }
}

}  // namespace

std::string directory() {
    auto& files = eng::FileUtils::getInstance();
    std::string dir = files.getWritablePath() + ".cache/";
    if (!files.isDirectoryExist(dir)) files.createDirectory(dir);
    return dir;
}

std::pair<bool, std::string> check(const std::string& address) {
    if (!eng::NativeBridge::isWebAddress(address)) return {false, ""};
    // The digest gives a file name of fixed length, free of the slashes and query signs an address
    // contains.
    std::string path = directory() + eng::crypto::md5Hex(address) + ".jpg";
    return {eng::FileUtils::getInstance().isFileExist(path), path};
}

void get(const std::string& address, Done done) {
    auto [cached, path] = check(address);
    if (path.empty() || cached) {
        if (done) done(cached, path);
        return;
    }
    auto& callers = waiting()[address];
    // An empty callback is queued too, because the length of the list shows whether a download has
    // been started.
    callers.push_back(std::move(done));
    if (callers.size() > 1) return;  // its download is already on the way
    eng::http::Request request;
    request.url = address;
    request.maxBytes = kMaxBytes;
    eng::http::RequestId id =
        eng::http::download(request, path, {}, [address](const eng::http::Response& r) {
            answerAll(address, r.ok(), r.ok() ? r.path : std::string());
        });
    // A request that did not start must still release its callers; otherwise the entry would stay
    // and later calls would wait behind it.
    if (id == 0) answerAll(address, false, "");
}

std::string remove(const std::string& address) {
    auto [cached, path] = check(address);
    if (!cached) return {};
    return eng::FileUtils::getInstance().removeFile(path) ? path : std::string();
}

}  // namespace fw::cache
