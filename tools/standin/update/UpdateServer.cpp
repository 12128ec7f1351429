/*
 * Puts an UpdateSite within the client's reach in two ways: over loopback HTTP, or inside the
 * process through FakeHttp. Both cut the request down with sitePath before asking the site, so the
 * folder name in an address has no effect on the answer. The start-up document built here carries
 * the download address, so over HTTP the server must have its port before the document can be
 * made.
 */
#include "standin/update/UpdateServer.h"

#include <fstream>
#include <iterator>

#include "engine/http/FakeHttp.h"
#include "standin/update/LoopbackHttp.h"

namespace standin {

// "/download/package_folder/res/a.json" gives "res/a.json"; a path without the prefix gives
// nothing.
std::optional<std::string> sitePath(const std::string& requestPath) {
    static const std::string kPrefix = "/download/";
    if (requestPath.rfind(kPrefix, 0) != 0) return std::nullopt;
    auto slash = requestPath.find('/', kPrefix.size());
    if (slash == std::string::npos) {
        // "/download/loadfirst.vell" of the LAN server choice.
        return requestPath.substr(kPrefix.size());
    }
    return requestPath.substr(slash + 1);
}

struct UpdateServer::Impl {
    explicit Impl(UpdateSite& s)
        : http([&s](httplib::Server& server) {
              server.Get(R"(/download/.*)",
                         [&s](const httplib::Request& req, httplib::Response& res) {
                             // The route's pattern already requires the prefix, so the empty
                             // default is not reached.
                             answerFromSite(s, sitePath(req.path).value_or(""), res);
                         });
          }) {}

    LoopbackHttp http;
};

UpdateServer::UpdateServer(UpdateSite& site) : impl_(std::make_unique<Impl>(site)) {}
UpdateServer::~UpdateServer() = default;

int UpdateServer::port() const {
    return impl_->http.port();
}

std::string UpdateServer::origin() const {
    return impl_->http.origin();
}

std::string UpdateServer::downloadUrl(const std::string& folder) const {
    return origin() + "/download/" + folder + "/";
}

std::string UpdateServer::documentUrl(const std::string& folder) const {
    return downloadUrl(folder) + "loadfirst.vell";
}

eng::Json standinDocument(const std::string& downloadUrl, double littleVersion,
                          double largeVersion) {
    std::ifstream in(std::string(FW_PACKAGE_ROOT) + "/src/config/loadfirst.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Text that doesn't parse becomes an empty object, and the document then holds just the
    // entries set below.
    eng::Json doc = eng::json::parse(text).value_or(eng::Json::object());
    doc["downloadUrl"] = downloadUrl;
    doc["AppVersion"] = {
        {"data", {{"little_version", littleVersion}, {"large_version", largeVersion}}}};
    return doc;
}

eng::Json standinDocument(const std::string& downloadUrl, const UpdateSite& site) {
    return standinDocument(downloadUrl, site.version(), site.cppVersion());
}

void routeSite(eng::http::FakeHttp& fake, UpdateSite& site, const std::string& origin) {
    // Holds a reference to the site, which must outlive its use by the fake; the origin is copied.
    fake.fallback([&site, origin](const eng::http::Request& req) {
        eng::http::FakeHttp::Reply reply;
        if (req.url.rfind(origin, 0) != 0) {
            reply.status = 404;
            return reply;
        }
        std::string path = req.url.substr(origin.size());
        // The query is cut off first: "a.json?v=2" asks the site for "a.json".
        auto below = sitePath(path.substr(0, path.find('?')));
        if (!below) {
            reply.status = 404;
            return reply;
        }
        UpdateSite::Reply r = site.handle(*below);
        reply.status = r.status;
        reply.body = std::move(r.body);
        // Handed to the fake as a value, where answerFromSite sleeps.
        reply.delay = r.delaySeconds;
        return reply;
    });
}

}  // namespace standin
