// The device-risk and device-identification reports of the web service: before every
// socket login (the socket client's device step) and after a rewarded video that the game
// server flagged. Android and the desktop post a device-risk token, iOS reports its
// device id. A failed post is made again at once with a fresh token, at most six posts per
// report; a failed iOS request is made again at once until five have failed without a
// success between them. Without a callback a failure shows "请检查网络重启应用".
// The ids and counters are globals of the run (WebGlobals).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {

class HttpNetwork;

class DeviceReports {
  public:
    using Result = std::function<void(bool ok, const std::string& reply)>;

    static constexpr const char* kPackage = "app.gravel.lantern";
    static constexpr const char* kVersion = "2.7.6";
    static constexpr int kIosOs = 2;
    static constexpr int kMaxPosts = 5;       // a report fails once more than this were made
    static constexpr int kMaxIdFailures = 5;  // the iOS budget, shared by both reports
    static constexpr const char* kFailureToast = "请检查网络重启应用";
    static constexpr const char* kAccountFile = "account.json";
    static constexpr std::size_t kMarkLength = 64;

    explicit DeviceReports(HttpNetwork& net) : net_(net) {}

    // The pre-login device-risk report ("getdeviceriskpro"; Android and the desktop).
    void getAliyunDeviceId(const std::string& unionid, Result callback = {});
    // The device-risk post to an address; without one it succeeds at once, sending nothing.
    void getAliyunDeviceToken(Result callback, std::optional<std::string> address = std::nullopt);
    // The after-video device-risk report ("getdevicerisknew").
    void postAliYunDeviceToken(Result callback = {});
    // The pre-login device-id report ("getshuzilmlogin"; iOS only, elsewhere it never calls
    // back). The player id defaults to the own id.
    void sendIosCDID(std::optional<std::int64_t> playerId, Result callback = {});
    // The after-video device-id report ("getshuzilmmidway"; iOS).
    void postIosShuZiCDID(Result callback = {});
    // The anti-abuse check ("getcouponabusepro"), repeated until it succeeds.
    void postAliYunVerify(std::function<void()> callback = {});

    // The device identifier cut to the length of a device mark.
    static std::string deviceMark();

  private:
    // The device-risk token of the platform; `failed` runs when none came.
    void obtainToken(std::function<void(const std::string& token)> then,
                     std::function<void()> failed);
    void idSend(const std::string& action, std::int64_t playerId, Result callback);

    HttpNetwork& net_;
};

}  // namespace fw
