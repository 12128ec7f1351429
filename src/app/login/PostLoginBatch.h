// The post-login batch: the requests and loads that fill the player's data after
// the socket login. Every item is sent at once; the batch completes when each socket item
// has answered with data and each load has called back (these do also when their own
// downloads fail); then "loginFinish" is emitted with the login reply's record, once.
// A socket item answered without data is not counted and not sent again: the login then
// never completes, and the batch reports the stall to its watcher.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct NetReply;

namespace PostLoginBatch {

// A request of the batch: sent through the socket client, its reply handed to `apply`.
struct SocketItem {
    std::string group;
    std::string name;
    eng::Json request;
    std::function<void(const NetReply& reply)> apply;
};
// A load of stored records: called with its completion.
struct LoadItem {
    std::string name;
    std::function<void(std::function<void()> done)> load;
};
struct Items {
    std::vector<SocketItem> socket;
    std::vector<LoadItem> loads;
    std::size_t size() const { return socket.size() + loads.size(); }
};

// The batch of the player `uid`, in the order it is sent.
Items standardItems(std::int64_t uid);

// Called when a socket item answered without data (the login cannot complete).
using StallWatcher = std::function<void(const std::string& item)>;

// How a socket item goes out: the socket client's send by default.
using Sender =
    std::function<void(const SocketItem& item, std::function<void(const NetReply&)> done)>;

// Sends the standard batch of the logged-in player.
void send(const eng::Json& loginData, StallWatcher onStall = {});
// Sends these items; "loginFinish" follows the last answer that completes them.
void send(const eng::Json& loginData, Items items, StallWatcher onStall = {}, Sender sender = {});

}  // namespace PostLoginBatch
}  // namespace fw
