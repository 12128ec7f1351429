/*
 * Guards the tables of named constants and the tips attached to reward sources. Names are looked
 * up in a member list, and a name that is not there gives an empty result instead of a default
 * number. The configuration entries are shared objects, grouped as Free and Adv, from which the
 * tips for each source are compared.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/public/Enumerations.h"

namespace {

using namespace fw;

TEST(Enumerations, UndefinedKeysAndItemTypesAreAbsent) {
    EXPECT_EQ(findNamed(EC_wPoskey::members, "piggyBank"), 4);
    for (const char* k : {"Sjlj", "cashRed", "makeMoney", "rank", "headIcon"}) {
        EXPECT_EQ(findNamed(EC_wPoskey::members, k), std::nullopt) << k;
    }
    EXPECT_EQ(findNamed(EC_DataType::members, "ChouJiang"), std::nullopt);
    EXPECT_EQ(findNamed(EC_DataType::members, "CashRed"), 24);
    EXPECT_EQ(EC_ItemTypeName(1), "植物种子");
    EXPECT_EQ(EC_ItemTypeName(19), "红包");
    EXPECT_EQ(EC_ItemTypeName(0), std::nullopt);
    // Item types run from 1 to 19, so 0 and 20 lie just outside.
    EXPECT_EQ(EC_ItemTypeName(20), std::nullopt);
    // The sizes are fixed on purpose of comparison: adding or removing a member has to be matched
    // here.
    EXPECT_EQ(EC_DataType::members.size(), 28u);
    EXPECT_EQ(EC_UiType::members.size(), 15u);
}

TEST(Enumerations, RedDotKindsAreDistinct) {
    std::set<int> values;
    for (const auto& m : EC_redType::members) values.insert(m.value);
    // A set drops repeated values, so equal sizes mean that no two kinds share a number.
    EXPECT_EQ(values.size(), EC_redType::members.size());
}

TEST(Enumerations, SourceTipsHoldOneTipPerSource) {
    defineEnumerations();
    std::set<int> sources;
    for (const auto* g : {&EC_ExtensionCfg().Free, &EC_ExtensionCfg().Adv}) {
        for (const auto& [name, e] : g->entries) sources.insert(e->source);
    }
    // Several entries may name the same source; the set counts it once, as the tips do.
    EXPECT_EQ(EC_SourceTips().size(), sources.size());
    auto task = EC_ExtensionCfg().Adv.find("Task");
    ASSERT_TRUE(task);
    EXPECT_EQ(EC_SourceTips().at(task->source), task->tip);
    for (const char* name : {"Treasure_Full", "Treasure_Small", "NewUserRed", "Balloon"}) {
        EXPECT_TRUE(EC_ExtensionCfg().Free.find(name)) << name;
    }
    EXPECT_EQ(EC_ExtensionCfg().Adv.find("Missing"), nullptr);

    // Entries are shared: a field added later is seen by every holder.
    auto held = EC_ExtensionCfg().Free.find("Balloon");
    EC_ExtensionCfg().Free.find("Balloon")->randArea = {1, 5};
    EXPECT_EQ(held->randArea, (eng::Json{1, 5}));
}

}  // namespace
