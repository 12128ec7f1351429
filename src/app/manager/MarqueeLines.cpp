/*
 * Builds the marquee's lines in two ways. For the made-up lines, getMarqueeData picks a maker by
 * type, the maker draws names, times and amounts from the tables, and newMarqueeData wraps the
 * texts as records. For the lottery, getMarqueeLotto either answers from the winners held in
 * MarqueeState or stores its callback and sends a request; the reply goes through addMarqueeLotto,
 * which merges, sorts and trims the winners and then calls that callback. Both ways share the one
 * MarqueeState of the process, which also loads the name tables on first use.
 */
#include "app/manager/MarqueeLines.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "G.h"
#include "Log.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace fw {

namespace {

using eng::Json;

constexpr int kNameWidth = 6;
constexpr std::int64_t kLinesMin = 2, kLinesMax = 10;        // randomnum
constexpr std::int64_t kAgoMin = 1, kAgoMax = 599;           // timeLimit
constexpr double kPerInviteeLow = 0.5, kPerInviteeHigh = 2;  // amountLimits

constexpr const char* kNameColor = "<color=47,255,238>";
constexpr const char* kTimeColor = "<color=12,255,0>";
constexpr const char* kAmountColor = "<color=255,222,0>";
constexpr const char* kClose = "</color>";
constexpr const char* kHead = "</head>";

// Whole wall-clock seconds, used to stamp lines. The age of a lottery request is measured on the
// monotonic clock instead, so setting the device's time does not disturb it.
double nowSeconds() {
    return std::floor(eng::clock().wall());
}

std::string amountText(double value) {
    return tools::plainNumber(value);
}

// Text from outside (the server's winner records) in markup: the markup's brackets become
// their full-width forms, so the text can never open or close an element.
std::string plainInMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is sound for UTF-8: the bytes of '<' and '>' do not occur inside a
    // multi-byte character.
    for (char c : text) {
        if (c == '<') {
            out += "\xEF\xBC\x9C";  // ＜
        } else if (c == '>') {
            out += "\xEF\xBC\x9E";  // ＞
        } else {
            out += c;
        }
    }
    return out;
}

std::string agoText() {
    return MarqueeData::getTimeStr(eng::random().range(kAgoMin, kAgoMax));
}

// Makes 2 to 10 texts and their lines.
Json lines(const std::function<std::string()>& makeText) {
    const auto n = eng::random().range(kLinesMin, kLinesMax);
    std::vector<std::string> texts;
    for (std::int64_t i = 0; i < n; ++i) texts.push_back(makeText());
    return MarqueeData::newMarqueeData(texts);
}

// The divisor turns the table's unit into yuan: a drawn 30 with divisor 100 is 0.3 yuan.
std::string withdrawalText(WeightTable table, double divisor) {
    return std::string(kNameColor) + MarqueeData::getRandomName() + kClose + "在" + kTimeColor +
           agoText() + kClose + "前提现了" + kAmountColor +
           amountText(MarqueeData::getRandomResult(table) / divisor) + kClose + "元";
}

std::string inviteText() {
    const std::string name = MarqueeData::getRandomName();
    // Even odds between a withdrawal line and a line about invited friends.
    if (eng::random().range(1, 2) == 2) {
        return std::string(kNameColor) + name + kClose + "在" + kTimeColor + agoText() + kClose +
               "前提现了" + kAmountColor +
               amountText(MarqueeData::getRandomResult(MarqueeData::withdrawProbabilitys2) / 10) +
               "元" + kClose;
    }
    const auto persons =
        static_cast<std::int64_t>(MarqueeData::getRandomResult(MarqueeData::peopleProbabilitys));
    double amount = 0;
    for (std::int64_t i = 0; i < persons; ++i) {
        // Each invitee adds 0.5 plus a whole number: a unit draw of 0.3 gives floor(2.5 * 0.3) = 0
        // and adds 0.5, a draw of 0.9 gives floor(2.25) = 2 and adds 2.5. Drawing per person makes
        // the total grow with the number of persons shown.
        amount +=
            kPerInviteeLow + std::floor((kPerInviteeHigh + kPerInviteeLow) * eng::random().unit());
    }
    return std::string(kNameColor) + name + kClose + "最近邀请了" + kTimeColor +
           std::to_string(persons) + "人" + kClose + "获得了" + kAmountColor + amountText(amount) +
           "元" + kClose + "奖励";
}

