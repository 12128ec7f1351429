// Fakes for the socket client's tests: a native connection driven by the test, and links
// that record what the client showed and set.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/network/NetClient.h"
#include "app/network/NetLinks.h"
#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"
#include "engine/net/NativeConnection.h"
#include "engine/net/SocketCodes.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace fwtest {

using eng::Json;

// A native connection whose results the test delivers. Like the real one, it reports
// Close through the callback of what it ended, on the next deliver().
class FakeConnection : public eng::NativeConnection {
  public:
    struct Sent {
        std::uint32_t msgId;
        std::uint32_t tag;
        eng::DataBuffer payload;
    };
    enum class State { Idle, Connecting, Open };

    int Connect(const std::string& host, int port) override {
        connects.push_back({host, port});
        if (connectResult != 0) return connectResult;
        state = State::Connecting;
        return 0;
    }
    int SendData(std::uint32_t msgId, const eng::DataBuffer& payload, std::uint32_t tag) override {
        if (state != State::Open) return eng::socketcode::kNotConnected;
        if (!sendResults.empty()) {
            int r = sendResults.front();
            sendResults.pop_front();
            if (r != 0) return r;
        }
        sent.push_back({msgId, tag, payload});
        return 0;
    }
    int Close() override {
        ++closes;
        if (state == State::Connecting)
            pending.push_back([this] { connected(eng::socketcode::kInterrupted); });
        if (state == State::Open) pending.push_back([this] { closed(0); });
        state = State::Idle;
        return 0;
    }

    // ---- what the test delivers
    void connected(int code) {
        state = code == 0 ? State::Open : State::Idle;
        emitConnected(code);
    }
    void receive(std::uint32_t msgId, std::uint32_t tag, eng::DataBuffer payload) {
        eng::ReceivedMessage m;
        m.tag = tag;
        m.cmd = msgId;
        m.buffer = std::move(payload);
        m.code = msgId == eng::kServerErrorMessageId ? 666 : 200;
        m.status = "OK";
        emitReceived(m);
    }
    // A record (or a list of records) encoded by the reply schema of the id.
    void reply(std::uint32_t msgId, std::uint32_t tag, const Json& records) {
        const fw::CmdEntry* e = fw::cmd::byId(msgId);
        std::vector<std::uint8_t> bytes;
        for (const Json& r :
             records.is_array() && !e->elongate ? records : Json::array({records})) {
            eng::DataBuffer one = fw::codec::makeBuffer(e->server, r);
            bytes.insert(bytes.end(), one.data(), one.data() + one.getSize());
        }
        receive(msgId, tag, eng::DataBuffer(std::move(bytes)));
    }
    void system(const char* name, const Json& record, std::uint32_t tag) {
        reply(fw::cmd::get("sysmsg", name)->msg, tag, record);
    }
    void serverError(std::uint32_t tag, std::uint32_t code) {
        reply(fw::cmd::sys::err, tag, {{"code", code}});
    }
    void closed(int code) {
        state = State::Idle;
        emitClosed(code);
    }
    void deliver() {
        auto events = std::exchange(pending, {});
        for (auto& e : events) e();
    }
    // The decoded record of a sent request.
    static Json decode(const Sent& s) {
        const fw::CmdEntry* e = fw::cmd::byId(s.msgId);
        if (!e || !e->client) return Json::object();
        return fw::codec::isVariableLength(*e->client)
                   ? fw::codec::parseBufferElongate(e->client, s.payload)
                   : fw::codec::parseBuffer(e->client, s.payload);
    }

    State state = State::Idle;
    int connectResult = 0;
    std::deque<int> sendResults;
    std::vector<std::pair<std::string, int>> connects;
    std::vector<Sent> sent;
    int closes = 0;
    std::vector<std::function<void()>> pending;
};

