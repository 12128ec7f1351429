// The legacy message pump over native sockets by socket type. (Least form until the pump
// is built: the socket type and the two fields the toast reads.)
#pragma once

namespace fw {

class MsgCenter {
  public:
    enum SocketType { eSt_Hall = 1 };

    // When set, the toast looks a hint code up in the hint table of `gameKindID` first;
    // nothing sets it.
    bool isInGame = false;
    int gameKindID = 0;
};

}  // namespace fw
