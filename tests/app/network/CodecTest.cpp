// The record codec against the protocol's own layouts and the rules of its readers.
#include <gtest/gtest.h>

#include "app/network/RecordCodec.h"
#include "app/network/climsg.h"
#include "app/network/cmd.h"
#include "engine/net/Framing.h"

namespace fw {
namespace {

// Holds a value for the login request's fields and two keys more, `host` and `port`, that the
// packing has to pass over.
Json loginRecord() {
    return {{"openid", "o"},       {"unionid", "u"},       {"app_id", "wx"},
            {"name", "名"},        {"head", "http://h/1"}, {"gender", 1},
            {"mac_modle", "m"},    {"client_type", 1100},  {"idfa", "0"},
            {"sys_version", "14"}, {"imei", "i"},          {"oaid", "oa"},
            {"android_id", "a"},   {"os_type", 0},         {"is_bad", 0},
            {"mac", "MAC-ID"},     {"host", "ignored"},    {"port", 9}};
}

eng::DataBuffer bytes(std::vector<std::uint8_t> b) {
    return eng::DataBuffer(std::move(b));
}

TEST(RecordCodec, LoginRequestIsPackedToItsFixedLayout) {
    const Schema* s = climsg::find("auth_login_req");
    ASSERT_NE(s, nullptr);
    eng::DataBuffer buf = codec::makeBuffer(s, loginRecord());
    EXPECT_EQ(buf.getSize(), 753u);
    // 486 is 4 * 121 + 2, so padding before the number would move it and every field after it.
    EXPECT_EQ(buf.getUInt32(486), 1100u);  // not aligned
    EXPECT_EQ(buf.getString8(688, 65), "MAC-ID");
    // The last field starts at 688 and is 65 wide, so it ends at 753, the size of the record, and
    // 752 is its last byte.
    EXPECT_EQ(buf.getUInt8(752), 0);  // the rest of the field is zeros
    EXPECT_EQ(buf.getString8(131, 65), "名");
    EXPECT_EQ(buf.getUInt8(452), 1);
    // Keys the schema does not name are not sent; the record reads back field by field.
    Json back = codec::parseBuffer(s, buf);
    EXPECT_FALSE(back.contains("host"));
    EXPECT_EQ(back["oaid"], "oa");
    EXPECT_EQ(back["client_type"], 1100);
}

TEST(RecordCodec, SharedRecordsAreResolvedByName) {
    const Schema* role = climsg::find("role_info_t");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(codec::sizeofBuffer(*role, nullptr), 12u);
    const Schema* login = climsg::find("auth_login_resp");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(login->fields[0].d, nullptr);
    // The addresses are compared: the nested record is the catalogue's own schema, not a copy of
    // it.
    EXPECT_EQ(login->fields[0].d.get(), climsg::find("auth_update_resp"));
    const std::size_t s = codec::sizeofBuffer(*climsg::find("auth_update_resp"), nullptr);
    EXPECT_EQ(codec::sizeofBuffer(*login, nullptr), s + 21);
}

TEST(RecordCodec, RedirectPortIsNotAligned) {
    const CmdEntry* e = cmd::byId(cmd::sys::redirect_reply);
    ASSERT_NE(e, nullptr);
    // One byte for `sid`, then the port with its low byte first: 0x41, 0x1f is 0x1f41. Padding the
    // port to an even offset would need a fourth byte.
    Json list = codec::parseBuffer2(e->server, e->msg, bytes({7, 0x41, 0x1f}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["sid"], 7);
    EXPECT_EQ(list[0]["port"], 0x1f41);
}

TEST(RecordCodec, FixedSizeRepliesAreCutIntoWholeRecords) {
    const CmdEntry* notic = cmd::byId(cmd::sys::system_notic);
    ASSERT_NE(notic, nullptr);
    // A notice is 224 bytes, its text at 24 being 200 wide, so 448 bytes hold two and the second
    // starts at 224.
    eng::DataBuffer two(448);
    two.setUInt64(0, 11);
    two.setString8(24, 200, "维护通知");
    two.setUInt64(224, 12);
    Json list = codec::parseBuffer2(notic->server, notic->msg, two);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["noticId"], 11u);
    EXPECT_EQ(list[0]["msg"], "维护通知");
    EXPECT_EQ(list[1]["noticId"], 12u);

    try {
        // 450 leaves 2 bytes after two records. The whole payload is refused rather than the two
        // records returned. The id in the message is the command's, in decimal: 262145 is 0x40001.
        codec::parseBuffer2(notic->server, notic->msg, eng::DataBuffer(450));
        FAIL() << "a payload of 450 bytes is not whole records of 224";
    } catch (const CodecError& e) {
        EXPECT_STREQ(e.what(), "消息协议不匹配：'262145',sSize:450,cSize:224");
    }
    // Empty payloads and commands without a reply record give the empty list.
    EXPECT_EQ(codec::parseBuffer2(notic->server, notic->msg, eng::DataBuffer()), Json::array());
    EXPECT_EQ(codec::parseBuffer2(nullptr, 1, eng::DataBuffer(9)), Json::array());
}

// Every kind of number and a text read at the fixed layout, in two records: the second
// keeps nothing of the first.
TEST(RecordCodec, NumbersAndTextsReadAtTheFixedLayoutKeepTheirKindsAndValues) {
    // The fields lie without padding at 0, 1, 5, 13, 14, 18, 26 and 30, which makes 32 bytes a
    // record.
    auto s = makeSchema("t", {I8("i8"), I32("i32"), U64("u64"), B8("b"), F32("f32"), F64("f64"),
                              Str8("text", 4), U16("u16")});
    eng::DataBuffer two(2 * 32);
    for (std::size_t at : {0u, 32u}) {
        // As signed numbers 0xfe is -2 and 0xfffffff9 is -7, while the `U64` with all bits set
        // must stay the largest unsigned number and not become -1.
        two.setUInt8(at, 0xfe);
        two.setUInt32(at + 1, 0xfffffff9u);
        two.setUInt64(at + 5, ~std::uint64_t{0});
        // Any byte but zero is true; the 2 shows that the reader does not test for 1.
        two.setUInt8(at + 13, 2);
        // 1.5 and -0.25 are exact in binary, so the checks below can compare for equality.
        two.setFloat32(at + 14, 1.5f);
        two.setFloat64(at + 18, -0.25);
        two.setString8(at + 26, 4, at ? "abcd" : "ab");
        two.setUInt16(at + 30, static_cast<std::uint16_t>(at ? 0 : 65535));
    }
    Json list = codec::parseBuffer2(s.get(), 1, two);
    ASSERT_EQ(list.size(), 2u);
    const Json& r = list[0];
    EXPECT_EQ(r["i8"], -2);
    // JSON keeps signed and unsigned integers apart but compares them by value, so the kind needs
    // a check of its own.
    EXPECT_TRUE(r["i8"].is_number_integer() && !r["i8"].is_number_unsigned());
    EXPECT_EQ(r["i32"], -7);
    EXPECT_EQ(r["u64"], ~std::uint64_t{0});
    EXPECT_TRUE(r["u64"].is_number_unsigned());
    EXPECT_EQ(r["b"], true);
    EXPECT_EQ(r["f32"], 1.5);
    EXPECT_EQ(r["f64"], -0.25);
    EXPECT_EQ(r["text"], "ab");
    EXPECT_EQ(r["u16"], 65535u);
    EXPECT_EQ(list[1]["text"], "abcd") << "a text that fills its width has no zero byte";
    EXPECT_EQ(list[1]["u16"], 0u);
}

TEST(RecordCodec, DimensionsGiveNestedListsLastDimensionFastest) {
    auto s = makeSchema("t", {U8("grid").dim({2, 3})});
    // Byte i goes to row i / 3 and column i % 3: the byte 4 ends up in row 1, column 1.
    Json list = codec::parseBuffer2(s.get(), 1, bytes({0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["grid"], Json::parse("[[0,1,2],[3,4,5]]"));
}

TEST(RecordCodec, RequestCountsComeFromTheData) {
    struct Case {
        const char* what;
        SchemaPtr schema;
        Json data;
        std::size_t size;
    };
    // `lenAuto` takes the number of elements from the value itself; `len("n")` takes it from
    // another field of the same record.
    auto autoList = makeSchema("a", {U16("v").lenAuto()});
    auto autoText = makeSchema("t", {Str8("s").lenAuto()});
    auto counted = makeSchema("c", {U32("n"), Str8("s").len("n")});
    // The selector counts from 1: kind 1 picks the record with `x`, kind 2 the one with `y`, 1 + 8
    // = 9 bytes, and kind 3 has no candidate.
    auto variant = makeSchema(
        "v", {U8("kind"),
              field("body", FieldType::Table)
                  .variant("kind", {makeSchema("a", {U8("x")}), makeSchema("b", {U64("y")})})});
    // Sizes are in bytes. The Chinese character takes three in UTF-8. In the counted schema the
    // number itself takes 4, so a count of 5 gives 9 although the text has two letters, and
    // without the count the three letters give 7.
    const Case cases[] = {
        {"auto, an empty list counts one element", autoList, {{"v", Json::array()}}, 2},
        {"auto, a list counts its elements", autoList, {{"v", {1, 2, 3}}}, 6},
        {"auto, a text counts its bytes", autoText, {{"s", "词"}}, 3},
        {"auto, an absent text counts nothing", autoText, Json::object(), 0},
        {"a count field gives the width", counted, {{"n", 5}, {"s", "ab"}}, 9},
        {"an absent count field falls back to the text", counted, {{"s", "abc"}}, 7},
        {"a variant by its selector", variant, {{"kind", 2}}, 9},
        {"a variant without candidate writes nothing", variant, {{"kind", 3}}, 1},
    };
    // The size is computed ahead of the packing, so both have to agree for each kind of count.
    for (const Case& c : cases) {
        EXPECT_EQ(codec::sizeofBuffer(*c.schema, c.data), c.size) << c.what;
        EXPECT_EQ(codec::makeBuffer(c.schema.get(), c.data).getSize(), c.size) << c.what;
    }
}

TEST(RecordCodec, TextFieldsKeepTheirWidth) {
    auto s = makeSchema("t", {Str8("name", 65), U8("after")});
    Json data = {{"name", "short"}, {"after", 9}};
    eng::DataBuffer buf = codec::makeBuffer(s.get(), data);
    ASSERT_EQ(buf.getSize(), 66u);
    // The short name still takes 65 bytes, which puts the next field at 65.
    EXPECT_EQ(buf.getUInt8(65), 9);
    // A text longer than its field is cut to the field.
    buf = codec::makeBuffer(s.get(), {{"name", std::string(80, 'x')}});
    // The cut text fills the field with no zero at the end, so the reader must stop at the field's
    // width.
    EXPECT_EQ(codec::parseBuffer(s.get(), buf)["name"], std::string(65, 'x'));
}

TEST(RecordCodec, ANonTextValueInATextFieldRefusesTheRecord) {
    const Schema* s = climsg::find("data_download_req");
    try {
        codec::makeBuffer(s, {{"key", 12}});
        FAIL();
    } catch (const CodecError& e) {
        EXPECT_STREQ(e.what(), "key is not string type");
    }
    // Missing values are zeros; numbers given as digits are numbers.
    eng::DataBuffer buf =
        codec::makeBuffer(climsg::find("welfare_rcvfree_red_req"), {{"id", "42"}});
    // The digits "42" are sent as the number 42, and the missing field behind it as 0.
    EXPECT_EQ(buf.getUInt32(0), 42u);
    EXPECT_EQ(buf.getUInt32(4), 0u);
}

TEST(RecordCodec, StoredTextsRoundTripThroughTheirCountField) {
    const CmdEntry* up = cmd::get("data", "upload");
    const CmdEntry* down = cmd::get("data", "download");
    ASSERT_TRUE(up && down);
    // The flag describes the reply: the upload counts a text in its request and yet is not marked,
    // while the download counts one in its reply.
    EXPECT_FALSE(up->elongate);
    EXPECT_TRUE(down->elongate);
    const std::string text = R"({"coin":12,"名":"值"})";
    Json req = {{"key", "goldCoin123"}, {"stream_size", text.size()}, {"stream", text}};
    // 64 bytes for the key, 4 for the count, then the text. The count is in bytes, not characters,
    // which matters here because the text holds Chinese characters.
    eng::DataBuffer buf = codec::makeBuffer(up->client, req);
    EXPECT_EQ(buf.getSize(), 64 + 4 + text.size());

    eng::DataBuffer reply(4 + text.size());
    reply.setUInt32(0, static_cast<std::uint32_t>(text.size()));
    reply.setString8(4, text.size(), text);
    Json rec = codec::parseBufferElongate(down->server, reply);
    EXPECT_EQ(rec["stream_size"], text.size());
    EXPECT_EQ(rec["stream"], text);
}

TEST(RecordCodec, AnErrorFieldEndsAVariableLengthRecord) {
    auto s = makeSchema("v", {U32("video_err_err"), U32("award"), U8("n"), U8("list").len("n")});
    // The failed reply ends right after the error number. Reading on to `award` would run past the
    // payload, so a nonzero error has to end the record.
    eng::DataBuffer failed(4);
    failed.setUInt32(0, 5);
    Json rec = codec::parseBufferElongate(s.get(), failed);
    EXPECT_EQ(rec, Json({{"video_err_err", 5}}));

    // With the error at 0 the reading goes on: 7 is the award, 2 the count, and 8 and 9 are the
    // elements.
    Json ok = codec::parseBufferElongate(s.get(), bytes({0, 0, 0, 0, 7, 0, 0, 0, 2, 8, 9}));
    EXPECT_EQ(ok["award"], 7);
    EXPECT_EQ(ok["list"], Json::parse("[8,9]"));
}

TEST(RecordCodec, VariableLengthPayloadsThatDoNotFitAreDecodeErrors) {
    // The records are 8 bytes each, so the count 0x7fffffff in the first case asks for far more
    // than the 3 bytes that follow it.
    auto records = makeSchema("r", {U32("n"), Rec("items", makeSchema("i", {U64("v")})).len("n")});
    auto text = makeSchema("t", {U32("n"), Str8("s").len("n")});
    auto selector = makeSchema(
        "s", {U8("k"), field("b", FieldType::Table).variant("k", {makeSchema("a", {U8("x")})})});
    // The text is reached before its count has been read, so its width is unknown. A request may
    // take the width from the text instead, but a reply has nothing to take it from.
    auto unread = makeSchema("u", {Str8("s").len("n"), U32("n")});
    struct Case {
        const char* what;
        SchemaPtr schema;
        std::vector<std::uint8_t> payload;
    };
    // In the second case the offset 4 plus the width 0xffffffff would wrap round to 3 in 32 bits,
    // so a bounds check on such a sum would let it pass. In the fourth the selector is 2 with one
    // candidate: packing writes nothing for that, but decoding refuses it.
    const Case cases[] = {
        {"a count of records beyond the payload", records, {0xff, 0xff, 0xff, 0x7f, 1, 2, 3}},
        {"a text width beyond the payload", text, {0xff, 0xff, 0xff, 0xff, 'a'}},
        {"a payload shorter than its fixed fields", records, {1, 0}},
        {"a variant position without a record", selector, {2, 0}},
        {"a count field that comes after what it counts", unread, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(codec::parseBufferElongate(c.schema.get(), bytes(c.payload)), CodecError)
            << c.what;
    }
}

// A frame's worth of tiny records or elements is refused before it is read, whatever the
// reply's kind; the most a reply may decode to still decodes.
TEST(RecordCodec, ARepliesValuesAreBoundedWhateverItsRecordsSize) {
    auto byte = makeSchema("b", {U8("v")});
    auto pair = makeSchema("p", {U8("a"), U8("b")});
    auto counted = makeSchema("c", {U32("n"), Rec("items", byte).len("n")});
    auto numbers = makeSchema("s", {U32("n"), U8("items").len("n")});
    // The payload after the count is all zeros, and its length fits the count. A refusal below
    // therefore comes from the limit on values and not from a count that is too large for the
    // payload.
    auto withCount = [](std::uint32_t n) {
        eng::DataBuffer b(4 + n);
        b.setUInt32(0, n);
        return b;
    };
    const std::size_t frame = eng::kMaxPayload;
    EXPECT_THROW(codec::parseBuffer2(byte.get(), 1, eng::DataBuffer(frame)), CodecError);
    // Two bytes a record halve the number of records, but each makes three values, the record and
    // its two members, so the limit is still passed.
    EXPECT_THROW(codec::parseBuffer2(pair.get(), 1, eng::DataBuffer(frame)), CodecError);
    EXPECT_THROW(codec::parseBufferElongate(counted.get(), withCount(frame - 4)), CodecError);
    EXPECT_THROW(codec::parseBufferElongate(numbers.get(), withCount(frame - 4)), CodecError);

    // A record of one member makes two values.
    const std::size_t most = codec::kMaxReplyValues / 2;
    EXPECT_EQ(codec::parseBuffer2(byte.get(), 1, eng::DataBuffer(most)).size(), most);
    EXPECT_THROW(codec::parseBuffer2(byte.get(), 1, eng::DataBuffer(most + 1)), CodecError);
    // Three values are left over for the record, its count `n` and the list itself; the rest are
    // elements.
    const auto n = static_cast<std::uint32_t>(codec::kMaxReplyValues - 3);
    EXPECT_EQ(codec::parseBufferElongate(numbers.get(), withCount(n))["items"].size(), n);
}

TEST(RecordCodec, SizingLeavesTheCatalogueSchemasAsTheyAre) {
    const CmdEntry* up = cmd::get("data", "upload");
    // A reference into the catalogue, so the checks below see the shared field itself. If sizing
    // wrote the width 3 into it, the next upload with a longer text would be cut.
    const Field& stream = up->client->fields[2];
    codec::makeBuffer(up->client, {{"key", "k"}, {"stream_size", 3}, {"stream", "abc"}});
    EXPECT_EQ(stream.lenKind, Field::Len::Count);
    EXPECT_EQ(stream.countField, "stream_size");
}

TEST(RecordCodec, NestedFixedRecordsKeepTheirPlaceInVariableLengthReplies) {
    // 2 + 3 = 5 bytes, used once before the counted list and once after it, so the place of `tail`
    // depends on the count.
    auto inner = makeSchema("in", {U16("x"), Str8("t", 3)});
    auto s = makeSchema(
        "v", {U8("a"), Rec("in", inner), U8("n"), U32("list").len("n"), Rec("tail", inner)});
    Json data = {{"a", 1},
                 {"in", {{"x", 515}, {"t", "ab"}}},
                 {"n", 2},
                 {"list", {7, 8}},
                 {"tail", {{"x", 9}, {"t", "xyz"}}}};
    eng::DataBuffer buf = codec::makeBuffer(s.get(), data);
    // `a`, `in`, `n`, two numbers of 4 bytes and `tail`: 20 bytes in all.
    ASSERT_EQ(buf.getSize(), 1u + 5 + 1 + 8 + 5);
    EXPECT_EQ(codec::parseBufferElongate(s.get(), buf), data);
    // A schema made by hand, without its plan, is coded alike.
    Schema bare{"v", s->fields, nullptr};
    EXPECT_EQ(codec::makeBuffer(&bare, data), buf);
    EXPECT_EQ(codec::parseBufferElongate(&bare, buf), data);
}

TEST(RecordCodec, ALaterFieldOfTheSameNameIsTheOneKept) {
    auto s = makeSchema("d", {U8("v"), U16("w"), U8("v")});
    Json rec = codec::parseBuffer(s.get(), bytes({1, 2, 0, 3}));
    // Reading goes through all the fields, so the later `v`, 3, replaces the 1, and `w` is read
    // from the bytes 2, 0 between them.
    EXPECT_EQ(rec, Json({{"v", 3}, {"w", 2}}));
    // Writing puts the one value into both places, and the missing `w` becomes two zero bytes.
    EXPECT_EQ(codec::makeBuffer(s.get(), {{"v", 5}}), bytes({5, 0, 0, 5}));
}

}  // namespace
}  // namespace fw
