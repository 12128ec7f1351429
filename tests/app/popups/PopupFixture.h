// A frame with recorded sounds, a running scene, and the fixtures of this folder on the
// search list ("hit/corner.png": 16 x 16, opaque in its top-left quarter, alpha 40 in its
// top-right quarter, transparent below).
#pragma once

#include "support/FrameFixture.h"

namespace popuptest {

class PopupFixture : public fwtest::FrameFixture {
  protected:
    PopupFixture() : FrameFixture("tests/app/popups/res/") {}
};

}  // namespace popuptest
