// The events the manor's screens tell each other: the manor withdrawal's options, the
// manor withdrawal record's rows, and the taps of the more-apprentices popup's heads that
// the manor scene answers. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace eng {
class Widget;
}

namespace fw {

// One row of the manor withdrawal record: the amount in fen, the date text as the service
// wrote it, the status text.
struct ManorWithdrawRow {
    double fen = 0;
    std::string date;
    std::string status;
};

// "ManorWithdrawInfoData"(the options of "getmymanorcashinfo", as sent).
inline const Event<eng::Json> kManorWithdrawInfoData{"ManorWithdrawInfoData"};
// "refreshManorWithdrawRecordData"(rows; none after a failure).
inline const Event<std::vector<ManorWithdrawRow>> kRefreshManorWithdrawRecordData{
    "refreshManorWithdrawRecordData"};
// "onManorSceneEvent"(handler name, the tapped control): a popup's tap for the manor scene
// to answer with its handler of that name.
inline const Event<std::string, eng::Widget*> kOnManorSceneEvent{"onManorSceneEvent"};

}  // namespace fw
