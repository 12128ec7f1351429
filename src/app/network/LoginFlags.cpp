/*
 * Keeps both flags in one static object, created on first use, that the getters and setters share;
 * resetForTests replaces it whole, so auto-login is true and the port unset again.
 */
#include "app/network/LoginFlags.h"

namespace fw::LoginFlags {

namespace {

struct Flags {
    bool autoLogin = true;
    std::optional<int> firstPort;
};

Flags& flags() {
    static Flags f;
    return f;
}

}  // namespace

bool AutoLoginAccount() {
    return flags().autoLogin;
}
void setAutoLoginAccount(bool on) {
    flags().autoLogin = on;
}
std::optional<int> FirstPort() {
    return flags().firstPort;
}
void setFirstPort(int port) {
    flags().firstPort = port;
}

void resetForTests() {
    flags() = Flags{};
}

}  // namespace fw::LoginFlags
