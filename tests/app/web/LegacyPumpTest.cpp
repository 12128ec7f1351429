/*
 * Drives the message pump with an in-memory socket manager, then checks the table-driven packing
 * of JSON records into binary packets. In the pump test, packets queued per socket type are taken
 * out during a frame and announced as signals named after their two command numbers, and a send on
 * a closed socket ends in a failure event. The packing tests give the same field table to the size
 * calculation, the writer and the reader, so the three must agree on each field's width. Faulty
 * tables and records throw, while buffers of an unexpected length are read as far as possible and
 * logged.
 */
#include <gtest/gtest.h>

#include <deque>

#include "WebFixture.h"
#include "app/network/MsgCenter.h"
#include "app/network/NetHelper.h"

namespace {

using eng::CmdData;
using fwtest::Json;
namespace NetHelper = fw::NetHelper;

// Sockets by type that connect at once and hand out what the test queued.
class FakeSockets final : public eng::SocketManager {
  public:
    // Counts creations per type, so a test can prove that a second request for a connected socket
    // made nothing new.
    bool CreateSocket(int type) override {
        ++created[type];
        return true;
    }
    // The callback runs with 0 before this call returns, and the connected flag is set first, so
    // code in the callback that checks the connection already sees it as up.
    bool ConnectServer(int type, const std::string&, int, ConnectCallback cb) override {
        connected[type] = true;
        cb(0);
        return true;
    }
    int CloseSocket(int type) override {
        connected[type] = false;
        return 0;
    }
    // The packet is recorded even when the socket is closed and false is returned, which lets a
    // test look at a packet whose sending failed.
    bool SendDataToSever(int type, const CmdData& data) override {
        sent.push_back(data);
        return connected[type];
    }
    bool CheckConnectState(int type) override { return connected[type]; }
    // Hands out one packet per call in queue order, and nullopt when the queue is empty. The
    // packet is copied before the pop because front() refers into the queue.
    std::optional<CmdData> takeMessage(int type) override {
        auto& q = queued[type];
        if (q.empty()) return std::nullopt;
        CmdData m = q.front();
        q.pop_front();
        return m;
    }

