// `climsg`: the schema table of the socket protocol, a map from record name to record
// schema. A command's request record is named group_command_req, its reply record
// group_command_resp; a record named command_req or command_resp serves that command in
// every group without a record of its own. Nested records referred to by name are
// resolved when the table is built (names inside a variant's list are not: a variant
// lists its records themselves). The table is built once, on first use, and never
// changes afterwards.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "app/network/RecordSchema.h"

namespace fw::climsg {

using Table = std::map<std::string, SchemaPtr, std::less<>>;

const Table& table();
// The record of that name, or nullptr.
const Schema* find(std::string_view name);

}  // namespace fw::climsg
