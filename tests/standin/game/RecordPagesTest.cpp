// The pages of the withdrawal records: a window of "start_pos" and "count" over the
// player's withdrawals, cut at the end of the listing and at the most a page holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/world/Withdrawals.h"
#include "standin/world/World.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace world = standin::world;

class RecordPages : public fwtest::StandinWorld {
  protected:
    RecordPages() : me(login("pages")) {
        model->transact([&](world::Tx& tx) {
            for (std::int64_t fen = 1; fen <= kWithdrawals; ++fen) {
                world::withdrawals::add(tx, me.uid, world::WithdrawKind::Activity, 0, fen, 0);
            }
        });
        listing = model->transact([&](world::Tx& tx) {
            std::vector<std::int64_t> fens;
            for (const auto& w :
                 world::withdrawals::list(tx, me.uid, world::WithdrawKind::Activity)) {
                fens.push_back(w.fen);
            }
            return fens;
        });
    }

    // The amounts of a page's rows, read under the row's field `money`.
    std::vector<std::int64_t> page(const std::string& group, const std::string& name, Json request,
                                   const char* money) {
        const fw::NetReply r = this->request(me, group, name, request);
        EXPECT_FALSE(r.err || r.socket) << group << "." << name;
        std::vector<std::int64_t> fens;
        for (const Json& row : r.datas.value_or(Json::array())) {
            fens.push_back(row["info"][money].get<std::int64_t>());
        }
        return fens;
    }

    static constexpr std::int64_t kWithdrawals = 35;  // more than a page holds
    Player me;
    std::vector<std::int64_t> listing;
};

TEST_F(RecordPages, APageIsTheWindowOfTheListingItNames) {
    ASSERT_EQ(listing.size(), static_cast<std::size_t>(kWithdrawals));
    struct Case {
        std::int64_t start, count;
        std::size_t from, to;  // the rows of the listing expected
    };
    const Case cases[] = {
        {0, 5, 0, 5},    {10, 3, 10, 13}, {33, 10, 33, 35}, {35, 5, 35, 35},
        {50, 5, 35, 35}, {0, 0, 0, 0},    {0, 100, 0, 30},  {2, 100, 2, 32},
    };
    for (const Case& c : cases) {
        const Json request = {{"start_pos", c.start}, {"count", c.count}, {"type", 3}};
        const std::vector<std::int64_t> want(listing.begin() + static_cast<std::ptrdiff_t>(c.from),
                                             listing.begin() + static_cast<std::ptrdiff_t>(c.to));
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
        EXPECT_EQ(page("cash_activity", "record", request, "money"), want);
        EXPECT_EQ(page("person", "withdraw_record", request, "cash_cal"), want);
    }
}

}  // namespace
