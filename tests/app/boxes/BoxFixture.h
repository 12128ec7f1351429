// A frame with recorded sounds and a running scene for the boxes' tests, with taps and
// a count of the click sounds. The folder's res/ holds one pressed look,
// "denglu/dlgbox/btn_okay-.png", and no other; noshader/ holds an empty colour program.
#pragma once

#include "app/manager/AdsTools.h"
#include "support/FrameFixture.h"

namespace boxtest {

class BoxFixture : public fwtest::FrameFixture {
  protected:
    BoxFixture() : FrameFixture("tests/app/boxes/res/") { fw::tools::adMarks() = {}; }
    ~BoxFixture() override { fw::tools::adMarks() = {}; }

    // A button on the scene, beneath everything else, that counts its clicks.
    eng::ButtonPtr counter(eng::Vec2 at, int& clicks) {
        return FrameFixture::counter(at, clicks, {100, 100}, -1);
    }
};

}  // namespace boxtest
