/*
 * Runs HTTP requests and downloads over real loopback sockets and over a scripted transport, and
 * checks what reaches the callbacks. A callback stores its response in a local captured by
 * reference, and the test drives frames, pump waits or polls until that local is filled. The
 * loopback cases share a fixture holding an engine environment and a server with fixed routes. The
 * delivery cases install a fake transport through a scope object and check that cancelled
 * requests, or those outstanding when the host quits or the director dies, never call back.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/host/Host.h"
#include "engine/http/FakeHttp.h"
#include "engine/http/Http.h"
#include "engine/net/HostCheck.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::http;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A loopback server on a port the system picks.
class LoopbackServer {
  public:
    // Routes are registered before the thread starts. The final wait for is_running matters to the
    // destructor too, since a stop issued before the loop runs could be missed and leave join
    // waiting.
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "1");
            res.set_content("world", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got:" + req.body, "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300 * 1024, 'b'), "application/octet-stream");
        });
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no Content-Length, so the client cannot know the total in
            // advance. The provider writes one part of 1000 bytes and ends the body with done.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 std::string part(1000, 'c');
                                                 sink.write(part.data(), part.size());
                                                 sink.done();
                                                 return true;
                                             });
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        // One request per connection, so that stopping does not wait for idle ones.
        server_.set_keep_alive_max_count(1);
        // Binding is separate from listening so that the port is known here, before the thread
        // exists and before url is called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // Stopping makes listen_after_bind return, which lets the join finish. Without the join,
    // destroying a running std::thread would end the whole program.
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Members are destroyed in reverse order, so the server has stopped and joined its thread before
// the environment goes away.
class HttpLoopback : public ::testing::Test {
  protected:
    // Runs frames while waiting on the sockets, until `done` or a generous deadline.
    bool runUntil(const std::function<bool()>& done) { return env.runUntil(done); }
    Request get(const std::string& path) {
        Request r;
        r.url = server.url(path);
        return r;
    }
    // Looks at the names of the direct entries of the writable directory, where ".part." marks a
    // download that was not completed.
    bool noPartialFiles() const {
        for (const auto& e : fs::directory_iterator(env.writable())) {
            if (e.path().filename().string().find(".part.") != std::string::npos) return false;
        }
        return true;
    }

    fwtest::TestEnv env;
    LoopbackServer server;
};

TEST_F(HttpLoopback, AHostTheCheckRefusesIsNeverAsked) {
    // A check of the case's own, that refuses without failing the test.
    const eng::net::HostCheck previous = eng::net::setHostCheck(
        [](const std::string& host) { return eng::net::isLoopbackHost(host) ? "" : "outside"; });
    std::optional<Response> got;
    send(get("/hello"), [&](const Response& r) { got = r; });
    std::optional<Response> refused;
    send({.url = "http://img.fernwhistle.example/avatar/tester.png"},
         [&](const Response& r) { refused = r; });
    const bool answered = runUntil([&] { return got && refused; });
    // The earlier check is put back before the first assertion, because a failing ASSERT returns
    // at once and would leave this one installed for later tests.
    eng::net::setHostCheck(previous);
    ASSERT_TRUE(answered);
    EXPECT_EQ(got->body, "world");
    EXPECT_EQ(refused->status, 0);
    EXPECT_EQ(refused->error, "outside");
}

TEST_F(HttpLoopback, AnExchangeIsServedBetweenFrames) {
    std::optional<Response> got;
    // The frame count is taken before sending. The loop below waits on the pumps instead of
    // running frames, so an unchanged count at the end proves that no frame was needed for the
    // answer.
    const auto frames = env.director().getTotalFrames();
    send(get("/hello"), [&](const Response& r) { got = r; });
    // Every wait ends because a transfer is ready, never because its time ran out.
    for (int i = 0; i < 1000 && !got; ++i) ASSERT_TRUE(env.director().waitForPumps(5.0));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "world");
    EXPECT_EQ(env.director().getTotalFrames(), frames);
}

TEST_F(HttpLoopback, AnswersStatusHeadersAndBodyOnceEach) {
    std::vector<Response> got;
    send(get("/hello"), [&](const Response& r) { got.push_back(r); });
    send(get("/missing"), [&](const Response& r) { got.push_back(r); });
    send(get("/moved"), [&](const Response& r) { got.push_back(r); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
    // Five more frames give a callback that fires twice the chance to show up as a fourth entry.
    env.runFrames(5);
    ASSERT_EQ(got.size(), 3u);
    // The three requests may finish in any order. Sorting by body puts "gone" at index 0 and the
    // two equal "world" answers at 1 and 2, whichever of them was redirected.
    std::sort(got.begin(), got.end(),
              [](const Response& a, const Response& b) { return a.body < b.body; });
    EXPECT_EQ(got[0].status, 404);
    EXPECT_EQ(got[0].body, "gone");
    EXPECT_FALSE(got[0].ok());
    for (const Response* r : {&got[1], &got[2]}) {
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, "world");
        // The headers of the final answer only, after a redirect too.
        EXPECT_NE(r->headers.find("X-Test: 1"), std::string::npos);
        // The redirect itself answers with status 302, so finding that number would mean its
        // header block was kept along with the final one.
        EXPECT_EQ(r->headers.find("302"), std::string::npos);
    }
    EXPECT_EQ(pending(), 0u);
}

TEST_F(HttpLoopback, PostsTheBody) {
    Request r = get("/echo");
    r.method = Method::Post;
    r.body = "a=1&b=2";
    std::string body;
    send(r, [&](const Response& res) { body = res.body; });
    // The server puts "got:" before whatever it receives, so the body becomes non-empty even if
    // the posted data were lost, and the comparison then reports the difference.
    ASSERT_TRUE(runUntil([&] { return !body.empty(); }));
    EXPECT_EQ(body, "got:a=1&b=2");
}

TEST_F(HttpLoopback, DownloadsIntoTheTargetWithProgress) {
    // Nothing in this test creates sub/dir, so the download has to make the missing directories
    // itself.
    std::string path = env.writable() + "sub/dir/big.bin";
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    std::optional<Response> done;
    download(
        get("/big"), path,
        [&](std::int64_t total, std::int64_t now) { reports.emplace_back(total, now); },
        [&](const Response& r) { done = r; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done->status, 200);
    EXPECT_EQ(done->path, path);
    EXPECT_EQ(readFile(path), std::string(300 * 1024, 'b'));
    ASSERT_FALSE(reports.empty());
    // The last report must show a finished transfer, with total and received both at 300 * 1024 =
    // 307200 bytes.
    EXPECT_EQ(reports.back().first, 300 * 1024);
    EXPECT_EQ(reports.back().second, 300 * 1024);
    EXPECT_TRUE(noPartialFiles());
}

TEST_F(HttpLoopback, AFailedDownloadLeavesTheTargetAlone) {
    std::string path = env.writable() + "keep.bin";
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // download starts.
    std::ofstream(path) << "old";
    std::optional<Response> done;
    download(get("/missing"), path, {}, [&](const Response& r) { done = r; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done->status, 404);
    // The 404 answer has a body of its own, "gone", which must not replace the file's content.
    EXPECT_EQ(readFile(path), "old");

    // Without the reset the next wait would end at once on the first response.
    done.reset();
    Request small = get("/big");
    // The body of 307200 bytes exceeds this limit, so the transfer fails with an error although
    // the server answers normally.
    small.maxBytes = 1000;
    download(small, path, {}, [&](const Response& r) { done = r; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(done->ok());
    EXPECT_FALSE(done->error.empty());
    EXPECT_EQ(readFile(path), "old");
    EXPECT_TRUE(noPartialFiles());
}

TEST_F(HttpLoopback, ADownloadWithoutLengthReportsNoTotal) {
    std::string path = env.writable() + "chunked.bin";
    std::vector<std::int64_t> totals;
    std::optional<Response> done;
    download(
        get("/chunked"), path, [&](std::int64_t total, std::int64_t) { totals.push_back(total); },
        [&](const Response& r) { done = r; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done->status, 200);
    EXPECT_EQ(readFile(path).size(), 1000u);
    // A total of -1 stands for an unknown length. It must not turn into 1000 once the body has
    // arrived.
    for (auto t : totals) EXPECT_EQ(t, -1);
}

TEST_F(HttpLoopback, AnUnreachableServerIsAFailureWithAReason) {
    Request r;
    r.url = "http://127.0.0.1:1/";
    std::optional<Response> done;
    send(r, [&](const Response& res) { done = res; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    // Status 0 means that no HTTP answer was received, and the error text then carries the reason.
    EXPECT_EQ(done->status, 0);
    EXPECT_FALSE(done->error.empty());

    // Only web addresses are fetched.
    done.reset();
    r.url = "file:///etc/passwd";
    send(r, [&](const Response& res) { done = res; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done->status, 0);
    EXPECT_TRUE(done->body.empty());
}

// ---- delivery rules, with the scripted transport

TEST(HttpDelivery, CancelledAndAfterExitNothingArrives) {
    fwtest::TestEnv env;
    FakeHttp fake;
    // Declared after the fake, the scope ends first, so the transport is uninstalled while the
    // fake still exists.
    TransportScope scope(fake);
    fake.route("http://h/a", FakeHttp::Reply{200, "a", "", 1.0});
    int calls = 0;
    RequestId id = send({.url = "http://h/a"}, [&](const Response&) { ++calls; });
    send({.url = "http://h/a"}, [&](const Response&) { ++calls; });
    // One of two identical requests is cancelled while both are outstanding, so one callback is
    // expected instead of two.
    cancel(id);
    env.runFor(2);
    EXPECT_EQ(calls, 1);

    eng::HeadlessHost host(env.director());
    std::string path = env.writable() + "late.bin";
    send({.url = "http://h/a"}, [&](const Response&) { ++calls; });
    download({.url = "http://h/a"}, path, {}, [&](const Response&) { ++calls; });
    // Quitting drops the request and the download that are still outstanding. After it, send
    // accepts nothing more and returns the id 0.
    host.quit();
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(send({.url = "http://h/a"}, [&](const Response&) { ++calls; }), 0u);
    // Polling directly, without frames, must not bring a dropped answer back. The count stays at
    // the 1 from the first half, and the download leaves no file.
    for (int i = 0; i < 200; ++i) poll();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(path));
}

TEST(HttpDelivery, RequestsDieWithTheirDirector) {
    FakeHttp fake;
    TransportScope scope(fake);
    // The counter lives outside the inner block, so a callback that wrongly survived its director
    // would still write to a valid variable and be counted.
    int calls = 0;
    {
        fwtest::TestEnv env;
        fake.route("http://h/slow", FakeHttp::Reply{200, "x", "", 5.0});
        send({.url = "http://h/slow"}, [&](const Response&) { ++calls; });
        EXPECT_EQ(pending(), 1u);
    }
    EXPECT_EQ(pending(), 0u);
    // A second environment shows that sending works again under a new director. The single call
    // comes from the fast request, not from the slow one left behind.
    fwtest::TestEnv env;
    fake.route("http://h/fast", FakeHttp::Reply{200, "y"});
    send({.url = "http://h/fast"}, [&](const Response&) { ++calls; });
    env.runFrames(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
