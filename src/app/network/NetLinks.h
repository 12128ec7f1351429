// What the socket client asks of the rest of the client: the boxes, overlays and toasts it
// shows, the flags of the login road it switches, the base record it fills and the notice
// store it feeds. The default reaches the real parts of the client; tests put their own
// in place to see what the client did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/network/BaseRecord.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

using eng::Json;

class NetLinks {
  public:
    virtual ~NetLinks() = default;

    // Whether the lobby is on (reconnection) or the login screen (port rotation).
    virtual bool isLobby();
    virtual void showLoading();
    virtual void closeLoading();
    virtual void toast(const std::string& text);
    // A box whose OK logs out; it sets the stop code on the client.
    virtual void unloginBox(const std::string& text, std::optional<int> stopCode);
    // A box whose OK restarts the app; it sets the stop code on the client.
    virtual void restartBox(const std::string& text, std::optional<int> stopCode);
    // A box whose OK ends the app.
    virtual void exitBox(const std::string& text);
    // An event on the bus, raised by its name.
    virtual void notify(const std::string& event, const Payload& payload);
    template <class... Ps>
    void notify(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
        notify(event.name(), event.pack(values...));
    }
    // The player's user id of the base record.
    virtual void setUid(std::uint64_t uid);
    // A base record to apply (the login that followed a reconnection).
    virtual void updateBaseData(const BaseRecord& record);
    // System notices for the marquee.
    virtual void addSystemMsg(const Json& notices);
    virtual void setAutoLoginAccount(bool on);
    virtual void setFirstPort(int port);
};

}  // namespace fw
