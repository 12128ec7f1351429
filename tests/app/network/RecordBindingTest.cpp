// Records read into structs agree with the codec's JSON records byte for byte, and a
// binding that does not fit its schema is refused when it is made.
#include <gtest/gtest.h>

#include <string>

#include "app/network/BaseRecord.h"
#include "app/network/NetReply.h"
#include "app/network/RecordCodec.h"
#include "app/network/climsg.h"
#include "app/network/cmd.h"

namespace fw {
namespace {

// Texts, a truth-free float, a record inside another.
struct LabaPlayer {
    std::string name;
    std::uint64_t value = 0;
    // The schema has this field but the binding does not, so it keeps its 0 after a read whatever
    // the payload holds.
    std::uint64_t tm = 0;
    std::string head_url;
    // The binding is built on the first call and shared from then on. Its constructor throws on a
    // mismatch, so a struct that does not fit its schema fails at that first call.
    static const RecordBinding<LabaPlayer>& binding() {
        using B = RecordBinding<LabaPlayer>;
        static const B b(
            "laba_player_t",
            {B::text<&LabaPlayer::name>("name"), B::number<&LabaPlayer::value>("value"),
             B::text<&LabaPlayer::head_url>("head_url")});  // tm left unbound
        return b;
    }
};

struct LabaInfo {
    Fraction today_surplus;
    LabaPlayer last_player;
    double pool = 0;
    static const RecordBinding<LabaInfo>& binding() {
        using B = RecordBinding<LabaInfo>;
        static const B b("laba_info_resp", {B::record<&LabaInfo::today_surplus>("today_surplus"),
                                            B::record<&LabaInfo::last_player>("last_player"),
                                            B::number<&LabaInfo::pool>("pool")});
        return b;
    }
};

// Signed numbers.
struct Debar {
    std::int32_t frozen = 0;
    std::uint64_t frozen_tm = 0;
    // Wider than its four-byte schema field, so a read has to carry the sign: -7 arrives as
    // 0xFFFFFFF9 and must not turn into 4294967289.
    std::int64_t login_flag = 0;
    static const RecordBinding<Debar>& binding() {
        using B = RecordBinding<Debar>;
        static const B b("sysmsg_login_debar_resp", {B::number<&Debar::frozen>("frozen"),
                                                     B::number<&Debar::frozen_tm>("frozen_tm"),
                                                     B::number<&Debar::login_flag>("login_flag")});
        return b;
    }
};

// Serves as a whole auth_update_resp record and as the updateData inside a login. The values all
// differ, so a member bound to a neighbour's field shows up when members are checked one by one.
Json baseJson() {
    return {{"uid", 100001},
            {"server_uct", 1700000000},
            {"redpack", 123456},
            {"cash_coin", 8800},
            {"role", {{"level", 12}, {"experience", {{"molecule", 340}, {"denominator", 2000}}}}},
            {"cur_card_combo", 3},
            {"max_card_combo", 9},
            {"sum_card_combo", 21},
            {"today_video_mac", 4},
            {"today_video_acc", 5},
            {"history_video_mac", 120},
            {"history_video_acc", 118},
            {"online_seconds", 360},
            {"day_seconds", 1800},
            {"game_seconds", 86400},
            {"day_pass_count", 2},
            {"day_pass_score", 50}};
}

Json loginJson() {
    return {{"updateData", baseJson()},
            {"reg_client_type", 1100},
            {"reg_tm", 1690000000},
            {"fresh_acc", true},
            {"offline_seconds", 7200}};
}

// Gives the reference bytes: they come from the JSON side of the codec and the named schema, with
// no struct binding involved.
eng::DataBuffer jsonBytes(const char* schema, const Json& record) {
    return codec::makeBuffer(climsg::find(schema), record);
}

TEST(RecordBinding, AStructReadsAndWritesTheBytesOfTheJsonRecord) {
    const eng::DataBuffer bytes = jsonBytes("auth_login_resp", loginJson());
    const LoginReply r = codec::decode<LoginReply>(bytes);
    EXPECT_EQ(r.updateData.uid, 100001u);
    EXPECT_EQ(r.updateData.server_uct, 1700000000u);
    EXPECT_EQ(r.updateData.role.level, 12u);
    EXPECT_EQ(r.updateData.role.experience.denominator, 2000u);
    EXPECT_EQ(r.updateData.today_video_acc, 5u);
    EXPECT_EQ(r.updateData.day_pass_score, 50u);
    EXPECT_TRUE(r.fresh_acc);
    EXPECT_EQ(r.offline_seconds, 7200u);
    // Comparing the bytes also covers the members not checked above. A non-zero field that the
    // binding left out would be written back as zeros and fail here.
    EXPECT_EQ(codec::encode(r).bytes(), bytes.bytes());

    // Filled by position in declaration order: {3, 10} is the Fraction, and the 0 after 88 is the
    // unbound tm.
    const LabaInfo laba{{3, 10}, {"阿明", 88, 0, "https://img.example/h.png"}, -2.5};
    const eng::DataBuffer written = codec::encode(laba);
    // Read back as JSON first, so that the written struct is judged by the schema and not merely
    // by its own reverse in the decode below.
    const Json back = codec::parseBuffer(climsg::find("laba_info_resp"), written);
    EXPECT_EQ(back["today_surplus"]["denominator"], 10);
    EXPECT_EQ(back["last_player"]["name"], "阿明");
    EXPECT_EQ(back["last_player"]["head_url"], "https://img.example/h.png");
    EXPECT_EQ(back["pool"], -2.5);
    const LabaInfo again = codec::decode<LabaInfo>(written);
    EXPECT_EQ(again.last_player.name, "阿明");
    EXPECT_EQ(again.last_player.value, 88u);
    EXPECT_EQ(again.pool, -2.5);
}

TEST(RecordBinding, NumbersTextsAndUnboundFieldsReadAsTheCodecReadsThem) {
    const Debar d = codec::decode<Debar>(jsonBytes(
        "sysmsg_login_debar_resp", {{"frozen", -1}, {"frozen_tm", 9}, {"login_flag", -7}}));
    EXPECT_EQ(d.frozen, -1);
    EXPECT_EQ(d.login_flag, -7);  // sign-extended from four bytes into eight

    // A text that fills its field has no zero; a longer one is cut to the field.
    const std::string full(65, 'x');
    // The name is 69 characters long for a field of 65, so the encode has to drop exactly "tail".
    LabaPlayer p{full + "tail", 1, 0, "h"};
    eng::DataBuffer bytes = codec::encode(p);
    EXPECT_EQ(codec::decode<LabaPlayer>(bytes).name, full);
    // The field left unbound is skipped when read and written as zeros.
    bytes = jsonBytes("laba_player_t", {{"name", "n"}, {"tm", 77}});
    EXPECT_EQ(codec::decode<LabaPlayer>(bytes).tm, 0u);
    EXPECT_EQ(codec::parseBuffer(climsg::find("laba_player_t"), codec::encode(p))["tm"], 0);
}

TEST(RecordBinding, APayloadThatIsNoWholeNumberOfRecordsIsADecodeError) {
    const std::size_t size = BaseRecord::binding().size();
    EXPECT_EQ(size, 104u);
    // The lengths are 0, 103 and 105. Zero is refused too, although it is a multiple of the record
    // size, because there is no record to return.
    for (std::size_t n : {std::size_t{0}, size - 1, size + 1}) {
        EXPECT_THROW(codec::decode<BaseRecord>(eng::DataBuffer(n)), CodecError) << n;
    }
    // Two records' worth of bytes, 208, is accepted even though a single struct is returned.
    EXPECT_NO_THROW(codec::decode<BaseRecord>(eng::DataBuffer(2 * size)));
    // A JSON form the codec cannot write gives no record.
    EXPECT_FALSE(codec::recordFrom<BaseRecord>({{"redpack", "many"}}));
    // Fields missing from the JSON do not prevent a record; only a value of the wrong kind, as
    // above, does.
    EXPECT_EQ(codec::recordFrom<BaseRecord>({{"redpack", 3}})->redpack, 3u);
}

// Each member is fit for some binding, but not for the one it gets below: uid is text where the
// schema has a number, and role is a Fraction where the schema has a level with its experience.
struct Wrong {
    std::string uid;
    std::uint32_t stream_size = 0;
    Fraction role;
};

TEST(RecordBinding, ABindingThatDoesNotFitItsSchemaIsRefused) {
    using B = RecordBinding<Wrong>;
    EXPECT_THROW(B("auth_update_resp", {B::number<&Wrong::stream_size>("no_such_field")}),
                 std::logic_error);
    EXPECT_THROW(B("auth_update_resp", {B::text<&Wrong::uid>("uid")}), std::logic_error);
    // A record of another schema in the place of a nested one.
    EXPECT_THROW(B("auth_update_resp", {B::record<&Wrong::role>("role")}), std::logic_error);
    // A variable-length record, and a name the table lacks.
    EXPECT_THROW(B("stream_resp", {B::number<&Wrong::stream_size>("stream_size")}),
                 std::logic_error);
    // The field list is empty, so nothing but the unknown schema name can cause the throw.
    EXPECT_THROW(B("no_such_record", {}), std::logic_error);
}

// The data is set in both cases and the payload only on request, so one helper covers both sources
// that replyRecord can read from.
NetReply replyOf(const Json& record, const char* schema, bool withPayload) {
    NetReply r;
    r.data = record;
    if (withPayload) {
        r.buffer = ReplyPayload(codec::makeBuffer(climsg::find(schema), record));
    }
    return r;
}

TEST(RecordBinding, AReplysRecordComesFromItsPayloadOrItsData) {
    for (bool withPayload : {true, false}) {
        auto login = replyRecord<LoginReply>(replyOf(loginJson(), "auth_login_resp", withPayload));
        ASSERT_TRUE(login) << withPayload;
        EXPECT_EQ(login->updateData.uid, 100001u);
        auto refresh =
            replyRecord<BaseRecord>(replyOf(baseJson(), "auth_update_resp", withPayload));
        ASSERT_TRUE(refresh) << withPayload;
        EXPECT_EQ(refresh->history_video_mac, 120u);
    }
    NetReply failed = replyOf(baseJson(), "auth_update_resp", true);
    // The payload is still whole here. A reply without data yields no record all the same, so the
    // payload alone is not enough.
    failed.data.reset();
    EXPECT_FALSE(replyRecord<BaseRecord>(failed));
    NetReply cut = replyOf(baseJson(), "auth_update_resp", true);
    // Ten bytes cannot hold a record of 104. The good data beside them is not used as a fallback:
    // once a payload is present, it decides.
    cut.buffer = ReplyPayload(eng::DataBuffer(10));
    EXPECT_FALSE(replyRecord<BaseRecord>(cut));
}

}  // namespace
}  // namespace fw
