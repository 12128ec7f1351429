/*
 * Derives everything about the order chain from one number, the highest finished level: reading
 * the record or finishing an order changes it, and updateConfig() then works out the states, the
 * current index and the award total again. A submission runs from checkCanDraw() through
 * drawOrder() to the server, and its reply leads into finished(), which saves the level, takes the
 * goods out and announces the result. The getters of the current order need rows from setConfig()
 * followed by updateConfig(), because current_ is a plain index into rows_.
 */
#include "app/manager/OrderDataMgr.h"

#include <algorithm>
#include <utility>

#include "G.h"
#include "Log.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

constexpr const char* kDrawFailed = "网络连接失败，请重试！";

const WareDataMgr* warehouse() {
    return farmGameReady() ? &G::MainGame().get<WareDataMgr>() : nullptr;
}

// Without a ready farm game the stock counts as 0, so an order with a counted ingredient cannot be
// submitted then.
std::int64_t stockOf(int id) {
    const WareDataMgr* ware = warehouse();
    return ware ? ware->getFoodCount(id) : 0;
}

// A row without a numeric level is dropped whole, while one without a food list is kept as an
// order that asks for nothing.
std::optional<OrderRow> orderOf(const Json& j) {
    if (!j.is_object() || !j.contains("level") || !j["level"].is_number()) return std::nullopt;
    OrderRow row;
    row.level = static_cast<int>(wholeNumber(j["level"]));
    row.award = eng::json::getNumber(j, "award");
    auto foods = j.find("foods");
    if (foods != j.end() && foods->is_array()) {
        for (const Json& f : *foods) {
            // Only non-objects are dropped here; entries whose id or count is not above 0 stay in
            // the row and are passed over through counts().
            if (!f.is_object()) continue;
            row.foods.push_back({static_cast<int>(wholeNumber(f.value("id", Json()))),
                                 static_cast<int>(wholeNumber(f.value("num", Json())))});
        }
    }
    return row;
}

}  // namespace

OrderDataMgr::OrderDataMgr() : links_(FarmLinks::defaults()), record_(kRecord, links_) {}

void OrderDataMgr::reset() {
    rows_.clear();
    finishLevel_ = 0;
    current_.reset();
    totalValue_ = 0;
    // Freed here because a reply from before the reset returns at the generation check and never
    // reaches the line that clears it.
    drawing_.reset();
    ++generation_;
    record_.forget();
}

void OrderDataMgr::setConfig(const Json& rows) {
    rows_.clear();
    if (rows.is_array()) {
        for (const Json& j : rows) {
            if (auto row = orderOf(j)) rows_.push_back(std::move(*row));
        }
    }
    // The stable sort keeps rows of equal level in the order the server sent them, which decides
    // the one updateConfig() makes current.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const OrderRow& a, const OrderRow& b) { return a.level < b.level; });
}

// With level 2 finished and rows 1 to 4, rows 1 and 2 become finished, 3 current and 4 unreached.
// If no row has level 3, there is no current order. The total adds up every row, finished or not.
void OrderDataMgr::updateConfig() {
    totalValue_ = 0;
    current_.reset();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        OrderRow& row = rows_[i];
        totalValue_ += row.award;
        if (row.level <= finishLevel_) {
            row.state = OrderState::finished;
        } else if (row.level == finishLevel_ + 1) {
            row.state = OrderState::current;
            if (!current_) current_ = i;
        } else {
            row.state = OrderState::unreached;
        }
    }
}

std::optional<std::vector<OrderRow>> OrderDataMgr::getOrderConfig() const {
    if (rows_.empty()) return std::nullopt;
    return rows_;
}

// The pointer leads into rows_, so it must not be kept across a setConfig() or reset().
OrderRow* OrderDataMgr::getCurOrder() {
    return current_ ? &rows_[*current_] : nullptr;
}

std::optional<int> OrderDataMgr::getCurLevel() const {
    if (!current_) return std::nullopt;
    return rows_[*current_].level;
}

std::optional<int> OrderDataMgr::getCurIndex() const {
    if (!current_) return std::nullopt;
    return static_cast<int>(*current_) + 1;
}

OrderRow* OrderDataMgr::getNextOrder() {
    if (!current_ || *current_ + 1 >= rows_.size()) return nullptr;
    return &rows_[*current_ + 1];
}

