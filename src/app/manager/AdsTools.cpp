/*
 * Runs an advert play from the screen's request to its answer. showAds normalises the shared
 * request, puts rewarded videos through the limits and the cool-down, and then grants at once,
 * plays on Android or plays on iOS. The result is written into the same request, which feeds the
 * delayed report through AdsManager::saveData and the callback of the screen. The cool-down lives
 * in AdsGlobals: a stamp and a length, where the length is cleared before a play and drawn again
 * after a granted one. The remaining functions close adverts, show the countdown box and notice,
 * and read settings of the platform.
 */
#include "app/manager/AdsTools.h"

#include <cmath>
#include <utility>

#include "G.h"
#include "Log.h"
#include "app/language/TextFill.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/MessageBox.h"
#include "app/tools/PlatformTips.h"
#include "app/tools/SceneDelay.h"
#include "app/tools/UnloginBox.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Random.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"

namespace fw::tools {

namespace {

using eng::Json;
namespace kind = AdsManager::AdsType;

constexpr const char* kLoadingToast = "广告加载中,请多试几次";
constexpr const char* kNoVideosToast = "今日观看次数已达上限,请明日再来";
constexpr const char* kRoleLimitToast = "今日剩余次数不足";
constexpr const char* kCoolDownFormat = "观看太过频繁，请%d秒再试！";
constexpr const char* kClaimFailedToast = "由于网络原因导致领取失败,请重试";
constexpr const char* kVideoFailedToast = "由于网络原因导致视频失败,请重试";
// Channel codes of the networks whose reports go out sooner.
constexpr const char* kPangle = "8";
constexpr const char* kTencentGdt = "17";
// The wait between a play's result and the screen's answer.
constexpr float kAnswerDelay = 0.3f;
// The test server, where every rewarded play shows its placement and value.
constexpr int kTestServer = 2;

// Texts count as false here, whatever they say, so a flag in a request has to be a boolean or a
// number to take effect.
bool truthy(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}

int wholeField(const Json& req, std::string_view key) {
    return static_cast<int>(act::wholeNumber(act::field(req, key, 0)));
}

std::string textField(const Json& req, std::string_view key, std::string fallback = {}) {
    const Json* v = act::member(req, key);
    if (!v) return fallback;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return plainNumber(v->get<double>());
    return fallback;
}

void cancelTouches() {
    if (auto* d = eng::Director::peekInstance()) d->getEventDispatcher().cancelAllTouches();
}

void resumeMusic() {
    if (G::hasFrame() && G::frame().soundMng) G::SoundMng().resumeMusic();
}

void allowMusic(bool allowed) {
    if (G::hasFrame() && G::frame().soundMng) G::SoundMng().forbidMusicEnabled(!allowed);
}

// A rewarded video was granted: the wait starts now, with a new length.
void startCoolDown() {
    AdsGlobals& g = G::AdsGlobals();
    g.coolDownStamp = eng::clock().monotonic();
    g.drawCoolDown();
}

// Seconds left of the cool-down (0 or less: none).
double coolDownLeft() {
    // No stamp means that no rewarded video has started a wait. With a length of 30, a stamp at
    // 100 and the clock at 112, 18 seconds are left. The monotonic clock keeps changes of the
    // device time out of this.
    const AdsGlobals& g = G::AdsGlobals();
    if (!g.coolDownStamp) return 0;
    return g.coolDownLength - (eng::clock().monotonic() - *g.coolDownStamp);
}

// The next advert of the kind after a play.
void preloadAfter(int adKind, bool rewardedForOthers) {
    // Full-screen and interstitial plays preload their own kind and rewarded ones the next
    // rewarded advert. For the other kinds the flag decides whether a rewarded advert is loaded:
    // Android results pass false, iOS results and grants without a play pass true.
    if (adKind == kind::e_FullVideo) return AdsManager::preLoadFullScreenAds();
    if (adKind == kind::e_InnerVideo) return AdsManager::preLoadInnerAds();
    if (adKind == kind::e_RewardVideo || rewardedForOthers) AdsManager::preloadNextAds();
}

// Wraps the screen's callback so that the flow can copy it into handlers and answer without
// checking for an empty one. The callback runs inside eng::guarded, and refuse sends a default
// AdAnswer.
class Answer {
  public:
    explicit Answer(AdCallback callback) : callback_(std::move(callback)) {}
    void operator()(AdAnswer a) const {
        if (!callback_) return;
        eng::guarded("advert answer", [&] { callback_(a); });
    }
    void refuse() const { (*this)(AdAnswer{}); }

