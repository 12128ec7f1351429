/*
 * Joins a hand-written table of groups and commands with the climsg schemas into one catalogue,
 * reachable by group and name or by message id, and turns numeric codes into display text.
 * definitions() feeds build(), and catalogue() keeps the result in a function-local static, so the
 * first lookup pays for the build and later ones only read. The lookups hand out pointers into
 * that static, which callers must not free and which stay valid until static destruction at exit.
 * The two text tables stand apart from the catalogue and are likewise created on first use.
 */
#include "app/network/cmd.h"

#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/network/RecordCodec.h"
#include "app/network/climsg.h"

namespace fw::cmd {

namespace {

// The message id keeps `main` in its low 16 bits and the sub number in the high 16, so each must
// stay below 65536: a larger `main` would spill into the sub number, and a larger sub number would
// lose its top bits.
struct GroupDef {
    const char* name;
    std::uint32_t main;
    // Pairs of command name and sub number. Gaps are fine (sysmsg has no 12), but within one group
    // neither a name nor a number may repeat, or build() throws.
    std::vector<std::pair<const char*, std::uint32_t>> commands;
};

// The server's groups, then (main numbers 20 and up) the groups of our own numbering
// that callers use beyond them. `super` is left out on purpose.
const std::vector<GroupDef>& definitions() {
    // A row here is enough to make a command findable, but its schemas are joined by spelling: a
    // name that climsg does not know leaves a null schema and raises no error. The sysmsg numbers
    // are repeated as constants in cmd::sys, so change both together. Two groups with the same
    // main number are rejected only if one of their sub numbers also coincides.
    static const std::vector<GroupDef> defs = {
        {"sysmsg",
         1,
         {{"err", 1},
          {"redirect_reply", 2},
          {"remote_login", 3},
          {"system_notic", 4},
          {"system_defend", 5},
          {"system_iteration", 6},
          {"frozen", 7},
          {"kick", 8},
          {"login_debar", 9},
          {"ac_hint", 10},
          {"frozenEx", 11},
          {"need_check", 13},
          {"under_age", 14}}},
        {"auth", 2, {{"login", 1}, {"update", 2}, {"config", 3}, {"resources", 4}}},
        {"video", 3, {{"finish", 1}}},
        {"welfare", 4, {{"free_red", 1}, {"adv_red", 2}, {"rcvfree_red", 104}}},
        {"data", 5, {{"upload", 1}, {"download", 2}, {"pass", 3}}},
        {"eTask_msg",
         7,
         {{"clock_cfg", 1},
          {"clock_finish", 2},
          {"clock_get", 3},
          {"task_get_red", 4},
          {"order_get_red", 5},
          {"harvest_get_red", 6},
          {"canzhuo_get_red", 7},
          {"caitan_get_red", 8}}},
        {"manor",
         8,
         {{"get_contribute", 1}, {"exchange_redbag", 2}, {"query_superior", 3}, {"tec_info", 4}}},
        {"piggybank", 9, {{"saving_pot", 1}, {"getsaving_pot", 2}}},
        {"levelup", 10, {{"query", 1}, {"receive", 2}}},
        {"bonus", 11, {{"active", 1}}},
        {"laba", 12, {{"info", 1}, {"log", 2}}},
        {"lucky_draw", 15, {{"info", 1}, {"draw", 2}}},
        {"new_task", 16, {{"info", 1}, {"bind_phone", 2}, {"rate", 3}, {"award", 4}}},
        {"ultimate", 17, {{"get_info", 1}, {"add_rate", 2}, {"query_rate", 3}, {"getFinal", 4}}},
        {"sign",
         20,
         {{"fresh_recv", 1},
          {"coin_award", 2},
          {"info", 3},
          {"register", 4},
          {"day_sign", 5},
          {"limit_info", 6},
          {"limit_signup", 7},
          {"limit_receive", 8}}},
        {"work",
         21,
         {{"watch_video", 1},
          {"watch_webpage", 2},
          {"info", 3},
          {"exchange", 4},
          {"crystal_record", 11},
          {"exchange_record", 12}}},
        {"progress_redbag", 22, {{"get_final", 1}}},
        {"bazaar", 23, {{"receive", 1}, {"buy", 2}, {"info", 3}}},
        {"exp_bazaar", 24, {{"buy", 1}, {"settle", 2}}},
        {"person",
         25,
         {{"recv_mail", 1},
          {"del_mail", 2},
          {"send_mail", 3},
          {"withdraw_record", 4},
          {"red_pack_record", 5},
          {"gold_record", 6},
          {"water_record", 7},
          {"person_withdraw_record_new", 8},
          {"withdraw", 9},
          {"person_withdraw_info_new_info", 10},
          {"get_headid", 11},
          {"set_headid", 12},
          {"bag", 13}}},
        {"task",
         26,
         {{"sdt_getinfo", 1},
          {"sdt_getrateaward", 2},
          {"sdt_getredpacket", 3},
          {"nut_getinfo", 4},
          {"nut_getredpacket", 5},
          {"sct_getinfo", 6},
          {"sct_getredpacket", 7},
          {"luck_info", 8},
          {"luck_spin", 9}}},
        {"minigame",
         27,
         {{"smash_eggs", 1},
          {"scratch_card", 2},
          {"mouse_game_award", 3},
          {"egg_info", 4},
          {"mouse_game_info", 5},
          {"scratch_info", 6}}},
        {"friends",
         28,
         {{"action_leave_message", 1},
          {"friend_list", 2},
          {"friend_count", 3},
          {"apply_list", 4},
          {"apply_operation", 5},
          {"recommend_list", 6},
          {"apply_friend", 7},
          {"search", 8},
          {"delete_friend", 9},
          {"dynamic_list", 10},
          {"message_list", 11},
          {"dynamic_details", 12},
          {"recommend_stranger", 13},
          {"orchard_info", 20},
          {"steal_fruit", 21},
          {"steal_all", 22},
          {"thumbsup", 23},
          {"change_orchard", 24}}},
        {"primary", 29, {{"get_son_count", 1}}},
        {"roll_caption", 30, {{"do_work", 1}}},
        {"fruit_book", 31, {{"info", 1}, {"red_bag", 2}, {"withdraw", 3}, {"video", 4}}},
        {"cash_activity", 41, {{"count", 1}, {"lottery", 2}, {"withdraw", 3}, {"record", 4}}},
        {"limit_fruit", 47, {{"info", 1}, {"redbag", 2}, {"record", 3}}},
    };
    return defs;
}

// The group's own record must be tried first, because names such as info and withdraw occur in
// several groups and the shared record would otherwise hide the specific one. For sysmsg, err and
// "_resp" it tries sysmsg_err_resp, then err_resp; nullptr means neither exists.
const Schema* schemaFor(const std::string& group, const std::string& command, const char* suffix) {
    if (const Schema* s = climsg::find(group + "_" + command + suffix)) return s;
    return climsg::find(command + suffix);
}

// `byId` points at the entries stored inside `groups`. That works because std::map never relocates
// its nodes on insertion and a move hands them over intact; a copy of a Catalogue, however, would
// have ids pointing into the source's entries.
struct Catalogue {
    std::map<std::string, std::map<std::string, CmdEntry, std::less<>>, std::less<>> groups;
    std::unordered_map<std::uint32_t, const CmdEntry*> byId;
};

// Fills both indexes in one pass, so an entry is in `byId` exactly when it is in `groups`.
Catalogue build() {
    Catalogue c;
    for (const GroupDef& g : definitions()) {
        auto& commands = c.groups[g.name];
        for (const auto& [name, sub] : g.commands) {
            CmdEntry e;
            e.group = g.name;
            e.name = name;
            // For auth/login this is 2 + (1 << 16) = 65538, or 0x10002; for sysmsg/need_check it
            // is 1 + (13 << 16) = 851969, or 0xD0001.
            e.msg = msgId(g.main, sub);
            e.client = schemaFor(e.group, e.name, "_req");
            e.server = schemaFor(e.group, e.name, "_resp");
            // The null test must come first, since a command without a reply schema has nothing to
            // dereference; such a command counts as not variable-length.
            e.elongate = e.server && codec::isVariableLength(*e.server);
            // The key is copied from e.name before the entry is moved, because a pair initialises
            // its first member before its second. After this line read the entry through `it`, as
            // `e` may be hollow.
            auto [it, fresh] = commands.emplace(e.name, std::move(e));
            // A repeated name stops at the first test and a repeated id at the second. The id
            // index takes the address of the stored entry, not of the local `e`, which dies with
            // this iteration.
            if (!fresh || !c.byId.emplace(it->second.msg, &it->second).second) {
                throw std::logic_error(std::string("cmd: command defined twice: ") + name);
            }
        }
    }
    return c;
}

// Initialisation runs once even if several threads arrive together. If build() throws, the static
// stays uninitialised and the next call builds, and throws, again.
const Catalogue& catalogue() {
    static const Catalogue c = build();
    return c;
}

// Keys are hexadecimal except the last, 9000, which is decimal. The texts must be non-null,
// because err() scans them with blank(). Unlike in build(), a code listed twice is dropped
// silently.
const std::unordered_map<std::int64_t, const char*>& errorTexts() {
    static const std::unordered_map<std::int64_t, const char*> t = {
        {0x00, ""},
        {0x01, "此账号在其它设备上登录，请注意账号安全"},
        {0x02, "当前设备登录异常"},
        {0x03, "当前设备登录异常"},
        {0x04, "当前设备登录异常"},
        {0x05, "当前设备登录异常"},
        {0x06, "当前设备登录异常"},
        {0x07, "当前设备异常，账号被冻结"},
        {0x08, "服务器繁忙，请稍后再试"},
        {0x09, "服务器数据异常，请稍后再试"},
        {0x0a, "数据获取失败"},
        {0x0b, "服务器已关闭"},
        {0x10, "视频数据异常0x10"},
        {0x11, "视频数据异常0x11"},
        {0x12, "视频数据异常0x12"},
        {0x13, "视频数据异常0x13"},
        {0x14, "视频数据异常0x14"},
        {0x15, "视频数据异常0x15"},
        {0x16, "视频数据异常0x16"},
        {0x17, "视频数据异常0x17"},
        {0x20, "每日任务类型错误"},
        {0x21, "每日任务重复领取"},
        {0x22, "订单等级错误"},
        {0x23, "订单重复领取"},
        {0x24, "每日配置错误"},
        {0x30, "获得存钱罐信息错误"},
        {0x31, "领取存钱罐错误"},
        {0x32, "领取存钱罐视频数不够"},
        {0x41, "该手机号已绑定"},
        {0x42, "无效手机号"},
        {0x43, "修改次数已用完"},
        {0x44, "参数越界"},
        {0x45, "天数错误"},
        {0x46, "已领取"},
        {0x47, "未完成"},
        {0x48, "重复领取"},
        {0x49, "未绑定手机"},
        {0x4A, "请先完成前面的任务"},
        {0xa0, "今日剩余次数不足1"},
        {0xa1, "视频数据有误"},
        {0xa2, "视频数据异常"},
        {0xa3, "缺少对应配置"},
        {0xa4, "广告信息异常"},
        {0xa5, "累计在线时长不足"},
        {0xa6, "条件未达成"},
        {0xa8, "今天已提过"},
        {0xa9, "已完成全部提现"},
        {0xaa, "此设备今日剩余领取次数不足"},
        {0xab, "今日剩余领取次数不足"},
        {0xac, "未知功能"},
        {0xad, "红包配置异常"},
        {0xae, "今天已完成签到"},
        {0xaf, "等级不足"},
        {0xb0, ""},
        {0xc0, "玩家不存在"},
        {0xc1, "你们已经是好友了"},
        {0xc2, "好友数量已达上限"},
        {0xc3, "对方好友数量已达上限"},
        {0xc4, "只能赠送给好友"},
        {0xc5, "你剩余的数量不足"},
        {9000, "服务器繁忙，请稍后再试！"},
    };
    return t;
}

// Read only by socket(). The codes are decimal, and socket() also prints unknown ones in decimal,
// whereas err() prints hexadecimal.
const std::unordered_map<std::int64_t, const char*>& socketTexts() {
    static const std::unordered_map<std::int64_t, const char*> t = {
        {10012, "内存不足"},         {10013, "没有权限"},
        {10014, "无效的地址参数"},   {10022, "无效的参数值"},
        {10024, "socket超过上限"},   {10038, "无效的socket操作"},
        {10041, "网络协议错误"},     {10043, "不支持的网络协议"},
        {10044, "不存在的网络协议"}, {10045, "不支持的对象操作"},
        {10046, "不支持的协议族"},   {10049, "无效的网络地址"},
        {10050, "网络关闭"},         {10051, "当前网络状态无法访问"},
        {10052, "网络故障导致掉线"}, {10053, "被服务器强制下线"},
        {10054, "服务器关闭了连接"}, {10055, "缓冲区不足"},
        {10060, "服务器连接超时"},   {10061, "服务器正在维护中"},
        {10064, "服务器已关闭"},     {10065, "找不到服务器路由"},
        {11001, "找不到服务器主机"},
    };
    return t;
}

// True when nothing but spaces, tabs and line breaks precedes the terminator, so a text without
// characters counts as blank too. `text` must not be null.
bool blank(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    }
    return true;
}

}  // namespace

