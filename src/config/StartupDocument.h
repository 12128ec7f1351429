// The start-up document: a signed JSON object that sets remote settings and address
// fields of NetConfig. It is accepted only when its Ed25519 signature over its exact
// bytes verifies with the configured public key; then every key it holds that the
// configuration lists is checked for its type, and only when all fit are they set
// (unknown keys are ignored). Nothing in it is ever run.
//
// A document names each key once, and carries under its signature a serial number
// (`serial`, a whole number from 0; absent counts as 0): the client keeps the highest
// serial it accepted and refuses a document with a lower one, so an older document,
// validly signed, cannot be served again to roll the settings back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/NetConfig.h"
#include "engine/base/Json.h"

namespace fw::StartupDocument {

// The largest signed text taken, in bytes.
inline constexpr std::size_t kMaxBytes = 1u << 20;
inline constexpr const char* kSerialKey = "serial";
// The file in the writable directory that keeps the highest accepted serial.
inline constexpr const char* kSerialFile = ".StartupSerial";

// Sets the document's fields; says what is wrong (and sets nothing) or answers nothing.
std::optional<std::string> apply(const eng::Json& doc, NetConfig& cfg);

// Checks the signed text as fetched with the key of `cfg`'s settings, its keys and its
// serial against `leastSerial`, then applies it; `serial` receives the accepted serial.
std::optional<std::string> accept(std::string_view signedText, NetConfig& cfg,
                                  std::int64_t leastSerial = 0, std::int64_t* serial = nullptr);

// The highest serial accepted on this device (0 before the first), and keeping a new one.
std::int64_t keptSerial();
bool keepSerial(std::int64_t serial);

}  // namespace fw::StartupDocument
