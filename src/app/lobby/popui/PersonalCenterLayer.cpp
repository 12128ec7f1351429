/*
 * Fills the player's screen once in onCreate, then redraws just the cash and coin lines when their
 * refresh events arrive. Taps come in two ways, through handler names registered in the
 * constructor and through widgets bound in bindControls, and all but logging out must pass
 * acceptTap, which shares lastTap_ between them. The store-review flag decides which rows are
 * shown and whether closing raises an extra event. showExperience and arrangeRows move nodes
 * relative to where they stand, so each may run only once on a loaded layout.
 */
#include "app/lobby/popui/PersonalCenterLayer.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "G.h"
#include "app/lobby/popui/PersonalEvents.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/NativeCalls.h"
#include "app/tools/Utilities.h"
#include "app/widgets/ProgressBarEx.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<PersonalCenterLayer> registration(PersonalCenterLayer::kPath);

constexpr double kNameWidth = 7;

// Whole seconds, so the tap guard compares calendar seconds and not elapsed time: taps at 10.9 and
// 11.0 count as two different seconds, taps at 10.1 and 10.9 as the same one.
std::int64_t wholeSecondsNow() {
    return static_cast<std::int64_t>(std::floor(eng::clock().wall()));
}

bool storeReview() {
    return G::NetConfig().AppStoreReview;
}

// The contact row shows only while the customer-service setting's switch is on.
bool customerServiceOn() {
    const eng::Json& cfg = G::BaseDataMgr().readCustomerServiceConfig();
    // Anything but a numeric 1 hides the row: a missing setting, a missing switch, the text "1"
    // and a JSON true all count as off.
    if (!cfg.is_object()) return false;
    const auto it = cfg.find("switch");
    return it != cfg.end() && it->is_number() && it->get<double>() == 1;
}

void shiftY(eng::Node* node, float by) {
    if (node) node->setPositionY(node->getPositionY() + by);
}

}  // namespace

PersonalCenterLayer::PersonalCenterLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    // These three are reached by handler name; the remaining controls are bound to their widgets
    // in bindControls.
    handle("onBtnHead", [this](const HandlerCall&) { onBtnHead(); });
    handle("onBtnWithdraw", [this](const HandlerCall&) { onBtnWithdraw(); });
    handle("onBtnExitGame", [this](const HandlerCall&) { onBtnExitGame(); });
}

std::string PersonalCenterLayer::nameText(const std::string& name) {
    // The placeholder is chosen before the cut, so it passes through the same width limit as a
    // real name.
    return tools::subString(name.empty() ? kNoName : name, kNameWidth);
}

std::string PersonalCenterLayer::cashText(double units) {
    char buf[48];
    // The inner floor drops everything below a fen before the division to yuan, so "%0.2f" has
    // nothing left to round up: 12399 units give 123.99, then 123, then "1.23元".
    std::snprintf(buf, sizeof buf, "%0.2f元", std::floor(units / 100) / 100);
    return buf;
}

double PersonalCenterLayer::expPercent(double percent) {
    // NaN and the infinities become 0, so neither the bar nor the label receives them.
    if (!std::isfinite(percent)) return 0;
    const double hundredfold = percent * 100;
    // A value that already has at most two decimals is returned untouched; others are cut, not
    // rounded: 45.678 gives 4567.8, then 4567, then 45.67.
    return hundredfold == std::floor(hundredfold) ? percent : std::floor(hundredfold) / 100;
}

std::string PersonalCenterLayer::expText(double percent) {
    // The cap applies to the label alone; showExperience hands the bar the uncapped percent.
    return tools::plainNumber(std::min(expPercent(percent), 100.0)) + "%";
}

void PersonalCenterLayer::onCreate(const EventArgs& /*args*/) {
    // Starting the guard at the opening second keeps a quick second tap, meant for the screen
    // below, from pressing a control here.
    lastTap_ = wholeSecondsNow();
    showPlayer();
    showCash();
    showCoins();
    arrangeRows();
    bindControls();
    // Both balances can change while the screen is open, so each event reruns the same method that
    // drew the line first.
    connections.push_back(G::app().on(kRefreshCashRed, [this] { showCash(); }));
    connections.push_back(G::app().on(kRefreshGoldCoin, [this] { showCoins(); }));
}

// Records the second and plays the click sound only for an accepted tap, so a refused one is
// silent and does not prolong the wait. Call it once per tap, before the action: a second call in
// the same second returns false.
bool PersonalCenterLayer::acceptTap() {
    const std::int64_t now = wholeSecondsNow();
    if (now <= lastTap_) return false;
    lastTap_ = now;
    tools::playPressButtonSound();
    return true;
}

void PersonalCenterLayer::showPlayer() {
    BaseDataMgr& base = G::BaseDataMgr();
    personal::setText(personal::part(*this, "Text_name"), nameText(base.name));
    personal::setText(personal::part(*this, "Text_id"), std::to_string(base.uid()));
    personal::setText(personal::part(*this, "Text_level"), std::to_string(base.getLevel()));
    if (eng::Node* icon = personal::part(*this, "Node_head")) {
        tools::cacheClippingHeadIcon(icon->self(), base.headurl, kHeadMask);
    }
    // The copy button stays hidden although bindControls still gives it a handler.
    if (eng::Node* copy = personal::part(*this, "Button_copy")) copy->setVisible(false);
    showExperience(base.getLevel());
}

