// Decodes arbitrary payloads with every reply record of the catalogue, with both readers,
// and into the structs of the records the client reads typed. The first byte picks the
// command; the rest is the payload. Any outcome but a decoded record or a CodecError is a
// fault.
#include <cstdint>
#include <vector>

#include "app/network/BaseRecord.h"
#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"

namespace {

template <class T>
void decodeTyped(const eng::DataBuffer& payload) {
    try {
        fw::codec::decode<T>(payload);
    } catch (const fw::CodecError&) {
    }
}

const std::vector<const fw::CmdEntry*>& entries() {
    static const std::vector<const fw::CmdEntry*> list = [] {
        std::vector<const fw::CmdEntry*> out;
        for (const auto& [group, commands] : fw::cmd::groups()) {
            for (const auto& [name, e] : commands) {
                if (e.server) out.push_back(&e);
            }
        }
        return out;
    }();
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fw::CmdEntry* e = entries()[data[0] % entries().size()];
    eng::DataBuffer payload(data + 1, size - 1);
    try {
        fw::codec::parseBufferElongate(e->server, payload);
    } catch (const fw::CodecError&) {
    }
    try {
        fw::codec::parseBuffer2(e->server, e->msg, payload);
    } catch (const fw::CodecError&) {
    }
    try {
        fw::codec::parseBuffer(e->server, payload);
    } catch (const fw::CodecError&) {
    }
    decodeTyped<fw::BaseRecord>(payload);
    decodeTyped<fw::LoginReply>(payload);
    return 0;
}
