// The handler families of the stand-in game server, one install function per area, each
// in its own file. A new area adds its function here and one line to installAll.
#pragma once

namespace standin::game {

class GameServer;

// auth.login (finds or makes the player) and auth.update (its base record).
void installAuthHandlers(GameServer& server);

// data.upload and data.download bound to the logged-in player, and auth.resources.
void installDataHandlers(GameServer& server);

// The piggy bank, clock-in, the seven-day task, newcomer stages and withdrawal records.
void installTaskHandlers(GameServer& server);
// eTask_msg.order_get_red: the award of the next order of the player.
void installOrderHandlers(GameServer& server);
// eTask_msg.harvest_get_red: a fixed award for a farm product.
void installHarvestHandlers(GameServer& server);

// auth.config (the daily video allowance) and new_task.bind_phone.
void installLoginHandlers(GameServer& server);

// Every family above, in order.
void installAll(GameServer& server);

}  // namespace standin::game
