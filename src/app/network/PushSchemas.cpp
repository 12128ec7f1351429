/*
 * Builds the table of push message layouts, keyed by message name, on first use. Messages and the
 * records nested in them sit side by side in one table.
 */
#include "app/network/PushSchemas.h"

namespace fw::pshmsg {

namespace {

climsg::Table build() {
    climsg::Table t;
    auto add = [&](const char* name, std::vector<Field> fields) {
        // `emplace` keeps the first entry, so a second layout under a name already present would
        // be dropped without an error.
        t.emplace(name, makeSchema(name, std::move(fields)));
    };
    add("pshmsg_help_del_grass", {U8("area_index"), Rec("fruit", "friut_tree_t")});
    add("pshmsg_help_del_bug", {U8("area_index"), I32("count")});
    // `Rec` refers to its record by a string, which has to match the name added below letter for
    // letter. The record may be added after the message that uses it.
    add("pshmsg_help_add_water",
        {U8("area_index"), Rec("fruit", "friut_tree_t"), Rec("bubble", "bubble_prise_info_t")});
    add("pshmsg_steal_water", {I32("count")});
    add("pshmsg_steal_fruit", {U8("area_index"), I32("count")});
    add("pshmsg_steal_fruit_all", {I32("count").len(12)});
    add("pshmsg_system_notify", {U16("keep"), Str8("text", 256)});
    add("pshmsg_system_repair", {U8("code")});
    add("pshmsg_push_leave_message",
        {I64("fid"), Str8("name", 32), Str8("head", 256), Str8("msg", 256)});
    add("sub_req", {I64("tick"), Str8("pos", 4), I32("uid"), Str8("checksum", 24)});
    add("sub_res", {Str8("code")});
    add("bubble_prise_info_t", {U32("bubbleID"), U8("type"), U32("count")});
    add("friut_tree_t", {U32("id"), I64("bourn_time"), I32("grow_time"), U8("phase"), U8("state"),
                         U16("manure"), U8("bug_count"), U8("grass_count"), I32("fruit_gains"),
                         U8("grow_count"), I32("all_fruit_gains")});
    return t;
}

}  // namespace

const climsg::Table& table() {
    // Built once, even when several threads make the first call; the reference stays valid
    // afterwards.
    static const climsg::Table t = build();
    return t;
}

}  // namespace fw::pshmsg
