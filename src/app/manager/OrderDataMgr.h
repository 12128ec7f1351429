// The orders: the farm's chain of goals, level after level, each asking for up to three
// ingredients and paying a red-envelope award (10000 units to the yuan) when submitted to
// the game server. One order is in progress at a time, the one after the highest level
// finished. The list comes from the server resource "orders.json", the finished level from
// the player's record "order". (The module of this manager is named OrdersDataMgr.)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/manager/FarmServices.h"
#include "app/table/GreensTable.h"
#include "engine/base/Json.h"

namespace fw {

// States of an order.
namespace OrderState {
inline constexpr int finished = 0, current = 1, unreached = -1;
}

struct OrderRow {
    int level = 0;
    double award = 0;
    std::vector<FoodNeed> foods;
    int state = OrderState::unreached;

    // Entries that count: an id and a count above 0.
    bool counts(const FoodNeed& need) const { return need.id > 0 && need.num > 0; }
};

class OrderDataMgr {
  public:
    static constexpr const char* kName = "OrderDataMgr";
    static constexpr const char* kRecord = "order";
    static constexpr const char* kResource = "orders.json";

    OrderDataMgr();
    OrderDataMgr(const OrderDataMgr&) = delete;
    OrderDataMgr& operator=(const OrderDataMgr&) = delete;

    FarmLinks& links() { return links_; }

    // No orders, finished level 0, nothing in progress (every login).
    void reset();
    // Loads the list and the record; `done` runs once both have answered.
    void readData(std::function<void()> done = {});
    void saveData();
    // Takes the rows of the resource (objects with a numeric `level`) sorted by level.
    void setConfig(const eng::Json& rows);
    // Recomputes the states, the current order and the total value.
    void updateConfig();

    int getFinishLevel() const { return finishLevel_; }
    // Copies of the rows in level order; nothing without rows.
    std::optional<std::vector<OrderRow>> getOrderConfig() const;
    OrderRow* getCurOrder();
    std::optional<int> getCurLevel() const;
    // Position of the current order in the list, from 1.
    std::optional<int> getCurIndex() const;
    OrderRow* getNextOrder();
    double getTotalValue() const { return totalValue_; }
    // -1 without a current order; else its first short ingredient, or its first one.
    int getCurNeedFood() const;
    // Nothing without a current order; else whether the warehouse holds all of it.
    std::optional<bool> checkCanDraw() const;
    // Submits the current order to the game server when the warehouse holds it.
    void drawOrder();
    // A submission awaits its reply.
    bool isDrawing() const { return drawing_.has_value(); }

  private:
    void finished(const OrderRow& order, double award);
    void closeFinished(double award);

    std::vector<OrderRow> rows_;
    int finishLevel_ = 0;
    std::optional<std::size_t> current_;
    double totalValue_ = 0;
    // The level whose submission awaits its reply.
    std::optional<int> drawing_;
    // Counts the logins, so that a reply of an earlier one is dropped.
    std::uint64_t generation_ = 0;
    FarmLinks links_;
    FarmRecord record_;
};

}  // namespace fw
