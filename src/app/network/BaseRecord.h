// The player's base record as the server sends it, read straight from a reply's payload:
// at login (inside the login reply) and on a refresh (auth.update).
#pragma once

#include <cstdint>
#include <optional>

#include "app/network/NetReply.h"
#include "app/network/RecordBinding.h"

namespace fw {

struct Fraction {
    std::uint32_t molecule = 0;
    std::uint32_t denominator = 0;
    static const RecordBinding<Fraction>& binding();
};

struct RoleInfo {
    std::uint32_t level = 0;
    Fraction experience;
    static const RecordBinding<RoleInfo>& binding();
};

struct BaseRecord {
    std::uint64_t uid = 0;
    std::uint64_t server_uct = 0;
    std::uint64_t redpack = 0;
    std::uint64_t cash_coin = 0;
    RoleInfo role;
    std::uint32_t cur_card_combo = 0;
    std::uint32_t max_card_combo = 0;
    std::uint32_t sum_card_combo = 0;
    std::uint32_t today_video_mac = 0;
    std::uint32_t today_video_acc = 0;
    std::uint32_t history_video_mac = 0;
    std::uint32_t history_video_acc = 0;
    std::uint64_t online_seconds = 0;
    std::uint64_t day_seconds = 0;
    std::uint64_t game_seconds = 0;
    std::uint32_t day_pass_count = 0;
    std::uint32_t day_pass_score = 0;
    static const RecordBinding<BaseRecord>& binding();
};

struct LoginReply {
    BaseRecord updateData;
    std::uint32_t reg_client_type = 0;
    std::uint64_t reg_tm = 0;
    bool fresh_acc = false;
    std::uint64_t offline_seconds = 0;
    static const RecordBinding<LoginReply>& binding();
};

// A reply's record read from its payload (from its data when it came without one), with no
// JSON made; nothing for a reply without data or one whose payload does not hold the record.
template <class T>
std::optional<T> replyRecord(const NetReply& reply) {
    // Asks nothing of the JSON form that would make it.
    if (!reply.data || reply.data.isNull()) return std::nullopt;
    if (!reply.buffer) return codec::recordFrom<T>(*reply.data);
    try {
        return codec::decode<T>(*reply.buffer);
    } catch (const CodecError&) {
        return std::nullopt;
    }
}

}  // namespace fw
