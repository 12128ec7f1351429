/*
 * Packs a message into one contiguous run of bytes and cuts an incoming stream back into messages.
 * The reader alternates between collecting a header and collecting the payload it announces,
 * keeping partial progress in its fields so that the next feed continues there. After an early
 * stop, the caller must offer the bytes beyond used() again.
 */
#include "engine/net/Framing.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace eng {

namespace {

void put32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return v;
}

}  // namespace

void writeFrameHeader(std::uint8_t* out, const FrameHeader& header) {
    put32(out, header.length);
    put32(out + 4, header.msgId);
    put32(out + 8, header.tag);
}

FrameHeader readFrameHeader(const std::uint8_t* in) {
    return FrameHeader{get32(in), get32(in + 4), get32(in + 8)};
}

std::vector<std::uint8_t> encodeFrame(std::uint32_t msgId, std::uint32_t tag,
                                      const std::uint8_t* payload, std::size_t size) {
    // Checked before the size is narrowed to the header's 32-bit length.
    if (size > kMaxPayload) throw std::length_error("frame payload over the limit");
    std::vector<std::uint8_t> out(kFrameHeaderSize + size);
    writeFrameHeader(out.data(), {static_cast<std::uint32_t>(size), msgId, tag});
    if (size) std::memcpy(out.data() + kFrameHeaderSize, payload, size);
    return out;
}

void FrameReader::clear() {
    headFill_ = 0;
    header_ = {};
    body_.clear();
    bodyFill_ = 0;
    inBody_ = false;
    failed_ = false;
    stopped_ = false;
    used_ = 0;
}

bool FrameReader::feed(const std::uint8_t* data, std::size_t size, const Sink& sink) {
    // A stop holds for one feed only, whereas failed_ lasts until clear().
    stopped_ = false;
    const std::size_t given = size;
    while (!failed_ && !stopped_) {
        if (!inBody_) {
            const std::size_t take = std::min(size, kFrameHeaderSize - headFill_);
            if (take) std::memcpy(head_ + headFill_, data, take);
            headFill_ += take;
            data += take;
            size -= take;
            if (headFill_ < kFrameHeaderSize) break;
            header_ = readFrameHeader(head_);
            headFill_ = 0;
            // header_ keeps the refused values for refused(), and the length is tested before it
            // decides an allocation.
            if (header_.length > kMaxPayload) {
                failed_ = true;
                break;
            }
            body_.assign(header_.length, 0);
            bodyFill_ = 0;
            inBody_ = true;
        }
        const std::size_t take = std::min(size, body_.size() - bodyFill_);
        if (take) std::memcpy(body_.data() + bodyFill_, data, take);
        bodyFill_ += take;
        data += take;
        size -= take;
        // An empty payload passes here at once, even with no input left, so a bare header still
        // yields its message.
        if (bodyFill_ < body_.size()) break;
        // Reset before the sink runs, so unfinished() reads 0 inside the callback.
        inBody_ = false;
        sink(Frame{header_.msgId, header_.tag, DataBuffer(std::move(body_))});
        body_ = {};
    }
    used_ = given - size;
    return !failed_;
}

}  // namespace eng
