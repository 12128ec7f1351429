/*
 * Copies the chest's settings and the day's prize counts from server replies into the public
 * fields. A reply without the expected part leaves the fields as they were, but a part that lacks
 * one of its numbers sets that field to 0.
 */
#include "app/manager/TreasureChestMgr.h"

#include "app/manager/ActivityLinks.h"

namespace fw {

namespace {

using eng::Json;

double numberOf(const Json& obj, const char* key) {
    return act::number(act::field(obj, key, 0)).value_or(0);
}

// The day's fraction record of a reply with data.
const Json* surplusOf(const NetReply& reply) {
    if (!links::hasData(reply)) return nullptr;
    const Json* s = act::member(*reply.data, "today_surplus");
    return s && s->is_object() ? s : nullptr;
}

}  // namespace

void TreasureChestMgr::setProgressConfig(const NetReply& reply) {
    if (!links::hasData(reply)) return;
    const Json* stream = act::member(*reply.data, "stream");
    if (!stream || !stream->is_string()) return;
    // The settings are JSON text inside the reply's JSON and need a second parse. All checks come
    // before the first assignment, so old and new settings do not mix.
    const auto cfg = eng::json::parse(stream->get<std::string>());
    if (!cfg || !cfg->is_object()) return;
    progress_all = numberOf(*cfg, "progress_all");
    progress_add_min = numberOf(*cfg, "progress_add_min");
    progress_add_max = numberOf(*cfg, "progress_add_max");
    midway_win_pro = numberOf(*cfg, "midway_win_pro");
}

void TreasureChestMgr::setMinAwardConfig(const NetReply& reply) {
    const Json* s = surplusOf(reply);
    if (!s) return;
    // The denominator is the day's total and the molecule what is left: 3 over 10 gives 10 and 3.
    all_midway_count = numberOf(*s, "denominator");
    surplus_midway_count = numberOf(*s, "molecule");
}

void TreasureChestMgr::setMaxAwardConfig(const NetReply& reply) {
    const Json* s = surplusOf(reply);
    if (!s) return;
    all_count = numberOf(*s, "denominator");
    surplus_all_count = numberOf(*s, "molecule");
}

}  // namespace fw
