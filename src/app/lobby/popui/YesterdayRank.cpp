/*
 * Sets up the base RankView with a third argument of 1 and its own layout.
 */
#include "app/lobby/popui/YesterdayRank.h"

namespace fw {

namespace {

const RegisterView<YesterdayRank> registration(YesterdayRank::kPath);

}  // namespace

YesterdayRank::YesterdayRank(std::string name, std::string path)
    : RankView(std::move(name), std::move(path), 1) {
    RESOURCE_FILENAME = kLayout;
}

}  // namespace fw