std::string cashDrawText() {
    const auto [name, head] = MarqueeData::state().namecfg().getRandInfo();
    const double value = MarqueeData::getRandomResult(MarqueeData::CashDraw);
    // Each variant first closes the colour opened before the name and ends with a colour left open
    // for the amount, which the final kClose closes. An edit must keep that balance. The
    // comparison is strict: a draw of 650 is still an ordinary prize, and only the table's last
    // row, 815 to 1278, is a grand one.
    const std::string prize =
        value > MarqueeData::kGrandPrize
            ? "</color><color=#FFFFFF>抽中</color><inpng>viewRes/grand.png</inpng>"
              "<color=#5CF43E>金龟大奖</color><color=#FDFA25>"
            : "</color><color=#FFFFFF>抽中</color><inpng>viewRes/money.png</inpng>"
              "<color=#FDFA25>";
    return std::string(kHead) + head + kHead + "<color=#49E4E2>" + name + prize +
           amountText(value / 10) + "元红包" + kClose;
}

// The prize text of a winner record.
std::string prizeText(const Json& entry) {
    // The category decides how count is read: for 15 to 19 it is in hundredths of a yuan, so 250
    // becomes 2.5, and for the others it is a plain quantity. An unknown category leaves the name
    // empty, and a missing count reads as 0.
    const auto category = static_cast<int>(act::wholeNumber(act::field(entry, "category", 0)));
    const double count = act::number(act::field(entry, "count", 0)).value_or(0);
    const std::string name(EC_ItemTypeName(category).value_or(""));
    if (category == 19) return amountText(count / 100) + "元" + name;
    if (category >= 15 && category <= 18) return "价值" + amountText(count / 100) + "元的" + name;
    return amountText(count) + name;
}

