/*
 * Answers the real-name check from the request alone, and binds a phone in two calls that share a
 * table of numbers in memory. The first call stores the number for the player; the second must
 * name the same number and the fixed code before the account is changed. Both handlers own the
 * table jointly, so it lives as long as either of them.
 */
#include "standin/web/AccountActions.h"

#include <map>
#include <memory>
#include <mutex>

#include "standin/web/WebService.h"
#include "standin/world/Accounts.h"

namespace standin::web {

namespace {

bool digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "usershimingcheck": a name and an 18-character number are certified (status 0).
WebAnswer certify(const WebCall& call) {
    if (!call.intParam("userid")) return refuse("userid missing");
    const std::string name = call.param("name").value_or("");
    const std::string id = call.param("idNum").value_or("");
    // Only the length of the number is tested, so a last character that is a letter passes. A
    // mismatch is still an ok answer, with the error code inside "Content".
    if (name.empty() || id.size() != 18) {
        return ok({{"Content", {{"errcode", 1}, {"errmsg", "身份信息不符"}}}});
    }
    return ok({{"Content", {{"errcode", 0}, {"data", {{"result", {{"status", 0}}}}}}}});
}

// The numbers a code was sent to, by player.
struct Sent {
    // Held by both phone actions while they touch the map.
    std::mutex lock;
    std::map<std::int64_t, std::string> numbers;
};

}  // namespace

void addAccountActions(WebService& service) {
    auto sent = std::make_shared<Sent>();
    service.addAction("usershimingcheck", certify);
    // Where a player's code goes is the player's own business: only their session asks.
    service.addPlayerAction("getsendcode", Access::Session,
                            [sent](const WebCall& call, world::Tx&, std::uint64_t uid) {
                                const std::string mobile = call.param("mobile").value_or("");
                                if (mobile.size() != 11 || !digits(mobile))
                                    return refuse("手机号码不正确");
                                std::lock_guard<std::mutex> hold(sent->lock);
                                // A later request replaces the number, so only the latest one can
                                // be bound.
                                sent->numbers[static_cast<std::int64_t>(uid)] = mobile;
                                return reply(0, "验证码已发送");
                            });
    // The number becomes the player's bound phone.
    service.addPlayerAction("bindphone", Access::Session,
                            [sent](const WebCall& call, world::Tx& tx, std::uint64_t uid) {
                                const std::string mobile = call.param("mobile").value_or("");
                                // Held to the end of the handler, so checking the number and using
                                // it up can't interleave with another request.
                                std::lock_guard<std::mutex> hold(sent->lock);
                                auto it = sent->numbers.find(static_cast<std::int64_t>(uid));
                                if (it == sent->numbers.end() || it->second != mobile)
                                    return refuse("请先获取验证码");
                                // A missing code compares unequal and is refused too. The stored
                                // number stays, so the player can try again without a new code.
                                if (call.param("code") != std::string(kStandinCode))
                                    return refuse("验证码错误");
                                // Each stored number serves one binding; the next needs a new
                                // "getsendcode".
                                sent->numbers.erase(it);
                                const auto account = world::accounts::find(tx, uid);
                                // Looked up before the phone is set, because the last argument
                                // tells whether the account already had one.
                                world::accounts::setPhone(tx, uid, mobile,
                                                          account && !account->phone.empty());
                                return reply(0, "绑定成功");
                            });
}

}  // namespace standin::web
