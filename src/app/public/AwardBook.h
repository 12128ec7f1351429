// The award book: for every award the game server grants, the balance it is paid into, and
// how the client shows and credits each balance (the reward popup's categories and the reward
// flight's counter kinds). The server books an award by its name in this book, the screens
// that show the award ask the book for its category or counter kind, and both sides of the
// crediting read the same table, so what the client credits is what the server booked.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/public/Enumerations.h"

namespace fw::awards {

// Where an award goes.
enum class Balance {
    RedEnvelopes,  // red-envelope vouchers (base record `redpack`), 10000 to the yuan
    CashRed,       // cash red, the lobby's red counter (base record `cash_coin`), 10000 to the yuan
    GoldCoin,      // game coins, the client's own record "goldCoin"
    PiggyBank,     // today's piggy-bank savings
    PhoneCoin,     // phone credit, 10000 to the yuan
    ManorCash,     // the estate's wallet, 10000 to the yuan
    Crystal,       // crystals of the work screens
    Bag,           // props and water in the player's bag
};

struct Award {
    std::string_view name;  // the command and, where one reply pays several, the field
    Balance balance;
};

// Every award of the game server, by the command that grants it.
inline constexpr std::array kAwards{
    // the farm
    Award{"eTask_msg.harvest_get_red", Balance::CashRed},
    Award{"eTask_msg.order_get_red", Balance::CashRed},
    Award{"bazaar.receive.Award1", Balance::GoldCoin},
    Award{"bazaar.receive.Award2", Balance::RedEnvelopes},
    Award{"limit_fruit.redbag", Balance::ManorCash},
    Award{"friends.steal_fruit", Balance::RedEnvelopes},
    // tasks, clock-in, sign-in and the piggy bank
    Award{"eTask_msg.task_get_red", Balance::CashRed},
    Award{"eTask_msg.clock_get", Balance::CashRed},
    Award{"piggybank.getsaving_pot", Balance::RedEnvelopes},
    Award{"sign.fresh_recv", Balance::RedEnvelopes},
    Award{"sign.register.get_red", Balance::RedEnvelopes},
    Award{"sign.register.get_cash", Balance::CashRed},
    Award{"sign.register.get_phone_coin", Balance::PhoneCoin},
    Award{"new_task.award", Balance::PhoneCoin},
    // videos: the main award, the savings and the lucky eggs' prize (pool share and envelopes)
    Award{"video.finish.cashcoin", Balance::CashRed},
    Award{"video.finish.redpack", Balance::RedEnvelopes},
    Award{"video.finish.savecoin", Balance::PiggyBank},
    Award{"video.finish.count", Balance::RedEnvelopes},
    Award{"video.finish.count1", Balance::RedEnvelopes},
    // free red envelopes (treasure chest, balloons) and draws
    Award{"welfare.rcvfree_red", Balance::RedEnvelopes},
    Award{"lucky_draw.draw", Balance::CashRed},
    Award{"minigame.red", Balance::RedEnvelopes},
    Award{"minigame.coin", Balance::GoldCoin},
    // mail: money kinds to the estate's wallet, water and props to the bag
    Award{"person.recv_mail.money", Balance::ManorCash},
    Award{"person.recv_mail.item", Balance::Bag},
    Award{"manor.exchange_redbag", Balance::RedEnvelopes},
    Award{"work.crystal", Balance::Crystal},
};

// The balance of an award of the book; a name the book does not hold does not compile.
consteval Balance balanceOf(std::string_view name) {
    for (const Award& a : kAwards) {
        if (a.name == name) return a.balance;
    }
    throw std::invalid_argument("an award the book does not hold");
}

// The reward popup's category (EC_DataType) that shows and credits a balance: a red
// envelope for the vouchers, cash for the cash red, coins, phone credit; nothing for the
// balances the popup cannot show.
constexpr std::optional<int> categoryOf(Balance b) {
    switch (b) {
        case Balance::RedEnvelopes:
            return EC_DataType::red;
        case Balance::CashRed:
            return EC_DataType::CashRed;
        case Balance::GoldCoin:
            return EC_DataType::coin;
        case Balance::PhoneCoin:
            return EC_DataType::HuaFei;
        default:
            return std::nullopt;
    }
}

// The balance a reward popup's category credits; nothing for categories that credit no
// balance (draw progress, score, hard-work value, the pool share added to envelopes).
constexpr std::optional<Balance> balanceOfCategory(int category) {
    switch (category) {
        case EC_DataType::red:
            return Balance::RedEnvelopes;
        case EC_DataType::CashRed:
        case EC_DataType::XianJin:
            return Balance::CashRed;
        case EC_DataType::coin:
            return Balance::GoldCoin;
        case EC_DataType::HuaFei:
            return Balance::PhoneCoin;
        default:
            return std::nullopt;
    }
}

// The reward flight's counter kind (EC_wPoskey) that credits a balance; nothing for the
// balances no counter stands for.
constexpr std::optional<int> flyKindOf(Balance b) {
    switch (b) {
        case Balance::RedEnvelopes:
            return EC_wPoskey::yB;
        case Balance::CashRed:
            return EC_wPoskey::red;
        case Balance::GoldCoin:
            return EC_wPoskey::moneyCoins;
        case Balance::PiggyBank:
            return EC_wPoskey::piggyBank;
        default:
            return std::nullopt;
    }
}

// The counter kind of an award of the book.
consteval int flyKindOf(std::string_view award) {
    const auto kind = flyKindOf(balanceOf(award));
    if (!kind) throw std::invalid_argument("an award no counter stands for");
    return *kind;
}

// The reward popup's category of an award of the book.
consteval int categoryOf(std::string_view award) {
    const auto category = categoryOf(balanceOf(award));
    if (!category) throw std::invalid_argument("an award the reward popup cannot show");
    return *category;
}

}  // namespace fw::awards
