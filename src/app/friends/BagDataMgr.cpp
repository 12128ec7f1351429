#include "app/friends/BagDataMgr.h"

#include "G.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"

namespace fw {

double BagDataMgr::getGoodsNum(int propId) const {
    if (!G::hasFrame()) return 0;
    return G::MainGame().get<PropDataMgr>().count(propId);
}

}  // namespace fw
