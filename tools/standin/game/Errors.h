// The server error codes the stand-in answers with, by the meaning the client's command
// catalogue gives them (the texts are the client's).
#pragma once

#include <cstdint>

namespace standin::game::err {

inline constexpr std::uint32_t kBusy = 0x08;       // 服务器繁忙，请稍后再试
inline constexpr std::uint32_t kDataError = 0x09;  // 服务器数据异常，请稍后再试
inline constexpr std::uint32_t kRefused = 0x0a;    // 数据获取失败
// Videos.
inline constexpr std::uint32_t kVideoKind = 0x10;    // not a rewarded video
inline constexpr std::uint32_t kVideoNoShow = 0x11;  // no show id
inline constexpr std::uint32_t kVideoTwice = 0x12;   // the same show reported again
// Daily tasks and orders.
inline constexpr std::uint32_t kTaskType = 0x20;   // 每日任务类型错误
inline constexpr std::uint32_t kTaskTwice = 0x21;  // 每日任务重复领取
inline constexpr std::uint32_t kOrderLevel = 0x22;
inline constexpr std::uint32_t kOrderTwice = 0x23;
// The piggy bank.
inline constexpr std::uint32_t kPotInfo = 0x30;
inline constexpr std::uint32_t kPotEmpty = 0x31;
inline constexpr std::uint32_t kPotVideos = 0x32;
// Phone binding, the seven-day and newcomer tasks.
inline constexpr std::uint32_t kPhoneBound = 0x41;
inline constexpr std::uint32_t kPhoneInvalid = 0x42;
inline constexpr std::uint32_t kPhoneNoChanges = 0x43;
inline constexpr std::uint32_t kOutOfRange = 0x44;
inline constexpr std::uint32_t kWrongDay = 0x45;
inline constexpr std::uint32_t kCollected = 0x46;
inline constexpr std::uint32_t kNotDone = 0x47;
inline constexpr std::uint32_t kTwice = 0x48;
inline constexpr std::uint32_t kNoPhone = 0x49;
inline constexpr std::uint32_t kEarlierFirst = 0x4A;
// Welfare, draws and withdrawals.
inline constexpr std::uint32_t kNoneLeft = 0xa0;        // 今日剩余次数不足1
inline constexpr std::uint32_t kBadVideo = 0xa1;        // 视频数据有误
inline constexpr std::uint32_t kNoConfig = 0xa3;        // 缺少对应配置
inline constexpr std::uint32_t kConditions = 0xa6;      // 条件未达成
inline constexpr std::uint32_t kDoneToday = 0xa8;       // 今天已提过
inline constexpr std::uint32_t kAllWithdrawn = 0xa9;    // 已完成全部提现
inline constexpr std::uint32_t kDeviceNoneLeft = 0xaa;  // 此设备今日剩余领取次数不足
inline constexpr std::uint32_t kPlayerNoneLeft = 0xab;  // 今日剩余领取次数不足
inline constexpr std::uint32_t kUnknownFeature = 0xac;  // 未知功能
inline constexpr std::uint32_t kSignedToday = 0xae;     // 今天已完成签到
inline constexpr std::uint32_t kLevelLow = 0xaf;        // 等级不足
// Friends and gifts.
inline constexpr std::uint32_t kNoSuchPlayer = 0xc0;    // 玩家不存在
inline constexpr std::uint32_t kAlreadyFriends = 0xc1;  // 你们已经是好友了
inline constexpr std::uint32_t kFull = 0xc2;            // 好友数量已达上限
inline constexpr std::uint32_t kTheirsFull = 0xc3;      // 对方好友数量已达上限
inline constexpr std::uint32_t kNotAFriend = 0xc4;      // 只能赠送给好友
inline constexpr std::uint32_t kNotEnough = 0xc5;       // 你剩余的数量不足

}  // namespace standin::game::err
