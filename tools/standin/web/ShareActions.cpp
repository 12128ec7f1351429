// The share service's QR code ("getqrcode": the player's invitation address and its QR
// picture, served by the same host), the
// advertising channels' conversion relays and WeChat's OAuth calls.
//
// A relay report needs its keys; an activation is answered with the relay's value `Ret`.
// The OAuth stand-in signs a player in from any code: the code names the player (its
// digest is the openid), the access token is a digest of the openid, and the user
// information answers for a token only together with its openid.
#include "app/network/WebUrl.h"
#include "engine/crypto/Digest.h"
#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"

namespace standin::web {

namespace {

// The relays' value for an activation.
constexpr int kRelayRet = 1;

void addRelay(WebService& service, const std::string& action, const std::string& codeKey,
              const std::string& activation) {
    service.addAction(action, [codeKey, activation](const WebCall& call) {
        auto code = call.param(codeKey);
        if (!code || !call.param("userid") || !call.param("mate")) return refuse("keys missing");
        if (*code == activation) return ok({{"Ret", kRelayRet}});
        return ok();
    });
}

WebAnswer json(const Json& body) {
    return {200, kJsonContentType, eng::json::dump(body), 0};
}

std::string tokenOf(const std::string& openid) {
    return "at" + eng::crypto::md5Hex("token|" + openid);
}

WebAnswer token(const std::string& openid) {
    return json({{"access_token", tokenOf(openid)},
                 {"expires_in", 7200},
                 {"refresh_token", "rt" + openid},
                 {"openid", openid},
                 {"scope", "snsapi_userinfo"},
                 {"unionid", "un" + openid}});
}

WebAnswer oauthError(int code, const std::string& text) {
    return json({{"errcode", code}, {"errmsg", text}});
}

void addOauth(WebService& service) {
    service.addAction(kOauthPaths[0], [](const WebCall& call) {
        const std::string code = call.param("code").value_or("");
        if (code.empty() || call.param("appid").value_or("").empty()) {
            return oauthError(40029, "invalid code");
        }
        return token("wx" + eng::crypto::md5Hex("code|" + code).substr(0, 24));
    });
    service.addAction(kOauthPaths[1], [](const WebCall& call) {
        const std::string refresh = call.param("refresh_token").value_or("");
        if (refresh.size() <= 2 || refresh.rfind("rt", 0) != 0)
            return oauthError(40030, "invalid refresh_token");
        return token(refresh.substr(2));
    });
    service.addAction(kOauthPaths[2], [](const WebCall& call) {
        const std::string openid = call.param("openid").value_or("");
        if (openid.empty() || call.param("access_token") != tokenOf(openid)) {
            return oauthError(40001, "invalid credential");
        }
        return json({{"openid", openid},
                     {"nickname", "微信用户" + openid.substr(2, 4)},
                     {"sex", 1},
                     {"headimgurl", ""},
                     {"unionid", "un" + openid}});
    });
}

// The player's invitation address, and the address of its QR picture, which carries the
// invitation address percent-encoded.
Json qrCode(const std::string& host, std::uint64_t uid) {
    const std::string invite = host + kInvitePath + "?inviter=" + std::to_string(uid);
    return {{"InviteUrl", invite},
            {"ImgUrl", host + kQrImagePath + "?text=" + fw::web::percentEncode(invite)}};
}

}  // namespace

void addShareActions(WebService& service) {
    service.addPlayerAction("getqrcode", Access::Open,
                            [&service](const WebCall&, world::Tx&, std::uint64_t uid) {
                                return ok(qrCode(service.host(), uid));
                            });
    addRelay(service, "userdata", "event_type", "0");
    addRelay(service, "userdatakuaishou", "event_type", "1");
    addRelay(service, "userdatatencent", "action_type", "ACTIVATE_APP");
    addRelay(service, "userdataks", "event_type", "1");
    addRelay(service, "userdatagdt", "event_type", "ACTIVATE_APP");
    addOauth(service);
}

}  // namespace standin::web