std::string dateText(double seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    // Uses the device's time zone; tm_mon counts from 0, hence the + 1 below.
    std::tm local{};
    localtime_r(&t, &local);
    return fmt::format("{:02}月{:02}日{:02}:{:02}:{:02}", local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

double timeOf(const Json& entry) {
    // A record without a numeric time counts as time 0, which puts it behind the dated winners
    // when sorted.
    return act::number(act::field(entry, "time", 0)).value_or(0);
}

}  // namespace

// ---- the state

const NameTable& MarqueeState::nick() {
    // Loaded once and then kept; a table given to setNameTables beforehand prevents the file from
    // being read.
    if (!nick_) nick_ = NameTable::load(MarqueeData::kNickFile);
    return *nick_;
}

const NameTable& MarqueeState::namecfg() {
    if (!robots_) {
        // The image address is read from the settings only at this first load, so a later change
        // of the setting does not reach the table.
        robots_ = NameTable::robots(MarqueeData::kRobotFile, G::NetConfig().settings.robotImageUrl);
    }
    return *robots_;
}

void MarqueeState::setNameTables(NameTable nick, NameTable robots) {
    nick_ = std::move(nick);
    robots_ = std::move(robots);
}

namespace MarqueeData {

// clang-format off
const std::array<WeightRow, 58> AmountProbabilitys{{
    {30, 30, 272}, {50, 50, 422}, {100, 100, 472}, {300, 300, 492}, {500, 500, 502},
    {1000, 1000, 507}, {3000, 3000, 510}, {5000, 5000, 512}, {10000, 10000, 513},
    {30, 30, 713}, {50, 50, 813}, {100, 100, 863}, {500, 500, 883}, {2000, 2000, 893},
    {5000, 5000, 898}, {10000, 10000, 900}, {50000, 50000, 901}, {2090, 2090, 921},
    {2300, 2300, 931}, {2530, 2530, 936}, {2780, 2780, 939}, {3050, 3050, 941},
    {3340, 3340, 943}, {3650, 3650, 945}, {3980, 3980, 947}, {4330, 4330, 949},
    {4700, 4700, 951}, {5090, 5090, 952}, {5500, 5500, 953}, {5930, 5930, 954},
    {6380, 6380, 955}, {6850, 6850, 956}, {7340, 7340, 957}, {7860, 7860, 958},
    {8410, 8410, 959}, {9000, 9000, 960}, {9650, 9650, 961}, {10350, 10350, 962},
    {11100, 11100, 963}, {11900, 11900, 964}, {12800, 12800, 965}, {13800, 13800, 966},
    {14900, 14900, 967}, {16100, 16100, 968}, {17400, 17400, 969}, {18900, 18900, 970},
    {20600, 20600, 971}, {22600, 22600, 972}, {25100, 25100, 973}, {28100, 28100, 974},
    {33100, 33100, 975}, {40100, 40100, 976}, {50100, 50100, 977}, {10000, 10000, 987},
    {20000, 20000, 992}, {30000, 30000, 994}, {50000, 50000, 995}, {15000, 18000, 1000},
}};
// Bounds are cumulative, so a row's chance is its bound less the previous one: 30 to 100 comes 500
// times in 1000, 101 to 200 comes 820 - 500 = 320 times. Rows must stay in ascending order of
// bound and end at 1000.
const std::array<WeightRow, 5> Dividends{{
    {30, 100, 500}, {101, 200, 820}, {201, 500, 940}, {501, 2000, 990}, {2001, 10000, 1000},
}};
// Copies the rows above, so changing Dividends also changes the amounts of the wallet lines.
const std::array<WeightRow, 5> withdrawProbabilitys1 = Dividends;
const std::array<WeightRow, 6> peopleProbabilitys{{
    {1, 3, 600}, {3, 5, 850}, {6, 10, 940}, {11, 20, 970}, {21, 50, 990}, {50, 100, 1000},
}};
const std::array<WeightRow, 5> withdrawProbabilitys2{{
    {10, 100, 600}, {100, 500, 880}, {500, 2000, 980}, {2000, 5000, 995}, {5000, 10000, 1000},
}};
const std::array<WeightRow, 3> exchangeProbabilitys{{
    {3, 10, 600}, {10, 20, 900}, {20, 50, 1000},
}};
// Seven fixed values and one range; the range is drawn 1000 - 930 = 70 times in 1000.
const std::array<WeightRow, 8> CashDraw{{
    {80, 80, 280}, {150, 150, 480}, {200, 200, 630}, {280, 280, 750}, {380, 380, 840},
    {500, 500, 900}, {650, 650, 930}, {815, 1278, 1000},
}};
// clang-format on

MarqueeState& state() {
    auto& slot = G::process().marquee;
    if (!slot) slot = std::make_unique<MarqueeState>();
    return *slot;
}

double getRandomResult(WeightTable table) {
    const auto r = eng::random().range(1, 1000);
    for (const WeightRow& row : table) {
        // With CashDraw and r = 700, the bounds 280, 480 and 630 are passed over and 750 is the
        // first to reach r, giving 280.
        if (row.bound < r) continue;
        // A fixed value needs no second random draw.
        if (row.lo == row.hi) return row.lo;
        return static_cast<double>(eng::random().range(row.lo, row.hi));
    }
    return 0;
}

std::string getTimeStr(std::int64_t t) {
    // Exactly 60 stays in seconds, "60秒"; 61 gives "1分1秒" and 120 gives "2分".
    if (t <= 60) return std::to_string(t) + "秒";
    const std::int64_t m = t / 60;
    const std::int64_t s = t % 60;
    return s > 0 ? std::to_string(m) + "分" + std::to_string(s) + "秒" : std::to_string(m) + "分";
}

std::string getRandomName() {
    const NameTable::Entry* e = state().nick().pick();
    // When the table yields no entry the name is empty and the line is still made.
    return e ? tools::subString(e->name, kNameWidth) : std::string();
}

Json newMarqueeData(const std::vector<std::string>& texts) {
    Json out = Json::array();
    // Read once, so all lines of a batch carry the same time.
    const double now = nowSeconds();
    for (const auto& t : texts)
        out.push_back({{"time", now}, {"msgType", kLineType}, {"content", t}});
    return out;
}

Json getMarqueehall() {
    return lines([] { return withdrawalText(AmountProbabilitys, 100); });
}

Json getDividends() {
    return lines([] { return withdrawalText(Dividends, 100); });
}

Json getMarqueewallet() {
    return lines([] {
        return std::string(kNameColor) + getRandomName() + kClose + "在" + kTimeColor + agoText() +
               kClose + "之前邀请徒弟获得了" + kAmountColor +
               amountText(getRandomResult(withdrawProbabilitys1) / 100) + "元" + kClose;
    });
}

Json getMarqueework() {
    return lines([] {
        return std::string(kNameColor) + getRandomName() + kClose + "兑换了" + kAmountColor +
               amountText(getRandomResult(exchangeProbabilitys) / 10) + "元" + kClose + "结晶";
    });
}

Json getMarqueeinvite() {
    return lines(inviteText);
}

Json getCashDraw() {
    return lines(cashDrawText);
}

Json getMarqueeData(int type) {
    switch (type) {
        case 1:
            return getMarqueehall();
        case 2:
            return getMarqueeinvite();
        case 3:
            return getMarqueework();
        case 4:
            return getMarqueewallet();
        case 6:
            return getDividends();
        case 7:
            return getCashDraw();
        default:
            return Json::array();
    }
}

// ---- the lottery winners

Json msgToStrData() {
    Json out = Json::array();
    const double now = nowSeconds();
    for (const Json& e : state().lottoMsg) {
        // The name is cut before its brackets are replaced, so the width limit applies to the name
        // as the server sent it.
        const std::string name =
            plainInMarkup(tools::subString(eng::json::getString(e, "name"), kNameWidth));
        // The image address is escaped too: it stands between the two head tags, where a bracket
        // would break the section.
        const std::string content =
            std::string(kHead) + plainInMarkup(eng::json::getString(e, "headurl")) + kHead +
            kNameColor + name + kClose + "在" + kTimeColor + dateText(timeOf(e)) + kClose +
            "抽中了" + kAmountColor + plainInMarkup(prizeText(e)) + kClose;
        out.push_back({{"time", now}, {"msgType", kLineType}, {"content", content}});
    }
    return out;
}

Json getMarqueeLotto() {
    return msgToStrData();
}

void getMarqueeLotto(std::function<void(const Json& lines)> callback) {
    if (!callback) return;
    MarqueeState& s = state();
    const double now = eng::clock().monotonic();
    // A request sent at second 100 still counts as recent at 159 and as stale at 160. An empty
    // list asks again whatever the age.
    const bool stale = !s.prvReqTime || now - *s.prvReqTime >= kLottoRefreshSeconds;
    if (s.lottoMsg.empty() || stale) {
        s.prvReqTime = now;
        // Stored before sending, so that the reply handler finds it. There is one slot: a second
        // caller who also has to wait replaces the first.
        s.pending = std::move(callback);
        sendRollCaptionWork();
        return;
    }
    callback(msgToStrData());
}

void addMarqueeLotto(const Json& records, std::size_t count) {
    MarqueeState& s = state();
    for (std::size_t i = 0; i < count && records.is_array() && i < records.size(); ++i) {
        const Json& record = records[i];
        // The first entry that is not an object ends the intake; the winners taken before it stay,
        // and the callback below still runs.
        if (!record.is_object()) break;
        const Json info = act::field(record, "info", Json::object());
        const Json uid = act::field(info, "uid");
        const double time = act::number(act::field(record, "time")).value_or(timeOf(info));
        // A winner is held already when uid and time both match, so repeated replies add no
        // duplicates while two wins of one player at different times both stay.
        const bool held = std::any_of(s.lottoMsg.begin(), s.lottoMsg.end(), [&](const Json& e) {
            return act::field(e, "uid") == uid && timeOf(e) == time;
        });
        if (!held) s.lottoMsg.insert(s.lottoMsg.begin(), info);
    }
    // Sorting comes before trimming so that the oldest winners are dropped: of 35 held, the 30
    // newest remain. Equal times keep their order, the later inserted first.
    std::stable_sort(s.lottoMsg.begin(), s.lottoMsg.end(),
                     [](const Json& a, const Json& b) { return timeOf(a) > timeOf(b); });
    while (s.lottoMsg.size() > limitQuantity) s.lottoMsg.erase(s.lottoMsg.end() - 1);
    // The callback is not cleared after the call, so whatever it captures must stay valid for
    // later replies.
    if (s.pending) s.pending(msgToStrData());
}

void sendRollCaptionWork() {
    MarqueeState& s = state();
    // Without a send link nothing goes out, and a waiting callback stays stored.
    if (!s.links.send) return;
    s.links.send("roll_caption", "do_work", Json::object(), [](const NetReply& reply) {
        if (reply.code == 200 && (reply.datas || reply.data)) {
            // A reply may carry a list or a single record; the single one is wrapped so that both
            // take the same path.
            const Json records = reply.datas ? *reply.datas : Json::array({*reply.data});
            addMarqueeLotto(records, records.size());
        } else if (auto code = reply.errCode()) {
            // On an error the winners held stay unchanged and the pending callback is not called.
            links::toast(cmd::err(*code));
        }
    });
}

}  // namespace MarqueeData
}  // namespace fw
