// The login scene. (Least form until the login road is built: it only comes on screen.)
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class LoginScene : public ViewBase {
  public:
    using ViewBase::ViewBase;
    void onCreate(const EventArgs& args) override;
};

}  // namespace fw
