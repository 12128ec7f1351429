/*
 * Reserves a loopback port by binding without listening, and writes a given origin into the
 * client's network settings in place of outside addresses.
 */
#include "support/ThisMachine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config/NetConfig.h"

namespace fwtest {

RefusingOrigin::RefusingOrigin() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // Port 0 in the zeroed address lets the system choose; getsockname then tells which one it
    // chose.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    url_ = "http://127.0.0.1:" + std::to_string(port);
}

RefusingOrigin::~RefusingOrigin() {
    if (fd_ >= 0) ::close(fd_);
}

const std::string& refusingOrigin() {
    // Static, so the descriptor and with it the port stay held until the program ends.
    static const RefusingOrigin origin;
    return origin.url();
}

void keepOnThisMachine(fw::NetConfig& net, const std::string& origin) {
    net.BaseWebUrl = origin + fw::NetConfig::kWebPath;
    net.ShareWebUrl = origin + fw::NetConfig::kWebPath;
    fw::NetSettings& s = net.settings;
    s.relayPangle = origin;
    s.relayKuaishou = origin;
    s.relayGdt = origin;
    s.wechatOauthBase = origin;
    s.robotImageUrl = origin + "/robot";
    s.desktopTestAvatar.clear();
}

}  // namespace fwtest
