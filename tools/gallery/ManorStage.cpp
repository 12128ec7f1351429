#include "gallery/ManorStage.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/models/MainGame.h"
#include "gallery/Stage.h"
#include "standin/web/WebService.h"
#include "standin/world/Manor.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"
#include "standin/world/World.h"

namespace gallery {

namespace {

constexpr int kApprentices = 8, kStillCollecting = 5;
constexpr std::int64_t kCollected = 3000, kReady = 1500;
constexpr std::int64_t kWallet = 25000;
constexpr int kSettleFrames = 30;

}  // namespace

void giveManor(Stage& stage) {
    const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    namespace world = standin::world;
    stage.webService().world().transact([&](world::Tx& tx) {
        // Leaves the lambda only; any apprentice at all counts as already filled.
        if (world::manor::apprenticeCount(tx, uid) > 0) return;
        const auto children = world::manor::invitePlayers(tx, uid, kApprentices, kCollected);
        world::manor::collect(tx, uid, 0);
        // Comes after the collect, so these contributions of 1500 * 10 = 15000 are not part of it.
        // Five of the eight apprentices contribute; kStillCollecting must not exceed the number of
        // children.
        for (int i = 0; i < kStillCollecting; ++i)
            world::manor::contribute(tx, children[static_cast<std::size_t>(i)], kReady * 10);
        world::wallet::pay(tx, uid, world::Currency::ManorCash, kWallet, 0);
        world::withdrawals::add(tx, uid, world::WithdrawKind::Manor, 1, 30, 3000);
    });
    fw::G::MainGame().get<fw::ManorDataMgr>().requestManorData();
    stage.settle(kSettleFrames);
}

}  // namespace gallery
