#include "app/manager/ActivityLinks.h"

#include <cmath>
#include <memory>

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/WebRequest.h"
#include "app/network/cmd.h"
#include "app/tools/Formatting.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"

namespace fw {

ActivityLinks ActivityLinks::ofFrame() {
    ActivityLinks l;
    l.send = [](std::string_view group, std::string_view cmd, const eng::Json& request,
                ReplyFn done) {
        if (!G::hasFrame() || !G::frame().netClient) {
            log("no socket client to send", std::string(group), std::string(cmd));
            return -1;
        }
        return G::NetClient().SendData(group, cmd, request, std::move(done));
    };
    l.webGet = [](const std::string& url, WebDone done) {
        if (!G::hasFrame() || !G::frame().netClient) return done(std::nullopt);
        auto req = std::make_shared<WebRequest>();
        req->url = url;
        req->callback = [done](WebRequest& r) {
            if (r.status == 200 && r.response && r.response->is_object()) return done(r.response);
            done(std::nullopt);
        };
        G::NetClient().HttpRequest(req);
    };
    return l;
}

namespace act {

void emit(const std::string& event, const EventArgs& args) {
    if (G::hasApp()) G::app().notify(event, args);
}

void emit(const std::string& event) {
    emit(event, EventArgs{});
}

Subscription listen(const std::string& event, Listener fn) {
    if (!G::hasApp()) return {};
    return G::app().signals.on(event, std::move(fn));
}

void afterOnScene(float seconds, std::function<void()> fn) {
    if (!G::hasApp()) return;
    eng::Scene* scene = G::app().getRunningScene();
    if (!scene) return;
    // Each delay has its own key: the address of its own callback.
    auto task = std::make_shared<std::function<void()>>(std::move(fn));
    const std::string key =
        "activity-delay-" + std::to_string(reinterpret_cast<std::uintptr_t>(task.get()));
    scene->scheduleOnce([task](float) { eng::guarded("activity delay", *task); }, seconds, key);
}

void toast(const std::string& text) {
    if (G::hasApp()) G::app().showFadeOnTop(text);
}

void emitFirstHeard(const std::vector<std::pair<std::string, EventArgs>>& entries) {
    if (!G::hasApp()) return;
    std::vector<AppBase::Entry> list;
    for (const auto& [event, args] : entries) list.push_back({event, args});
    G::app().notifyAI(list);
}

bool showServerError(const NetReply& reply) {
    const auto code = reply.errCode();
    if (!code) return false;
    toast(cmd::err(*code));
    return true;
}

bool hasData(const NetReply& reply) {
    return reply.data && !reply.data->is_null();
}

std::optional<std::int64_t> serverError(const NetReply& reply) {
    if (!reply.err || !reply.err->is_object()) return std::nullopt;
    return eng::json::getInt(*reply.err, "code");
}

std::optional<double> number(const eng::Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return tools::toNumber(value.get<std::string>());
    return std::nullopt;
}

double wholeNumber(const eng::Json& value) {
    auto n = number(value);
    return n ? std::floor(*n + 0.5) : 0;
}

const eng::Json* member(const eng::Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

eng::Json field(const eng::Json& obj, std::string_view key, eng::Json fallback) {
    const eng::Json* v = member(obj, key);
    return v ? *v : fallback;
}

std::int64_t ownUid() {
    if (!G::hasFrame() || !G::frame().mainGame) return 0;
    return G::BaseDataMgr().uid();
}

}  // namespace act
}  // namespace fw
