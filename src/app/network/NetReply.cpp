/*
 * Builds a reply from a received message and decodes its records. Variable-length replies are
 * decoded at once, fixed-size ones on first use.
 */
#include "app/network/NetReply.h"

#include "app/network/RecordCodec.h"
#include "engine/net/NativeConnection.h"

namespace fw {

// Although const, the first call decodes, stores the value and lets go of the payload; later calls
// return the stored value. If decoding throws, the payload stays and the next call tries again.
Json& ReplyJson::get() const {
    if (!value_ && payload_) {
        if (which_ == Records::All) {
            value_ = codec::parseBuffer2(schema_, msgId_, *payload_);
        } else if (!schema_ || payload_->getSize() == 0) {
            // A reply without records gives the empty list.
            value_ = Json::array();
        } else {
            // The first record, read alone.
            value_ = codec::parseBuffer(schema_, *payload_);
        }
        payload_.reset();
    }
    return value_.value();
}

NetReply NetReply::received(eng::ReceivedMessage& message) {
    NetReply r;
    r.tag = message.tag;
    r.msgId = message.cmd;
    r.cmd = cmd::byId(message.cmd);
    r.code = message.code;
    r.status = message.status;
    r.buffer = ReplyPayload(std::move(message.buffer));
    return r;
}

// The buffer must be set, as `received` does; it is dereferenced without a test.
void NetReply::readRecords(const CmdEntry& entry) {
    if (entry.elongate) {
        data = codec::parseBufferElongate(entry.server, *buffer);
        return;
    }
    codec::fixedRecords(entry.server, entry.msg, *buffer);
    data = ReplyJson(buffer, entry.server, entry.msg, ReplyJson::Records::First);
    datas = ReplyJson(buffer, entry.server, entry.msg, ReplyJson::Records::All);
}

}  // namespace fw
