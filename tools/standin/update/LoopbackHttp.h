// What the stand-in's HTTP servers share: a server on loopback, on a port the system picks,
// listening on its own thread while it lives, and the answer of an update site to a path.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

#include "standin/update/UpdateSite.h"

namespace standin {

class LoopbackHttp {
  public:
    // `routes` installs the handlers before the server starts listening.
    explicit LoopbackHttp(const std::function<void(httplib::Server&)>& routes);
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string origin() const;

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// Answers the path below "/download/<folder>/" from the site, with the site's delay.
void answerFromSite(UpdateSite& site, const std::string& path, httplib::Response& res);

}  // namespace standin
