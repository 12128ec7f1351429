// What every socket callback receives. Callers test `data` for success, `err` for a server
// error and `socket` for a local failure:
//   data    on success: a fixed-size reply's first record, or the empty list when it holds
//           none; a variable-length reply's one record;
//   datas   a fixed-size reply's records, possibly none;
//   err     {code} on a server error (701 when the device-token confirmation after the
//           login failed);
//   socket  on a local failure: 0 the connection closed (or timed out) while the request
//           waited; 1 the connection attempt or the login send failed (login only); 2 the
//           send failed, a stop code refused it, or its reply could not be decoded;
// and always `cmd`, `code` and `status`; `tag` once a tag was given. On received messages
// `code` is 200, or 666 for the server's error message; on local failures it is the
// connection code, the close code or the stop code.
//
// A fixed-size reply's payload is checked whole when it arrives, and its records are made
// into JSON only when a caller first reads `data` or `datas`: a caller that reads a record
// into its struct (replyRecord, BaseRecord.h) never pays for the JSON form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/network/cmd.h"
#include "engine/base/Json.h"
#include "engine/net/DataBuffer.h"

namespace eng {
struct ReceivedMessage;
}

namespace fw {

using eng::Json;

// A received payload, shared by a reply, its copies and its records still to be read. The
// client runs on one thread (its replies and callbacks with it), so the count of owners is
// a plain number, not an atomic one: it costs nothing beside the reading of a record.
class ReplyPayload {
  public:
    ReplyPayload() = default;
    explicit ReplyPayload(eng::DataBuffer bytes) : block_(new Block{std::move(bytes), 1}) {}
    ReplyPayload(const ReplyPayload& other) noexcept : block_(other.block_) {
        if (block_) ++block_->owners;
    }
    ReplyPayload(ReplyPayload&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ReplyPayload& operator=(ReplyPayload other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~ReplyPayload() { reset(); }

    void reset() noexcept {
        if (block_ && --block_->owners == 0) delete block_;
        block_ = nullptr;
    }
    explicit operator bool() const { return block_ != nullptr; }
    const eng::DataBuffer& operator*() const { return block_->bytes; }
    const eng::DataBuffer* operator->() const { return &block_->bytes; }

  private:
    struct Block {
        eng::DataBuffer bytes;
        std::size_t owners;
    };
    Block* block_ = nullptr;
};

// A reply's records in their JSON form, read as a std::optional<Json> is: either held, or
// made from the payload the first time it is read (also through a const reference).
class ReplyJson {
  public:
    // Which records of a fixed-size reply's payload.
    enum class Records : std::uint8_t { First, All };

    ReplyJson() = default;
    ReplyJson(std::nullopt_t) {}
    ReplyJson(Json value) : value_(std::move(value)) {}
    ReplyJson(std::optional<Json> value) : value_(std::move(value)) {}
    // Records read from a payload already checked to be a whole number of `schema`'s
    // records (of the message `msgId`), when they are first read.
    ReplyJson(ReplyPayload payload, const Schema* schema, std::uint32_t msgId, Records which)
        : payload_(std::move(payload)), schema_(schema), msgId_(msgId), which_(which) {}

    ReplyJson& operator=(Json value) {
        value_ = std::move(value);
        payload_.reset();
        return *this;
    }
    ReplyJson& operator=(std::nullopt_t) {
        reset();
        return *this;
    }

    bool has_value() const { return value_ || payload_; }
    explicit operator bool() const { return has_value(); }
    // Whether it holds a JSON null (a deferred record never is one); makes nothing.
    bool isNull() const { return value_ && value_->is_null(); }
    // Whether the JSON form exists yet: given, or made by a read.
    bool made() const { return value_.has_value(); }

    const Json& operator*() const { return get(); }
    Json& operator*() { return get(); }
    const Json* operator->() const { return &get(); }
    Json* operator->() { return &get(); }
    const Json& value() const { return get(); }
    Json& value() { return get(); }
    template <class U>
    Json value_or(U&& fallback) const {
        return has_value() ? get() : Json(std::forward<U>(fallback));
    }
    void reset() {
        value_.reset();
        payload_.reset();
    }

  private:
    // Throws std::bad_optional_access when there is nothing to read.
    Json& get() const;

    mutable std::optional<Json> value_;
    // While the records are still to be read.
    mutable ReplyPayload payload_;
    const Schema* schema_ = nullptr;
    std::uint32_t msgId_ = 0;
    Records which_ = Records::First;
};

struct NetReply {
    std::optional<std::uint32_t> tag;
    // The request's catalogue entry; nullptr on a push whose id is unknown and on the
    // same-port redirect, whose `msgId` is then the id as received.
    const CmdEntry* cmd = nullptr;
    std::uint32_t msgId = 0;
    // Received messages only.
    ReplyPayload buffer;
    int code = 0;
    std::string status;
    std::optional<int> socket;
    ReplyJson data;
    ReplyJson datas;
    std::optional<Json> err;

    // A code that is no number: still an error, though none the catalogue names.
    static constexpr std::int64_t kUnreadableCode = -1;

    // A received message as a reply, its payload taken over, its records not yet read.
    static NetReply received(eng::ReceivedMessage& message);
    // Reads `data` (and `datas`) from the payload by the entry's reply record: a
    // variable-length record at once, a fixed-size reply's records when they are first
    // read. Throws CodecError when the payload does not hold them.
    void readRecords(const CmdEntry& entry);

    // The server's error code, when the reply carries one.
    std::optional<std::int64_t> errCode() const {
        if (!err || !err->is_object() || !err->contains("code")) return std::nullopt;
        const Json& code = (*err)["code"];
        if (code.is_number_integer()) return code.get<std::int64_t>();
        if (code.is_number_float() && code.get<double>() >= -9.2e18 &&
            code.get<double>() <= 9.2e18) {
            return static_cast<std::int64_t>(code.get<double>());
        }
        return kUnreadableCode;
    }
};

// What a send returns. A request's outcome comes only through its callback, once: the reply,
// the server's error, a local failure, or the close or time-out of the connection. The result
// says where the request stands when the send returns; it is never a failure or an answer.
namespace SendResult {
// Handed to the connection: the callback runs with the answer.
inline constexpr int Sent = 0;
// Waiting for the next login, after which it goes: the callback runs with its answer then (or
// with the failure of that login).
inline constexpr int Queued = -1;
// Nothing went and no callback will run: the app is exiting, the catalogue has no such
// command, or there is no socket client.
inline constexpr int NotSent = -2;
// Any other result, a positive code, is a refusal on the spot (a stop code, a request that
// cannot be written): the callback has already run with that failure.

// Whether the callback has run or is still to run: everything but NotSent.
constexpr bool answers(int result) {
    return result != NotSent;
}
}  // namespace SendResult

}  // namespace fw
