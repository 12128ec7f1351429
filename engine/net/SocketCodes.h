// The numbers the game connection reports for failed connections, sends and closes. They
// are the socket error numbers the client's connection texts are keyed by (10061 refused,
// 10060 timed out, 10054 reset by the server, ...); the host's POSIX error numbers are
// mapped onto them.
#pragma once

namespace eng::socketcode {

inline constexpr int kOk = 0;
inline constexpr int kInterrupted = 10004;  // the attempt was ended by Close
inline constexpr int kAlready = 10037;      // an attempt or a connection is under way
inline constexpr int kMessageSize = 10040;  // a payload over the frame limit
inline constexpr int kProtocol = 10041;     // the peer broke the framing
inline constexpr int kAddressNotAvailable = 10049;
inline constexpr int kNetDown = 10050;
inline constexpr int kNetUnreachable = 10051;
inline constexpr int kConnAborted = 10053;
inline constexpr int kConnReset = 10054;  // also: the server ended the connection
inline constexpr int kNoBuffers = 10055;  // too much waiting to be sent
inline constexpr int kNotConnected = 10057;
inline constexpr int kTimedOut = 10060;
inline constexpr int kRefused = 10061;
inline constexpr int kHostUnreachable = 10065;
inline constexpr int kInvalidArgument = 10022;
inline constexpr int kTooManySockets = 10024;
inline constexpr int kHostNotFound = 11001;

// The connection number of a POSIX error number; numbers without a counterpart are
// returned as they are.
int fromErrno(int err);

}  // namespace eng::socketcode
