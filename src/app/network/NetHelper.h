// The key-table codec of the legacy socket path. A key table describes a record as an
// ordered list of fields {k: name, t: type name, s: text length, l: array shape, d: nested
// key table}; the shape `l` is a count N (N values) or a list of row lengths (one row per
// entry). Records are written into and read from the legacy command buffer in field order.
// Type names are compared without regard to case: byte, bool (1 byte), word, short (2),
// dword, int, float (4), score, double, llong (8), string, tchar (2 bytes per character of
// `s`), table (the nested table's size). Malformed tables and records raise
// std::invalid_argument with the text that names the fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/net/CmdData.h"

namespace fw::NetHelper {

using eng::CmdData;
using eng::Json;

// One value to write.
struct Item {
    std::string name;
    std::string type;
    Json value;
    std::optional<std::size_t> length;  // texts
};

// The record's size in bytes; 0 when not given a key table.
std::size_t getKeyTableLen(const Json& keyTable);
// A buffer of the record's size; of automatic length without a key table.
CmdData create_netdata(const Json& keyTable);
// The values to write, in order.
std::vector<Item> sortDataHelper(const Json& record, const Json& keyTable);
// The buffer with the record written (a new one when none is given). Without a key table
// the given or a new automatic buffer comes back unwritten.
CmdData createProtocalData(const Json& record, const Json& keyTable,
                           std::optional<CmdData> buffer = std::nullopt);
// One record read from the buffer.
Json read_netdata(const Json& keyTable, CmdData& buffer);
// A field's value by its shape: one value, a list of N, or a list of rows.
Json readTableHelper(const Json& field, const std::function<Json()>& readOne);
// The buffer read as one record, or as a list when it holds several.
Json GetProtocalData(CmdData& buffer, const Json& keyTable);

// The bytes of a number as the buffer writes an int (4) or a score (8), last entry first
// read.
std::vector<std::uint8_t> Int2Bytes(double n);
std::vector<std::uint8_t> Score2Bytes(double n);

}  // namespace fw::NetHelper
