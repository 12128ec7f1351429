// The bag's counts as the server lists them at login: water, which mail names 10, is counted
// under the prop id of water; a new list replaces the old counts.
#include <gtest/gtest.h>

#include "app/manager/PropDataMgr.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;

TEST(PropBag, TheServersListBecomesTheCounts) {
    fw::PropDataMgr props;
    props.change(fw::EC_PropCid::InsecticideCid, 9, fw::EC_updateType::add);
    props.setBag(Json::array({{{"item_id", 10}, {"count", 250}},
                              {{"item_id", fw::EC_PropCid::HerbicideCid}, {"count", 3}},
                              {{"item_id", 300}, {"count", 0}},
                              "not a record"}));
    EXPECT_EQ(props.count(fw::PropDataMgr::kWater), 250);
    EXPECT_EQ(props.count(10), 0);
    EXPECT_EQ(props.count(fw::EC_PropCid::HerbicideCid), 3);
    EXPECT_EQ(props.count(fw::EC_PropCid::InsecticideCid), 0) << "what the server lists, only";
    props.setBag(Json::array());
    EXPECT_EQ(props.count(fw::EC_PropCid::HerbicideCid), 0);
}

}  // namespace
