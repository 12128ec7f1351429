// The events of the widgets: the rich text's link events (raised by name from the markup,
// only those of richtext::linkEvents()) and the sound manager's probe.
// (How to raise and hear: mvc/Event.h.)
#pragma once

#include <string>

#include "mvc/Event.h"

namespace fw {

inline const Event<> kClickUserAgree{"ClickUserAgree"};
inline const Event<> kClickPrivacy{"ClickPrivacy"};
// "errorMsg"(probe "value/playing/path"); nothing listens.
inline const Event<std::string> kErrorMsg{"errorMsg"};

}  // namespace fw
