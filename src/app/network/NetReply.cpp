#include "app/network/NetReply.h"

#include "app/network/RecordCodec.h"
#include "engine/net/NativeConnection.h"

namespace fw {

namespace {

Json readRecords(const ReplyJson::Source& s, ReplyJson::Records which) {
    if (which == ReplyJson::Records::All) return codec::parseBuffer2(s.schema, s.msgId, *s.payload);
    // The first record, read alone; a reply without records gives the empty list.
    if (!s.schema || s.payload->getSize() == 0) return Json::array();
    return codec::parseBuffer(s.schema, *s.payload);
}

}  // namespace

Json& ReplyJson::get() const {
    if (!value_ && source_) {
        value_ = readRecords(*source_, which_);
        source_.reset();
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
    r.buffer = std::make_shared<const eng::DataBuffer>(std::move(message.buffer));
    return r;
}

void NetReply::readRecords(const CmdEntry& entry) {
    if (entry.elongate) {
        data = codec::parseBufferElongate(entry.server, *buffer);
        return;
    }
    codec::fixedRecords(entry.server, entry.msg, *buffer);
    auto source = std::make_shared<const ReplyJson::Source>(
        ReplyJson::Source{buffer, entry.server, entry.msg});
    data = ReplyJson(source, ReplyJson::Records::First);
    datas = ReplyJson(std::move(source), ReplyJson::Records::All);
}

}  // namespace fw
