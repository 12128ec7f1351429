// The login road's flags for the whole run that the socket client switches: whether the
// login screen may log in by itself with the stored account, and the port the server last
// redirected to. The login frame reads and sets them as its own (LoginFrame.h).
#pragma once

#include <optional>

namespace fw::LoginFlags {

// Whether the login screen logs in by itself with the stored account; true at start.
bool AutoLoginAccount();
void setAutoLoginAccount(bool on);
// The port the server last redirected to (or the login road last used).
std::optional<int> FirstPort();
void setFirstPort(int port);

// Forgets the run's flags (a new process, in tests).
void resetForTests();

}  // namespace fw::LoginFlags