  private:
    AdCallback callback_;
};

BaseDataMgr* base() {
    // Null until both the frame and the main game exist. Callers then go on without the player's
    // data: no limit applies and counts read as 0.
    if (!G::hasFrame() || !G::frame().mainGame) return nullptr;
    return &G::BaseDataMgr();
}

// The checks of a rewarded video; false when it is refused (the player has been told).
bool rewardedAllowed(const Json& req, const Answer& answer) {
    // The checks run in a fixed order, daily limit, limit of the role, cool-down, and the first
    // that fails answers and shows its own message, so the player sees one reason at a time.
    BaseDataMgr* b = base();
    // A request with receives set skips the daily limit, but not the two checks below.
    if (!truthy(act::field(req, "receives")) && b && !b->TimesOnline()) {
        answer.refuse();
        links::toast(kNoVideosToast);
        return false;
    }
    if (!checkIsCanWatchAds(wholeField(req, "uiType"))) {
        answer.refuse();
        links::toast(kRoleLimitToast);
        return false;
    }
    if (const double wait = coolDownLeft(); wait > 0) {
        answer.refuse();
        showMsgBoxForTime(kCoolDownFormat, wait);
        return false;
    }
    if (G::hasFrame() && G::frame().mainGame)
        G::MainGame().get<TaskDataMgr>().needaddejectCD = false;
    showInAdsNotice();
    return true;
}

void grantWithoutPlay(const AdRequest& request, int adKind, const Answer& answer) {
    // Native adverts leave the music and the loading screen alone; the other kinds restore both,
    // just as after a real play.
    if (adKind != kind::e_halfVideo) {
        if (adKind == kind::e_RewardVideo) startCoolDown();
        resumeMusic();
        closeLoading();
    }
    preloadAfter(adKind, true);
    (*request)["adsTypes"] = 255;
    // adsTypes has to be set before this, since the report sends it as provider_id. There is no
    // delay here, and the report goes out ahead of the screen's answer. Kinds 2 to 5 are turned
    // away inside saveData.
    AdsManager::saveData(request, 0);
    answer(AdAnswer{true, nullptr, std::nullopt, std::nullopt});
}

// ---- Android

// False when the kind has no advert ready (the player has been told where the flow says).
bool androidReady(int adKind, const Answer& answer) {
    int state = 0;
    // Each kind asks for its own state: 0 goes on to the play, 2 also starts a load for the next
    // try, and any other value just refuses. Only a rewarded video shows a toast.
    if (adKind == kind::e_FullVideo) {
        if ((state = AdsManager::jdugeFull()) == 0) return true;
        if (state == 2) AdsManager::preLoadFullScreenAds();
    } else if (adKind == kind::e_InnerVideo) {
        if ((state = AdsManager::jdugeInteral()) == 0) return true;
        if (state == 2) AdsManager::preLoadInnerAds();
    } else if (adKind == kind::e_RewardVideo) {
        if ((state = AdsManager::jdugeReward()) == 0) return true;
        if (state == 2) AdsManager::preloadNextAds();
        links::toast(kLoadingToast);
    } else {
        // Native and banner adverts have no readiness query, so they go straight to the play.
        return true;
    }
    closeLoading();
    answer.refuse();
    return false;
}

void answerAndroid(const AdRequest& request, int adKind, const Answer& answer) {
    const Json& req = *request;
    const int outcome = wholeField(req, "rewarded");
    const bool clicked = wholeField(req, "sign2") == 1;
    // The isPlay text picks the message: "true" means that the video ran and only the claim
    // failed; anything else blames the video itself.
    const std::string failure =
        textField(req, "isPlay") == "true" ? kClaimFailedToast : kVideoFailedToast;
    if (G::NetConfig().connetServer == kTestServer && adKind == kind::e_RewardVideo) {
        links::toast(std::string(" \u00a0广告位id:") + textField(req, "NativeCode") +
                     " ecpm : " + textField(req, "ecpmRmb"));
    }
    const bool rewarded = adKind == kind::e_RewardVideo;
    // 0 is a grant. 1 and 2 are failures answered with code 0, 3 is a failure answered with code
    // 3, and both still pass the request and the click. Any other outcome sends the plain refusal.
    switch (outcome) {
        case 0:
            return answer(AdAnswer{true, request, 0, clicked});
        case 1:
        case 2:
            if (rewarded) links::toast(failure);
            return answer(AdAnswer{false, request, 0, clicked});
        case 3:
            if (rewarded) links::toast(failure);
            return answer(AdAnswer{false, request, 3, clicked});
        default:
            if (rewarded) links::toast(failure);
            return answer.refuse();
    }
}

void onAndroidResult(const AdRequest& request, int adKind, const Answer& answer,
                     const std::string& text) {
    // Banner and native results do not touch the music, the loading screen or the preloads.
    if (adKind != kind::e_BannerVideo && adKind != kind::e_halfVideo) {
        resumeMusic();
        closeLoading();
        // Despite its name, a true preloadNextAds in the request suppresses the preload here.
        if (!truthy(act::field(*request, "preloadNextAds"))) preloadAfter(adKind, false);
    }
    cancelTouches();
    // The text has to be read into the request before the lines below, which take the outcome, the
    // click and the channel from it.
    AdsManager::rewardDataChange(request, text);
    if (wholeField(*request, "rewarded") == 0) {
        if (!G::NetConfig().AppStoreReview) {
            // The click and the delay are fixed now, while saveData reads the rest of the shared
            // record when the delay is over.
            const int click = wholeField(*request, "sign2");
            const auto delay =
                static_cast<float>(getDelayRequestTime(act::field(*request, "adsTypes")));
            delayOnRunningScene(delay, [request, click] { AdsManager::saveData(request, click); });
        }
        if (adKind == kind::e_RewardVideo) startCoolDown();
    }
    // The screen is answered 0.3 seconds after the result, whatever the outcome. The callback and
    // the request are captured by value, so both last until then.
    eng::Director::getInstance()->getScheduler().scheduleOnce(
        [request, adKind, answer](float) { answerAndroid(request, adKind, answer); }, nullptr,
        kAnswerDelay, {});
}

void playOnAndroid(const AdRequest& request, int adKind, const Answer& answer) {
    Json& req = *request;
    // Without a main game the machine id is empty, and userid is then just the uid followed by a
    // star.
    const std::string machine = base() ? base()->machine : std::string();
    req["userid"] = std::to_string(links::ownUid()) + "*" + machine;
    req["imei"] = machine;
    // androidReady has already answered the screen and closed the loading view, so a plain return
    // is enough.
    if (!androidReady(adKind, answer)) return;
    const int channel = wholeField(req, "adsTypes");
    // The request is turned into text at this moment, so every field the native side needs must be
    // set above. The channel also goes along as a number of its own.
    eng::NativeBridge::get().callAndroid("advertisement", {eng::json::dump(req), channel},
                                         [request, adKind, answer](const std::string& text) {
                                             onAndroidResult(request, adKind, answer, text);
                                         });
}

// ---- iOS

void onIosResult(const AdRequest& result, int adKind, const Answer& answer,
                 const std::shared_ptr<bool>& answered) {
    // Native adverts only resume the music. For the other kinds the ban on music is lifted, which
    // playOnIos sets when a rewarded video starts.
    if (adKind != kind::e_halfVideo) {
        allowMusic(true);
        closeLoading();
        if (!truthy(act::field(*result, "preloadNextAds"))) preloadAfter(adKind, true);
    } else {
        resumeMusic();
    }
    cancelTouches();
    // The stamp is set for failed plays too. They still cause no wait, because showAds cleared the
    // length and only a granted play draws a new one below.
    if (adKind == kind::e_RewardVideo) G::AdsGlobals().coolDownStamp = eng::clock().monotonic();

    if (truthy(act::field(*result, "rewarded"))) {
        const int click = truthy(act::field(*result, "click")) ? 1 : 0;
        const auto delay = static_cast<float>(getDelayRequestTime(act::field(*result, "adsTypes")));
        // The report waits for the delay of its channel, and a second after it the music is
        // allowed once more.
        delayOnRunningScene(delay, [result, click] {
            AdsManager::saveData(result, click);
            delayOnRunningScene(1.f, [] { allowMusic(true); });
        });
        if (adKind == kind::e_RewardVideo) G::AdsGlobals().drawCoolDown();
        // One flag is shared by all results of a play, so a second granted result does not answer
        // the screen again.
        if (*answered) return;
        *answered = true;
        return answer(AdAnswer{true, result, 0, click == 1});
    }
    if (adKind == kind::e_RewardVideo) {
        // noShowTip comes with the record for an advert that was not ready, where the player has
        // already seen a toast.
        if (!truthy(act::field(*result, "noShowTip"))) links::toast(kVideoFailedToast);
        return answer.refuse();
    }
    if (adKind == kind::e_halfVideo) {
        // Code 3 stands for a closed native advert, and it is also the answer when none was ready,
        // since closeNativeAd is set then too.
        const int code = truthy(act::field(*result, "closeNativeAd")) ? 3 : 0;
        return answer(AdAnswer{false, nullptr, code, std::nullopt});
    }
    // Interstitial, full-screen and banner results answer nothing on iOS.
}

void playOnIos(const AdRequest& request, int adKind, const Answer& answer) {
    // The flag is made anew for each play and held by the result callback, so plays do not affect
    // one another.
    auto answered = std::make_shared<bool>(false);
    AdsManager::playIosAds(
        request,
        [adKind] {
            // Music is banned only once a rewarded video has really started; a play that is
            // refused never silences the game.
            if (adKind == kind::e_RewardVideo) allowMusic(false);
            closeLoading();
        },
        [adKind, answer, answered](const AdRequest& result) {
            if (result) onIosResult(result, adKind, answer, answered);
        });
}

// The first label below the node whose text is `text`, or nullptr.
eng::Node* labelWithText(eng::Node& node, const std::string& text) {
    // Searches depth first, each child before its own children, and does not test the node itself.
    // The pointer returned is owned by the tree, so it is good only while that tree lives.
    for (const auto& child : node.getChildren()) {
        if (auto* t = dynamic_cast<eng::Text*>(child.get()); t && t->getString() == text) return t;
        if (auto* l = dynamic_cast<eng::Label*>(child.get()); l && l->getString() == text) return l;
        if (eng::Node* found = labelWithText(*child, text)) return found;
    }
    return nullptr;
}

void setLabelText(eng::Node& label, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(&label)) return t->setString(text);
    if (auto* l = dynamic_cast<eng::Label*>(&label)) l->setString(text);
}

std::string countText(const std::string& format, double seconds) {
    // Seconds are rounded up: 4.2 left shows 5, and the count stays at 1 or more as long as time
    // remains.
    return fillPlaceholders(format, {std::ceil(seconds)});
}

}  // namespace

