// The lines of the marquee bars, besides the system notices (SystemNoticeStore): made-up
// lines about other players by marquee type, drawn from fixed weighted tables and the
// nickname tables (names, times and amounts are all drawn at random), and the list of the
// last lottery winners that the game server keeps (`do_work` of `roll_caption`).
//
// A line is a record {time, msgType, content}: the device's wall-clock second it was made,
// 3 (ordinary), and rich-text markup, optionally led by a head section "</head>", an image
// address, "</head>" that the bar turns into the line's head image.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "app/table/NameTables.h"
#include "engine/base/Json.h"

namespace fw {

// One row of a weighted table: a value (lo == hi) or a whole-number range, and its
// cumulative bound in per mille.
struct WeightRow {
    int lo;
    int hi;
    int bound;
};
using WeightTable = std::span<const WeightRow>;

// What the marquee keeps for the whole run: the lottery winners and the name tables.
class MarqueeState {
  public:
    // Winner records (the `info` of each reply record), newest first.
    eng::Json lottoMsg = eng::Json::array();
    // The monotonic clock at the last lottery request; none before the first.
    std::optional<double> prvReqTime;
    // The callback of the last lottery request; called with the lines at every reply.
    std::function<void(const eng::Json& lines)> pending;
    ActivityLinks links = ActivityLinks::ofFrame();

    // The tables, read on first use.
    const NameTable& nick();
    const NameTable& namecfg();
    // Tables of the caller's own (tests).
    void setNameTables(NameTable nick, NameTable robots);

  private:
    std::optional<NameTable> nick_;
    std::optional<NameTable> robots_;
};

namespace MarqueeData {

inline constexpr int kLineType = 3;
inline constexpr std::size_t limitQuantity = 30;
inline constexpr double kLottoRefreshSeconds = 60;
// Cash-draw values above this are grand prizes.
inline constexpr int kGrandPrize = 650;
inline constexpr const char* kNickFile = "table/nick.json";
inline constexpr const char* kRobotFile = "table/robotname.json";

// The weighted tables (values in hundredths of a yuan for types 1, 4 and 6, tenths for 2,
// 3 and 7; persons for the people table).
extern const std::array<WeightRow, 58> AmountProbabilitys;
extern const std::array<WeightRow, 5> Dividends;
extern const std::array<WeightRow, 5> withdrawProbabilitys1;
extern const std::array<WeightRow, 6> peopleProbabilitys;
extern const std::array<WeightRow, 5> withdrawProbabilitys2;
extern const std::array<WeightRow, 3> exchangeProbabilitys;
extern const std::array<WeightRow, 8> CashDraw;

MarqueeState& state();

// A draw r from 1 to 1000: the first row whose bound is at least r gives its value, or a
// uniform whole number of its range; 0 when no bound reaches r.
double getRandomResult(WeightTable table);
// "<m>分<s>秒", "<m>分" or "<t>秒".
std::string getTimeStr(std::int64_t seconds);
// A nickname of the table, cut to display width 6.
std::string getRandomName();
// One line per text: now, type 3, the text.
eng::Json newMarqueeData(const std::vector<std::string>& texts);

// 2 to 10 made-up lines of each marquee type.
eng::Json getMarqueehall();    // 1 lobby
eng::Json getMarqueeinvite();  // 2 invitation
eng::Json getMarqueework();    // 3 work
eng::Json getMarqueewallet();  // 4 wallet
eng::Json getDividends();      // 6 dividends
eng::Json getCashDraw();       // 7 cash draw
// The lines of a marquee type; an empty list for any other type (5, the lottery, too).
eng::Json getMarqueeData(int type);

// The lottery lines held.
eng::Json getMarqueeLotto();
// The lottery lines through the callback: at once when lines are held and the last request
// is less than a minute old, else once the server's list has arrived.
void getMarqueeLotto(std::function<void(const eng::Json& lines)> callback);
// Takes the first `count` records of a `do_work` reply (each {info, time}); then calls the
// pending callback with the lines.
void addMarqueeLotto(const eng::Json& records, std::size_t count);
// One line per winner held, in list order.
eng::Json msgToStrData();
void sendRollCaptionWork();

}  // namespace MarqueeData
}  // namespace fw
