// Whether traffic between the frame loop's connections is still on its way. The client's
// socket and an in-process stand-in's talk over loopback, each worked by a pump of the
// frame loop; on a loaded machine bytes written by one may reach the other only a while
// later, and a test that moves its clock meanwhile sees an answer come late.
#pragma once

namespace eng {
class PumpWaits;
}

namespace fwtest {

// Whether, among the stream sockets the pumps wait on: a connection is being made, one
// to a listener of theirs waits to be accepted, bytes wait to be read, or bytes that one
// of them was given to send have not all been read by the other end, when that end is
// theirs too. Bytes to a peer outside the frame loop (another thread, another process)
// cannot be seen arriving and are not waited for.
bool trafficInFlight(const eng::PumpWaits& waits);

}  // namespace fwtest
