/*
 * Keeps one update set in memory and turns each requested path into a reply: a sealed text, an
 * archive, a detached signature, a plain file or a 404. A request is counted first, then uses up
 * one turn of any fault set for its path, and only then is its body built. Archives and lists are
 * made afresh from the current files, while an archive's signature covers the bytes last served,
 * so a client should fetch the archive before its signature. One non-recursive mutex guards all
 * changing state: public methods take it, and the private helpers rely on their caller where they
 * read that state.
 */
#include "standin/update/UpdateSite.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/archive/Zip.h"
#include "engine/crypto/Digest.h"

namespace standin {

namespace fs = std::filesystem;
using eng::Json;

namespace {

// A file that can't be opened reads as an empty string, with no error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whole versions become JSON integers, so 3.0 is written as 3 while 1.5 stays 1.5.
Json number(double v) {
    if (std::floor(v) == v) return static_cast<std::int64_t>(v);
    return v;
}

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The second key is made fresh for each site, so a wrong signature is well formed but does not
// verify with key().
UpdateSite::UpdateSite(eng::crypto::SigningKey key)
    : key_(std::move(key)), otherKey_(eng::crypto::SigningKey::generate()) {}

void UpdateSite::setDocument(Json doc) {
    std::lock_guard lock(mutex_);
    document_ = std::move(doc);
}

Json UpdateSite::document() const {
    std::lock_guard lock(mutex_);
    return document_;
}

// Versions and files change under one lock, so no request sees a new version with old files. The
// archives kept for signing stay as they are until each is requested again.
void UpdateSite::setFiles(double version, double cppVersion,
                          std::map<std::string, std::string> files) {
    std::lock_guard lock(mutex_);
    version_ = version;
    cppVersion_ = cppVersion;
    files_ = std::move(files);
}

// Reads the disk without the lock and takes it only inside setFiles, so requests are still
// answered meanwhile. A walk that fails ends the loop, and what was read so far replaces the old
// set; a missing folder thus leaves it empty.
void UpdateSite::loadFolder(const std::string& dir, double version, double cppVersion) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Keys are relative with forward slashes, such as "res/a.png", to match request paths.
        files[fs::relative(it->path(), dir, ec).generic_string()] = readFile(it->path());
    }
    setFiles(version, cppVersion, std::move(files));
}

double UpdateSite::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

double UpdateSite::cppVersion() const {
    std::lock_guard lock(mutex_);
    return cppVersion_;
}

void UpdateSite::setFault(const std::string& path, Fault fault, int times) {
    std::lock_guard lock(mutex_);
    faults_[path] = {fault, times};
}

void UpdateSite::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void UpdateSite::setSlowSeconds(double s) {
    std::lock_guard lock(mutex_);
    slowSeconds_ = s;
}

int UpdateSite::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

// The caller holds the mutex. With times = 2 the count goes 2, 1, then 0 and the entry is erased,
// so two answers fail; an entry that starts at 0 is never counted down. A turn is used up even
// when the fault has no effect on that kind of path.
UpdateSite::Fault UpdateSite::takeFault(const std::string& path) {
    auto it = faults_.find(path);
    if (it == faults_.end()) return Fault::None;
    Fault f = it->second.fault;
    if (it->second.left > 0 && --it->second.left == 0) faults_.erase(it);
    return f;
}

std::string UpdateSite::signature(const std::string& bytes, bool wrongKey) const {
    return eng::crypto::base64Encode((wrongKey ? otherKey_ : key_).sign(bytes)) + "\n";
}

std::string UpdateSite::signedText(const std::string& payload, bool wrongKey) const {
    return eng::crypto::sealText(payload, wrongKey ? otherKey_ : key_);
}

