// The client's shared vocabulary: category numbers, ad roles, farm kinds, counter keys and
// fixed game constants. Every enumeration is named EC_ and its own name. Named values are
// namespaces of constants with a table of their `members`; findNamed looks a member up by
// name and gives nothing for a name the table does not define (readers ask some tables for
// keys that are not there).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

// A member of a named-value table.
struct NamedValue {
    std::string_view name;
    int value;
};

template <std::size_t N>
constexpr std::optional<int> findNamed(const std::array<NamedValue, N>& table,
                                       std::string_view name) {
    for (const auto& m : table) {
        if (m.name == name) return m.value;
    }
    return std::nullopt;
}

// ---- plain constants

inline constexpr int EC_SurprisedNum = 10;
inline constexpr int EC_CashRedMoney = 100;
inline constexpr int EC_CashRedLevel = 99;
inline constexpr int EC_TaskPhonMoney = 30;
inline constexpr int EC_Quickennum = 6;
inline constexpr int EC_Voicenum = 5;
inline constexpr int EC_AdvAddGolCoin = 10000;
inline constexpr int EC_UserMaxLevel = 99;
inline constexpr int EC_LandAreasNum = 6;

// ---- lists

inline constexpr std::array<std::string_view, 2> EC_Surprisedpeizhi{"0.5元~3.0元",
                                                                    "3000红包券=0.3元"};

struct SurpriseRow {
    int count;
    double from;
    double to;
};
inline constexpr std::array<SurpriseRow, 10> EC_Surpriseddeploy{{{1, 4.47, 4.50},
                                                                 {2, 2.47, 2.50},
                                                                 {4, 1.77, 1.80},
                                                                 {6, 1.17, 1.20},
                                                                 {11, 0.97, 1.00},
                                                                 {21, 0.77, 0.80},
                                                                 {31, 0.57, 0.60},
                                                                 {51, 0.47, 0.50},
                                                                 {71, 0.37, 0.40},
                                                                 {101, 0.27, 0.30}}};

// Sign-in days that carry a cash icon, and the yuan shown on them (same positions).
inline constexpr std::array<int, 15> EC_Icontemp{2,  4,  6,  8,  10, 12, 14, 16,
                                                 18, 20, 22, 24, 26, 28, 30};
inline constexpr std::array<double, 15> EC_Money{1, 1.5, 2,  3,  4,  5,  6, 7,
                                                 8, 10,  12, 14, 16, 18, 20};

// The name of a server item type (1 to 19); nothing for any other type.
std::optional<std::string_view> EC_ItemTypeName(int itemType);

// ---- named values

namespace EC_updateType {
inline constexpr int add = 1, sub = 2, reset = 3;
inline constexpr std::array<NamedValue, 3> members{{{"add", 1}, {"sub", 2}, {"reset", 3}}};
}  // namespace EC_updateType

namespace EC_DataType {
inline constexpr int Animal = 1, Fruit = 2, Fertilizer = 3, Herbicide = 4, Insecticide = 5, Dog = 6,
                     Ornament = 7, coin = 8, red = 9, crystal = 10, Water = 11, RapidWaterDrop = 12,
                     SeniorFertilizer = 13, CashWthdrawal = 14, LimitFruit_WF = 15,
                     LimitFruit_TS = 16, LimitFruit_MJ = 17, LimitFruit_QC = 18, MANOR_Red = 19,
                     UP_Wthdrawal = 20, Technology = 21, Hardwork = 22, CashRed = 24, CRed = 100,
                     BaoChi = 200, JiFen = 300, XianJin = 400, HuaFei = 500;
inline constexpr std::array<NamedValue, 28> members{{{"Animal", 1},
                                                     {"Fruit", 2},
                                                     {"Fertilizer", 3},
                                                     {"Herbicide", 4},
                                                     {"Insecticide", 5},
                                                     {"Dog", 6},
                                                     {"Ornament", 7},
                                                     {"coin", 8},
                                                     {"red", 9},
                                                     {"crystal", 10},
                                                     {"Water", 11},
                                                     {"RapidWaterDrop", 12},
                                                     {"SeniorFertilizer", 13},
                                                     {"CashWthdrawal", 14},
                                                     {"LimitFruit_WF", 15},
                                                     {"LimitFruit_TS", 16},
                                                     {"LimitFruit_MJ", 17},
                                                     {"LimitFruit_QC", 18},
                                                     {"MANOR_Red", 19},
                                                     {"UP_Wthdrawal", 20},
                                                     {"Technology", 21},
                                                     {"Hardwork", 22},
                                                     {"CashRed", 24},
                                                     {"CRed", 100},
                                                     {"BaoChi", 200},
                                                     {"JiFen", 300},
                                                     {"XianJin", 400},
                                                     {"HuaFei", 500}}};
// `ChouJiang` is not defined: its reader falls back to `red`.
}  // namespace EC_DataType

