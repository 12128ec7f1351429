/*
 * Encodes frames into byte streams, feeds them to a reader and checks what its sink receives. The
 * reader keeps unfinished input between feeds, and a refused header makes it fail permanently.
 */
#include <gtest/gtest.h>

#include "engine/net/Framing.h"

namespace eng {
namespace {

TEST(Framing, MessagesArriveWhateverPiecesTheStreamComesIn) {
    std::vector<std::uint8_t> stream;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The payloads hold 0, 5 and 10 bytes, so a frame made of a header alone is covered too.
        std::vector<std::uint8_t> payload(i * 5, static_cast<std::uint8_t>(i));
        auto f = encodeFrame(0x00010002 + i, i, payload.data(), payload.size());
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // One-byte pieces split every header, while the full size brings all three frames in a single
    // feed.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{13}, stream.size()}) {
        FrameReader reader;
        std::vector<Frame> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const std::size_t n = std::min(piece, stream.size() - at);
            ASSERT_TRUE(reader.feed(stream.data() + at, n,
                                    [&](Frame&& f) { got.push_back(std::move(f)); }));
        }
        ASSERT_EQ(got.size(), 3u) << piece;
        EXPECT_EQ(got[0].payload.getSize(), 0u);
        EXPECT_EQ(got[2].msgId, 0x00010004u);
        EXPECT_EQ(got[2].tag, 2u);
        EXPECT_EQ(got[2].payload.getSize(), 10u);
    }
}

TEST(Framing, AnOversizedHeaderIsRefusedForGood) {
    std::uint8_t head[kFrameHeaderSize];
    // No payload follows, so the refusal must come from the length in the header alone.
    writeFrameHeader(head, {kMaxPayload + 1, 1, 1});
    FrameReader reader;
    int frames = 0;
    EXPECT_FALSE(reader.feed(head, sizeof head, [&](Frame&&) { ++frames; }));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.refused().length, kMaxPayload + 1);
    auto ok = encodeFrame(1, 1, nullptr, 0);
    EXPECT_FALSE(reader.feed(ok.data(), ok.size(), [&](Frame&&) { ++frames; }));
    EXPECT_EQ(frames, 0);
    // The length has to be checked before the payload is read, because the pointer here is null.
    EXPECT_THROW(encodeFrame(1, 1, nullptr, kMaxPayload + 1), std::length_error);
}

TEST(Framing, TheSinkCanStopTheReading) {
    auto a = encodeFrame(1, 1, nullptr, 0);
    auto b = encodeFrame(2, 2, nullptr, 0);
    a.insert(a.end(), b.begin(), b.end());
    FrameReader reader;
    int frames = 0;
    // Both frames are complete in this one feed, so stopping inside the sink must take effect
    // before the second is delivered.
    reader.feed(a.data(), a.size(), [&](Frame&&) {
        ++frames;
        reader.stop();
    });
    EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace eng
