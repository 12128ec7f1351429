#include <gtest/gtest.h>

#include "app/manager/SystemNoticeStore.h"

namespace {

using eng::Json;
using fw::SystemNoticeStore;

Json notice(std::uint64_t id, double start, double end, const std::string& msg) {
    return {{"noticId", id}, {"tm_strart", start}, {"tm_end", end}, {"msg", msg}};
}

TEST(SystemNoticeStoreTest, ANoticePushedAgainUnderItsIdReplacesTheHeldOne) {
    SystemNoticeStore store;
    EXPECT_FALSE(store.popSystemMsg(100).has_value());
    store.addSystemMsg(Json::array({notice(7, 0, 500, "old")}));
    store.addSystemMsg(Json::array({notice(7, 0, 500, "new")}));
    store.addSystemMsg(Json::array());
    EXPECT_EQ(store.size(), 1u);
    auto got = store.popSystemMsg(100);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->content, "new");
    EXPECT_EQ(got->msgType, 999);
}

TEST(SystemNoticeStoreTest, ANoticeIsShownFromItsStartToItsEndInclusive) {
    SystemNoticeStore store;
    store.addSystemMsg(Json::array({notice(1, 100, 200, "window")}));
    EXPECT_FALSE(store.popSystemMsg(99.5).has_value());  // held, not yet shown
    EXPECT_EQ(store.size(), 1u);
    EXPECT_TRUE(store.popSystemMsg(100).has_value());
    EXPECT_TRUE(store.popSystemMsg(200).has_value());  // the end itself still shows
    EXPECT_FALSE(store.popSystemMsg(200.5).has_value());
    EXPECT_EQ(store.size(), 0u);  // dropped once its end has passed
}

TEST(SystemNoticeStoreTest, CurrentNoticesTakeTurnsInIdOrder) {
    SystemNoticeStore store;
    store.addSystemMsg(Json::array(
        {notice(30, 0, 1000, "c"), notice(10, 0, 1000, "a"), notice(20, 500, 1000, "later")}));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(store.popSystemMsg(100)->content);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c", "a", "c"}));
    shown.clear();
    for (int i = 0; i < 3; ++i) shown.push_back(store.popSystemMsg(600)->content);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "later", "c"}));
}

}  // namespace
