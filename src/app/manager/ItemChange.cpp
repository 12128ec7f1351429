/*
 * Works through the list in order and hands each change to the manager that holds the counter. A
 * change without an updateType counts as add. The prop counts get the kind of change passed on,
 * while coins take just add and sub and the wallet just add; any other kind leaves those two as
 * they were.
 */
#include "app/manager/ItemChange.h"

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace fw {

void applyItemChanges(const std::vector<ItemChange>& changes) {
    auto& props = G::MainGame().get<PropDataMgr>();
    for (const ItemChange& c : changes) {
        const int how = c.updateType.value_or(EC_updateType::add);
        if (c.type == ItemChange::kItem) {
            props.change(c.itemid, c.value, how);
            continue;
        }
        switch (c.category) {
            case EC_DataType::Water:
                props.change(PropDataMgr::kWater, c.value, how);
                break;
            case EC_DataType::coin:
                // The base record takes a signed difference, so taking away 30 coins becomes
                // addGoldCoin(-30).
                if (how == EC_updateType::add) G::BaseDataMgr().addGoldCoin(c.value);
                if (how == EC_updateType::sub) G::BaseDataMgr().addGoldCoin(-c.value);
                break;
            case EC_DataType::red:
                if (how == EC_updateType::add)
                    G::MainGame().get<ManorDataMgr>().addWalletMoney(c.value);
                break;
            default:
                // An unknown category is logged and skipped; the changes after it still apply.
                log("item change of unknown currency", c.category);
                break;
        }
    }
}

}  // namespace fw
