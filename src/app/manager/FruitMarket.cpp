/*
 * Holds the market's rows for the day, the player's stock and the market level, and sends the
 * market's commands. getFruitMarkInfo fills all three from the server. Afterwards the setters
 * change single rows in place, and backIsFruitMarkpoint derives the red mark from the rows and the
 * level. Submits and claims leave this state alone: the caller's callback has to bring their
 * results in.
 */
#include "app/manager/FruitMarket.h"

#include "app/manager/FruitEvents.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

std::int64_t whole(const Json& row, const char* key) {
    return eng::json::getInt(row, key);
}

// The day's list in a record (Json or const Json): a pair's first element; a short list of
// rows is the list itself.
template <class J>
J* dayList(J& record) {
    if (!record.is_array()) return nullptr;
    // The type of the first element tells the shapes apart: [[a, b], [c]] yields [a, b], while [a,
    // b] with objects for rows is returned as it is.
    if (record.size() <= 2 && !record.empty() && record[0].is_array()) return &record[0];
    return &record;
}

}  // namespace

// Gives a copy, so changes to it do not reach the record; rowOf is the way to a row that can be
// written.
Json FruitMarket::dayRows(const Json& record) {
    const Json* list = dayList(record);
    return list ? *list : Json::array();
}

bool FruitMarket::complete(const Json& row) {
    return whole(row, "submit_count") >= whole(row, "all_count");
}

bool FruitMarket::settled(const Json& row) {
    return whole(row, "finish_count") > 0;
}

void FruitMarket::getFruitMarkInfo() {
    sendMarketCommand("bazaar", "info", Json::object(), life_.bind([this](const NetReply& reply) {
        if (!links::hasData(reply)) return;
        const Json& data = *reply.data;
        // A reply without a level means the first level here, whereas sendFruitParkDown keeps the
        // current one.
        exp_bazaar = static_cast<int>(eng::json::getInt(data, "exp_bazaar", kFirstLevel));
        Json rows = Json::array();
        for (const Json& row : data.value("list", Json::array())) {
            const int fruit = static_cast<int>(whole(row, "fruit_id"));
            // The stock goes into its own map and not into the row. A row without a fruit id keeps
            // its place in the list but gets no stock.
            if (fruit > 0) stock_[fruit] = whole(row, "prop_count");
            rows.push_back({{"fruit_id", fruit},
                            {"all_count", whole(row, "all_count")},
                            {"submit_count", whole(row, "submit_count")},
                            {"finish_count", whole(row, "finish_count")}});
        }
        FruitMarkInfo = std::move(rows);
        bus::notify(kReqFruitMarkInfo);
    }));
}

Json* FruitMarket::rowOf(int fruitId) {
    Json* list = dayList(FruitMarkInfo);
    if (!list) return nullptr;
    for (Json& row : *list) {
        if (whole(row, "fruit_id") == fruitId) return &row;
    }
    return nullptr;
}

Json FruitMarket::getInfoByFruitId(int fruitId) const {
    for (const Json& row : dayRows(FruitMarkInfo)) {
        if (whole(row, "fruit_id") == fruitId) return row;
    }
    return nullptr;
}

void FruitMarket::setSaleFruitCount(int fruitId, std::int64_t nowCount) {
    if (Json* row = rowOf(fruitId)) (*row)["submit_count"] = nowCount;
}

// Any state above 0 makes the row count as settled.
void FruitMarket::ChangeFruitMarkState(int fruitId, int state) {
    if (Json* row = rowOf(fruitId)) (*row)["finish_count"] = state;
}

// Rows without a fruit and settled rows never raise the mark. A row with 5 of 5 submitted and
// finish_count 0 raises it only from the top level on; with 4 of 5 it does so at any level.
bool FruitMarket::backIsFruitMarkpoint() const {
    for (const Json& row : dayRows(FruitMarkInfo)) {
        if (whole(row, "fruit_id") <= 0 || settled(row)) continue;
        if (!complete(row) || exp_bazaar >= kTopLevel) return true;
    }
    return false;
}

void FruitMarket::sendFruitParkDown(std::function<void()> done) {
    sendMarketCommand(
        "exp_bazaar", "settle", Json::object(),
        life_.bind([this, done = std::move(done)](const NetReply& reply) {
            if (!links::hasData(reply)) {
                links::serverError(reply, links::showServerError);
                return;
            }
            exp_bazaar = static_cast<int>(eng::json::getInt(*reply.data, "exp_bazaar", exp_bazaar));
            // The loop runs over the copy that dayRows returns, so changing the record's rows
            // inside it does not disturb the iteration.
            for (const Json& row : dayRows(FruitMarkInfo)) {
                ChangeFruitMarkState(static_cast<int>(whole(row, "fruit_id")), 1);
            }
            if (done) done();
        }));
}

// The level chooses the command group: "exp_bazaar" below the top level, "bazaar" from there on.
// `done` gets the raw reply, failures included.
void FruitMarket::sendSubmit(int fruitId, std::int64_t kilograms, links::ReplyFn done) {
    const bool top = exp_bazaar >= kTopLevel;
    sendMarketCommand(top ? "bazaar" : "exp_bazaar", "buy",
                      Json{{"fruit_id", fruitId}, {"count", kilograms}}, std::move(done));
}

void FruitMarket::sendClaim(int fruitId, links::ReplyFn done) {
    sendMarketCommand("bazaar", "receive", Json{{"fruit_id", fruitId}}, std::move(done));
}

std::int64_t FruitMarket::getGoodsNum(int fruitId) const {
    const auto it = stock_.find(fruitId);
    return it == stock_.end() ? 0 : it->second;
}

void FruitMarket::setGoodsNum(int fruitId, std::int64_t kilograms) {
    stock_[fruitId] = kilograms;
}

// With the record null, row lookups find nothing, the row setters do nothing and the red mark
// stays off until the next info reply.
void FruitMarket::resetFruitMarket() {
    FruitMarkInfo = nullptr;
    exp_bazaar = kFirstLevel;
    stock_.clear();
}

}  // namespace fw
