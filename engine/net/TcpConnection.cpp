// The TCP form of the native connection, over standalone asio. It owns its own I/O
// context, polled at the start of every frame by an IoPump and between frames as soon as
// its socket is ready; every handler checks the generation it was started in, so work of
// an ended connection reports nothing.
#include <asio.hpp>
#include <deque>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/Framing.h"
#include "engine/net/HostCheck.h"
#include "engine/net/IoPump.h"
#include "engine/net/NativeConnection.h"
#include "engine/net/SocketCodes.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// Bytes read from the socket at a time.
constexpr std::size_t kReadChunk = 64 * 1024;
// Bytes that may wait to be sent before SendData refuses more.
constexpr std::size_t kMaxQueuedBytes = 16u * 1024u * 1024u;

// Turns an asio error into a socket code. The named errors are compared first: an aborted
// operation belongs to the system category on POSIX and would otherwise go through the errno
// mapping. An end of file counts as a reset, and an error of a category not handled here becomes
// kNetDown.
int codeOf(const asio::error_code& ec) {
    if (!ec) return socketcode::kOk;
    if (ec == asio::error::eof) return socketcode::kConnReset;
    if (ec == asio::error::operation_aborted) return socketcode::kInterrupted;
    if (ec == asio::error::host_not_found || ec == asio::error::host_not_found_try_again) {
        return socketcode::kHostNotFound;
    }
    if (ec.category() == asio::system_category()) return socketcode::fromErrno(ec.value());
    return socketcode::kNetDown;
}

// Moves from Idle to Connecting to Open, and through Closing back to Idle when Close is called; a
// failure returns to Idle directly. Connect, SendData and Close only start work and answer whether
// it was accepted. The outcome comes from handlers that run inside poll, which call the listener
// through the emit methods.
class TcpConnection final : public NativeConnection {
  public:
    // The first callback runs the handlers that are ready; the second tells the pump what to wait
    // for until the next frame.
    TcpConnection() : pump_([this] { poll(); }, [this](PumpWaits& w) { waits(w); }) {}
    ~TcpConnection() override {
        asio::error_code ignored;
        socket_.close(ignored);
    }

    int Connect(const std::string& host, int port) override;
    int SendData(std::uint32_t msgId, const DataBuffer& payload, std::uint32_t tag) override;
    int Close() override;

  private:
    enum class State { Idle, Connecting, Open, Closing };

    void poll() {
        // Cleared before the handlers run, so a Close made by one of them can set it again.
        posted_ = false;
        // An io_context stops once it runs out of work, and poll on a stopped one runs nothing
        // until it is restarted.
        if (ctx_.stopped()) ctx_.restart();
        ctx_.poll();
    }
    // Between frames: the socket, readable while open, writable while connecting or
    // writing; at once when a result was posted.
    void waits(PumpWaits& w) {
        if (posted_) w.within(0);
        if (!socket_.is_open()) return;
        const bool open = state_ == State::Open;
        // Writability is watched only while it is needed: an idle open socket is nearly always
        // writable and would end the wait at once.
        w.watch(socket_.native_handle(), open, state_ == State::Connecting || (open && writing_));
        if (open) w.moved(socket_.native_handle(), sentBytes_, receivedBytes_);
    }

    void startRead();
    void startWrite();
    // Ends an open connection because of an error and reports it.
    void fail(int code);
    // Says why the reading ended, and what it cut short.
    void logEnd(const asio::error_code& err) const;

    // Declared before the socket, which is built on it and has to be destroyed first.
    asio::io_context ctx_;
    asio::ip::tcp::socket socket_{ctx_};
    IoPump pump_;
    State state_ = State::Idle;
    // Raised by Connect, Close and fail. Each asynchronous handler keeps the value it was started
    // with and returns without touching the state when it no longer matches.
    std::uint64_t generation_ = 0;
    FrameReader reader_;
    std::vector<std::uint8_t> readBuf_ = std::vector<std::uint8_t>(kReadChunk);
    // While writing_ is set, the front frame is the one being sent. Adding at the back of a deque
    // does not move it, so the buffer given to asio stays valid.
    std::deque<std::vector<std::uint8_t>> writes_;
    // Framed bytes of everything in writes_, including the frame being sent, which is subtracted
    // only once it is fully written.
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    // Set by Close, whose result has no socket event left to wake the pump.
    bool posted_ = false;
    // Of the open connection: bytes given to send (framed), and bytes read.
    std::uint64_t sentBytes_ = 0;
    std::uint64_t receivedBytes_ = 0;
};

