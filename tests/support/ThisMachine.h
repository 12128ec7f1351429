// Client settings for tests that keep every address on this machine.
#pragma once

#include <string>

namespace fw {
struct NetConfig;
}

namespace fwtest {

// A loopback origin where nothing answers: its port is held bound and never listened on,
// so every connection to it is refused at once, and no other program can take the port.
class RefusingOrigin {
  public:
    RefusingOrigin();
    ~RefusingOrigin();
    RefusingOrigin(const RefusingOrigin&) = delete;
    RefusingOrigin& operator=(const RefusingOrigin&) = delete;

    // "http://127.0.0.1:<port>".
    const std::string& url() const { return url_; }

  private:
    int fd_ = -1;
    std::string url_;
};

// The test program's own refusing origin, for tests that need no web service at all.
const std::string& refusingOrigin();

// Points every address of the settings that would lead off this machine at `origin` (a
// loopback origin, "http://127.0.0.1:<port>"): the web service and the share service, the
// advertising networks' relays, WeChat's sign-in calls and the robots' head pictures; the
// desktop test player shows the default head instead of fetching a picture.
void keepOnThisMachine(fw::NetConfig& net, const std::string& origin = refusingOrigin());

}  // namespace fwtest
