// The farm's constants: the plots open on a new farm, what one speed-up takes off a
// countdown, the places of the pen, the feed one speed-up costs, and the farm's layouts.
#pragma once

namespace fw::GameConfig {

// Plots 1 and 2 of a kind start open, 3 to 6 locked.
inline constexpr int dUnLockLandNum = 2;
// Seconds one speed-up takes off a countdown.
inline constexpr double jiasuCD = 600;
// Places in the pen.
inline constexpr int maxAnimalNum = 4;

// Feed taken from the warehouse by one speed-up: the pond's, and each growing animal's.
struct FoodNeed {
    int id;
    int num;
};
inline constexpr FoodNeed speedNeedFishFood{1001, 2};
inline constexpr FoodNeed speedNeedAnimalFood{1001, 1};

namespace csbPath {
inline constexpr const char* GameView = "game/GameView.csb";
inline constexpr const char* LandItem = "game/LandItem.csb";
inline constexpr const char* PlantsLandLayout = "game/PlantsLandLayout.csb";
inline constexpr const char* AnimalLandLayout = "game/AnimalLandLayout.csb";
inline constexpr const char* FishLandLayout = "game/FishLandLayout.csb";
inline constexpr const char* Animal = "game/Animal.csb";
inline constexpr const char* BoZhong = "main/bozhong.csb";
inline constexpr const char* LiWu = "main/liwu.csb";
inline constexpr const char* ShouHuo = "main/shouhuo.csb";
inline constexpr const char* DiaoYu = "main/shouhuo.csb";
inline constexpr const char* JiaSu = "main/jiasu.csb";
inline constexpr const char* WeiYang = "main/weiyang.csb";
inline constexpr const char* WeiYu = "main/weiyu.csb";
inline constexpr const char* YangZhi = "main/yangzhi.csb";
inline constexpr const char* Effect = "game/plants/tex_zhiwu/zhiwuguang_1.csb";
inline constexpr const char* Plants = "game/plants/Node.csb";
}  // namespace csbPath

}  // namespace fw::GameConfig
