// The named fields of NetConfig that outside documents may set (the start-up document and
// the client settings file), each with the JSON type it takes. A document is checked
// against the table whole before any field is set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/NetConfig.h"
#include "engine/base/Json.h"

namespace fw::config {

struct Field {
    std::string name;
    // Whether the value has the field's type.
    std::function<bool(const eng::Json&)> fits;
    std::function<void(NetConfig&, const eng::Json&)> set;
};

// The fields of the address record (not the server choice itself).
const std::vector<Field>& addressFields();
// The remote settings.
const std::vector<Field>& remoteFields();
// The settings the address records are made from.
const std::vector<Field>& settingsFields();

// Sets the listed fields that the object holds, ignoring every other key; sets nothing and
// says which key is wrong when a listed key has a value of another type (or when the
// document is not an object).
std::optional<std::string> applyFields(const eng::Json& doc,
                                       const std::vector<const std::vector<Field>*>& tables,
                                       NetConfig& cfg);

}  // namespace fw::config