// kOk means only that the attempt began; the outcome arrives later through emitConnected. Refusals
// before that point are returned and not reported to the listener, and they leave the state Idle.
int TcpConnection::Connect(const std::string& host, int port) {
    if (state_ != State::Idle) return socketcode::kAlready;
    if (port <= 0 || port > 65535) return socketcode::kAddressNotAvailable;
    if (std::string why = net::checkHost(host); !why.empty()) {
        logWarn("socket: not connecting to " + host + ": " + why);
        return socketcode::kNetUnreachable;
    }
    asio::error_code ec;
    asio::ip::tcp::resolver::results_type endpoints;
    // A parse failure is not an error here: it marks the host as a name, and ec is then reused for
    // the lookup.
    asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        // A name: resolved here, at once (numeric addresses need no lookup).
        asio::ip::tcp::resolver resolver(ctx_);
        endpoints = resolver.resolve(host, std::to_string(port), ec);
        if (ec || endpoints.empty()) return socketcode::kHostNotFound;
    }
    // Close leaves the reader and the write queue as they were, so they are emptied here.
    // Otherwise the tail of an old message would be taken as the start of the new stream.
    pump_.ensure();
    reader_.clear();
    writes_.clear();
    queuedBytes_ = 0;
    writing_ = false;
    sentBytes_ = 0;
    receivedBytes_ = 0;
    state_ = State::Connecting;
    const std::uint64_t gen = ++generation_;
    auto done = [this, gen](const asio::error_code& err) {
        if (gen != generation_) return;
        if (err) {
            asio::error_code ignored;
            // Closed so that the next Connect begins with an unopened socket.
            socket_.close(ignored);
            state_ = State::Idle;
            emitConnected(codeOf(err));
            return;
        }
        asio::error_code ignored;
        // Small frames leave at once instead of being held back to be combined with later ones.
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        state_ = State::Open;
        // The read starts before the listener is told, since the listener may send or close
        // straight away. Nothing here runs after that call.
        startRead();
        emitConnected(socketcode::kOk);
    };
    // No endpoints means the host was a numeric address. For a name, asio tries the resolved
    // endpoints in turn until one connects, and the wrapper drops the endpoint argument so that
    // both forms share one handler.
    if (endpoints.empty()) {
        socket_.async_connect(asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port)),
                              done);
    } else {
        asio::async_connect(
            socket_, endpoints,
            [done](const asio::error_code& err, const asio::ip::tcp::endpoint&) { done(err); });
    }
    return socketcode::kOk;
}

// Queues one frame; kOk says it was accepted, not that it has left. A failed write is reported
// later as a closed connection.
int TcpConnection::SendData(std::uint32_t msgId, const DataBuffer& payload, std::uint32_t tag) {
    if (state_ != State::Open) return socketcode::kNotConnected;
    if (payload.getSize() > kMaxPayload) return socketcode::kMessageSize;
    // The header counts as well as the payload, and a total that meets the limit exactly still
    // passes.
    if (queuedBytes_ + payload.getSize() + kFrameHeaderSize > kMaxQueuedBytes) {
        return socketcode::kNoBuffers;
    }
    pump_.ensure();
    writes_.push_back(encodeFrame(msgId, tag, payload));
    queuedBytes_ += writes_.back().size();
    sentBytes_ += writes_.back().size();
    // One write runs at a time so that frames cannot interleave; when it completes, its handler
    // starts the next one.
    if (!writing_) startWrite();
    return socketcode::kOk;
}

