// The advertising-channel conversion reports. (Least form until the reports are built:
// the start-up road's activation report is only logged.)
#pragma once

namespace fw {

enum class E_NotifyTypes { Activate = 1, Register = 2, NextStay = 3, SevenStay = 4 };

namespace ChannelApply {
// Sends the conversion report of one type; nothing is awaited.
void requestChannelApply(E_NotifyTypes type);
}  // namespace ChannelApply

}  // namespace fw
