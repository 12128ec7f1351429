// The fruit market's data as the base record's manager holds it: the day's record of four
// collection tasks, the player's collection-task level and the stock of each fruit
// (kilograms). The record comes from the server (`bazaar.info`); submits and claims change
// it through the screens, and the day's settlement below level 9 through `exp_bazaar.settle`.
//
// A task row: {fruit_id, all_count, submit_count, finish_count}; complete when the submitted
// kilograms reach the asked ones, settled (or, at level 9, claimed) once finish_count > 0.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class FruitMarket {
  public:
    static constexpr int kFirstLevel = 2;
    static constexpr int kTopLevel = 9;

    virtual ~FruitMarket() = default;

    // The record: the day's rows, or a pair of the day's and the next day's; null until
    // the first reply.
    eng::Json FruitMarkInfo;
    // The collection-task level.
    int exp_bazaar = kFirstLevel;

    // The day's rows of a record: one of more than two elements is the list itself, one
    // of one or two lists a pair whose first is the day's list, and a list of one or two
    // rows the list itself.
    static eng::Json dayRows(const eng::Json& record);
    static bool complete(const eng::Json& row);
    static bool settled(const eng::Json& row);

    // Asks the server for the record; its reply sets the record, the level and the stock,
    // then "reqFruitMarkInfo".
    void getFruitMarkInfo();
    // The day's row of a fruit, or null.
    eng::Json getInfoByFruitId(int fruitId) const;
    void setSaleFruitCount(int fruitId, std::int64_t nowCount);
    void ChangeFruitMarkState(int fruitId, int state);
    // Whether something of the day is still to do: a task to submit to, or at level 9 a
    // complete one to claim. False below level 9 means every task is complete.
    bool backIsFruitMarkpoint() const;
    // Settles the completed day below level 9, then `done`; a refusal calls nothing.
    void sendFruitParkDown(std::function<void()> done);
    // Hands `kilograms` of a fruit over to its task: bazaar.buy at level 9, exp_bazaar.buy
    // below it; the reply goes to `done` as it came.
    void sendSubmit(int fruitId, std::int64_t kilograms, links::ReplyFn done);
    // Claims a complete task's reward at level 9 (bazaar.receive).
    void sendClaim(int fruitId, links::ReplyFn done);
    // Reloads the market's data after a refused submit.
    void refreshGameData() { getFruitMarkInfo(); }

    // The stock of a fruit, kilograms.
    std::int64_t getGoodsNum(int fruitId) const;
    void setGoodsNum(int fruitId, std::int64_t kilograms);

  protected:
    void resetFruitMarket();
    virtual int sendMarketCommand(std::string_view group, std::string_view cmd,
                                  const eng::Json& request, links::ReplyFn done) = 0;

  private:
    eng::Json* rowOf(int fruitId);

    std::map<int, std::int64_t> stock_;
    links::Lifetime life_;
};

}  // namespace fw
