// The command catalogue and the texts of server errors and connection codes.
#include <gtest/gtest.h>

#include "app/network/RecordCodec.h"
#include "app/network/climsg.h"
#include "app/network/cmd.h"

namespace fw {
namespace {

TEST(Catalogue, EntriesAreFoundByNameAndById) {
    const CmdEntry* login = cmd::get("auth", "login");
    ASSERT_NE(login, nullptr);
    // The group's number is in the upper 16 bits and the command's in the lower 16, so this is
    // command 2 of group 1. `msgId` takes the command first: `msgId(2, 1)`.
    EXPECT_EQ(login->msg, 0x00010002u);
    EXPECT_EQ(cmd::byId(cmd::msgId(2, 1)), login);
    EXPECT_EQ(login->client, climsg::find("auth_login_req"));
    EXPECT_EQ(cmd::get("welfare", "rcvfree_red")->msg, 0x00680004u);
    EXPECT_EQ(cmd::get("sysmsg", "err")->msg, 0x00010001u);
    // A command without records of its own has none.
    EXPECT_EQ(cmd::get("bonus", "active")->client, nullptr);
    EXPECT_EQ(cmd::get("bonus", "active")->server, nullptr);
    // Groups the catalogue does not hold, and commands it leaves out.
    EXPECT_EQ(cmd::get("super", "set_value"), nullptr);
    EXPECT_EQ(cmd::get("auth", "logout"), nullptr);
    EXPECT_EQ(cmd::byId(cmd::msgId(6, 1)), nullptr);
}

TEST(Catalogue, HoldsTheServersCommandsAndOurOwnGroups) {
    // The lower 16 bits tell the two kinds apart: command numbers below 20 are the server's, the
    // rest our own. `rcvfree_red`, 0x00680004, has number 4 and counts as the server's.
    std::size_t server = 0, ours = 0;
    for (const auto& [group, commands] : cmd::groups()) {
        for (const auto& [name, e] : commands) {
            ((e.msg & 0xffff) < 20 ? server : ours) += 1;
            // Comparing addresses also proves the ids unique: of two commands with one id, at
            // least one would be found as the other's entry.
            EXPECT_EQ(cmd::byId(e.msg), &e) << group << "." << name;
        }
    }
    EXPECT_EQ(server, 53u);
    EXPECT_EQ(ours, 79u);  // all but `super`
}

TEST(Catalogue, ACommandNamedAlikeInTwoGroupsSharesTheCommonRecord) {
    const CmdEntry* a = cmd::get("bazaar", "buy");
    const CmdEntry* b = cmd::get("exp_bazaar", "buy");
    ASSERT_TRUE(a && b);
    // Both groups use the plain `buy_req`, whereas `auth` has a record with its group in the name,
    // `auth_login_req`. The commands still differ in their ids.
    EXPECT_EQ(a->client, climsg::find("buy_req"));
    EXPECT_EQ(b->client, climsg::find("buy_req"));
    EXPECT_NE(a->msg, b->msg);
}

TEST(Catalogue, OnlyTopLevelCountFieldsMakeARepliesVariableLength) {
    // Both schemas hold a text counted by `c`. In the first it sits inside a nested record, and
    // that must not mark the outer one as variable.
    auto nested =
        makeSchema("n", {U8("k"), Rec("inner", makeSchema("i", {U8("c"), Str8("s").len("c")}))});
    auto top = makeSchema("t", {U8("c"), Str8("s").len("c")});
    EXPECT_FALSE(codec::isVariableLength(*nested));
    EXPECT_TRUE(codec::isVariableLength(*top));
    EXPECT_TRUE(cmd::get("auth", "resources")->elongate);
    EXPECT_FALSE(cmd::get("auth", "login")->elongate);
}

TEST(Catalogue, ServerErrorTexts) {
    // Codes without a text are shown in lowercase hex without leading zeros, so 0 becomes 0x0.
    // 0xaf and 0xb0 show that a known code's neighbour may be unknown.
    struct Case {
        std::int64_t code;
        const char* text;
    } cases[] = {
        {0x01, "此账号在其它设备上登录，请注意账号安全"},
        {0x05, "当前设备登录异常"},
        {0x13, "视频数据异常0x13"},
        {0x4A, "请先完成前面的任务"},
        {0x4a, "请先完成前面的任务"},
        {0xaf, "等级不足"},
        {9000, "服务器繁忙，请稍后再试！"},
        {0xa7, "未知错误（0xa7）"},
        {0x00, "未知错误（0x0）"},
        {0xb0, "未知错误（0xb0）"},
        {0x1234, "未知错误（0x1234）"},
    };
    for (const Case& c : cases) EXPECT_EQ(cmd::err(c.code), c.text) << c.code;
}

TEST(Catalogue, ConnectionTexts) {
    EXPECT_EQ(cmd::socket(10060), "服务器连接超时");
    EXPECT_EQ(cmd::socket(10061), "服务器正在维护中");
    EXPECT_EQ(cmd::socket(11001), "找不到服务器主机");
    // An unknown connection code is shown in decimal, unlike the server errors above.
    EXPECT_EQ(cmd::socket(10000), "网络错误（10000）");
}

}  // namespace
}  // namespace fw
