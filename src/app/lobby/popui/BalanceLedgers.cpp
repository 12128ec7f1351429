/*
 * Shows a balance's gains as a list that loads further pages while it is scrolled. onCreate asks
 * for page one; each answer raises the ledger's event, and onPage copies the source's rows and
 * reloads the table. When fill draws the last row it asks for the next page, which closes the
 * loop. wait_, sendendidx_ and posidx_ keep that to one request at a time. Subclasses supply the
 * request, the rows, the event and the texts: two go through the personal-centre manager, while
 * the red envelopes fetch and keep their own rows.
 */
#include "app/lobby/popui/BalanceLedgers.h"

#include <cmath>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/ListRows.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/Utilities.h"
#include "engine/base/Clock.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

const RegisterView<MyGoldLayer> gold(MyGoldLayer::kPath);
const RegisterView<MyWaterDropLayer> water(MyWaterDropLayer::kPath);
const RegisterView<MyRedEnvelopeLayer> red(MyRedEnvelopeLayer::kPath);

using eng::Json;

constexpr const char* kList = "Panel_content.Panel_redinfo.Panel_list";
constexpr const char* kHeader = "Panel_content.Panel_infoamount";
constexpr int kCoinPage = 10, kWaterPage = 10;

PersonalCenterDataMgr& centre() {
    return G::MainGame().get<PersonalCenterDataMgr>();
}

using rows::setText;

std::string plain(const Json& count) {
    return tools::plainNumber(static_cast<double>(money::whole(count)));
}

}  // namespace

// ---- the one design

BalanceLedger::BalanceLedger(std::string name, std::string path, int pageSize)
    : ViewBase(std::move(name), std::move(path)), pageSize_(pageSize) {
    handle("onBack", [this](const HandlerCall&) { onBack(); });
}

eng::Node* BalanceLedger::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

// Gives the height of the rows the newest page brought, as a negative offset, so the list stays
// near where the player was reading. With pages of 10 and a row height of 100, 23 rows give -300.
// 20 rows leave no remainder and count as a full page, -1000.
float BalanceLedger::keptOffset(std::size_t rows, int pageSize, float rowHeight) {
    const std::size_t page = static_cast<std::size_t>(pageSize);
    const std::size_t n = rows % page == 0 ? page : rows % page;
    return -static_cast<float>(n) * rowHeight;
}

void BalanceLedger::onCreate(const EventArgs&) {
    drawHeader();
    eng::Node* list = find(kList);
    template_ = rows::takeTemplate(list, "Panel_item1");
    table_ = rows::tableOver(
        list, template_, [this](eng::TableViewCell& c, std::size_t i) { fill(c, i); },
        [this] { return applyDataList_.size(); });
    // The listener holds the ledger weakly, so an event that comes after the view is gone does
    // nothing. It is connected before the first request, so even an immediate answer is heard.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(pageEvent(), [weak] {
        if (auto self = weak.lock()) static_cast<BalanceLedger&>(*self).onPage();
    }));
    requestPage(1, pageSize_);
}

void BalanceLedger::onPage() {
    const std::vector<Row>& rows = source();
    // An unchanged row count means that the page brought nothing. After an answered page wait_
    // stays true, and that is what stops fill from asking again. answered_ lets the very first
    // event through even with no rows, so that the no-record text can appear.
    if (answered_ && rows.size() == applyDataList_.size()) {
        // Nothing new: a failed page may be asked again; an answered one ends the paging.
        if (lastPageFailed()) {
            wait_ = false;
            sendendidx_.reset();
        }
        return;
    }
    answered_ = true;
    applyDataList_ = rows;
    eng::Node* list = find(kList);
    eng::Node* none = list ? list->getChildByName("Text_norecord") : nullptr;
    if (none) none->setVisible(applyDataList_.empty());
    if (applyDataList_.empty()) {
        // An empty first page that failed may be asked again by a new opening only.
        return;
    }
    // The 1-based position of the next row to ask for: after 10 rows it is 11.
    posidx_ = static_cast<int>(applyDataList_.size()) + 1;
    if (!table_) return;
    const float rowHeight = template_ ? template_->getContentSize().height : 0.f;
    eng::Vec2 kept = table_->minContainerOffset();
    // Only the x of the table's own offset is kept.
    kept.y = keptOffset(applyDataList_.size(), pageSize_, rowHeight);
    table_->reloadData();
    // wait_ is true here when a further page was asked for, and only then is the reading position
    // restored. It is cleared after the reload, so that redrawing the last row of a further page
    // does not ask again in the middle of it.
    if (wait_) table_->setContentOffset(kept);
    wait_ = false;
}

void BalanceLedger::fill(eng::TableViewCell& cell, std::size_t i) {
    if (i >= applyDataList_.size() || !template_) return;
    eng::Node* item = cashpopup::cellItem(cell, *template_);
    // posidx_ is the row count plus one, so with 10 rows the last index 9 gives 11. The page-size
    // test then lets lists of at least pageSize_ - 1 rows ask on; with pages of 10, 8 rows give 9
    // and ask for nothing.
    const bool last = static_cast<int>(i) + 2 == posidx_;
    if (last && posidx_ >= pageSize_ && !wait_ && sendendidx_ != i && mayAskFrom(posidx_)) {
        // Both marks are set before the request, so an answer that arrives within the call finds
        // them and can clear them.
        wait_ = true;
        sendendidx_ = i;
        requestPage(posidx_, pageSize_);
    }
    const Row& row = applyDataList_[i];
    setText(item, "Text_money", amountText(row.count));
    setText(item, "Text_title", row.source);
    setText(item, "Text_time", row.date);
}

