/*
 * Sends request records through the web layer over a fake transport and checks what the layer
 * writes back into them, then checks how action addresses are built. A record carries the address,
 * method and callback in, and the status, content type and response out; the same object is handed
 * to the callback a few frames later. Whether a body arrives decoded, as plain text or not at all
 * depends on the status and on the exact content type. Stopping the host ends all of this,
 * including callbacks of requests still under way.
 */
#include <gtest/gtest.h>

#include "app/network/WebRequest.h"
#include "app/network/WebUrl.h"
#include "engine/host/Host.h"
#include "engine/http/FakeHttp.h"
#include "support/TestEnv.h"

namespace {

using eng::http::FakeHttp;
using fw::WebRequest;

constexpr const char* kUrl = "http://web.test/Home/ProcessRequest?action=ping";

class WebTransport : public ::testing::Test {
  protected:
    // Sends a GET of kUrl answered with `reply`; returns the record after its callback.
    std::shared_ptr<WebRequest> roundTrip(FakeHttp::Reply reply) {
        // Sets the reply for the same address again on each call, so one test can run through
        // several replies in turn.
        fake.route(kUrl, reply);
        auto record = std::make_shared<WebRequest>();
        record->url = kUrl;
        record->callback = [this](WebRequest&) { ++calls; };
        fw::web::HttpRequest(record);
        // The answer is delivered by the frame loop, not inside the call, so the record is
        // complete after these frames.
        env.runFrames(2);
        return record;
    }

    fwtest::TestEnv env;
    FakeHttp fake;
    eng::http::TransportScope scope{fake};
    int calls = 0;
};

TEST_F(WebTransport, DecodesJsonOnlyForTheExactContentTypeValue) {
    struct Case {
        const char* header;
        bool decoded;
        const char* connectType;
    };
    // The header name matches in either case, but the value must be exactly " application/json"
    // after cutting at the semicolon. The leading space counts, so a header without it, or one
    // with capitals in the value, leaves the body as text.
    const Case cases[] = {
        {"Content-Type: application/json; charset=utf-8\r\n", true, " application/json"},
        {"content-type: application/json\r\n", true, " application/json"},
        {"Content-Type:application/json; charset=utf-8\r\n", false, "application/json"},
        {"Content-Type: Application/JSON\r\n", false, " Application/JSON"},
        {"Content-Type: text/html; charset=utf-8\r\n", false, " text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::string headers = std::string("HTTP/1.1 200 OK\r\n") + c.header + "Server: t\r\n";
        auto record = roundTrip({200, R"({"code":0,"msg":"","data":{"a":1}})", headers});
        ASSERT_EQ(record->status, 200);
        EXPECT_EQ(record->ConnectType, c.connectType);
        ASSERT_TRUE(record->response);
        if (c.decoded) {
            EXPECT_EQ((*record->response)["data"]["a"], 1);
        } else {
            // The body is kept as a plain string, even though it would parse as JSON.
            EXPECT_EQ(*record->response, R"({"code":0,"msg":"","data":{"a":1}})");
        }
    }
}

TEST_F(WebTransport, FailuresCarryOnlyTheStatus) {
    // With an error status neither the content type nor the body is stored, although this reply
    // has both.
    auto missing = roundTrip({404, "not here", "Content-Type: application/json\r\n"});
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->ConnectType);
    EXPECT_FALSE(missing->response);

    // Status 200 alone does not mean there is a response: a body that fails to parse leaves it
    // empty while the status and type are set.
    auto undecodable = roundTrip({200, "{not json", "Content-Type: application/json\r\n"});
    EXPECT_EQ(undecodable->status, 200);
    EXPECT_EQ(undecodable->ConnectType, " application/json");
    EXPECT_FALSE(undecodable->response);

    // A transport error gives status 0, as no HTTP answer exists.
    FakeHttp::Reply refused;
    refused.error = "connection refused";
    auto unreachable = roundTrip(refused);
    EXPECT_EQ(unreachable->status, 0);
    EXPECT_FALSE(unreachable->response);

    auto bare = roundTrip({200, "plain", ""});
    EXPECT_FALSE(bare->ConnectType);
    EXPECT_EQ(bare->response, "plain");
    // The callback ran for each of the four round trips, failed ones included, so a caller always
    // learns the outcome.
    EXPECT_EQ(calls, 4);
}

TEST_F(WebTransport, HandsBackTheVeryRecordWithItsOwnFields) {
    fake.route(kUrl, FakeHttp::Reply{200, "{}", "Content-Type: application/json\r\n"});
    auto record = std::make_shared<WebRequest>();
    record->url = kUrl;
    record->type = "json";
    record->extra["screen"] = "withdraw";
    WebRequest* seen = nullptr;
    record->callback = [&](WebRequest& r) { seen = &r; };
    fw::web::HttpRequest(record);
    // The default method is filled in during the call, before any frame has run.
    EXPECT_EQ(record->method, "GET");
    env.runFrames(2);
    EXPECT_EQ(seen, record.get());
    EXPECT_EQ(record->extra["screen"], "withdraw");
    EXPECT_EQ(record->type, "json");
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].method, eng::http::Method::Get);
    // The record's own extra fields do not leak into the request as headers.
    EXPECT_TRUE(fake.requests()[0].headers.empty());
}

