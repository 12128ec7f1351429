/*
 * Takes a signed start-up text through one gate after another and sets fields of a NetConfig from
 * it. The size, the public key and the signature come first, so no JSON is parsed before the
 * signature verifies; the serial comes before the fields, so a refused document changes nothing.
 * Each failing gate returns its reason at once. accept only compares with the floor its caller
 * passes: keeping the new serial is a separate call.
 */
#include "config/StartupDocument.h"

#include "config/ConfigFields.h"
#include "engine/base/FileUtils.h"
#include "engine/crypto/Signature.h"

namespace fw::StartupDocument {

namespace {

// The document's serial: nothing when it is present and not a whole number from 0.
std::optional<std::int64_t> serialOf(const eng::Json& doc) {
    auto it = doc.find(kSerialKey);
    if (it == doc.end()) return 0;
    // Both -1 and 2.5 fail the first test. The upper bound keeps the cast below from turning a
    // huge value negative.
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > INT64_MAX) return std::nullopt;
    return static_cast<std::int64_t>(it->get<std::uint64_t>());
}

std::string serialPath() {
    return eng::FileUtils::getInstance().getWritablePath() + kSerialFile;
}

}  // namespace

std::optional<std::string> apply(const eng::Json& doc, NetConfig& cfg) {
    return config::applyFields(doc, {&config::addressFields(), &config::remoteFields()}, cfg);
}

std::optional<std::string> accept(std::string_view signedText, NetConfig& cfg,
                                  std::int64_t leastSerial, std::int64_t* serial) {
    if (signedText.size() > kMaxBytes) return std::string("the document is larger than allowed");
    auto key = eng::crypto::PublicKey::parse(cfg.settings.startupPublicKey);
    if (!key) return std::string("no usable public key in the settings");
    auto payload = eng::crypto::openText(signedText, *key);
    if (!payload) return std::string("the signature does not verify");
    auto doc = eng::json::parseUnique(*payload);
    if (!doc) return std::string("not JSON, or a key named twice");
    if (!doc->is_object()) return std::string("not an object");
    auto number = serialOf(*doc);
    if (!number) return std::string("the serial is not a whole number");
    // An equal serial passes, so the same document can be accepted again: with a floor of 5,
    // serial 5 is taken and 4 refused.
    if (*number < leastSerial) {
        return "an older document (serial " + std::to_string(*number) + " below " +
               std::to_string(leastSerial) + ")";
    }
    if (auto why = StartupDocument::apply(*doc, cfg)) return why;
    if (serial) *serial = *number;
    return std::nullopt;
}

std::int64_t keptSerial() {
    auto text = eng::FileUtils::getInstance().getStringFromFile(serialPath());
    auto doc = text ? eng::json::parse(*text) : std::nullopt;
    if (!doc) return 0;
    // A negative number in the file counts as 0.
    return std::max<std::int64_t>(0, eng::json::getInt(*doc, kSerialKey));
}

bool keepSerial(std::int64_t serial) {
    // The kept serial never goes down: with 7 kept, 5 answers true and writes nothing.
    if (serial <= keptSerial()) return true;
    return eng::FileUtils::getInstance().writeStringToFile(eng::json::dump({{kSerialKey, serial}}),
                                                           serialPath());
}

}  // namespace fw::StartupDocument