    std::map<int, int> created;
    std::map<int, bool> connected;
    std::map<int, std::deque<CmdData>> queued;
    std::vector<CmdData> sent;
};

class LegacyPumpTest : public fwtest::WebFixture {
  protected:
    // Must stay declared before center: members are built in this order, and center is given the
    // sockets when it is built.
    FakeSockets sockets;
    fw::MsgCenter center{sockets};
};

TEST_F(LegacyPumpTest, ThePumpAnnouncesMessagesOfValidSocketsOnly) {
    EXPECT_TRUE(fw::G::process().msgCenter);  // set up with the frame
    EXPECT_FALSE(center.UpdateFuncID);
    EXPECT_TRUE(center.createSoket(fw::MsgCenter::eSt_Hall, "127.0.0.1", 1, [](int) {}));
    EXPECT_TRUE(center.createSoket());  // connected already: nothing is made
    EXPECT_EQ(sockets.created[1], 1);

    using Message = std::tuple<std::shared_ptr<CmdData>, int>;
    std::vector<Message> heard;
    // The pump's events are known by their command numbers only: heard by name.
    fw::ScopedSubscription s = fw::G::app().signals.on("3_7", [&](const fw::Payload& p) {
        // get() yields null for a payload of another type, so an announcement of the wrong shape
        // leaves the list short and the size check below fails.
        if (const auto* m = p.get<Message>()) heard.push_back(*m);
    });
    // Main command 3 and sub command 7 give the signal name "3_7" subscribed to above; the payload
    // of two bytes is what getlen() reports as 2.
    sockets.queued[1].push_back(CmdData::fromPayload(3, 7, {1, 2}));
    sockets.queued[1].push_back(CmdData::fromPayload(3, 7, {3}));
    center.init();
    // A repeated init must be harmless: the single frame that follows still announces both queued
    // packets, each one time.
    center.init();
    run(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(std::get<1>(heard[0]), 1);
    EXPECT_EQ(std::get<0>(heard[0])->getlen(), 2u);

    // After closing, the socket counts as invalid and the pump leaves its queue alone, so the
    // packet queued next is not announced and the heard count stays at 2.
    center.closeSocket(1);
    EXPECT_FALSE(center.isValid(1));
    sockets.queued[1].push_back(CmdData::fromPayload(3, 7, {4}));
    run(2);
    EXPECT_EQ(heard.size(), 2u);

    // Counts failure events, but just those whose payload is the empty tuple.
    int failed = 0;
    fw::ScopedSubscription f = fw::G::app().signals.on(
        fw::MsgCenter::kSendFailedEvent,
        [&](const fw::Payload& p) { failed += p.get<std::tuple<>>() != nullptr; });
    // The socket is closed, so the fake returns false and one failure event follows. The packet
    // was still recorded, which is why its command numbers can be checked.
    center.sendDataToServer(3, 8, {{"a", 5}}, Json::array({{{"k", "a"}, {"t", "int"}}}));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(sockets.sent.back().getmain(), 3);
    EXPECT_EQ(sockets.sent.back().getsub(), 8);
}

TEST(NetHelperTest, SizesFollowTheShapes) {
    struct Case {
        Json table;
        std::size_t size;
    };
    // A field takes its type's width times its count. A list in "l" gives row lengths that are
    // added, so {3, 2} bytes make 5, not 6. A tchar takes two bytes, so 32 make 64; two llong and
    // a word make 2 * 8 + 2 = 18; three nested tables of one int make 12. Type names match in
    // either case, and a null table has size 0.
    const Case cases[] = {
        {Json::array({{{"k", "a"}, {"t", "BYTE"}, {"l", {3, 2}}}}), 5},
        {Json::array({{{"k", "n"}, {"t", "tchar"}, {"s", 32}}}), 64},
        {Json::array({{{"k", "x"}, {"t", "llong"}, {"l", 2}}, {{"k", "y"}, {"t", "word"}}}), 18},
        {Json::array({{{"k", "t"},
                       {"t", "table"},
                       {"l", 3},
                       {"d", Json::array({{{"k", "v"}, {"t", "int"}}})}}}),
         12},
        {Json(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(NetHelper::getKeyTableLen(c.table), c.size) << c.table;
    EXPECT_THROW(NetHelper::getKeyTableLen(Json::array({{{"k", "q"}, {"t", "quad"}}})),
                 std::invalid_argument);
}

TEST(NetHelperTest, RecordsRoundTripAndMissingNumbersAreZero) {
    Json table = Json::array({{{"k", "id"}, {"t", "dword"}},
                              {{"k", "grid"}, {"t", "byte"}, {"l", {3, 2}}},
                              {{"k", "name"}, {"t", "tchar"}, {"s", 4}},
                              {{"k", "big"}, {"t", "llong"}},
                              {{"k", "rate"}, {"t", "double"}},
                              {{"k", "on"}, {"t", "bool"}}});
    // "id" is left out on purpose: it is logged, written as zero and keeps its place. The name is
    // four UTF-16 units and fills its field exactly. The big number is 2^53 + 1, which a detour
    // through a double would round.
    Json record = {{"grid", {{1, 2, 3}, {4, 5}}},
                   {"name", "农场ab"},
                   {"big", 9007199254740993LL},
                   {"rate", 0.5},
                   {"on", true}};
    eng::logging::Capture logs;
    CmdData data = NetHelper::createProtocalData(record, table);
    EXPECT_EQ(data.getlen(), NetHelper::getKeyTableLen(table));
    EXPECT_TRUE(logs.contains("field not filled: id"));
    data.resetread();
    Json back = NetHelper::read_netdata(table, data);
    EXPECT_EQ(back["id"], 0);
    EXPECT_EQ(back["grid"], Json({{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(back["name"], "农场ab");
    EXPECT_EQ(back["big"], 9007199254740993LL);
    EXPECT_EQ(back["rate"], 0.5);
    EXPECT_EQ(back["on"], true);
}

TEST(NetHelperTest, MalformedRecordsAreRefusedWithTheirFault) {
    Json nested = Json::array({{{"k", "v"}, {"t", "int"}}});
    // Passes when packing throws invalid_argument with the given text in its message. Another
    // exception type is not caught here and fails the test.
    auto fails = [](const Json& record, const Json& table, const std::string& text) {
        try {
            NetHelper::createProtocalData(record, table);
            ADD_FAILURE() << "no fault for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    };
    fails(Json::object(), Json::array({{{"k", "t"}, {"t", "table"}, {"d", nested}}}), "t");
    // The table asks for two nested records and gets one; the fault counts elements from 1, so it
    // names element 2.
    fails({{"t", {{{"v", 1}}}}},
          Json::array({{{"k", "t"}, {"t", "table"}, {"l", 2}, {"d", nested}}}), "element 2");
    fails(Json::object(), Json::array(), "消息封装错误！！");
    fails({{"s", "x"}}, Json::array({{{"k", "s"}, {"t", "string"}}}), "s has no length");
}

TEST(NetHelperTest, ABufferIsReadAsOneRecordOrAList) {
    Json table = Json::array({{{"k", "a"}, {"t", "int"}}, {{"k", "b"}, {"t", "int"}}});
    // Writes 1, 2, 3 and so on into the lowest byte of each group of four, so the buffer reads as
    // consecutive little-endian ints.
    auto buffer = [](std::size_t bytes) {
        std::vector<std::uint8_t> raw(bytes);
        for (std::size_t i = 0; i < bytes; i += 4) raw[i] = static_cast<std::uint8_t>(i / 4 + 1);
        return CmdData::fromPayload(1, 1, raw);
    };
    eng::logging::Capture logs;
    // One record is 8 bytes, so 24 bytes hold three. An exact multiple above one gives a list, and
    // a single record below gives a plain object.
    CmdData three = buffer(24);
    Json list = NetHelper::GetProtocalData(three, table);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], Json({{"a", 5}, {"b", 6}}));
    CmdData one = buffer(8);
    EXPECT_EQ(NetHelper::GetProtocalData(one, table), Json({{"a", 1}, {"b", 2}}));
    // 20 bytes are not a multiple of 8: the first record is returned alone and the excess is
    // logged.
    CmdData odd = buffer(20);
    EXPECT_EQ(NetHelper::GetProtocalData(odd, table), Json({{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(logs.contains("Server data is too long!!!"));
    // A short buffer reads what is there and never beyond it.
    CmdData shortOne = buffer(4);
    EXPECT_EQ(NetHelper::GetProtocalData(shortOne, table), Json({{"a", 1}, {"b", 0}}));
    EXPECT_TRUE(logs.contains("Server data is too short!!!!"));
    // With no bytes at all the result is an empty object, not a record of zeros like the missing
    // "b" above.
    CmdData empty = buffer(0);
    EXPECT_EQ(NetHelper::GetProtocalData(empty, table), Json::object());

    // Both helpers put the highest byte first, unlike the packet ints above. Score2Bytes fills
    // eight bytes: 258 is 1 * 256 + 2, hence the trailing 1, 2.
    EXPECT_EQ(NetHelper::Int2Bytes(0x01020304), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(NetHelper::Score2Bytes(258), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 1, 2}));
}

}  // namespace