AdMarks& adMarks() {
    return G::AdsGlobals().marks;
}

void showAds(const AdRequest& request, AdCallback callback) {
    const Answer answer(std::move(callback));
    if (!request || !request->is_object()) {
        links::toast(kLoadingToast);
        return answer.refuse();
    }
    Json& req = *request;
    // A request without a role is treated as role 0, so the limit check always gets a number.
    if (!act::member(req, "uiType")) req["uiType"] = 0;
    cancelTouches();
    const int adKind = wholeField(req, "types");
    // These fields are written back as whole numbers and a text, so later steps and the native
    // side find fixed types. NativeCode starts as the placement and is replaced by the result of a
    // play.
    req["types"] = adKind;
    req["adsTypes"] = wholeField(req, "adsTypes");
    req["NativeCode"] = textField(req, "placement");

    if (adKind == kind::e_RewardVideo) {
        // The checks come before the length is cleared: a refused request must leave a running
        // wait as it is, or asking again would get past it.
        if (!rewardedAllowed(req, answer)) return;
        // A play that fails leaves no wait behind.
        G::AdsGlobals().coolDownLength = 0;
    }

    const int target = eng::platform::target();
    if (target == eng::platform::kWindows || G::NetConfig().HideAds) {
        return grantWithoutPlay(request, adKind, answer);
    }
    if (target == eng::platform::kAndroid) return playOnAndroid(request, adKind, answer);
    if (target == eng::platform::kIPhone || target == eng::platform::kIPad) {
        return playOnIos(request, adKind, answer);
    }
}

