#include "config/StartupDocument.h"

#include "config/ConfigFields.h"
#include "engine/crypto/Signature.h"

namespace fw::StartupDocument {

std::optional<std::string> apply(const eng::Json& doc, NetConfig& cfg) {
    return config::applyFields(doc, {&config::addressFields(), &config::remoteFields()}, cfg);
}

std::optional<std::string> accept(std::string_view signedText, NetConfig& cfg) {
    auto key = eng::crypto::PublicKey::parse(cfg.settings.startupPublicKey);
    if (!key) return std::string("no usable public key in the settings");
    auto payload = eng::crypto::openText(signedText, *key);
    if (!payload) return std::string("the signature does not verify");
    auto doc = eng::json::parse(*payload);
    if (!doc) return std::string("not JSON");
    return StartupDocument::apply(*doc, cfg);
}

}  // namespace fw::StartupDocument
