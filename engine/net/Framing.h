// The framing of the game connection. The connection carries one message after another;
// every message is a 12-byte header followed by its payload, all numbers little-endian:
//
//   offset  size  field
//        0     4  payload length in bytes (what follows the header), at most kMaxPayload
//        4     4  message id: the main number in the low 16 bits, the sub number in the high
//        8     4  tag: the tag of the request answered; 0 for a message the server pushes
//       12     n  payload: packed records as the record codec writes them
//
// Limits:
//   kMaxPayload      4 MiB: a header announcing more is refused before anything is
//                    allocated, and the connection is closed (the stream cannot be
//                    resynchronised after a bad length);
//   kFrameHeaderSize 12 bytes.
// The reader accepts its bytes in pieces of any size, as the socket hands them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/net/DataBuffer.h"

namespace eng {

inline constexpr std::size_t kFrameHeaderSize = 12;
inline constexpr std::uint32_t kMaxPayload = 4u * 1024u * 1024u;

struct FrameHeader {
    std::uint32_t length = 0;
    std::uint32_t msgId = 0;
    std::uint32_t tag = 0;
};

struct Frame {
    std::uint32_t msgId = 0;
    std::uint32_t tag = 0;
    DataBuffer payload;
};

void writeFrameHeader(std::uint8_t* out, const FrameHeader& header);
FrameHeader readFrameHeader(const std::uint8_t* in);

// The bytes of one message; throws std::length_error for a payload over kMaxPayload.
std::vector<std::uint8_t> encodeFrame(std::uint32_t msgId, std::uint32_t tag,
                                      const std::uint8_t* payload, std::size_t size);
inline std::vector<std::uint8_t> encodeFrame(std::uint32_t msgId, std::uint32_t tag,
                                             const DataBuffer& payload) {
    return encodeFrame(msgId, tag, payload.data(), payload.getSize());
}

// Cuts a byte stream into messages.
class FrameReader {
  public:
    using Sink = std::function<void(Frame&&)>;

    // Hands every message completed by these bytes to `sink`, in order. Returns false,
    // for good, once a header announced a payload over the limit; nothing more is read.
    // The sink may stop the reading early with stop().
    bool feed(const std::uint8_t* data, std::size_t size, const Sink& sink);
    // Makes the running feed return after the current message (the connection closed, or
    // its reader holds the rest back for later).
    void stop() { stopped_ = true; }
    // Bytes of the last feed's input taken: all of them unless stop() ended it early.
    std::size_t used() const { return used_; }
    bool failed() const { return failed_; }
    // The header of the refused message (for the log).
    const FrameHeader& refused() const { return header_; }
    // Bytes of a message begun and not finished, header included (0 between messages).
    std::size_t unfinished() const { return inBody_ ? kFrameHeaderSize + bodyFill_ : headFill_; }
    void clear();

  private:
    std::uint8_t head_[kFrameHeaderSize] = {};
    std::size_t headFill_ = 0;
    FrameHeader header_;
    std::vector<std::uint8_t> body_;
    std::size_t bodyFill_ = 0;
    bool inBody_ = false;
    bool failed_ = false;
    bool stopped_ = false;
    std::size_t used_ = 0;
};

}  // namespace eng