bool checkIsCanWatchAds(std::optional<int> role) {
    // Without a role or before the main game exists there is nothing to compare, so the advert is
    // allowed.
    if (!role) return true;
    BaseDataMgr* b = base();
    if (!b) return true;
    const double limit = b->getLimitAdvConfig(role);
    // A limit of 0 or less means no limit. With a limit of 5, a count of 4 is allowed and 5 is
    // refused.
    return !(limit > 0 && b->getadvWatchNum(role) >= limit);
}

bool adsNoticeShows(double watchedToday, int roll) {
    const double n = watchedToday;
    // With rolls spread evenly over 1 to 100, the notice always shows below 3 videos, half the
    // time from 3 to 10, in 70 of 100 cases from 11 to 20 and in 90 above that. At 5 videos a roll
    // of 50 hides it and 51 shows it.
    if (n >= 3 && n <= 10 && roll <= 50) return false;
    if (n >= 11 && n <= 20 && roll <= 30) return false;
    if (n > 20 && roll <= 10) return false;
    return true;
}

void showInAdsNotice() {
    const double watched = base() ? base()->todayWatchVideoAcc : 0;
    const auto roll = static_cast<int>(eng::random().range(1, 100));
    if (adsNoticeShows(watched, roll)) PlatformTips::showPlatformTips0();
}

