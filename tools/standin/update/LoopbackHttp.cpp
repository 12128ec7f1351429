/*
 * Binds before it starts the listening thread, so the port is settled once the constructor
 * returns.
 */
#include "standin/update/LoopbackHttp.h"

#include <chrono>

namespace standin {

LoopbackHttp::LoopbackHttp(const std::function<void(httplib::Server&)>& routes) {
    server_.set_keep_alive_max_count(1);
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The wait below protects the destructor: stop does nothing to a server not yet running, and
    // join would then hang. A failed bind leaves the port negative, which skips the wait.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running() && port_ > 0) std::this_thread::yield();
}

LoopbackHttp::~LoopbackHttp() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttp::origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void answerFromSite(UpdateSite& site, const std::string& path, httplib::Response& res) {
    UpdateSite::Reply r = site.handle(path);
    if (r.delaySeconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(r.delaySeconds));
    }
    res.status = r.status;
    res.set_content(r.body, r.contentType.c_str());
}

}  // namespace standin
