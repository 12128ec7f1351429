// Encode and decode of three records of the game protocol (the login request, a system
// notice, the login reply with the base record) by the record codec, beside protobuf-lite
// encoding the same fields, a memcpy of the codec's bytes as the ceiling, and a copy of the
// decoded JSON record (what making and freeing the record alone costs). The login reply
// and the base record are also read into and written from their structs, as the client
// reads them.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/network/BaseRecord.h"
#include "app/network/NetReply.h"
#include "app/network/RecordCodec.h"
#include "app/network/climsg.h"
#include "app/network/cmd.h"
#include "codec.pb.h"
#include "engine/net/NativeConnection.h"

namespace {

using eng::Json;

// protoLoginRequest() takes its strings from this record but repeats the numbers (gender,
// client_type, os_type, is_bad) as literals, so a changed number must be changed in both places or
// the two encoders no longer carry the same values.
Json loginRequest() {
    return {{"openid", "oX1b2c3d4e5f6g7h8i9j0k1l2m3n4"},
            {"unionid", "uA1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8"},
            {"app_id", "wx1234567890abcdef"},
            {"name", "种田的小王"},
            {"head", "https://thirdwx.example/mmopen/vi_32/abcdefghijklmnopqrstuvwxyz/132"},
            {"gender", 1},
            {"mac_modle", "Desktop"},
            {"client_type", 1100},
            {"idfa", "0"},
            {"sys_version", "12"},
            {"imei", "861234567890123"},
            {"oaid", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"},
            {"android_id", "a1b2c3d4e5f60718"},
            {"os_type", 0},
            {"is_bad", 0},
            {"mac", "DEV-5c1f0a9e2b7d4c63"}};
}

// protoNotice() reads only msg from here; the id and the two times are written out again there and
// must be kept equal by hand.
Json notice() {
    return {{"noticId", 1001},
            {"tm_strart", 1700000000},
            {"tm_end", 1700086400},
            {"msg", "系统将于今晚24点进行停服维护，预计维护2小时，请提前做好准备。"}};
}

// The base record is built apart and nested under updateData, where baseRecord() picks it out
// again. protoLoginReply() repeats each value by hand, so edit the two together.
Json loginReply() {
    Json base = {
        {"uid", 100001},
        {"server_uct", 1700000000},
        {"redpack", 123456},
        {"cash_coin", 8800},
        {"role", {{"level", 12}, {"experience", {{"molecule", 340}, {"denominator", 2000}}}}},
        {"cur_card_combo", 3},
        {"max_card_combo", 9},
        {"sum_card_combo", 21},
        {"today_video_mac", 4},
        {"today_video_acc", 4},
        {"history_video_mac", 120},
        {"history_video_acc", 118},
        {"online_seconds", 360},
        {"day_seconds", 1800},
        {"game_seconds", 86400},
        {"day_pass_count", 2},
        {"day_pass_score", 50}};
    return {{"updateData", base},
            {"reg_client_type", 1100},
            {"reg_tm", 1690000000},
            {"fresh_acc", false},
            {"offline_seconds", 7200}};
}

// Built field by field from the JSON record's strings, so that both encoders carry the same text.
// The benchmarks call it before their timed loop.
fwbench::LoginReq protoLoginRequest() {
    const Json j = loginRequest();
    fwbench::LoginReq m;
    m.set_openid(j["openid"]);
    m.set_unionid(j["unionid"]);
    m.set_app_id(j["app_id"]);
    m.set_name(j["name"]);
    m.set_head(j["head"]);
    m.set_gender(1);
    m.set_mac_modle(j["mac_modle"]);
    m.set_client_type(1100);
    m.set_idfa(j["idfa"]);
    m.set_sys_version(j["sys_version"]);
    m.set_imei(j["imei"]);
    m.set_oaid(j["oaid"]);
    m.set_android_id(j["android_id"]);
    m.set_os_type(0);
    m.set_is_bad(0);
    m.set_mac(j["mac"]);
    return m;
}

fwbench::Notice protoNotice() {
    const Json j = notice();
    fwbench::Notice m;
    m.set_noticid(1001);
    m.set_tm_strart(1700000000);
    m.set_tm_end(1700086400);
    m.set_msg(j["msg"]);
    return m;
}

fwbench::LoginResp protoLoginReply() {
    fwbench::LoginResp m;
    // The pointer leads into m, which owns the nested message, so it may be used only while m
    // lives.
    fwbench::BaseRecord* b = m.mutable_updatedata();
    b->set_uid(100001);
    b->set_server_uct(1700000000);
    b->set_redpack(123456);
    b->set_cash_coin(8800);
    // mutable_role() creates the nested message on its first call and returns the same one
    // afterwards, so the level and the experience end up in one role.
    b->mutable_role()->set_level(12);
    b->mutable_role()->mutable_experience()->set_molecule(340);
    b->mutable_role()->mutable_experience()->set_denominator(2000);
    b->set_cur_card_combo(3);
    b->set_max_card_combo(9);
    b->set_sum_card_combo(21);
    b->set_today_video_mac(4);
    b->set_today_video_acc(4);
    b->set_history_video_mac(120);
    b->set_history_video_acc(118);
    b->set_online_seconds(360);
    b->set_day_seconds(1800);
    b->set_game_seconds(86400);
    b->set_day_pass_count(2);
    b->set_day_pass_score(50);
    m.set_reg_client_type(1100);
    m.set_reg_tm(1690000000);
    m.set_fresh_acc(false);
    m.set_offline_seconds(7200);
    return m;
}

// A schema name and the function that builds the matching values. Holding a function rather than a
// ready record lets each benchmark build its own data when it runs.
struct Record {
    const char* schema;
    Json (*json)();
};

// The benchmark argument is an index into this table. DenseRange(0, 2) covers its three entries,
// so a fourth needs the upper bound 3 in the registrations of CodecEncode, CodecDecode, JsonCopy
// and Memcpy.
const Record kRecords[] = {
    {"auth_login_req", loginRequest},
    {"sysmsg_system_notic_resp", notice},
    {"auth_login_resp", loginReply},
};

void CodecEncode(benchmark::State& state) {
    const Record& r = kRecords[state.range(0)];
    // Looked up before the loop, so the search by name is not timed. The name has to be a known
    // schema, as the pointer is dereferenced for the size below.
    const fw::Schema* s = fw::climsg::find(r.schema);
    const Json data = r.json();
    // DoNotOptimize keeps the compiler from dropping the unused result. The buffer is a temporary,
    // so freeing it is timed along with filling it.
    for (auto _ : state) benchmark::DoNotOptimize(fw::codec::makeBuffer(s, data));
    state.SetLabel(r.schema);
    // After the loop iterations() is the number of rounds run; times the size of one encoded
    // record it gives the byte rate.
    state.SetBytesProcessed(state.iterations() * fw::codec::sizeofBuffer(*s, data));
}

void CodecDecode(benchmark::State& state) {
    const Record& r = kRecords[state.range(0)];
    const fw::Schema* s = fw::climsg::find(r.schema);
    const eng::DataBuffer bytes = fw::codec::makeBuffer(s, r.json());
    // Every round reads the same constant bytes and builds a new record, whose release also falls
    // within the round. JsonCopy shows how much of this time goes to making and freeing the
    // record.
    for (auto _ : state) benchmark::DoNotOptimize(fw::codec::parseBuffer2(s, 1, bytes));
    state.SetLabel(r.schema);
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

// Copying the decoded record and freeing the copy: what making and freeing its JSON costs,
// the least any decoder into JSON records pays.
void JsonCopy(benchmark::State& state) {
    const Record& r = kRecords[state.range(0)];
    const fw::Schema* s = fw::climsg::find(r.schema);
    // Encoded and decoded once first, so that the copied record has the form the decoder produces
    // and not that of the literals above.
    const Json decoded = fw::codec::parseBuffer2(s, 1, fw::codec::makeBuffer(s, r.json()));
    for (auto _ : state) {
        // Declared inside the loop so that its destructor runs in each round and is timed with the
        // copy.
        Json copy = decoded;
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(r.schema);
}

// The typed form: the struct of a fixed-layout record read from and written to its bytes.
template <class T>
void TypedDecode(benchmark::State& state, const char* schema, Json (*json)()) {
    // The bytes come from the JSON encoder under the named schema and are then read as T, so the
    // schema and T must describe the same layout.
    const eng::DataBuffer bytes = fw::codec::makeBuffer(fw::climsg::find(schema), json());
    for (auto _ : state) benchmark::DoNotOptimize(fw::codec::decode<T>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

// Starts from a struct decoded from the JSON encoder's bytes, so its fields hold the same values
// as in TypedDecode, with no second list of them to maintain.
template <class T>
void TypedEncode(benchmark::State& state, const char* schema, Json (*json)()) {
    const T record = fw::codec::decode<T>(fw::codec::makeBuffer(fw::climsg::find(schema), json()));
    for (auto _ : state) benchmark::DoNotOptimize(fw::codec::encode(record));
    // The size comes from the type's binding, as no encoded buffer outlives its round.
    state.SetBytesProcessed(state.iterations() * T::binding().size());
}

// Returned by value: the inner record is copied out before the temporary reply holding it is
// destroyed. A returned reference would dangle.
Json baseRecord() {
    return loginReply()["updateData"];
}

// updatedata() refers into a temporary message, so here too the value return makes the needed
// copy.
fwbench::BaseRecord protoBaseRecord() {
    return protoLoginReply().updatedata();
}

// The login reply as the socket client takes it from a received message: its records read
// for the reply's callbacks, the login kept, and the base record read into its struct.
void ClientPathDecodeLoginReply(benchmark::State& state) {
    // The entry supplies both the message number and the server schema, which keeps the header and
    // the payload of the received message in agreement.
    const fw::CmdEntry* entry = fw::cmd::get("auth", "login");
    eng::ReceivedMessage message;
    message.cmd = entry->msg;
    message.tag = 1;
    // Not const, since the one payload is moved into the message and back again in each round.
    eng::DataBuffer bytes = fw::codec::makeBuffer(entry->server, loginReply());
    // Read while bytes surely holds the payload, before the moves begin.
    const std::size_t size = bytes.getSize();
    for (auto _ : state) {
        // Moved, so that no payload copy is timed here. From this line until the end of the round
        // bytes must not be read.
        message.buffer = std::move(bytes);
        fw::NetReply reply = fw::NetReply::received(message);
        // The records are read before reply.data is copied below, and that copy belongs to the
        // measured path.
        reply.readRecords(*entry);
        fw::ReplyJson logined = reply.data;
        benchmark::DoNotOptimize(logined);
        benchmark::DoNotOptimize(fw::replyRecord<fw::LoginReply>(reply));
        // The payload back for the next round (the bench's own, read no more).
        bytes = std::move(const_cast<eng::DataBuffer&>(*reply.buffer));
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The wrappers fix the struct, the schema and the values, leaving a function of the state alone,
// which is what BENCHMARK registers.
void TypedDecodeLoginReply(benchmark::State& state) {
    TypedDecode<fw::LoginReply>(state, "auth_login_resp", loginReply);
}
// The base record is encoded here as a message of its own, under auth_update_resp, not as a part
// of auth_login_resp.
void TypedDecodeBaseRecord(benchmark::State& state) {
    TypedDecode<fw::BaseRecord>(state, "auth_update_resp", baseRecord);
}
void TypedEncodeLoginReply(benchmark::State& state) {
    TypedEncode<fw::LoginReply>(state, "auth_login_resp", loginReply);
}
void TypedEncodeBaseRecord(benchmark::State& state) {
    TypedEncode<fw::BaseRecord>(state, "auth_update_resp", baseRecord);
}

template <class Message>
void ProtoEncode(benchmark::State& state, Message (*make)()) {
    const Message m = make();
    std::string out;
    for (auto _ : state) {
        // The string is kept between rounds and clearing it normally leaves its capacity, so
        // growth is paid in the first round. CodecEncode, in contrast, makes a new buffer every
        // time.
        out.clear();
        m.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
    // out still holds the last round's bytes; the message is constant, so one size stands for all
    // rounds.
    state.SetBytesProcessed(state.iterations() * out.size());
}

template <class Message>
void ProtoDecode(benchmark::State& state, Message (*make)()) {
    const std::string bytes = make().SerializeAsString();
    for (auto _ : state) {
        // A new message each round makes its allocations and their release part of the time, as
        // with the records in CodecDecode. A reused one could keep its nested messages.
        Message m;
        benchmark::DoNotOptimize(m.ParseFromString(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Memcpy(benchmark::State& state) {
    const Record& r = kRecords[state.range(0)];
    const eng::DataBuffer bytes = fw::codec::makeBuffer(fw::climsg::find(r.schema), r.json());
    // Allocated once outside the loop, so that only the copying is timed.
    std::vector<std::uint8_t> out(bytes.getSize());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.getSize());
        benchmark::DoNotOptimize(out.data());
        // With the pointer exposed by the line before, this makes the compiler treat the written
        // bytes as read, so it cannot remove the copy.
        benchmark::ClobberMemory();
    }
    state.SetLabel(r.schema);
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

}  // namespace

// Arguments 0, 1 and 2 select the login request, the notice and the login reply.
BENCHMARK(CodecEncode)->DenseRange(0, 2);
BENCHMARK(CodecDecode)->DenseRange(0, 2);
BENCHMARK(JsonCopy)->DenseRange(0, 2);
BENCHMARK(TypedEncodeLoginReply);
BENCHMARK(TypedEncodeBaseRecord);
BENCHMARK(ClientPathDecodeLoginReply);
BENCHMARK(TypedDecodeLoginReply);
BENCHMARK(TypedDecodeBaseRecord);
// The second argument only names the case, giving ProtoEncode/auth_login_req; the type of the
// function passed selects the Message of the template.
BENCHMARK_CAPTURE(ProtoEncode, auth_login_req, protoLoginRequest);
BENCHMARK_CAPTURE(ProtoEncode, sysmsg_system_notic_resp, protoNotice);
BENCHMARK_CAPTURE(ProtoEncode, auth_login_resp, protoLoginReply);
BENCHMARK_CAPTURE(ProtoEncode, auth_update_resp, protoBaseRecord);
BENCHMARK_CAPTURE(ProtoDecode, auth_login_req, protoLoginRequest);
BENCHMARK_CAPTURE(ProtoDecode, sysmsg_system_notic_resp, protoNotice);
BENCHMARK_CAPTURE(ProtoDecode, auth_login_resp, protoLoginReply);
BENCHMARK_CAPTURE(ProtoDecode, auth_update_resp, protoBaseRecord);
BENCHMARK(Memcpy)->DenseRange(0, 2);