void BalanceLedger::onBack() {
    const auto now = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
    // Times are cut to whole seconds, so a second tap within the same second is ignored: 12.2 and
    // 12.9 both count as 12.
    if (backTap_ && now <= *backTap_) return;
    backTap_ = now;
    tools::playPressButtonSound();
    // Without the template fill returns at once, so a table still redrawing during the close
    // neither draws rows nor asks for pages.
    template_.reset();
    closeView();
}

// ---- the ledgers of the personal centre

CentreLedger::CentreLedger(std::string name, std::string path, int pageSize, Feed feed)
    : BalanceLedger(std::move(name), std::move(path), pageSize), feed_(feed) {}

// The manager's method is called through the pointer in feed_, which is how coins and water drops
// share this class.
void CentreLedger::requestPage(int position, int count) {
    (centre().*feed_.send)(position, count);
}

const std::vector<BalanceLedger::Row>& CentreLedger::source() const {
    return (centre().*feed_.rows)();
}

// The manager keeps one flag, not one for each balance, so it must be read while handling the
// page's own event.
bool CentreLedger::lastPageFailed() const {
    return centre().pageFailed;
}

// ---- coins

MyGoldLayer::MyGoldLayer(std::string name, std::string path)
    : CentreLedger(std::move(name), std::move(path), kCoinPage,
                   {&PersonalCenterDataMgr::sendGold, &PersonalCenterDataMgr::getgoldData,
                    &kUpdateGoldData}) {
    RESOURCE_FILENAME = kLayout;
}

void MyGoldLayer::drawHeader() {
    eng::Node* header = find(kHeader);
    setText(header, "BitmapFontLabel_red",
            tools::plainNumber(std::floor(G::BaseDataMgr().getGoldCoin())));
    // The coins gained today are counted nowhere: the header goes without them.
    if (eng::Node* today = header ? header->getChildByName("Text_redtoday") : nullptr)
        today->setVisible(false);
}

std::string MyGoldLayer::amountText(const Json& count) const {
    return "+" + tools::formateScoreStr(static_cast<double>(money::whole(count)));
}

// ---- water drops

MyWaterDropLayer::MyWaterDropLayer(std::string name, std::string path)
    : CentreLedger(std::move(name), std::move(path), kWaterPage,
                   {&PersonalCenterDataMgr::sendWater, &PersonalCenterDataMgr::getwaterData,
                    &kUpdateWaterData}) {
    RESOURCE_FILENAME = kLayout;
}

void MyWaterDropLayer::drawHeader() {
    // The client keeps no water balance: the ledger goes without its header.
    if (eng::Node* header = find(kHeader)) header->setVisible(false);
}

std::string MyWaterDropLayer::amountText(const Json& count) const {
    return "+" + tools::formateWeightStr(static_cast<double>(money::whole(count)));
}

// ---- red envelopes

MyRedEnvelopeLayer::MyRedEnvelopeLayer(std::string name, std::string path)
    : BalanceLedger(std::move(name), std::move(path), kPage) {
    RESOURCE_FILENAME = kLayout;
}

const fw::Event<>& MyRedEnvelopeLayer::pageEvent() const {
    return kUpdateRedPackData;
}

std::string MyRedEnvelopeLayer::amountText(const Json& count) const {
    return "+" + plain(count);
}

// The ledger counts rows from 1 and the web request from 0, so position 13 is sent as 12. Full
// pages start at 1, 13 and so on up to 97; the next would be 109, which mayAskFrom refuses.
void MyRedEnvelopeLayer::requestPage(int position, int count) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    withdraw::get(withdraw::redScoreUrl(position - 1, count),
                  [weak, position](const withdraw::Reply& reply) {
                      if (auto self = weak.lock())
                          static_cast<MyRedEnvelopeLayer&>(*self).onReply(position, reply);
                  });
}

void MyRedEnvelopeLayer::onReply(int position, const withdraw::Reply& reply) {
    failed_ = !withdraw::succeeded(reply);
    if (failed_) {
        if (const std::string msg = withdraw::message(reply); !msg.empty())
            G::app().showFadeOnTop(msg);
        // A failure raises the event too, with failed_ already set, so that onPage can clear wait_
        // and let the last row ask again.
        bus::notify(kUpdateRedPackData);
        return;
    }
    // The first page starts the list anew; later pages are appended.
    if (position == 1) redPackData_.clear();
    const Json data = withdraw::dataOf(reply);
    const Json list = data.is_object() ? data.value("RedScoreList", Json::array()) : Json();
    if (list.is_array()) {
        // The row count this page may bring the list to: position 13 with 12 entries gives 24. If
        // the same page is answered twice, the list already holds 24 rows and nothing is added
        // again.
        const std::size_t end = static_cast<std::size_t>(position - 1) + list.size();
        for (const Json& e : list) {
            if (redPackData_.size() >= end || !e.is_object()) break;
            std::string source = PersonalCenterDataMgr::getAwardSource(e.value("source", Json(0)));
            if (money::field(e, "get_add") != 0) source += "(额外奖励)";
            redPackData_.push_back(
                {eng::json::getString(e, "tm"), e.value("num", Json(0)), source});
        }
    }
    // Raised even when the reply held no list. The unchanged count then tells onPage that the
    // paging has ended.
    bus::notify(kUpdateRedPackData);
}

}  // namespace fw
