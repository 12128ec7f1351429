// Named numbers that the features keep per player or per device, and rewards paid once.
//
// A daily counter belongs to a server day: read on another day it is 0, and the first
// change of a new day starts it afresh, which is how the day change reaches the
// videos, tasks, sign-in and every other daily allowance. An all-time counter never resets;
// a name may have a daily and an all-time counter, which are apart.
// Names are the features' own, prefixed by their area ("video.count", "task.red.2").
// An addition that would take a counter out of 64 bits throws (Checked.h).
#pragma once

#include <cstdint>
#include <string>

#include "standin/world/Tx.h"

namespace standin::world {

// Whose counter: a player's or a device's (a device is known by a digest of its ids).
struct Owner {
    std::string key;
    static Owner player(std::uint64_t uid) { return {"u" + std::to_string(uid)}; }
    static Owner device(const std::string& digest) { return {"d" + digest}; }
};

namespace progress {

// Today's value of a daily counter.
std::int64_t today(Tx& tx, const Owner& owner, const std::string& name);
// The value a daily counter had on `day` (0 when it was changed on another day since).
std::int64_t onDay(Tx& tx, const Owner& owner, const std::string& name, std::int64_t day);
// Adds to today's value; returns it.
std::int64_t addToday(Tx& tx, const Owner& owner, const std::string& name, std::int64_t by = 1);

std::int64_t total(Tx& tx, const Owner& owner, const std::string& name);
std::int64_t addTotal(Tx& tx, const Owner& owner, const std::string& name, std::int64_t by = 1);
void setTotal(Tx& tx, const Owner& owner, const std::string& name, std::int64_t value);

// Marks a one-time reward as paid: true the first time, false ever after.
bool claim(Tx& tx, std::uint64_t uid, const std::string& name);
bool claimed(Tx& tx, std::uint64_t uid, const std::string& name);

}  // namespace progress
}  // namespace standin::world
