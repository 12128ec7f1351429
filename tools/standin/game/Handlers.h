// The handler families of the stand-in game server, one install function per area, each
// in its own file (tools/standin/README.md says how to add one). Every command of the
// client's catalogue has a handler in one of them.
#pragma once

namespace standin::game {

class GameServer;

// auth.login (finds or makes the player), auth.update (its base record), auth.config.
void installAuthHandlers(GameServer& server);
// data.* (the key-value store bound to the logged-in player) and auth.resources.
void installDataHandlers(GameServer& server);
// video.finish.
void installVideoHandlers(GameServer& server);
// welfare.* and bonus.active.
void installWelfareHandlers(GameServer& server);
// The piggy bank, clock-in and the daily tasks' claims.
void installTaskHandlers(GameServer& server);
// Harvest and order claims, the fruit market, eTask_msg's and levelup's unused commands.
void installFarmHandlers(GameServer& server);
// fruit_book.*: the fruits book's pages, balance and videos.
void installBookHandlers(GameServer& server);
// manor.* and primary.get_son_count.
void installManorHandlers(GameServer& server);
// The lucky wheel's spins of the day.
void installLuckHandlers(GameServer& server);
// lucky_draw.*, laba.*, minigame.*, roll_caption.do_work.
void installDrawHandlers(GameServer& server);
// minigame.egg_info, minigame.scratch_info, minigame.mouse_game_info and limit_fruit.*.
void installMiniGameHandlers(GameServer& server);
// new_task.*, task.*, ultimate.*, progress_redbag.get_final.
void installNewcomerHandlers(GameServer& server);
// sign.*: the first red packet, the thirty-day sign-in, the phone-credit exchange and the
// limited-time prize.
void installSignHandlers(GameServer& server);
// person.*, friends.action_leave_message.
void installPersonHandlers(GameServer& server);
// work.*: work for crystals, the exchange of crystals for money and their records.
void installWorkHandlers(GameServer& server);
// friends.orchard_info, steal_fruit, steal_all, thumbsup, change_orchard: farm visits.
void installFriendVisitHandlers(GameServer& server);
// person.get_headid and person.set_headid: the player's avatar frame.
void installHeadFrameHandlers(GameServer& server);
// cash_activity.*, the withdrawal activity.
void installActivityHandlers(GameServer& server);
// friends.* but the message: friends, requests, recommendations, search, visits.
void installFriendHandlers(GameServer& server);

// Every family above, in order.
void installAll(GameServer& server);

}  // namespace standin::game
