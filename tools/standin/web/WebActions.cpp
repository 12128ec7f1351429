#include "standin/web/WebActions.h"

#include "engine/crypto/Digest.h"
#include "standin/web/AccountActions.h"
#include "standin/web/CashLogActions.h"
#include "standin/web/WebService.h"
#include "standin/web/WebWorld.h"

namespace standin::web {

namespace {

using Handler = WebRouter::Handler;
using World = std::shared_ptr<WebWorld>;

Json sampleRow(std::int64_t uid, const std::string& name, int place, const Json& extra) {
    Json row = {{"uid", uid}, {"nick_name", name}, {"head", ""}, {"rank_num", place}};
    row.update(extra);
    return row;
}

// A handler that needs the `userid` key.
Handler forPlayer(std::function<WebAnswer(const WebCall&, std::int64_t uid)> fn) {
    return [fn = std::move(fn)](const WebCall& call) {
        auto uid = call.intParam("userid");
        if (!uid) return refuse("userid missing");
        return fn(call, *uid);
    };
}

// A money action: only for a player logged in on the game server.
Handler forSession(WebService& service,
                   std::function<WebAnswer(const WebCall&, std::int64_t uid)> fn) {
    return forPlayer([&service, fn = std::move(fn)](const WebCall& call, std::int64_t uid) {
        if (!service.isSession(uid)) return refuse("未登录", 401);
        return fn(call, uid);
    });
}

// A report whose body must carry a device token.
Handler withToken(World world, std::function<WebAnswer(const WebCall&)> fn) {
    return [world, fn = std::move(fn)](const WebCall& call) {
        if (call.body.find_first_not_of(" \t\r\n") == std::string::npos) {
            ++world->emptyTokens;
            return refuse("token missing");
        }
        return fn(call);
    };
}

void addBoards(WebService& service, const World& world) {
    for (const char* action :
         {"getscoreranklist", "getcontranklist", "getinvitescorerank", "getmyranklist"}) {
        std::string name = action;
        service.addAction(name, forPlayer([world, name](const WebCall& call, std::int64_t) {
                              std::string key = name + ":" + call.param("type").value_or("0");
                              auto it = world->boards.find(key);
                              if (it == world->boards.end()) it = world->boards.find(name + ":0");
                              Json rows = it == world->boards.end() ? Json::array() : it->second;
                              return ok({{"RankList", rows}});
                          }));
    }
}

void addPlayerLists(WebService& service, const World& world) {
    auto listOf = [](const std::map<std::int64_t, Json>& lists, std::int64_t uid) {
        auto it = lists.find(uid);
        return it == lists.end() ? Json::array() : it->second;
    };
    service.addAction("getmyemaillist", forPlayer([world, listOf](const WebCall&, std::int64_t u) {
                          return ok({{"EmailList", listOf(world->mails, u)}});
                      }));
    service.addAction("getmymessagelist",
                      forPlayer([world, listOf](const WebCall&, std::int64_t u) {
                          return ok({{"MessageList", listOf(world->messages, u)}});
                      }));
    service.addAction("getmyhotval", forPlayer([world](const WebCall&, std::int64_t u) {
                          return ok({{"HotVal", world->hotValues[u]}});
                      }));
    service.addAction("getadvinfonum", forPlayer([world](const WebCall&, std::int64_t u) {
                          const auto& info = world->advInfo[u];
                          return ok({{"adv_num", info.num}, {"adv_val", info.val}});
                      }));
}

void addDeviceReports(WebService& service, const World& world) {
    service.addAction("getdeviceriskpro", withToken(world, [world](const WebCall& call) {
                          std::string key = call.param("unionid").value_or("") + "|" +
                                            call.param("mac").value_or("");
                          auto& id = world->riskIds[key];
                          if (id.empty()) id = "dr" + eng::crypto::md5Hex(key).substr(0, 16);
                          return ok({{"Extend", id}});
                      }));
    service.addAction("getdevicerisknew", withToken(world, [](const WebCall&) { return ok(); }));
    service.addAction("getcouponabusepro", withToken(world, [](const WebCall&) { return ok(); }));
    auto needsDevice = [](std::function<WebAnswer(const WebCall&)> fn) -> Handler {
        return [fn = std::move(fn)](const WebCall& call) {
            if (call.param("did").value_or("").empty()) return refuse("did missing");
            return fn(call);
        };
    };
    service.addAction("getshuzilmlogin", needsDevice([world](const WebCall&) {
                          return ok({{"device_type", world->deviceType}});
                      }));
    service.addAction("getshuzilmmidway", needsDevice([](const WebCall&) { return ok(); }));
}

void addMoney(WebService& service, const World& world) {
    service.addAction(
        "getmynccashcoin", forSession(service, [world](const WebCall&, std::int64_t u) {
            return ok({{"cash_coin", world->cashCoins[u]}, {"NCCashCoinList", world->cashOptions}});
        }));
    service.addAction("getmycashinfolist",
                      forSession(service, [world](const WebCall&, std::int64_t u) {
                          auto it = world->cashInfo.find(u);
                          if (it != world->cashInfo.end()) return ok(it->second);
                          return ok({{"red_coin", 0},
                                     {"CashInfoList", Json::array()},
                                     {"CashCfgEXList", Json::array()}});
                      }));
    service.addAction(
        "getmyshareinfo", forSession(service, [world](const WebCall&, std::int64_t u) {
            auto it = world->shareInfo.find(u);
            if (it != world->shareInfo.end()) return ok(it->second);
            return ok({{"DayCash", 0}, {"CashVal", 0}, {"LeftDay", 0}, {"CashLev", 0}});
        }));
    service.addAction("wxpayment",
                      forSession(service, [world](const WebCall& call, std::int64_t u) {
                          auto cid = call.intParam("cid");
                          auto kind = call.intParam("cbType");
                          if (!cid || !kind) return refuse("cid or cbType missing");
                          world->payments.push_back({u, *cid, *kind});
                          return reply(0, "提现成功");
                      }));
}

void addShare(WebService& service) {
    service.addAction("getqrcode", forPlayer([&service](const WebCall&, std::int64_t) {
                          return ok({{"ImgUrl", service.host() + kQrImagePath}});
                      }));
}

// A conversion relay's report: every key of the action must be present; an activation is
// answered with the relay's value `Ret`.
void addRelay(WebService& service, const World& world, const std::string& action,
              const std::string& codeKey, const std::string& activation) {
    service.addAction(action, [world, codeKey, activation](const WebCall& call) {
        auto code = call.param(codeKey);
        if (!code || !call.param("userid") || !call.param("mate")) return refuse("keys missing");
        if (*code == activation) return ok({{"Ret", world->mate}});
        return ok();
    });
}

}  // namespace

void seedWorld(WebWorld& world) {
    world.boards["getscoreranklist:0"] = {
        sampleRow(20001, "麦田守望者", 1, {{"score", 9800}, {"award", 50}}),
        sampleRow(20002, "小橘子", 2, {{"score", 7600}, {"award", 20}}),
        sampleRow(20003, "青禾", 3, {{"score", 5100}, {"award", 10}})};
    world.boards["getinvitescorerank:0"] = {
        sampleRow(20004, "稻草人", 1, {{"invite_score", 120}, {"award", 30}}),
        sampleRow(20005, "向日葵", 2, {{"invite_score", 64}, {"award", 10}})};
    world.boards["getcontranklist:0"] = {
        sampleRow(20006, "老农夫", 1, {{"s_tec", 3300}, {"draw_val", 15}}),
        sampleRow(20007, "小溪", 2, {{"s_tec", 2100}, {"draw_val", 5}})};
    world.cashOptions = Json::array({
        {{"cfg_id", 1},
         {"cash_val", 30},
         {"cost_currency", 3000},
         {"max_num", 1},
         {"cash_num", 0},
         {"day_num", 0},
         {"now_day_num", 0},
         {"adv_num", 0},
         {"signed_card", 0},
         {"lev", 1}},
    });
}

void addDefaultActions(WebService& service, std::shared_ptr<WebWorld> world) {
    addBoards(service, world);
    addPlayerLists(service, world);
    addDeviceReports(service, world);
    addMoney(service, world);
    addShare(service);
    addAccountActions(service);
    addCashLogActions(service, world);
    addRelay(service, world, "userdata", "event_type", "0");
    addRelay(service, world, "userdatakuaishou", "event_type", "1");
    addRelay(service, world, "userdatatencent", "action_type", "ACTIVATE_APP");
    addRelay(service, world, "userdataks", "event_type", "1");
    addRelay(service, world, "userdatagdt", "event_type", "ACTIVATE_APP");
}

}  // namespace standin::web
