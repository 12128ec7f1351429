// The list of the data managers, in the order they are created: the global name each is
// reached by and the module that makes it.
#pragma once

#include <array>
#include <string_view>

namespace fw::FileLoader {

// One row of the list. MainGame compares moduleName with the kName of the type it is about to
// create and keeps both views in its registry, so the text behind them has to outlive the game
// object, as string literals do.
struct Entry {
    std::string_view moduleName;
    std::string_view fileName;
};

// Row order matters: MainGame pairs row i with the i-th type of its own list and throws
// std::logic_error when the names differ, so a row is added, moved or removed in both places and
// the size 31 follows. The two names of a row may differ: OrderDataMgr has the module
// app.manager.OrdersDataMgr.
inline constexpr std::array<Entry, 31> dataMgr{{
    {"BaseDataMgr", "app.manager.BaseDataMgr"},
    {"TreasureChestMgr", "app.manager.TreasureChestMgr"},
    {"TaskDataMgr", "app.manager.TaskDataMgr"},
    {"NewcomerMgr", "app.manager.NewcomerMgr"},
    {"ManorDataMgr", "app.manager.ManorDataMgr"},
    {"PlayerInfoManager", "app.manager.PlayerInfoManager"},
    {"PersonalCenterDataMgr", "app.manager.PersonalCenterDataMgr"},
    {"EggDataMgr", "app.manager.EggDataMgr"},
    {"RankDataMgr", "app.manager.RankDataMgr"},
    {"LuckBalloonDataMgr", "app.manager.LuckBalloonDataMgr"},
    {"LuckEggsDataMgr", "app.manager.LuckEggsDataMgr"},
    {"GDataMgr", "app.gameCenter.GDataMgr"},
    {"LevelAwardMgr", "app.manager.LevelAwardMgr"},
    {"ShareBonusDataMgr", "app.manager.ShareBonusDataMgr"},
    {"LandDataMgr", "app.manager.LandDataMgr"},
    {"FishDataMgr", "app.manager.FishDataMgr"},
    {"PlantDataMgr", "app.manager.PlantDataMgr"},
    {"AnimalDataMgr", "app.manager.AnimalDataMgr"},
    {"FoodDataMgr", "app.manager.FoodDataMgr"},
    {"GreensDataMgr", "app.manager.GreensDataMgr"},
    {"OrderDataMgr", "app.manager.OrdersDataMgr"},
    {"WareDataMgr", "app.manager.WareDataMgr"},
    {"StoveDataMgr", "app.manager.StoveDataMgr"},
    {"GuideDataMgr", "app.manager.GuideDataMgr"},
    {"MailDataMgr", "app.manager.MailDataMgr"},
    {"PropDataMgr", "app.manager.PropDataMgr"},
    {"WorkDataMgr", "app.manager.WorkDataMgr"},
    {"FriendDataMgr", "app.friends.FriendDataMgr"},
    {"BagDataMgr", "app.friends.BagDataMgr"},
    {"FriendInteractionDataMgr", "app.friends.FriendInteractionDataMgr"},
    {"DogDataMgr", "app.friends.DogDataMgr"},
}};

}  // namespace fw::FileLoader