// Links that record what the client did.
class RecordingLinks : public fw::NetLinks {
  public:
    struct Box {
        std::string kind;  // "logout", "restart", "exit"
        std::string text;
        std::optional<int> stopCode;
    };
    bool isLobby() override { return lobby; }
    void showLoading() override { ++loadingShown; }
    void closeLoading() override { ++loadingClosed; }
    void toast(const std::string& text) override { toasts.push_back(text); }
    void unloginBox(const std::string& text, std::optional<int> code) override {
        boxes.push_back({"logout", text, code});
    }
    void restartBox(const std::string& text, std::optional<int> code) override {
        boxes.push_back({"restart", text, code});
    }
    void exitBox(const std::string& text) override {
        boxes.push_back({"exit", text, std::nullopt});
    }
    using NetLinks::notify;
    void notify(const std::string& event, const fw::Payload& payload) override {
        events.push_back(event);
        lastPayload = payload;
    }
    void setUid(std::uint64_t u) override { uid = u; }
    void updateBaseData(const fw::BaseRecord& r) override { baseData.push_back(r); }
    void addSystemMsg(const Json& n) override { notices.push_back(n); }
    void setAutoLoginAccount(bool on) override { autoLogin = on; }
    void setFirstPort(int p) override { firstPort = p; }

    bool lobby = false;
    int loadingShown = 0, loadingClosed = 0;
    std::vector<std::string> toasts;
    std::vector<Box> boxes;
    std::vector<std::string> events;
    fw::Payload lastPayload;
    std::optional<std::uint64_t> uid;
    std::vector<fw::BaseRecord> baseData;
    std::vector<Json> notices;
    std::optional<bool> autoLogin;
    std::optional<int> firstPort;
};

// Runs frames without moving the clock, each with the socket client's check, until `done`
// (real sockets answer between frames); false when it had not come by the test
// environment's deadline.
template <class Pred>
bool pumpUntil(TestEnv& env, fw::NetClient& net, Pred done) {
    return env.waitUntil([&] {
        if (done()) return true;
        net.CheckCache();
        return false;
    });
}

// A login record for host "h" and the given port.
inline Json loginRecord(int port = 8001) {
    return {{"host", "h"},       {"port", port},        {"openid", "o1"},   {"unionid", "u1"},
            {"app_id", "wx"},    {"name", "玩家"},      {"head", ""},       {"gender", 1},
            {"mac_modle", "pc"}, {"client_type", 1100}, {"idfa", "0"},      {"sys_version", "1"},
            {"imei", "i"},       {"oaid", ""},          {"android_id", ""}, {"os_type", 0},
            {"is_bad", 0},       {"mac", "dev"}};
}

// A login reply record for the user.
inline Json loginReply(std::uint64_t uid = 100001) {
    return {{"updateData", {{"uid", uid}, {"server_uct", 1700000000}}},
            {"reg_client_type", 1100},
            {"reg_tm", 1700000000},
            {"fresh_acc", true},
            {"offline_seconds", 0}};
}

// Logs the socket client in at a loopback server and pumps until the reply came; nothing
// when none came.
inline std::optional<fw::NetReply> loopbackLogin(TestEnv& env, fw::NetClient& net,
                                                 const std::string& host, int port) {
    Json rec = loginRecord(port);
    rec["host"] = host;
    std::optional<fw::NetReply> got;
    net.Login(rec, [&](const fw::NetReply& r) {
        got = r;
        return true;
    });
    if (!pumpUntil(env, net, [&] { return got.has_value(); })) return std::nullopt;
    return got;
}

// A socket client over the fake connection and recording links, with a running scene for
// its delayed reconnection.
class FakeNetTest : public ::testing::Test {
  protected:
    FakeNetTest() {
        env.director().runWithScene(eng::Scene::create());
        auto f = std::make_unique<FakeConnection>();
        auto l = std::make_unique<RecordingLinks>();
        fake = f.get();
        links = l.get();
        net = std::make_unique<fw::NetClient>(std::move(f), std::move(l));
    }

    TestEnv env;
    FakeConnection* fake = nullptr;
    RecordingLinks* links = nullptr;
    std::unique_ptr<fw::NetClient> net;
};

}  // namespace fwtest
