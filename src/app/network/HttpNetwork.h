// The web-request module: ranking, mail, leave-message and luck-value requests, the web
// counter of watched adverts, and the device reports (DeviceReports). Every request goes
// through the host's simple HTTP module; a reply is decoded only when the transfer
// succeeded. Addresses are built on the web base address as it was configured when the
// module was first used. Operations need the own id (the base record's `uid`), so they
// are used only after the socket login.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/network/DeviceReports.h"
#include "app/network/WebUrl.h"
#include "engine/base/Json.h"

namespace fw {

class HttpNetwork : public std::enable_shared_from_this<HttpNetwork> {
  public:
    // The decoded reply; nothing for a failed transfer or a body that is not JSON.
    using Reply = std::optional<eng::Json>;
    using ReplyCallback = std::function<void(bool ok, const Reply& reply)>;
    using LeaveMsgCallback =
        std::function<void(bool ok, const Reply& reply, std::optional<std::int64_t> playerId)>;
    using TextCallback = std::function<void(bool ok, const std::string& body)>;

    // Both time-out arguments of a post.
    static constexpr double kPostTimeout = 15;

    HttpNetwork();
    HttpNetwork(const HttpNetwork&) = delete;
    HttpNetwork& operator=(const HttpNetwork&) = delete;

    // The address of an action on the web base address.
    std::string address(std::string_view action, const web::QueryKeys& keys) const;
    // The base record's `uid`.
    static std::int64_t ownId();

    // ---- rankings (day: 0 today, 1 yesterday)
    void requestRankScore(int day, ReplyCallback callback = {});
    void getGxRank(int day, ReplyCallback callback = {});
    void getRankListToDay(int day, ReplyCallback callback = {});
    void getXYRank(int day, ReplyCallback callback = {});
    void requestQinLaoRankData(int day, ReplyCallback callback = {});

    // ---- mail, messages, luck
    // Emits "MailListSecuccs" (ok, reply) after the callback.
    void requestMailData(ReplyCallback callback = {});
    // Another player's list when an id is given. The callback gets the id as passed; the
    // event, "LeaveMsgList" for the own id and "otherLeaveMsgList" otherwise, the id used.
    // A failure hands over {data: {}}. Sends nothing in store-review mode.
    void requestLeaveMsgList(std::optional<std::int64_t> playerId = std::nullopt,
                             LeaveMsgCallback callback = {});
    // Emits "bankMyLucky" with the reply (or nothing) after the callback.
    void requestMyLucky(std::optional<std::int64_t> playerId = std::nullopt,
                        ReplyCallback callback = {});

    // ---- the web counter of watched adverts: sets webAdvNum and webAdvVal of the base
    // record from the reply's data and hands both to the conversion reporter.
    void requestAdvInfo();

    // POSTs the body to the address unchanged; the callback gets the flag and the body.
    void postUrl(const std::string& url, const std::string& body = {}, TextCallback callback = {});

    // The device-risk and device-identification reports.
    DeviceReports& devices() { return devices_; }

  private:
    using Answer = std::function<void(bool ok, const Reply& reply)>;
    // GETs an action and hands over the flag and the decoded reply.
    void get(std::string_view action, const web::QueryKeys& keys, Answer answer);
    void rank(std::string_view action, int day, ReplyCallback callback);

    std::string base_;
    DeviceReports devices_;
};

}  // namespace fw
