// The stand-in update server: an HTTP server on loopback, on a port the system picks,
// that answers "/download/<folder>/<path>" from an UpdateSite. It runs on its own thread
// from construction to destruction.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "standin/update/UpdateSite.h"

namespace eng::http {
class FakeHttp;
}

namespace standin {

class UpdateServer {
  public:
    explicit UpdateServer(UpdateSite& site);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>".
    std::string origin() const;
    // The hot-update base of a folder: origin + "/download/<folder>/".
    std::string downloadUrl(const std::string& folder = "package_folder") const;
    // The start-up document's address of a folder.
    std::string documentUrl(const std::string& folder = "package_folder") const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Answers every request of a scripted transport below `origin` from the site, with the
// site's delays on the engine's clock (tests that need no socket).
void routeSite(eng::http::FakeHttp& fake, UpdateSite& site, const std::string& origin);

// The start-up document the stand-in serves: the reference copy kept with the client's
// configuration, with the hot update below `downloadUrl` at these versions (script and
// package).
eng::Json standinDocument(const std::string& downloadUrl, double littleVersion,
                          double largeVersion = 1);
// The same, announcing exactly the versions the site's version list carries, so that the
// client is never told of a version the site does not serve.
eng::Json standinDocument(const std::string& downloadUrl, const UpdateSite& site);

// The path below "/download/<folder>/" of a request path, or nothing for other paths.
std::optional<std::string> sitePath(const std::string& requestPath);

}  // namespace standin
