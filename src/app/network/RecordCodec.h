// The record codec: request records into the bytes of a socket payload, reply payloads
// into records, guided by the record schemas. A payload holds no length, type or name
// of its own; the message id and the tag travel beside it.
//
// Requests are sized with their data first (count fields, "auto" and variants resolved
// from the data), then written into one buffer of exactly that size. Missing values are
// written as zeros; a text field whose value is not a text refuses the whole record.
//
// Replies come in two kinds. A fixed-size reply is a whole number of records of the
// schema's size (sized without data). A variable-length reply is one record whose count
// fields are read before what they count. Every count and width read from a payload is
// checked against the bytes still there: a payload that does not fit is a decode error,
// never a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/network/RecordSchema.h"
#include "engine/base/Json.h"
#include "engine/net/DataBuffer.h"

namespace fw {

using eng::Json;

class CodecError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace codec {

// The most values (records, their members, the elements of their lists) that one reply is
// decoded into; a reply that would make more is a decode error before it is read. It lies
// far above what any reply of the catalogue carries, and keeps a hostile reply of many tiny
// records from holding up a frame for seconds.
inline constexpr std::size_t kMaxReplyValues = std::size_t{1} << 18;

// The byte size of one record written with `data` (which may be null).
std::size_t sizeofBuffer(const Schema& schema, const Json& data);
// The record written into a buffer of exactly its size; an empty buffer without schema.
// Throws CodecError ("<field> is not string type", or a record over the frame limit).
eng::DataBuffer makeBuffer(const Schema* schema, const Json& data);
// The same, logging "Send size:" with the size.
eng::DataBuffer makeBuffer2(const Schema* schema, const Json& data);

// One record read with the fixed-size reader from offset 0; an empty record without
// schema. Throws CodecError when the payload is shorter than the record.
Json parseBuffer(const Schema* schema, const eng::DataBuffer& buffer);
// The records of a fixed-size reply (a list, maybe empty; empty without schema). Throws
// CodecError "消息协议不匹配：'<msgId>',sSize:<payload>,cSize:<record>" when the payload is
// not a whole number of records, and before reading when they make over kMaxReplyValues.
Json parseBuffer2(const Schema* schema, std::uint32_t msgId, const eng::DataBuffer& buffer);
// One record read with the variable-length reader; an empty record without schema.
// Throws CodecError when the payload does not hold the record, or when reading it would
// make over kMaxReplyValues.
Json parseBufferElongate(const Schema* schema, const eng::DataBuffer& buffer);

// Whether the schema's own fields (not its nested records) take their count from a
// field or from the value (`l` is a name or "auto").
bool isVariableLength(const Schema& schema);

}  // namespace codec
}  // namespace fw