std::shared_ptr<MessageBox> showMsgBoxForTime(const std::string& format, double seconds) {
    // This text is shown and is also the key by which the label is found again, so both uses need
    // the very same string.
    const std::string first = countText(format, seconds);
    auto box = MessageBox::show({}, nullptr, first);
    if (!box) return box;
    eng::Node* label = labelWithText(*box, first);
    // If no label carries the text, the box stays open with its first number and neither counts
    // down nor closes by itself.
    if (!label) return box;
    // The time left is held in a shared value, because the update function may be copied and all
    // copies have to count down the same number.
    auto left = std::make_shared<double>(seconds);
    // The box keeps this update function, so a strong pointer inside it would keep the box alive
    // for good. The raw label is used only while the box is held, as it belongs to the tree of the
    // box.
    std::weak_ptr<eng::Node> weakBox = box;
    box->scheduleUpdate([weakBox, label, left, format](float dt) {
        auto held = weakBox.lock();
        if (!held) return;
        *left -= dt;
        if (*left <= 0) {
            // Updates stop before the box closes, so the zero is handled once even if closing
            // takes longer than a frame.
            held->unscheduleUpdate();
            if (auto* b = dynamic_cast<MessageBox*>(held.get())) b->closeView();
            return;
        }
        setLabelText(*label, countText(format, *left));
    });
    return box;
}

double getDelayRequestTime(const eng::Json& channel) {
    // The number 8 and the text "8" give the same code, since requests can hold either. Any other
    // type becomes an empty text and gets the delay for other networks.
    const std::string code = channel.is_string()   ? channel.get<std::string>()
                             : channel.is_number() ? plainNumber(channel.get<double>())
                                                   : std::string();
    const auto& cfg = G::NetConfig();
    return code == kPangle || code == kTencentGdt ? cfg.DelayRequstCsjGdt : cfg.DelayRequstOther;
}

void closeAds(const eng::Json& /*ignored*/) {
    adMarks().nativeAdsTime.reset();
    const std::string platform = eng::platform::name();
    if (platform == "android") {
        eng::NativeBridge::get().callAndroid("closeAds", {}, [](const std::string&) {});
        // Android loads the next native advert on closing. On iOS the load was already requested
        // when the advert was played, so closing is all that is done.
        AdsManager::preLoadNextHalfScreenAds();
    } else if (platform == "ios") {
        AdsManager::closeIosNativeAds();
    }
}

void closeBannerAds() {
    // The mark is cleared and the next banner preloaded on every platform; only the closing itself
    // differs.
    adMarks().bannerAdsTime.reset();
    const std::string platform = eng::platform::name();
    if (platform == "android") {
        eng::NativeBridge::get().callAndroid("closeBannerAds", {});
    } else if (platform == "ios") {
        AdsManager::closeIosBannerAds();
    }
    AdsManager::preLoadBannerAds();
}

int getCSJChannel() {
    if (eng::platform::name() != "android") return 1;
    const Json answer = eng::NativeBridge::get().callAndroid("getCSJChannel", {});
    if (!answer.is_string()) return 1;
    const std::string text = answer.get<std::string>();
    std::size_t start = 0;
    // Steps past two bars to the start of the third piece; with fewer than two bars the answer is
    // 1.
    for (int i = 0; i < 2; ++i) {
        start = text.find('|', start);
        if (start == std::string::npos) return 1;
        ++start;
    }
    // The third piece ends at the next bar or at the end of the text. The answer is that number
    // plus one: a|b|4 gives 5. A piece that is no number, or one too large for an int, gives 1.
    const auto third = toNumber(text.substr(start, text.find('|', start) - start));
    return third && std::abs(*third) < 1e9 ? static_cast<int>(*third) + 1 : 1;
}

}  // namespace fw::tools
