// Limits and flags of the game protocol as the server defines them. Nothing in the client
// reads them; they document what the server's records are sized by.
#pragma once

namespace fw::proto {

// land and crops
inline constexpr int max_area_category = 10;
inline constexpr int max_area_level = 12;
inline constexpr int max_fruit_count = 54;
inline constexpr int land_bug_max = 3;
inline constexpr int land_grass_max = 5;
// text lengths
inline constexpr int area_name_len = 16;
// The lengths are independent constants even where the numbers agree, so changing one leaves the
// others as they are.
inline constexpr int fruit_name_len = 16;
inline constexpr int user_name_len = 16;
inline constexpr int openid_len = 32;
inline constexpr int unionid_len = 32;
inline constexpr int phone_len = 12;
inline constexpr int head_url_len = 128;
inline constexpr int token_len = 32;
inline constexpr int machine_len = 32;
// Fits the longest dotted IPv4 address, four groups of three digits and three dots (12 + 3 = 15),
// with no room for a terminator.
inline constexpr int ip_len = 15;
inline constexpr int item_name_len = 16;
// user flags (bits)
inline constexpr int user_flag_achieve_cashout = 0x1;
// The two flags occupy different bits and can be set together: 0x1 | 0x2 = 0x3. Test them with a
// mask, not by equality.
inline constexpr int user_flag_achieve_gains = 0x2;
// friends
inline constexpr int friend_page_len = 10;
inline constexpr int frined_count_max = 50;
// The three answers run from 1 to 3, so 0 matches none of them.
inline constexpr int friend_noitfy_agree = 1;
inline constexpr int friend_noitfy_agree_all = 2;
inline constexpr int friend_noitfy_refuse = 3;
inline constexpr int friend_act_steal_fruit = 0;
inline constexpr int friend_act_steal_water = 1;
// One past the last steal action: valid values are 0 and 1.
inline constexpr int friend_act_steal_max_index = 2;
// Numbering starts again at 0 for the help actions. The number alone is ambiguous: 0 is stealing
// fruit in one list and helping with water in the other.
inline constexpr int friend_act_help_water = 0;
inline constexpr int friend_act_help_bug = 1;
inline constexpr int friend_act_help_grass = 2;
// An exclusive bound again, as the help actions end at 2.
inline constexpr int friend_act_help_max_index = 3;
// This list has a numbering of its own, with 0 kept for no action. Stealing fruit is 1 here but 0
// among the steal actions above, so values cannot be passed from one list to the other
// unconverted.
inline constexpr int friend_provide_act_null = 0;
inline constexpr int friend_provide_act_steal_fruit = 1;
inline constexpr int friend_provide_act_steal_water = 2;
inline constexpr int friend_provide_act_del_bug = 3;
inline constexpr int friend_provide_act_del_grass = 4;
inline constexpr int friend_act_record_head_len = 20;
inline constexpr int friend_act_record_len = 100;
// video actions
inline constexpr int video_action_add_water = 1;
// Shares the value 1 with the actions around it, so the number tells them apart only together with
// its context.
inline constexpr int video_action_minigame_turntable = 1;
inline constexpr int video_action_minigame_scratchcard = 1;
// mini-games
inline constexpr int minigame_index_kind_watch_video = 0;
inline constexpr int minigame_index_kind_free = 1;
inline constexpr int minigame_index_kind_pay_water = 2;
inline constexpr int truntable_max_count = 10;
inline constexpr int scratch_card_max_cout = 20;
inline constexpr int smash_eggs_max_cout = 8;
inline constexpr int bubble_max_cout = 3;
// work
inline constexpr int work_task_count = 30;
inline constexpr int work_exchange_count = 10;
inline constexpr int work_super_pick_count = 12;
// records and lists
inline constexpr int prop_max_count = 50;
inline constexpr int record_describe_max_cout = 32;
inline constexpr int record_max_count = 30;
inline constexpr int get_user_info_max_len = 20;
inline constexpr int record_info_max = 5;
inline constexpr int err_msg_max = 64;
inline constexpr int record_general_withdraw_max = 10;
inline constexpr int bazaar_count_max = 4;
// rankings
inline constexpr int rank_max_userself = 100;
inline constexpr int rank_max_len = 50;
// Equal to `rank_max_len` but not derived from it; a change to one does not reach the other.
inline constexpr int rank_len = 50;
inline constexpr int rank_category_hardwork = 1;
inline constexpr int rank_category_gains = 2;
inline constexpr int rank_category_gains_high = 3;
// One past the last category, since the categories run from 1 to 3.
inline constexpr int rank_category_max = 4;
// manor
inline constexpr int manor_userlist_page_len = 12;
inline constexpr int manor_rec_page_len = 31;
inline constexpr int manor_share_fruit_count = 4;
// Zero is the invalid status, so a zeroed field does not pass for a fruit under audit.
inline constexpr int manor_fruit_status_invalid = 0;
inline constexpr int manor_fruit_status_audit = 1;
inline constexpr int manor_fruit_status_auditdone = 2;
inline constexpr int manor_fruit_status_auditreject = 3;
// A separate limit, not a further status: the statuses end at 3.
inline constexpr int manor_fruit_share_record = 50;
// other maxima
inline constexpr int dog_max_count = 10;
inline constexpr int garniture_max_count = 10;
inline constexpr int science_type_max = 3;
inline constexpr int activity_type_max = 3;

}  // namespace fw::proto
