/*
 * Gives the data managers free functions over the frame's socket client, web transport, toasts and
 * base record. Each call looks the frame up afresh, so nothing here holds a pointer to it between
 * calls.
 */
#include "app/manager/ServerLinks.h"

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/WebRequest.h"
#include "app/network/cmd.h"
#include "config/NetConfig.h"
#include "mvc/AppBase.h"

namespace fw::links {

namespace {

bool hasNetClient() {
    return G::hasFrame() && G::frame().netClient;
}

const BaseDataMgr* base() {
    if (!G::hasFrame() || !G::frame().mainGame) return nullptr;
    // The cast is unchecked: it relies on the manager registered under this name being a
    // BaseDataMgr.
    const MainGame::Manager* m = G::MainGame().find(BaseDataMgr::kName);
    return m ? static_cast<const BaseDataMgr*>(m->instance.get()) : nullptr;
}

}  // namespace

int sendCommand(std::string_view group, std::string_view cmd, const eng::Json& request,
                ReplyFn done) {
    if (!hasNetClient()) {
        log("no socket client to send", std::string(group), std::string(cmd));
        return SendResult::NotSent;
    }
    return G::NetClient().SendData(group, cmd, request, std::move(done));
}

void webGet(const std::string& url, WebDone done) {
    // Here `done` runs before webGet returns, so callers must be ready for an immediate answer.
    if (!hasNetClient()) return done(std::nullopt);
    auto req = std::make_shared<WebRequest>();
    req->url = url;
    // The request comes in as a parameter; capturing `req` instead would make it own itself
    // through its callback.
    req->callback = [done = std::move(done)](WebRequest& r) {
        if (r.status == 200 && r.response && r.response->is_object()) return done(r.response);
        done(std::nullopt);
    };
    G::NetClient().HttpRequest(req);
}

void showServerError(int code) {
    toast(cmd::err(code));
}

bool hasData(const NetReply& reply) {
    return reply.data && !reply.data->is_null();
}

bool serverError(const NetReply& reply, const std::function<void(int code)>& show) {
    // The return value does not depend on `show`: with an empty one the error is still reported as
    // true, just not displayed.
    auto code = reply.errCode();
    if (!code) return false;
    if (show) show(static_cast<int>(*code));
    return true;
}

void toast(const std::string& text) {
    if (G::hasApp()) G::app().showFadeOnTop(text);
}

std::int64_t ownUid() {
    const BaseDataMgr* b = base();
    // Without a base record the id falls back to the default one, while serverTime falls back to
    // 0.
    return b ? b->uid() : LocalSettings::kDefaultUid;
}

double serverTime() {
    const BaseDataMgr* b = base();
    return b ? b->getServerTime() : 0;
}

bool appStoreReview() {
    return G::NetConfig().AppStoreReview;
}

}  // namespace fw::links
