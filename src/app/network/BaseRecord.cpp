/*
 * Describes how the server's records map to structs: a binding() pairs a message name with the
 * members to read, as plain numbers or as nested records. Decoding a LoginReply thus reaches
 * BaseRecord, then RoleInfo, then Fraction, and replyRecord in the header is the way in.
 */
#include "app/network/BaseRecord.h"

namespace fw {

// Each member bound to the field of its own name.
#define FW_BIND(kind, type, name) RecordBinding<type>::kind<&type::name>(#name)

// The function-local static is built on the first call and then shared, so bindings do not depend
// on the initialization order between source files. FW_BIND also turns the member's name into the
// field's name, so renaming a member changes which field is read.
const RecordBinding<Fraction>& Fraction::binding() {
    static const RecordBinding<Fraction> b(
        "fraction_int32",
        {FW_BIND(number, Fraction, molecule), FW_BIND(number, Fraction, denominator)});
    return b;
}

const RecordBinding<RoleInfo>& RoleInfo::binding() {
    static const RecordBinding<RoleInfo> b(
        "role_info_t", {FW_BIND(number, RoleInfo, level), FW_BIND(record, RoleInfo, experience)});
    return b;
}

const RecordBinding<BaseRecord>& BaseRecord::binding() {
    static const RecordBinding<BaseRecord> b(
        "auth_update_resp",
        {FW_BIND(number, BaseRecord, uid), FW_BIND(number, BaseRecord, server_uct),
         FW_BIND(number, BaseRecord, redpack), FW_BIND(number, BaseRecord, cash_coin),
         FW_BIND(record, BaseRecord, role), FW_BIND(number, BaseRecord, cur_card_combo),
         FW_BIND(number, BaseRecord, max_card_combo), FW_BIND(number, BaseRecord, sum_card_combo),
         FW_BIND(number, BaseRecord, today_video_mac), FW_BIND(number, BaseRecord, today_video_acc),
         FW_BIND(number, BaseRecord, history_video_mac),
         FW_BIND(number, BaseRecord, history_video_acc),
         FW_BIND(number, BaseRecord, online_seconds), FW_BIND(number, BaseRecord, day_seconds),
         FW_BIND(number, BaseRecord, game_seconds), FW_BIND(number, BaseRecord, day_pass_count),
         FW_BIND(number, BaseRecord, day_pass_score)});
    return b;
}

// updateData is a whole BaseRecord inside the login reply; the bool fresh_acc is bound as a
// number.
const RecordBinding<LoginReply>& LoginReply::binding() {
    static const RecordBinding<LoginReply> b(
        "auth_login_resp",
        {FW_BIND(record, LoginReply, updateData), FW_BIND(number, LoginReply, reg_client_type),
         FW_BIND(number, LoginReply, reg_tm), FW_BIND(number, LoginReply, fresh_acc),
         FW_BIND(number, LoginReply, offline_seconds)});
    return b;
}

#undef FW_BIND

}  // namespace fw