// Closing an idle or already closing connection does nothing and reports nothing. Otherwise the
// socket closes now, frames still queued are not sent, and the listener hears of it from a later
// poll. Until then the Closing state makes Connect answer kAlready.
int TcpConnection::Close() {
    if (state_ == State::Idle || state_ == State::Closing) return socketcode::kOk;
    const bool wasOpen = state_ == State::Open;
    asio::error_code ignored;
    socket_.close(ignored);
    // Closing the socket completes the pending operations with an abort error; the new generation
    // keeps their handlers from reporting it as a failure.
    const std::uint64_t gen = ++generation_;
    state_ = State::Closing;
    // Reported from the next poll, as every other result.
    posted_ = true;
    asio::post(ctx_, [this, gen, wasOpen] {
        if (gen != generation_) return;
        state_ = State::Idle;
        // A connection that never opened answers its pending connect with kInterrupted rather than
        // reporting a close.
        if (wasOpen) {
            emitClosed(socketcode::kOk);
        } else {
            emitConnected(socketcode::kInterrupted);
        }
    });
    return socketcode::kOk;
}

// Keeps one read outstanding: the handler feeds the reader and then starts the next read. This
// lets a single buffer serve all of them.
void TcpConnection::startRead() {
    const std::uint64_t gen = generation_;
    socket_.async_read_some(
        asio::buffer(readBuf_), [this, gen](const asio::error_code& err, std::size_t n) {
            if (gen != generation_) return;
            if (err) {
                logEnd(err);
                fail(codeOf(err));
                return;
            }
            receivedBytes_ += n;
            // One chunk may complete several frames or none; the reader keeps an unfinished one
            // for the next chunk.
            const bool ok = reader_.feed(readBuf_.data(), n, [&](Frame&& frame) {
                ReceivedMessage msg;
                msg.tag = frame.tag;
                msg.cmd = frame.msgId;
                msg.buffer = std::move(frame.payload);
                const bool isError = frame.msgId == kServerErrorMessageId;
                msg.code = isError ? kReceivedErrorCode : kReceivedCode;
                msg.status = isError ? "Server Error" : "OK";
                emitReceived(msg);
                // A listener that closed or reconnected ends this reading.
                if (gen != generation_) reader_.stop();
            });
            // Checked again because the listener ran inside feed. If it closed or reconnected, the
            // reader's result no longer matters, and another read here would be a second one on
            // the new connection.
            if (gen != generation_) return;
            if (!ok) {
                logWarn("socket: a message of " + std::to_string(reader_.refused().length) +
                        " bytes is over the limit; closing");
                fail(socketcode::kProtocol);
                return;
            }
            startRead();
        });
}

// Sends the front frame, so the queue must not be empty. The frame stays in the queue until the
// handler runs, because asio refers to its bytes without copying them. async_write completes only
// after the whole frame or an error, so no partial count is kept.
void TcpConnection::startWrite() {
    writing_ = true;
    const std::uint64_t gen = generation_;
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [this, gen](const asio::error_code& err, std::size_t) {
                          if (gen != generation_) return;
                          if (err) {
                              fail(codeOf(err));
                              return;
                          }
                          queuedBytes_ -= writes_.front().size();
                          writes_.pop_front();
                          writing_ = false;
                          if (!writes_.empty()) startWrite();
                      });
}

// Has to run before fail: the listener told there may reconnect, which clears the reader and the
// count of unfinished bytes.
void TcpConnection::logEnd(const asio::error_code& err) const {
    const std::string why = err == asio::error::eof ? "the server closed it" : err.message();
    if (std::size_t cut = reader_.unfinished()) {
        logWarn("socket: the connection ended inside a message, after " + std::to_string(cut) +
                " of its bytes: " + why);
    } else {
        logInfo("socket: the connection ended: " + why);
    }
}

// Everything is reset to Idle before the listener is told, so it can call Connect from inside the
// callback.
void TcpConnection::fail(int code) {
    asio::error_code ignored;
    socket_.close(ignored);
    ++generation_;
    state_ = State::Idle;
    writes_.clear();
    queuedBytes_ = 0;
    writing_ = false;
    // kOk is what a requested Close reports, so an error never carries it.
    emitClosed(code == socketcode::kOk ? socketcode::kConnReset : code);
}

}  // namespace

std::unique_ptr<NativeConnection> NativeConnection::create() {
    return std::make_unique<TcpConnection>();
}

}  // namespace eng