// Keys of the lobby's counters to which rewards fly.
namespace EC_wPoskey {
inline constexpr int red = 1, yB = 2, moneyCoins = 3, piggyBank = 4, redrb = 5;
inline constexpr std::array<NamedValue, 5> members{
    {{"red", 1}, {"yB", 2}, {"moneyCoins", 3}, {"piggyBank", 4}, {"redrb", 5}}};
// Whether the number names one of the kinds.
constexpr bool isKind(int v) {
    return v >= red && v <= redrb;
}
}  // namespace EC_wPoskey

namespace EC_bubbleLimit {
inline constexpr int min = 1, max = 2;
inline constexpr std::array<NamedValue, 2> members{{{"min", 1}, {"max", 2}}};
}  // namespace EC_bubbleLimit

namespace EC_plantType {
inline constexpr int Null = 0, fish = 1, plants = 2, animal = 3;
inline constexpr std::array<NamedValue, 4> members{
    {{"Null", 0}, {"fish", 1}, {"plants", 2}, {"animal", 3}}};
}  // namespace EC_plantType

namespace EC_plantUnLockLevel {
inline constexpr int fish = 5, plants = 0, animal = 3;
inline constexpr std::array<NamedValue, 3> members{{{"fish", 5}, {"plants", 0}, {"animal", 3}}};
}  // namespace EC_plantUnLockLevel

namespace EC_LongTaskType {
inline constexpr int plants = 1, Order = 2, Dishes = 3, animal = 4, fishs = 5;
inline constexpr std::array<NamedValue, 5> members{
    {{"plants", 1}, {"Order", 2}, {"Dishes", 3}, {"animal", 4}, {"fishs", 5}}};
}  // namespace EC_LongTaskType

namespace EC_taskType {
inline constexpr int eShouHuo = 0, eZaoTai = 1, eZhongZhiJiaSu = 2, eZaoTaiJiaSu = 3,
                     eKanShiPing = 4;
inline constexpr std::array<NamedValue, 5> members{{{"eShouHuo", 0},
                                                    {"eZaoTai", 1},
                                                    {"eZhongZhiJiaSu", 2},
                                                    {"eZaoTaiJiaSu", 3},
                                                    {"eKanShiPing", 4}}};
}  // namespace EC_taskType

namespace EC_ParkArticle {
inline constexpr int cangku = 1, land = 2, yutang = 3, daocaoren = 4, zaotai = 5, canzhuo = 6,
                     gonglu = 7, caitan = 8;
inline constexpr std::array<NamedValue, 8> members{{{"cangku", 1},
                                                    {"land", 2},
                                                    {"yutang", 3},
                                                    {"daocaoren", 4},
                                                    {"zaotai", 5},
                                                    {"canzhuo", 6},
                                                    {"gonglu", 7},
                                                    {"caitan", 8}}};
}  // namespace EC_ParkArticle

// The role of a rewarded video.
namespace EC_UiType {
inline constexpr int addSpeed = 1, getGfit = 2, getGoldCoin = 3, UnlockLand = 4, plantGift = 5,
                     freeGreens = 6, unlockStove = 7, dailyTask = 8, theOld = 9, offline = 10,
                     addSpeed2 = 11, surprised = 12, sellThing = 13, addSpeed3 = 14, girlGift = 15;
inline constexpr std::array<NamedValue, 15> members{{{"addSpeed", 1},
                                                     {"getGfit", 2},
                                                     {"getGoldCoin", 3},
                                                     {"UnlockLand", 4},
                                                     {"plantGift", 5},
                                                     {"freeGreens", 6},
                                                     {"unlockStove", 7},
                                                     {"dailyTask", 8},
                                                     {"theOld", 9},
                                                     {"offline", 10},
                                                     {"addSpeed2", 11},
                                                     {"surprised", 12},
                                                     {"sellThing", 13},
                                                     {"addSpeed3", 14},
                                                     {"girlGift", 15}}};
}  // namespace EC_UiType

