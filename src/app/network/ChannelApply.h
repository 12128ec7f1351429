// The conversion reporter: tells the attribution relay of the advertising network that
// brought an install when the install reaches a conversion step (activation, registration,
// next-day retention). Each step goes to a network at most once per install: a mark in the
// local settings remembers it. On iOS every step goes to all three networks, on Android to
// the network of the install channel, and the desktop reports nothing. On Android the
// Kuaishou and GDT steps also go to those networks' SDKs and to a statistics action, and
// are marked before their report is answered.
//
// Reports are GETs, tried three times 2 seconds apart; the waits run on the scene on
// display and end with it. Failures are silent. The kept identifiers, the relays' values
// `mate` and the registrations waiting for an activation live as long as the reporter,
// which every load of the game's modules makes afresh.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/network/WebUrl.h"

namespace fw {

// The report kinds; their numbers also go to the SDKs.
enum class E_NotifyTypes { Activate = 1, Register = 2, NextStay = 3, SevenStay = 4 };

// Kinds that the login and the base record ask for: a registration is the registration
// report; a login and a watched advert report nothing.
enum class E_ApiEventTypes { Register, LoginIn, LookAdv };

class ChannelApply : public std::enable_shared_from_this<ChannelApply> {
  public:
    enum class Network { Pangle = 0, Kuaishou = 1, Gdt = 2 };
    static constexpr int kAttempts = 3;
    static constexpr float kAttemptPause = 2.f;

    // Creates the local settings when they do not exist yet.
    static std::shared_ptr<ChannelApply> create();

    // The one entry: reads the identifiers and the channel when needed, then reports.
    void requestChannelApply(E_NotifyTypes kind);
    void requestChannelApply(E_ApiEventTypes kind);
    // The watched-advert counters of the base record (a kind the relays do not know).
    void requestLookAdv(double count, double value);

    void requestForPlatform(E_NotifyTypes kind);
    void requestByteDanceApply(E_NotifyTypes kind) { report(Network::Pangle, kind); }
    void requestQuickWorkerApply(E_NotifyTypes kind) { report(Network::Kuaishou, kind); }
    void requestTecentApply(E_NotifyTypes kind) { report(Network::Gdt, kind); }

    std::int64_t mate(Network network) const { return state(network).mate; }

  private:
    struct NetworkState {
        std::int64_t mate = 0;
        std::deque<E_NotifyTypes> waiting;
    };
    // The identifiers as read: Android IMEI, Android id, OAID; iOS user agent, IDFA, model.
    struct Ids {
        std::string a, b, c;
    };

    NetworkState& state(Network n) { return networks_[static_cast<int>(n)]; }
    const NetworkState& state(Network n) const { return networks_[static_cast<int>(n)]; }

    void withIdentifiers(std::function<void()> then);
    void withChannel(std::function<void(int channel)> then);
    void report(Network network, E_NotifyTypes kind);
    std::string reportAddress(Network network, const web::QueryValue& code, bool ios) const;
    std::string statisticsAddress(Network network, const web::QueryValue& code) const;
    // GETs the address, tried up to kAttempts times; `done` runs on success only.
    void send(std::string url, int attemptsLeft, std::function<void(const std::string&)> done);
    void onActivated(Network network, const std::string& body);

    std::optional<Ids> ids_;
    std::array<NetworkState, 3> networks_;
};

}  // namespace fw