// The caller holds the mutex. The flags add one entry that climbs out of the folder, and the
// declared unpacked size.
std::string UpdateSite::listText(bool hostile, bool declareArchives) const {
    Json files = Json::object();
    std::uint64_t unpacked = 0;
    for (const auto& [path, bytes] : files_) {
        files[path] = {{"md5", eng::crypto::md5Hex(bytes)},
                       {"sha256", eng::crypto::sha256Hex(bytes)},
                       {"size", bytes.size()}};
        unpacked += bytes.size();
    }
    if (hostile) {
        files["../escaped.txt"] = {{"md5", eng::crypto::md5Hex("x")},
                                   {"sha256", eng::crypto::sha256Hex("x")},
                                   {"size", 1}};
    }
    Json list = {
        {"version", number(version_)}, {"cpp_version", number(cppVersion_)}, {"files", files}};
    // The nested call passes false, so it stops after one level. Files of 10 and 20 bytes with a
    // 300-byte plain list give 330.
    if (declareArchives) {
        // The archives hold every file and the list without this member.
        unpacked += listText(false, false).size();
        list["archives"] = {{"update.zip", {{"unpacked", unpacked}}},
                            {"update_ios.zip", {{"unpacked", unpacked}}}};
    }
    return eng::json::pretty(list);
}

std::string UpdateSite::versionListText() const {
    std::lock_guard lock(mutex_);
    return listText(false, true);
}

// The whole update set with its version list, as the archive of a first run.
std::string UpdateSite::archiveBytes(bool hostile) const {
    // The zip writer works on a file, so the archive goes through a temporary one that is removed
    // after reading.
    std::string tmpl = (fs::temp_directory_path() / "standin-zip-XXXXXX").string();
    // mkstemp writes the chosen name into the string itself, which is then used to write, read and
    // remove the file.
    int fd = ::mkstemp(tmpl.data());
    // Without a temporary file the archive is empty, which is why the corrupting step in handle
    // checks for an empty body.
    if (fd < 0) return {};
    ::close(fd);
    {
        eng::archive::ZipWriter w(tmpl);
        for (const auto& [path, bytes] : files_) w.addFile(path, bytes);
        w.addFile("LATEST.json", listText(false, false));
        if (hostile) w.addFile("../escaped.txt", "x");
        // Closed before the file is read back, as a zip's directory comes at its end.
        w.close();
    }
    std::string bytes = readFile(tmpl);
    ::unlink(tmpl.c_str());
    return bytes;
}

UpdateSite::Reply UpdateSite::handle(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
    // Faults are looked up by the full path. One set for "update.zip" does not touch
    // "update.zip.sig", so a wrong archive signature has to be asked for on the ".sig" path.
    Fault fault = takeFault(path);
    Reply r;
    if (fault == Fault::NotFound) {
        r.status = 404;
        r.body = "not found";
        return r;
    }
    if (fault == Fault::Slow) r.delaySeconds = slowSeconds_;
    bool wrongKey = fault == Fault::WrongSignature;

    // The fixed names are tested before the file set, so a file of the same name is not served in
    // their place.
    if (endsWith(path, "loadfirst.vell")) {
        r.contentType = "text/plain";
        r.body = signedText(eng::json::pretty(document_), wrongKey);
    } else if (path == "LATEST.json") {
        r.contentType = "text/plain";
        r.body = signedText(listText(fault == Fault::HostileList, true), wrongKey);
    } else if (path == "update.zip" || path == "update_ios.zip") {
        r.body = archiveBytes(fault == Fault::HostileArchive);
        // Stored before the corruption below, so the signature matches the intact bytes and fails
        // on the damaged ones. The changed byte leaves the length as it was.
        served_[path] = r.body;
        if (fault == Fault::Corrupt && !r.body.empty()) r.body[r.body.size() / 2] ^= 0x5a;
    } else if (path == "update.zip.sig" || path == "update_ios.zip.sig") {
        // Signs the archive as it was last served, uncorrupted (a hostile one too: its
        // danger is inside).
        std::string zip = path.substr(0, path.size() - 4);
        auto it = served_.find(zip);
        r.contentType = "text/plain";
        // If this archive was never requested, a fresh one is built and signed.
        r.body = signature(it != served_.end() ? it->second : archiveBytes(false), wrongKey);
    } else if (auto it = files_.find(path); it != files_.end()) {
        r.body = it->second;
        // An added byte changes size and digests alike, even for an empty file.
        if (fault == Fault::Corrupt) r.body += "!";
    } else {
        r.status = 404;
        r.body = "not found";
    }
    return r;
}

}  // namespace standin
