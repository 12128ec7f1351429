/*
 * Builds, on first use, a read-only table from record names to message layouts, each with a
 * compiled plan, and looks records up in it. The record functions list fields in order and refer
 * to nested records by name only. build() runs them all, then turns those names into links, then
 * compiles the plans; each pass relies on the one before it being complete for the whole table.
 * Names with the same layout share one Schema object. A name added twice, an unknown nested record
 * or an alias of a record not yet added ends the build with an exception.
 */
#include "app/network/climsg.h"

#include <stdexcept>

#include "app/network/RecordPlan.h"

namespace fw::climsg {

namespace {

using Builder = std::map<std::string, std::shared_ptr<Schema>, std::less<>>;

// Registers a new record with its fields in the order given. Nested fields are not linked and no
// plan is compiled here, so the Schema is ready for use only after the later passes of build().
void add(Builder& b, const std::string& name, std::vector<Field> fields) {
    auto s = std::make_shared<Schema>();
    s->name = name;
    s->fields = std::move(fields);
    // emplace keeps the first entry and drops the second, so without this throw a repeated name
    // would quietly lose its new layout.
    if (!b.emplace(name, std::move(s)).second)
        throw std::logic_error("climsg: two records " + name);
}

// One record under several names (commands whose records are alike).
void alias(Builder& b, const std::string& name, const std::string& existing) {
    // at() throws when the existing record is not in the map yet, so an alias has to stand below
    // the add it refers to. The pointer is copied, not the Schema: a field changed in the first
    // record changes under each alias too, and the Schema's own name stays that of the first
    // record.
    b.emplace(name, b.at(existing));
}

// ---- records shared by many commands
void sharedRecords(Builder& b) {
    // fraction_int32 is nested in many replies below, so a field added to it shifts whatever
    // follows the pair in each of them.
    add(b, "fraction_int32", {U32("molecule"), U32("denominator")});
    add(b, "fraction_int16", {U16("molecule"), U16("denominator")});
    add(b, "role_info_t", {U32("level"), Rec("experience", "fraction_int32")});
    add(b, "award_entry_t", {U32("category"), U64("value")});
    // Nested as "rst" in ultimate_getFinal_resp and work_exchange_resp, but as "resp" in
    // cash_activity_withdraw_resp and task_sdt_getredpacket_resp. Code that reads err has to go
    // through the field name its own reply uses.
    add(b, "withdraw_result_t", {I32("err"), Str8("err_dec", 64)});
}

// Only system messages that carry fields the client reads by name need a record here; kick and
// under_age, for example, have none, and find() returns null for such names.
void sysmsgRecords(Builder& b) {
    add(b, "sysmsg_err_resp", {U32("code")});
    add(b, "sysmsg_redirect_reply_resp", {U8("sid"), U16("port")});
    add(b, "sysmsg_remote_login_resp", {U8("ignore")});
    add(b, "sysmsg_system_notic_resp",
        {U64("noticId"), U64("tm_strart"), U64("tm_end"), Str8("msg", 200)});
    add(b, "sysmsg_login_debar_resp",
        {I32("frozen"), U64("frozen_tm"), I32("login_flag"), I32("mac_ice")});
    add(b, "sysmsg_ac_hint_resp", {Str8("hint", 260)});
    // The field is unsigned, so 0 is the one value that frozenExText shows as a permanent freeze.
    add(b, "sysmsg_frozenEx_resp", {U64("frozen_sec")});
    add(b, "sysmsg_need_check_resp", {U64("uid"), U8("real_name")});
}

// The 104 bytes of auth_update_resp add up as 32 for the first four 64-bit values, 12 for role, 12
// for the card combos, 16 for the video counters, 24 for the three times in seconds and 8 for the
// day's pass count and score. A field added there also lengthens auth_login_resp, which begins
// with that record.
void authRecords(Builder& b) {
    add(b, "auth_login_req",
        {Str8("openid", 33), Str8("unionid", 65), Str8("app_id", 33), Str8("name", 65),
         Str8("head", 256), U8("gender"), Str8("mac_modle", 33), U32("client_type"),
         Str8("idfa", 65), Str8("sys_version", 17), Str8("imei", 17), Str8("oaid", 80),
         Str8("android_id", 17), U8("os_type"), U8("is_bad"), Str8("mac", 65)});
    // The base player record (104 bytes).
    add(b, "auth_update_resp",
        {U64("uid"), U64("server_uct"), U64("redpack"), U64("cash_coin"),
         Rec("role", "role_info_t"), U32("cur_card_combo"), U32("max_card_combo"),
         U32("sum_card_combo"), U32("today_video_mac"), U32("today_video_acc"),
         U32("history_video_mac"), U32("history_video_acc"), U64("online_seconds"),
         U64("day_seconds"), U64("game_seconds"), U32("day_pass_count"), U32("day_pass_score")});
    add(b, "auth_login_resp",
        {Rec("updateData", "auth_update_resp"), U32("reg_client_type"), U64("reg_tm"),
         B8("fresh_acc"), U64("offline_seconds")});
    add(b, "auth_update_req", {U8("ignore")});
    add(b, "auth_config_req", {U8("ignore")});
    add(b, "auth_config_resp",
        {U32("bonus_level"), Rec("day_video_progress_acc", "fraction_int32"),
         Rec("day_video_progress_mac", "fraction_int32")});
    add(b, "auth_resources_req", {Str8("filename", 64)});
    // A stored JSON text: its byte length, then its bytes.
    add(b, "stream_resp", {U32("stream_size"), Str8("stream").len("stream_size")});
    alias(b, "auth_resources_resp", "stream_resp");
}

// Has to run after authRecords, because data_download_resp is an alias of stream_resp, which is
// added there. The other aliases in this function refer to records added within it.
void gameRecords(Builder& b) {
    add(b, "video_info_t",
        {U8("provider_id"), U8("adc_type"), U8("click"), U32("time"), U8("os_type"),
         U32("adv_location"), Str8("adv_show_id", 64), U32("extension")});
    add(b, "video_finish_req", {Rec("info", "video_info_t")});
    add(b, "video_award_t",
        {U64("redpack"), U64("savecoin"), U64("cashcoin"), U64("phonecoin"),
         Rec("role", "role_info_t"), U64("count"), U64("count1")});
    // extension is an array of two here, while in video_info_t, which the request carries, it is a
    // single number.
    add(b, "video_finish_resp",
        {Rec("day_video_progress_acc", "fraction_int32"),
         Rec("day_video_progress_mac", "fraction_int32"), Rec("award", "video_award_t"), B8("risk"),
         U32("extension").len(2), U32("grow_lucky_progress"), U32("get_score"),
         U32("cur_lucky_progress"), U32("newhardwork")});

    add(b, "welfare_free_red_req", {U32("id")});
    add(b, "welfare_free_red_resp", {Rec("today_surplus", "fraction_int32")});
    alias(b, "welfare_adv_red_req", "welfare_free_red_req");
    alias(b, "welfare_adv_red_resp", "welfare_free_red_resp");
    add(b, "welfare_rcvfree_red_req", {U32("id"), U32("redpack"), U32("source")});
    add(b, "welfare_rcvfree_red_resp", {U32("get_redpack")});

    add(b, "data_upload_req",
        {Str8("key", 64), U32("stream_size"), Str8("stream").len("stream_size")});
    add(b, "data_download_req", {Str8("key", 64)});
    alias(b, "data_download_resp", "stream_resp");

    add(b, "clock_info_t", {U32("days"), U8("status"), U64("award")});
    // With info_count 7, seven clock_info_t entries follow; with 0 the list is empty.
    add(b, "eTask_msg_clock_cfg_resp",
        {U32("info_count"), Rec("info", "clock_info_t").len("info_count")});
    add(b, "eTask_msg_clock_finish_resp", {U8("succeed"), U32("now_days")});
    add(b, "eTask_msg_clock_get_req", {U32("index"), U32("source")});
    add(b, "eTask_msg_clock_get_resp", {U32("index"), U64("award")});
    add(b, "eTask_msg_task_get_red_req", {U32("type"), U32("source")});
    add(b, "eTask_msg_order_get_red_req", {U32("level"), U32("source")});
    add(b, "eTask_msg_harvest_get_red_req", {U32("id"), U32("level"), U32("source")});
    // The claims of daily tasks, orders and harvests answer with the amount paid.
    add(b, "get_red_resp", {U64("award")});
    // Yields eTask_msg_task_get_red_resp, eTask_msg_order_get_red_resp and
    // eTask_msg_harvest_get_red_resp. The requests are added one by one above because their fields
    // differ.
    for (const char* c : {"task", "order", "harvest"}) {
        alias(b, std::string("eTask_msg_") + c + "_get_red_resp", "get_red_resp");
    }

    add(b, "manor_get_contribute_req", {U64("draw_id")});
    add(b, "manor_get_contribute_resp", {U64("value")});
    alias(b, "manor_exchange_redbag_resp", "manor_get_contribute_resp");
    add(b, "manor_query_superior_resp",
        {U64("uid"), Str8("name", 65), Str8("head", 256), U32("level")});
    add(b, "manor_tec_t", {U64("day"), U64("f1"), U64("f2"), U64("f3")});
    // The array has a fixed length of 31 and count comes after it, so count plays no part in
    // sizing the array. Each entry has four 64-bit values, 32 bytes, which puts 992 bytes of
    // entries ahead of count.
    add(b, "manor_tec_info_resp", {Rec("item", "manor_tec_t").len(31), U32("count")});

    add(b, "piggybank_saving_pot_resp",
        {U64("save_cash"), U64("last_save_cash"), U32("need_video"), U64("today_save_cash")});
    add(b, "piggybank_getsaving_pot_resp", {U64("get_save_cash"), U64("today_save_cash")});

    // Here value comes before tm, while laba_log_t below has tm before value and adds pro. The two
    // look alike but cannot stand in for each other.
    add(b, "laba_player_t", {Str8("name", 65), U64("value"), U64("tm"), Str8("head_url", 256)});
    // pool is the only floating-point field in the table; amounts elsewhere are whole numbers.
    add(b, "laba_info_resp",
        {Rec("today_surplus", "fraction_int32"), Rec("last_player", "laba_player_t"), F64("pool")});
    add(b, "laba_log_t",
        {Str8("name", 65), U64("tm"), U64("value"), U32("pro"), Str8("head_url", 256)});
    add(b, "laba_log_resp", {U32("item_count"), Rec("item", "laba_log_t").len("item_count")});

    add(b, "lucky_draw_info_resp", {U32("cur_progress"), U32("max_progress"), U64("get_redpack")});
    alias(b, "lucky_draw_draw_resp", "lucky_draw_info_resp");

    add(b, "newtask_conf_t", {U32("task_need").len(4), U32("award_rate").len(4)});
    // taskconf_info has 7 entries, each with 4 needs and 4 rates, and newtask_get has the matching
    // 7 by 4 shape, 28 values. newtask_com has just 4, one row rather than one for each of the 7.
    // A change to either dimension has to be made in newtask_conf_t and here together.
    add(b, "new_task_info_resp",
        {Rec("taskconf_info", "newtask_conf_t").len(7), U8("newtask_get").dim({7, 4}),
         U32("newtask_com").len(4), U8("newtask_day"), U32("newtask_rate"),
         U8("award_coin_type").len(4), U8("newtask_haveget"), U32("award_count"),
         U32("need_watch_count"), U32("need_level"), Str8("phone_num", 16), U64("have_change_time"),
         U32("change_number_times")});
    add(b, "new_task_bind_phone_req", {U8("bindOchange"), Str8("phone_num", 16)});
    add(b, "new_task_rate_req", {U8("day"), U8("task_type")});
    add(b, "new_task_rate_resp", {U32("rate")});
    add(b, "new_task_award_req", {U8("stage")});
    add(b, "new_task_award_resp", {U64("get_value")});

    add(b, "ultimate_get_info_resp",
        {Rec("rate_info", "fraction_int32"), Rec("draw_info", "fraction_int32"),
         Rec("level_condition", "fraction_int32"), U32("draw_amount"), B8("withdraw_have"),
         Rec("login_condition", "fraction_int32"), Rec("video_condition", "fraction_int32")});
    add(b, "ultimate_getFinal_resp", {Rec("rst", "withdraw_result_t")});
}

// Groups the callers use beyond the server's own catalogue (our numbers and records).
void extraRecords(Builder& b) {
    // The aliases in this function refer only to records added within it, so its place among the
    // record functions is free. Inside it the order counts: result_resp, person_page_req and
    // nan_req, among others, must stay above the aliases that use them.
    add(b, "sign_fresh_recv_req", {U32("sourceid")});
    add(b, "sign_fresh_recv_resp", {U64("get_redpack")});
    // Spells out its single field although result_resp has the same layout, since that record is
    // added further down and an alias at this point would throw.
    add(b, "sign_coin_award_resp", {I32("result")});
    // The thirty-day sign-in and the phone credit: the days signed, the server day of the
    // last sign-in, the credit, the bound number, today's number changes, the exchange's
    // price and level.
    add(b, "sign_info_resp",
        {U32("step"), U32("sign_day"), U64("phone_coin"), Str8("phone_num", 16), U32("change_num"),
         U64("need_phone_coin"), U32("need_level")});
    add(b, "sign_register_resp", {U64("get_red"), U64("get_cash"), U64("get_phone_coin")});
    add(b, "sign_day_sign_resp", {U32("step")});
    // The limited-time prize (amounts in fen, days as server day numbers).
    add(b, "sign_limit_info_resp", {U32("redbag_count"), U32("days"), U8("need_watch")});
    add(b, "sign_limit_signup_resp", {I32("result")});
    add(b, "sign_limit_receive_resp", {U32("redbag_count")});

    add(b, "work_req", {U32("id"), U32("count")});
    add(b, "work_resp", {U32("id"), U32("count"), U8("finish"), U32("crystal")});
    // Makes four names, from work_watch_video_req to work_watch_webpage_resp, over two layouts. A
    // field that only one of the two commands needs would call for a record of its own.
    for (const char* c : {"watch_video", "watch_webpage"}) {
        alias(b, std::string("work_") + c + "_req", "work_req");
        alias(b, std::string("work_") + c + "_resp", "work_resp");
    }

    // The work screen: the crystals held, today's exchanges of each tier and the work items
    // with today's completions and the server time of the last video completion (0 none).
    add(b, "work_item_t",
        {U32("WorkID"), Str8("WorkName", 65), Str8("szDesc", 129), U32("DayNum"), U32("Fruits"),
         U8("cbType"), Str8("WorkUrl", 256), U32("video_count"), U32("web_count"),
         U64("video_time")});
    // exchange always has 3 entries, one for each tier, whereas the number of work items is given
    // by item_count in the message.
    add(b, "work_info_resp",
        {U64("crystal"), U32("exchange").len(3), U32("item_count"),
         Rec("item", "work_item_t").len("item_count")});
    // An exchange of crystals for money: the tier decides; the rest is what the screen shows.
    add(b, "work_exchange_req", {U8("tier"), U32("count"), U32("crystals"), U32("yuan")});
    add(b, "work_exchange_resp", {Rec("rst", "withdraw_result_t"), U64("crystal")});

    // The work records: a page from a 0-based position.
    add(b, "work_page_req", {U32("start_pos"), U32("count")});
    // count is a signed 64-bit number here, so a row can hold a negative change; the count of
    // work_exchange_t is unsigned and 32 bits wide.
    add(b, "work_gain_t", {U64("date"), U32("source"), I64("count")});
    add(b, "work_exchange_t", {U64("date"), U32("count"), U32("money"), U8("status")});
    alias(b, "work_crystal_record_req", "work_page_req");
    // info is a single row without a count field, unlike laba_log_resp, which counts its rows. The
    // same holds for the other record pages in this function that carry only one nested info.
    add(b, "work_crystal_record_resp", {Rec("info", "work_gain_t")});
    alias(b, "work_exchange_record_req", "work_page_req");
    add(b, "work_exchange_record_resp", {Rec("info", "work_exchange_t")});

    // The withdrawal activity: draws of four kinds, the balance in fen and its records.
    add(b, "cash_activity_count_resp",
        {U32("item").len(4), U32("next_level"), U64("contribute"), U32("advset_need").len(4),
         U32("exp_bazzar_lev"), U32("balance")});
    add(b, "cash_activity_lottery_req", {U8("kind")});
    add(b, "cash_activity_win_t", {U32("count"), U8("win_index")});
    // Repeats the draw state of cash_activity_count_resp, except contribute: a draw brings no new
    // value for that field, which has to come from the count reply.
    add(b, "cash_activity_lottery_resp",
        {U32("item").len(4), U32("next_level"), U32("advset_need").len(4), U32("exp_bazzar_lev"),
         Rec("info", "cash_activity_win_t"), U32("balance")});
    add(b, "cash_activity_withdraw_resp", {Rec("resp", "withdraw_result_t"), U32("balance")});
    alias(b, "cash_activity_record_req", "work_page_req");
    add(b, "cash_activity_record_t", {U64("date"), U32("money"), U8("status")});
    add(b, "cash_activity_record_resp", {Rec("info", "cash_activity_record_t")});

    add(b, "bazaar_receive_req", {U32("fruit_id")});
    add(b, "bazaar_award_t", {U64("count"), U64("count1")});
    add(b, "bazaar_receive_resp",
        {U32("fruit_id"), Rec("Award1", "bazaar_award_t"), Rec("Award2", "bazaar_award_t")});
    // Shared by bazaar and exp_bazaar, neither of which has a record of its own.
    add(b, "buy_req", {U32("fruit_id"), U32("count")});
    // No alias is made for either market, so a lookup has to ask for "buy_req" and "buy_resp"
    // themselves.
    add(b, "buy_resp", {U32("fruit_id"), U32("now_count"), U32("prop_count"), U64("cur_gold")});
    // The day's market record: the collection-task level and the four tasks, each with the
    // player's stock of its fruit (kilograms).
    add(b, "bazaar_task_t",
        {U32("fruit_id"), U32("all_count"), U32("submit_count"), U32("finish_count"),
         U32("prop_count")});
    add(b, "bazaar_info_resp", {U8("exp_bazaar"), Rec("list", "bazaar_task_t").len(4)});
    add(b, "exp_bazaar_settle_resp", {U8("exp_bazaar")});

    // The fruits book: its counters and balance (fen), and per page its state, reward (fen)
    // and videos needed; a page's claim; the withdrawal of the balance; a book video.
    add(b, "fruit_book_info_resp",
        {U32("picture_vedio_all_count"), U32("vedio_day_max_count"), U32("vedio_day_now_count"),
         U32("all_money"), U8("must_unlock_all"), U32("withdraw_num_min"),
         U32("withdraw_need_level"), U8("page_count"), U8("pic_fruit").len("page_count"),
         U32("fruit_value").len("page_count"), U32("fruit_need_count").len("page_count")});
    // type and index come back in the reply, so an answer can be matched to the page that was
    // claimed.
    add(b, "fruit_book_red_bag_req", {U8("type"), U32("index")});
    add(b, "fruit_book_red_bag_resp", {U8("type"), U32("index"), U32("all_money")});
    add(b, "fruit_book_withdraw_resp", {U32("all_money"), U32("paid")});
    add(b, "fruit_book_video_resp", {U32("picture_vedio_all_count"), U32("vedio_day_now_count")});

    add(b, "person_recv_mail_req", {U64("gid")});
    add(b, "person_recv_mail_resp", {U64("gid"), U32("get_item_id"), U32("count")});
    add(b, "person_del_mail_req", {U64("gid_min"), U64("gid_max")});
    add(b, "result_resp", {I32("result")});
    alias(b, "person_del_mail_resp", "result_resp");
    add(b, "person_send_mail_req",
        {U64("to_userid"), U32("item_type"), U32("item_id"), U32("item_count")});
    alias(b, "person_send_mail_resp", "result_resp");
    // The time comes first here, while person_person_withdraw_record_new_resp starts with
    // cash_cal. The names are the same but the order is not, so neither can be made an alias of
    // the other.
    add(b, "person_withdraw_info_t", {U64("cash_tm"), U32("cash_cal"), U8("cash_status")});
    add(b, "person_withdraw_record_req", {U32("start_pos"), U32("count"), U8("type")});
    add(b, "person_withdraw_record_resp", {Rec("info", "person_withdraw_info_t")});
    add(b, "person_record_t", {U64("date"), I64("count"), U32("source"), U8("get_add")});
    add(b, "person_page_req", {U32("start_pos"), U32("count")});
    add(b, "person_page_resp", {Rec("info", "person_record_t")});
    // Makes six names over the two page records. In person_record_t, count is signed and stands
    // beside the separate get_add byte, so a reader has both to consider.
    for (const char* c : {"red_pack_record", "gold_record", "water_record"}) {
        alias(b, std::string("person_") + c + "_req", "person_page_req");
        alias(b, std::string("person_") + c + "_resp", "person_page_resp");
    }
    // The bag: one record per item held (water and props, by the ids mail gives them).
    add(b, "person_bag_resp", {U32("item_id"), U32("count")});
    // The doubled "person_" is part of the key. Lookup compares whole names, so shortening it here
    // would make find() return null for callers that use the present name.
    add(b, "person_person_withdraw_record_new_req", {U8("type")});
    add(b, "person_person_withdraw_record_new_resp",
        {U32("cash_cal"), U64("cash_tm"), U8("cash_status")});
    add(b, "person_withdraw_money_t", {U32("value"), U32("money")});
    add(b, "person_withdraw_req", {U32("id"), Rec("req", "person_withdraw_money_t")});
    // Starts with the same err and err_dec as withdraw_result_t, then puts money before value, the
    // reverse of person_withdraw_money_t in the request. Read these by name and do not carry
    // positions over from the request.
    add(b, "person_withdraw_resp_t", {I32("err"), Str8("err_dec", 64), U32("money"), U32("value")});
    add(b, "person_withdraw_resp", {Rec("resp", "person_withdraw_resp_t")});
    add(b, "person_person_withdraw_info_new_info_resp",
        {U32("id"), U32("value"), U32("money"), U32("cash_num")});

    // One byte serves as the record of requests that have no values to send. Many aliases below
    // depend on it, so a command that gains an argument needs its own record rather than a new
    // field here.
    add(b, "nan_req", {U8("nan")});
    alias(b, "task_sdt_getinfo_req", "nan_req");
    // Three of the arrays are 7 by 12, 84 values each, while sevendaytask_com has 12 values in
    // all. The elements differ in width too: sevendaytask_get uses one byte, the other arrays
    // four.
    add(b, "task_sdt_getinfo_resp",
        {U8("day"), U32("now_rate"), U8("redpacket_haveget"), U32("sevendaytask_need").dim({7, 12}),
         U32("sevendaytask_com").len(12), U8("sevendaytask_get").dim({7, 12}),
         U32("sevendaytask_everyrate").dim({7, 12})});
    add(b, "task_sdt_getrateaward_req", {U8("day"), U8("taskID")});
    add(b, "task_sdt_getrateaward_resp", {U32("task_rate")});
    alias(b, "task_sdt_getredpacket_req", "nan_req");
    add(b, "task_sdt_getredpacket_resp", {Rec("resp", "withdraw_result_t")});
    add(b, "task_nut_getinfo_resp",
        {U8("newusertask_phase"), U32("newusertask_com").len(6), U32("newusertask_need").len(6),
         U32("this_phase_redpacket_count"), U8("this_phase_completed"),
         U32("newusertask_finish_day")});
    alias(b, "task_nut_getredpacket_req", "nan_req");
    alias(b, "task_sct_getinfo_req", "nan_req");
    add(b, "task_sct_getinfo_resp", {U32("general_withdraw").len(10)});
    add(b, "task_sct_getredpacket_req", {U32("id")});
    // The reply is the same as for task_sdt_getredpacket, but the request above is not: this one
    // names an id, while the other uses nan_req.
    alias(b, "task_sct_getredpacket_resp", "task_sdt_getredpacket_resp");
    alias(b, "task_luck_info_req", "nan_req");
    add(b, "task_luck_info_resp", {Rec("today_surplus", "fraction_int32")});
    alias(b, "task_luck_spin_req", "nan_req");
    alias(b, "task_luck_spin_resp", "task_luck_info_resp");

    add(b, "minigame_play_req", {U32("count")});
    // award_num is one byte, so a reply holds at most 255 awards; area follows the last of them,
    // or award_num itself when that is 0.
    add(b, "minigame_play_resp",
        {U32("count"), U8("award_num"), Rec("award", "award_entry_t").len("award_num"),
         U32("area")});
    for (const char* c : {"smash_eggs", "scratch_card"}) {
        alias(b, std::string("minigame_") + c + "_req", "minigame_play_req");
        alias(b, std::string("minigame_") + c + "_resp", "minigame_play_resp");
    }
    alias(b, "minigame_mouse_game_award_req", "nan_req");
    add(b, "mouse_award_t", {U32("category"), U64("count")});
    // Carries one award of its own type, whose amount is called count; in award_entry_t, used by
    // the other minigames, it is called value.
    add(b, "minigame_mouse_game_award_resp",
        {U32("get_award_count"), Rec("award", "mouse_award_t")});
    // The golden eggs' day: smashes played and the video slots (1 watched, 0 open).
    alias(b, "minigame_egg_info_req", "nan_req");
    add(b, "minigame_egg_info_resp", {U32("count"), U8("adv_num"), U8("adv").len("adv_num")});
    // The wishing well's day: shakes used.
    alias(b, "minigame_scratch_info_req", "nan_req");
    add(b, "minigame_scratch_info_resp", {U32("count")});
    // The whack-a-mole's settings.
    alias(b, "minigame_mouse_game_info_req", "nan_req");
    add(b, "minigame_mouse_game_info_resp",
        {U32("mouse_hp_min"), U32("mouse_hp_max"), U32("add_hp_second"), U32("seckill_protect"),
         U32("seckill_pro"), U32("attack_min"), U32("attack_max"), U32("get_award_count")});

    // Limited-time dividend fruits (values in fen, times in server seconds) and their claims.
    add(b, "limit_fruit_t",
        {U32("id"), U8("type"), U32("limit_time"), U64("get_time"), U32("redbag_count")});
    // The wrapper adds a level to the path: a fruit's id is reached through item, then info, then
    // id. Records of claims are wrapped in the same way below.
    add(b, "limit_fruit_item_t", {Rec("info", "limit_fruit_t")});
    alias(b, "limit_fruit_info_req", "nan_req");
    add(b, "limit_fruit_info_resp",
        {U16("item_count"), Rec("item", "limit_fruit_item_t").len("item_count")});
    add(b, "limit_fruit_redbag_req", {U32("id")});
    add(b, "limit_fruit_award_t", {U32("category"), U64("count")});
    add(b, "limit_fruit_redbag_resp", {U32("id"), Rec("info", "limit_fruit_award_t")});
    add(b, "limit_fruit_claim_t", {U8("fruit_type"), U32("limit_time"), U64("date"), U32("count")});
    add(b, "limit_fruit_claim_item_t", {Rec("info", "limit_fruit_claim_t")});
    add(b, "limit_fruit_record_req", {U32("start")});
    add(b, "limit_fruit_record_resp",
        {U16("item_count"), Rec("item", "limit_fruit_claim_item_t").len("item_count")});

    add(b, "friends_action_leave_message_req", {U64("fid"), Str8("message", 256)});
    alias(b, "friends_action_leave_message_resp", "result_resp");
    // A player as the friend lists show them; `action` on recommended and found players:
    // 0 may be asked, 1 already asked, 2 cannot be asked.
    add(b, "friends_player_t",
        {U64("uid"), Str8("name", 65), Str8("head", 256), U32("level"), U32("headicon")});
    add(b, "friends_candidate_t",
        {U64("uid"), Str8("name", 65), Str8("head", 256), U32("level"), U32("headicon"),
         U8("action")});
    add(b, "friends_uid_req", {U64("uid")});
    // Only the requests are alike. The friend and apply lists answer with friends_player_t, while
    // the dynamic list has a reply of its own.
    for (const char* c : {"friend_list", "apply_list", "dynamic_list"}) {
        alias(b, std::string("friends_") + c + "_req", "person_page_req");
    }
    alias(b, "friends_friend_list_resp", "friends_player_t");
    alias(b, "friends_apply_list_resp", "friends_player_t");
    alias(b, "friends_friend_count_req", "nan_req");
    add(b, "friends_friend_count_resp", {I32("count")});
    add(b, "friends_apply_operation_req", {U64("uid"), U8("op")});
    alias(b, "friends_apply_operation_resp", "result_resp");
    alias(b, "friends_recommend_list_req", "nan_req");
    alias(b, "friends_recommend_list_resp", "friends_candidate_t");
    alias(b, "friends_apply_friend_req", "friends_uid_req");
    alias(b, "friends_apply_friend_resp", "result_resp");
    alias(b, "friends_search_req", "friends_uid_req");
    // The player found sits inside info, while friends_recommend_list_resp is the candidate record
    // itself, so uid is at info.uid in one and at the top level in the other.
    add(b, "friends_search_resp", {Rec("info", "friends_candidate_t")});
    alias(b, "friends_delete_friend_req", "friends_uid_req");
    alias(b, "friends_delete_friend_resp", "result_resp");
    // A visit to the player's farm (`key` names it for its details) and a message left there.
    add(b, "friends_dynamic_list_resp",
        {U64("uid"), U64("key"), Str8("name", 65), Str8("head", 256), U32("headicon"), U64("tm")});
    alias(b, "friends_message_list_req", "nan_req");
    add(b, "friends_message_list_resp",
        {U64("uid"), Str8("name", 65), Str8("head", 256), Str8("msg", 256), U64("tm")});
    add(b, "friends_dynamic_details_req", {U64("key")});
    add(b, "friends_dynamic_details_resp", {U8("action"), U64("tm"), U32("num")});
    alias(b, "friends_recommend_stranger_req", "nan_req");
    add(b, "friends_recommend_stranger_resp", {U64("uid")});
    // A visit to another player's farm: its plots, its dog and the visitor's allowances.
    add(b, "friends_fid_t", {U64("fid")});
    add(b, "friend_land_t", {U8("idx"), U32("id"), U32("level"), U32("phase"), U64("steal")});
    // land_num sizes the plots at the end of the record. Each plot carries its own idx, which the
    // steal request also uses to name a plot, so a plot's position in the list need not be taken
    // for its idx.
    add(b, "friends_orchard_t",
        {U64("fid"), U32("level"), Str8("name", 65), Str8("headurl", 256), U32("friend_thumbsup"),
         U32("dogid"), U8("patrol"), U32("new_steal_less"), U32("friend_stolen_less_for_me"),
         U32("friend_stolen_less_for_all"), U8("land_num"),
         Rec("info", "friend_land_t").len("land_num")});
    alias(b, "friends_orchard_info_req", "friends_fid_t");
    alias(b, "friends_orchard_info_resp", "friends_orchard_t");
    add(b, "friends_steal_fruit_req", {U64("fid"), U8("idx")});
    add(b, "friend_steal_t", {U8("idx"), U64("coins")});
    // Two counted lists in one reply: num sizes the coins taken, land_num the plots. With num 2,
    // redbag comes after the second entry, so a wrong num would misplace every later field,
    // land_num included.
    add(b, "friends_steal_fruit_resp",
        {U8("num"), Rec("list", "friend_steal_t").len("num"), U64("redbag"), U64("cur_red"),
         U32("new_steal_less"), U32("friend_stolen_less_for_me"), U32("friend_stolen_less_for_all"),
         U8("land_num"), Rec("info", "friend_land_t").len("land_num")});
    alias(b, "friends_steal_all_req", "friends_fid_t");
    // Because the coins come as a counted list, the same reply fits a steal from one plot and a
    // steal from the whole farm.
    alias(b, "friends_steal_all_resp", "friends_steal_fruit_resp");
    alias(b, "friends_thumbsup_req", "friends_fid_t");
    add(b, "friends_thumbsup_resp", {U32("friend_thumbsup")});
    alias(b, "friends_change_orchard_req", "friends_fid_t");
    alias(b, "friends_change_orchard_resp", "friends_fid_t");

    // The avatar frame in use, a 0-based index.
    add(b, "person_headid_t", {U8("headid")});
    alias(b, "person_get_headid_req", "nan_req");
    alias(b, "person_get_headid_resp", "person_headid_t");
    alias(b, "person_set_headid_req", "person_headid_t");
    alias(b, "person_set_headid_resp", "person_headid_t");

    add(b, "primary_get_son_count_req", {U8("type"), U32("value")});
    add(b, "primary_get_son_count_resp", {U8("type"), U32("count")});

    add(b, "roll_caption_info_t",
        {U64("uid"), Str8("name", 65), Str8("headurl", 256), U64("time"), U32("category"),
         U32("count")});
    // There are two times: info.time belongs to the caption entry, and the outer time to the
    // reply. They are separate fields and must be read by their full path.
    add(b, "roll_caption_do_work_resp", {Rec("info", "roll_caption_info_t"), U64("time")});
}

// Links each nested field to the Schema it names. It needs the complete map, which lets a record
// name another that is added later. An aliased Schema is visited once for each of its names, and
// the repeat sets the same links again.
void resolve(Builder& b, Schema& s) {
    for (Field& f : s.fields) {
        // Plain numbers and texts name no record and have nothing to link.
        if (f.dName.empty()) continue;
        auto it = b.find(f.dName);
        // A field of auth_login_resp naming "role_inf_t" would stop the build with "climsg:
        // auth_login_resp names no record role_inf_t". For an aliased layout the message gives the
        // name it was first added under.
        if (it == b.end())
            throw std::logic_error("climsg: " + s.name + " names no record " + f.dName);
        f.d = it->second;
    }
}

// authRecords must stay ahead of gameRecords for the stream_resp alias; nested names set no order,
// as they are resolved after the last record is in.
Table build() {
    Builder b;
    sharedRecords(b);
    sysmsgRecords(b);
    authRecords(b);
    gameRecords(b);
    extraRecords(b);
    for (auto& [name, s] : b) resolve(b, *s);
    PlanCompiler compiler;
    // A separate pass, because the map runs in name order: auth_login_resp comes before the
    // auth_update_resp it nests, whose own role field would still be unlinked if both steps shared
    // one loop. Shared layouts are compiled under each name, and the last plan stays.
    for (auto& [name, s] : b) s->plan = compiler.compile(*s);
    // Copies the pointers, not the layouts, so the Schema objects live on in the table when the
    // builder goes.
    return Table(b.begin(), b.end());
}

}  // namespace

const Table& table() {
    // Initialisation of a local static runs once, even with several threads calling. If build()
    // throws, the exception reaches the caller and the next call tries again.
    static const Table t = build();
    return t;
}

// Takes the full record name, letter case included, and returns null for an unknown one. The
// pointer belongs to the table, which stays unchanged until the process ends, so callers may keep
// it but must not delete it.
const Schema* find(std::string_view name) {
    const Table& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace fw::climsg
