// The two books of a player's money in a test: what the stand-in's world holds (its wallet,
// its piggy bank, the client's coin record) and what the client holds, per balance of the
// award book.
#pragma once

#include <cstdint>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "standin/world/Piggy.h"
#include "standin/world/Records.h"
#include "standin/world/Wallet.h"
#include "support/AwardAnnouncements.h"

namespace fwtest {

// The balances a player's screens show and both books hold.
inline constexpr fw::awards::Balance kPlayerBalances[] = {
    fw::awards::Balance::RedEnvelopes, fw::awards::Balance::CashRed, fw::awards::Balance::GoldCoin,
    fw::awards::Balance::PiggyBank, fw::awards::Balance::PhoneCoin};

inline Amounts serverMoney(standin::world::Tx& tx, std::uint64_t uid) {
    namespace world = standin::world;
    using B = fw::awards::Balance;
    Amounts a;
    a[B::RedEnvelopes] = double(world::wallet::balance(tx, uid, world::Currency::RedPack));
    a[B::CashRed] = double(world::wallet::balance(tx, uid, world::Currency::CashCoin));
    a[B::PhoneCoin] = double(world::wallet::balance(tx, uid, world::Currency::PhoneCoin));
    a[B::PiggyBank] = double(world::piggy::read(tx, uid).saveCash);
    const auto coins = eng::json::parse(world::records::get(tx, uid, "goldCoin").value_or(""));
    a[B::GoldCoin] = coins && coins->is_object() ? eng::json::getNumber(*coins, "goldCoin")
                                                 : fw::BaseDataMgr::kInitGoldCoin;  // none yet
    return a;
}

inline Amounts clientMoney() {
    using B = fw::awards::Balance;
    auto& base = fw::G::BaseDataMgr();
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
    Amounts a;
    a[B::RedEnvelopes] = base.getRedEnvelopes();
    a[B::CashRed] = base.getCashRed();
    a[B::GoldCoin] = base.getGoldCoin();
    a[B::PhoneCoin] = tasks.phone_coin.value_or(0);
    a[B::PiggyBank] = eng::json::getNumber(tasks.jubaopenData, "save_cash");
    return a;
}

}  // namespace fwtest
