// The application object's own events (how to declare, raise and hear: mvc/Event.h).
#pragma once

#include "mvc/Event.h"

namespace fw {

// A toast is about to show; nothing listens.
inline const Event<> kCloseNetCover{"closeNetCover"};
// The app went to the background (true) or came back (false); nothing listens.
inline const Event<bool> kEnterBackGround{"enterBackGround"};
// The seconds the app stayed in the background, on its return.
inline const Event<double> kOnApplicationBackgroundStayTime{"onApplicationBackgroundStayTime"};

}  // namespace fw