void PersonalCenterLayer::showExperience(int level) {
    eng::Node* track = personal::part(*this, "Image_exp");
    if (!track) return;
    const double percent = expPercent(G::BaseDataMgr().getExpProgress());
    // The layout's own bar is taken out first, otherwise it would remain beside the one built
    // below.
    if (eng::Node* designed = track->getChildByName("LoadingBar_exp")) {
        track->removeChild(designed);
    }
    if (auto bar = ProgressBarEx::create(kBarImage, 100, false)) {
        if (eng::SpritePtr sprite = bar->getSprite()) {
            const eng::Size size = track->getContentSize();
            // Half the track's size centres the bar, since a child's position is measured from its
            // parent's lower left corner.
            sprite->setPosition(size.width / 2, size.height / 2);
            track->addChild(sprite);
            bar->setPercent(percent);
        }
    }
    if (eng::Node* label = track->getChildByName("Text_exp")) {
        personal::setText(label, expText(percent));
        // The bar's sprite was added at the default order 0, so 1 keeps the text drawn above it.
        label->setLocalZOrder(1);
    }
    // Makes room for the third digit, from level 100 on. The shift adds to the current position,
    // so a second call would move the track again.
    if (level > 99) track->setPositionX(track->getPositionX() + kWideLevelShift);
}

void PersonalCenterLayer::showCash() {
    personal::setText(personal::part(*this, "Text_cash"), cashText(G::BaseDataMgr().getCashRed()));
}

void PersonalCenterLayer::showCoins() {
    personal::setText(personal::part(*this, "Text_coin"),
                      tools::plainNumber(G::BaseDataMgr().getGoldCoin()));
}

void PersonalCenterLayer::arrangeRows() {
    // In review mode three rows disappear and the other three move up by one row spacing, 104, to
    // close the gap. The contact switch is not consulted then, as that row is already hidden.
    if (storeReview()) {
        for (const char* hidden : {"Panel_money", "Panel_invite", "Panel_contact"}) {
            if (eng::Node* n = personal::part(*this, hidden)) n->setVisible(false);
        }
        for (const char* raised : {"Panel_set", "Panel_protocol", "Panel_privacy"}) {
            shiftY(personal::part(*this, raised), kRowSpacing);
        }
        return;
    }
    if (eng::Node* contact = personal::part(*this, "Panel_contact")) {
        contact->setVisible(customerServiceOn());
    }
}

void PersonalCenterLayer::bindControls() {
    // Bound without a sound because each handler calls acceptTap, which plays it; an audible
    // binding would click twice, and would click for refused taps too.
    const std::vector<std::pair<const char*, void (PersonalCenterLayer::*)()>> taps = {
        {"Button_close", &PersonalCenterLayer::onBtnClose},
        {"Button_copy", &PersonalCenterLayer::onBtnCopy},
        {"Panel_invite", &PersonalCenterLayer::onPanelInviteBuddy},
        {"Panel_set", &PersonalCenterLayer::onPanelSet},
        {"Panel_contact", &PersonalCenterLayer::onPanelContactUs},
        {"Panel_protocol", &PersonalCenterLayer::onProtocol},
        {"Panel_privacy", &PersonalCenterLayer::onPrivacy},
    };
    for (const auto& [name, handler] : taps) {
        // The handler is copied into a capture of its own because C++17 lambdas cannot capture a
        // structured binding by name.
        personal::onTapSilent(*this, name, [this, handler = handler] { (this->*handler)(); });
    }
}

void PersonalCenterLayer::open(const char* path, const EventArgs& args) {
    personal::openChild(*this, path, args);
}

void PersonalCenterLayer::onBtnClose() {
    if (!acceptTap()) return;
    // Raised before closeView, while this screen is still open.
    if (storeReview()) G::app().notify(kPaseStoreReviewGame);
    closeView();
}

void PersonalCenterLayer::onBtnHead() {
    if (acceptTap()) open(kHeadPath);
}

void PersonalCenterLayer::onBtnWithdraw() {
    if (acceptTap()) open(kDailyBonusPath);
}

void PersonalCenterLayer::onBtnCopy() {
    if (acceptTap()) tools::copyToBoard(std::to_string(G::BaseDataMgr().uid()));
}

void PersonalCenterLayer::onPanelInviteBuddy() {
    if (!acceptTap()) return;
    // openChild returns null when the poster cannot be made. Unlike the other screens, this one
    // also needs showView after it is added.
    if (ViewPtr poster = personal::openChild(*this, kInvitePath)) poster->showView();
}

void PersonalCenterLayer::onPanelSet() {
    if (acceptTap()) open(kSettingPath);
}

void PersonalCenterLayer::onPanelContactUs() {
    if (acceptTap())
        open(kDetailsPath, EventArgs::of(eng::Json{{"title", kContactTitle}, {"content", ""}}));
}

void PersonalCenterLayer::onProtocol() {
    if (acceptTap()) open(kAgreementPath);
}

void PersonalCenterLayer::onPrivacy() {
    if (acceptTap()) open(kPrivacyPath);
}

void PersonalCenterLayer::onBtnExitGame() {
    // Does not go through acceptTap: logOut plays the click sound itself, and logging out must
    // work even in the second of another tap.
    personal::logOut();
}

}  // namespace fw