TEST_F(WebTransport, PostsTheRequestBody) {
    fake.route(kUrl, FakeHttp::Reply{200, "ok", ""});
    auto record = std::make_shared<WebRequest>();
    record->url = kUrl;
    record->method = "POST";
    record->request = "token";
    // This record has no callback and no type: the request still runs, and the default response
    // type is filled in.
    fw::web::HttpRequest(record);
    env.runFrames(2);
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].method, eng::http::Method::Post);
    EXPECT_EQ(fake.requests()[0].body, "token");
    EXPECT_EQ(record->type, fw::web::kDefaultResponseType);
}

TEST_F(WebTransport, NothingRunsAfterTheExitHook) {
    // The answer is held back for a second, so the request is still open when the host quits
    // below.
    fake.route(kUrl, FakeHttp::Reply{200, "{}", "", 1.0});
    auto inFlight = std::make_shared<WebRequest>();
    inFlight->url = kUrl;
    inFlight->callback = [this](WebRequest&) { ++calls; };
    fw::web::HttpRequest(inFlight);

    // The copy has the same callback, so it would be counted if it ran. With the exiting flag set,
    // nothing reaches the transport and the request count stays at 1.
    auto afterExit = std::make_shared<WebRequest>(*inFlight);
    fw::web::HttpRequest(afterExit, /*exiting=*/true);
    EXPECT_EQ(fake.requests().size(), 1u);

    eng::HeadlessHost host(env.director());
    host.quit();
    // Runs past the moment the delayed answer was due; the callback must stay silent because the
    // host has quit.
    env.runFor(2);
    EXPECT_EQ(calls, 0);
}

TEST(WebAddress, KeysFollowTheActionInOrderWithEveryValueEncoded) {
    using fw::web::address;
    EXPECT_EQ(address("https://w.test/Home/ProcessRequest?action=", "getscoreranklist",
                      {{"userid", 1001}, {"type", 1}}),
              "https://w.test/Home/ProcessRequest?action=getscoreranklist&userid=1001&type=1");
    // An "&" or "=" inside a value is escaped, so it cannot start a new parameter: "x&type=9 y"
    // stays one unionid. A space becomes %20, not a plus sign.
    EXPECT_EQ(address("b?action=", "a", {{"unionid", "x&type=9 y"}, {"v", "2.7.6"}}),
              "b?action=a&unionid=x%26type%3D9%20y&v=2.7.6");
    // Text outside ASCII is escaped byte by byte in UTF-8: two characters of three bytes each give
    // six escapes.
    EXPECT_EQ(address("b?action=", "a", {{"ua", "Mozilla/5.0 (iPhone)"}, {"n", "农场"}}),
              "b?action=a&ua=Mozilla%2F5.0%20%28iPhone%29&n=%E5%86%9C%E5%9C%BA");
    // 2^53 + 1 keeps all its digits because integers are not passed through a double. The marks -
    // _ . ~ stay unescaped.
    EXPECT_EQ(address("b?action=", "a", {{"id", std::int64_t{9007199254740993}}, {"t", "-_.~"}}),
              "b?action=a&id=9007199254740993&t=-_.~");
    // Without parameters nothing follows the action, not even an "&".
    EXPECT_EQ(address("b?action=", "a", {}), "b?action=a");
}

}  // namespace
