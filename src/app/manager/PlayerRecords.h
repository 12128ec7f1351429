// The player's records in the game server's key-value store. A record is one JSON text
// under the key made of its name and the logged-in player's user id in decimal digits
// ("goldCoin" and 123456 give "goldCoin123456"); an upload replaces it whole.
//
// A download ends one of three ways: the stored record, no record yet (a new player), or a
// failed read. Owners give their defaults for the last two; but a record whose read failed
// is never uploaded over (its defaults would replace the player's stored progress), and
// neither is one that was not read in this login yet. RecordGate keeps that state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"

namespace fw {

namespace records {

// The record names of the base record's manager.
inline constexpr const char* kGoldCoin = "goldCoin";
inline constexpr const char* kParkLevel = "parkLevel";
inline constexpr const char* kAdvWatchNum = "advWatchNum";
inline constexpr const char* kUnlock = "Unlock";
inline constexpr const char* kSignIn = "SignIn";

std::string key(std::string_view name, std::int64_t uid);

// {key, stream_size, stream} for `upload` of `data`.
eng::Json uploadRequest(std::string_view name, std::int64_t uid, const eng::Json& value);
// {key} for `download` of `data`.
eng::Json downloadRequest(std::string_view name, std::int64_t uid);

// What a download (or a server resource, which comes the same way) brought.
struct Download {
    enum class Outcome { Stored, Absent, Failed };
    Outcome outcome = Outcome::Failed;
    // The decoded record when stored.
    eng::Json value;

    bool stored() const { return outcome == Outcome::Stored; }
    bool failed() const { return outcome == Outcome::Failed; }
};

// Reads a reply (`data` {stream_size, stream} on success). A stored text that does not
// decode as JSON counts as no record: there is nothing in it to keep.
Download readDownload(const NetReply& reply);

}  // namespace records

// Whether a record may be uploaded: only after its read in this login brought the stored
// record or said there was none.
class RecordGate {
  public:
    void noteRead(const records::Download& d) { state_ = d.failed() ? State::Failed : State::Read; }
    // Lets uploads through from now on (the owner has put the record in place itself).
    void open() { state_ = State::Read; }
    void forget() { state_ = State::Unread; }
    bool mayUpload() const { return state_ == State::Read; }
    bool readFailed() const { return state_ == State::Failed; }

  private:
    enum class State { Unread, Read, Failed };
    State state_ = State::Unread;
};

}  // namespace fw
