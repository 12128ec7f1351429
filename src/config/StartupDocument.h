// The start-up document: a signed JSON object that sets remote settings and address
// fields of NetConfig. It is accepted only when its Ed25519 signature over its exact
// bytes verifies with the configured public key; then every key it holds that the
// configuration lists is checked for its type, and only when all fit are they set
// (unknown keys are ignored). Nothing in it is ever run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/NetConfig.h"
#include "engine/base/Json.h"

namespace fw::StartupDocument {

// Sets the document's fields; says what is wrong (and sets nothing) or answers nothing.
std::optional<std::string> apply(const eng::Json& doc, NetConfig& cfg);

// Checks the signed text as fetched with the key of `cfg`'s settings, then applies it.
std::optional<std::string> accept(std::string_view signedText, NetConfig& cfg);

}  // namespace fw::StartupDocument
