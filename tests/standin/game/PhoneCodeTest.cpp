// The phone binding's code on the web service: asked for only by the player's own session,
// so that no one else chooses where a player's code goes.
#include <gtest/gtest.h>

#include "standin/web/AccountActions.h"
#include "standin/world/Accounts.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

class PhoneCode : public fwtest::StandinWorld {};

TEST_F(PhoneCode, IsSentOnlyForThePlayerOfTheCallsSession) {
    Player me = login("phone");
    const std::uint64_t away = model->transact(
        [](standin::world::Tx& tx) { return standin::world::accounts::create(tx, {"away"}); });
    const std::string number = "&mobile=18812345678";
    const std::string code = std::string("&code=") + standin::web::kStandinCode;
    const std::string theirs = "&userid=" + std::to_string(away);

    // Nobody redirects the code of a player who is not logged in here.
    EXPECT_NE(web("getsendcode" + theirs + number)["code"], 0);
    EXPECT_NE(web("getsendcode&userid=0" + number)["code"], 0);
    EXPECT_NE(web("bindphone" + theirs + number + code)["code"], 0);

    EXPECT_EQ(web("getsendcode&userid=" + me.id() + number)["code"], 0);
    EXPECT_EQ(web("bindphone&userid=" + me.id() + number + code)["code"], 0);
    model->transact([&](standin::world::Tx& tx) {
        EXPECT_EQ(standin::world::accounts::find(tx, me.uid)->phone, "18812345678");
        EXPECT_EQ(standin::world::accounts::find(tx, away)->phone, "");
    });
}

}  // namespace