// Both names must match exactly, including case: "frozenEx" is found in sysmsg, "frozenex" is not.
// The transparent comparators let the string_view arguments be searched without building strings.
const CmdEntry* get(std::string_view group, std::string_view name) {
    const auto& groups = catalogue().groups;
    auto g = groups.find(group);
    if (g == groups.end()) return nullptr;
    auto c = g->second.find(name);
    return c == g->second.end() ? nullptr : &c->second;
}

// Expects the combined id, not a main number: 65538 finds auth/login, while 2 finds nothing
// because no command has sub number 0.
const CmdEntry* byId(std::uint32_t msg) {
    const auto& ids = catalogue().byId;
    auto it = ids.find(msg);
    return it == ids.end() ? nullptr : it->second;
}

const std::map<std::string, std::map<std::string, CmdEntry, std::less<>>, std::less<>>& groups() {
    return catalogue().groups;
}

std::string err(std::int64_t code) {
    const auto& t = errorTexts();
    auto it = t.find(code);
    // A listed code with a blank text falls through to the generic message, so the user is never
    // shown an empty notice.
    if (it != t.end() && !blank(it->second)) return it->second;
    char hex[32];
    // The cast gives %llx the exact type it requires. A negative code prints as its two's
    // complement, -1 as sixteen f digits, which still fits the 32 bytes; 153 prints as 99.
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(code));
    return std::string("未知错误（0x") + hex + "）";
}

// Unlike err(), it returns a listed text without a blank check. An unlisted code such as 1 gives
// "网络错误（1）".
std::string socket(std::int64_t code) {
    const auto& t = socketTexts();
    auto it = t.find(code);
    if (it != t.end()) return it->second;
    return "网络错误（" + std::to_string(code) + "）";
}

}  // namespace fw::cmd