// Reward source codes sent with claims.
namespace EC_Source {
inline constexpr int task = 1, order = 2, harvest = 3, clock = 4;
inline constexpr std::array<NamedValue, 4> members{
    {{"task", 1}, {"order", 2}, {"harvest", 3}, {"clock", 4}}};
}  // namespace EC_Source

// Kinds of the lobby's red-dot tips (carried by "refreshLobbyRedTip").
namespace EC_redType {
inline constexpr int signIn = 1, Money = 2, xrhd = 3, FruitMarket = 4, Friend = 5, Finca = 6,
                     dailyTask = 7, dailyClock = 8, WelfareTree = 9, Mail = 10, Dial = 11;
inline constexpr std::array<NamedValue, 11> members{{{"signIn", 1},
                                                     {"Money", 2},
                                                     {"xrhd", 3},
                                                     {"FruitMarket", 4},
                                                     {"Friend", 5},
                                                     {"Finca", 6},
                                                     {"dailyTask", 7},
                                                     {"dailyClock", 8},
                                                     {"WelfareTree", 9},
                                                     {"Mail", 10},
                                                     {"Dial", 11}}};
}  // namespace EC_redType

// Item ids of props. Insecticide and herbicide carry the ids under which the server and the
// mailbox's gifts know them.
namespace EC_PropCid {
inline constexpr int WaterCid = 11001, RapidWaterDropCid = 12001, SeniorFertilizerCid = 13001,
                     CommonFertilizerCid = 3001, InsecticideCid = 500, HerbicideCid = 400;
inline constexpr std::array<NamedValue, 6> members{{{"WaterCid", 11001},
                                                    {"RapidWaterDropCid", 12001},
                                                    {"SeniorFertilizerCid", 13001},
                                                    {"CommonFertilizerCid", 3001},
                                                    {"InsecticideCid", InsecticideCid},
                                                    {"HerbicideCid", HerbicideCid}}};
}  // namespace EC_PropCid

namespace EC_AnimalStage {
inline constexpr int stage1 = 1, stage2 = 2, stage3 = 3, stage4 = 4;
inline constexpr std::array<NamedValue, 4> members{
    {{"stage1", 1}, {"stage2", 2}, {"stage3", 3}, {"stage4", 4}}};
}  // namespace EC_AnimalStage

inline constexpr int EC_MaxLandLv = 10;

namespace EC_OrnamentsType {
inline constexpr int House = 1, Doghouse = 2, Fence = 3, Windmill = 4;
inline constexpr std::array<NamedValue, 4> members{
    {{"House", 1}, {"Doghouse", 2}, {"Fence", 3}, {"Windmill", 4}}};
}  // namespace EC_OrnamentsType

// Clip names of the dog's skeletal animation.
namespace EC_DogSpineAniName {
inline constexpr std::string_view Normal = "normal", JustSleep = "justsleep", wake = "wake",
                                  asleep = "asleep";
}  // namespace EC_DogSpineAniName

namespace EC_SceneState {
inline constexpr int Day = 1, Night = 2;
inline constexpr std::array<NamedValue, 2> members{{{"Day", 1}, {"Night", 2}}};
}  // namespace EC_SceneState

// Marks a missing dog id.
inline constexpr int EC_ErrorId = -1;

namespace EC_Extension_Type {
inline constexpr int watch_type_25 = 25;
}  // namespace EC_Extension_Type

// ---- reward sources (records shared by whoever holds them)

struct ExtensionEntry {
    int id = 0;
    int source = 0;
    std::string tip;
    // Added after login from the server resource "little_redpack.json" (Free entries).
    eng::Json randArea;
};
using ExtensionEntryPtr = std::shared_ptr<ExtensionEntry>;

struct ExtensionGroup {
    std::map<std::string, ExtensionEntryPtr, std::less<>> entries;
    // The entry of that name, or nullptr.
    ExtensionEntryPtr find(std::string_view name) const;
};

struct ExtensionCfg {
    ExtensionGroup Free;  // rewards without a video
    ExtensionGroup Adv;   // rewards by video
};

// The reward-source records, and the tip of each source code built from them.
ExtensionCfg& EC_ExtensionCfg();
std::map<int, std::string>& EC_SourceTips();

// Defines the two run-time tables afresh (each time the frame loads).
void defineEnumerations();

}  // namespace fw