// For needs of 10 of id 5 and 4 of id 6, a stock of 12 and 1 gives 6, and a stock of 12 and 4
// gives 5. An order without a counted need gives -1 too.
int OrderDataMgr::getCurNeedFood() const {
    if (!current_) return -1;
    const OrderRow& order = rows_[*current_];
    std::optional<int> first;
    for (const FoodNeed& need : order.foods) {
        if (!order.counts(need)) continue;
        if (!first) first = need.id;
        if (stockOf(need.id) < need.num) return need.id;
    }
    return first.value_or(-1);
}

std::optional<bool> OrderDataMgr::checkCanDraw() const {
    if (!current_) return std::nullopt;
    const OrderRow& order = rows_[*current_];
    // all_of is true for an empty list, so an order that asks for nothing can be submitted.
    return std::all_of(order.foods.begin(), order.foods.end(), [&](const FoodNeed& need) {
        return !order.counts(need) || stockOf(need.id) >= need.num;
    });
}

void OrderDataMgr::drawOrder() {
    // Comparing with true stops both cases at once: no current order and too little stock.
    if (checkCanDraw() != true) return;
    // A copy, because rows_ may be replaced before the reply arrives and the closure still needs
    // the foods.
    const OrderRow order = rows_[*current_];
    // One submission per order: the board submits again whenever the stock changes, also
    // while a granted order takes its goods out and is not yet marked finished.
    if (drawing_ == order.level || order.level <= finishLevel_) return;
    drawing_ = order.level;
    const Json request = {{"level", order.level}, {"source", EC_Source::order}};
    links_.send("eTask_msg", "order_get_red", request,
                [this, order, generation = generation_](const NetReply& reply) {
                    if (generation != generation_) return;
                    // Cleared before the reply is judged, so that a failed submission can be tried
                    // again.
                    drawing_.reset();
                    if (!reply.data || !reply.data->is_object()) {
                        const auto code = reply.errCode();
                        if (links_.toast) links_.toast(code ? cmd::err(*code) : kDrawFailed);
                        return;
                    }
                    // The award shown is the one the server granted in its reply, not the one in
                    // the row.
                    finished(order, eng::json::getNumber(*reply.data, "award"));
                });
}

void OrderDataMgr::finished(const OrderRow& order, double award) {
    // The level must rise before the goods leave the warehouse: current_ still points at this
    // order until updateConfig(), and only the level check in drawOrder() then refuses a second
    // submission.
    finishLevel_ += 1;
    saveData();
    if (links_.setLongTask) links_.setLongTask(finishLevel_, EC_LongTaskType::Order);
    Json taken = Json::array();
    for (const FoodNeed& need : order.foods) {
        if (order.counts(need)) taken.push_back({{"id", need.id}, {"count", -need.num}});
    }
    if (farmGameReady()) G::MainGame().get<WareDataMgr>().batchAddFondCount(taken);
    updateConfig();

    const int level = finishLevel_;
    auto closed = [this, level, award] {
        bus::notify(kRefreshOrderLevel);
        bus::notify(kRefreshOrderList);
        FlyAwardItem item;
        item.uiType = awards::flyKindOf("eTask_msg.order_get_red");
        item.count = award;
        if (level == 1) {
            // The first order's award flies, then the withdrawal screen opens in its guide.
            std::function<void()> then = [] { bus::notify(kOpenRed); };
            bus::notify(kFlightAction, FlyAwardList{item}, then);
        } else if (links_.flyAwards) {
            links_.flyAwards(FlyAwardList{item});
        }
    };
    // The callback receives the closing step to run when it is done; without a callback that step
    // runs at once.
    if (links_.orderFinished) {
        links_.orderFinished(level, award, closed);
    } else {
        closed();
    }
}

void OrderDataMgr::readData(std::function<void()> done) {
    // No resource reaches the store-review build: no orders there.
    readResourceAndRecord(
        links_, record_, kResource,
        [this](const records::Download& d) { setConfig(d.stored() ? d.value : Json::array()); },
        [this](const records::Download& d) {
            finishLevel_ = 0;
            if (d.stored() && d.value.is_object()) {
                finishLevel_ = static_cast<int>(wholeNumber(d.value.value("finishLevel", Json())));
            }
        },
        [this, done = std::move(done)] {
            // The states need both the rows and the finished level, so they are worked out only
            // here, after both downloads were applied.
            updateConfig();
            if (done) done();
        });
}

void OrderDataMgr::saveData() {
    record_.save({{"finishLevel", finishLevel_}});
}

}  // namespace fw
