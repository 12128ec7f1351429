// A stand-in update server that misbehaves on purpose, for the client's tests on the wire:
// on loopback, on a port the system picks, it answers chosen paths below
// "/download/<folder>/" with hostile bodies (a stream far longer than the file it stands
// for, or bytes given whole) and every other path from an UpdateSite, as UpdateServer
// does. It counts the body bytes the connection took for each path, so a test can tell
// how much the client let in before it hung up. It runs on its own thread from
// construction to destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "standin/update/UpdateSite.h"

namespace standin {

class HostileUpdateServer {
  public:
    explicit HostileUpdateServer(UpdateSite& site);
    ~HostileUpdateServer();
    HostileUpdateServer(const HostileUpdateServer&) = delete;
    HostileUpdateServer& operator=(const HostileUpdateServer&) = delete;

    // Answers the path (below the folder, no leading '/') with `bytes` zero bytes, sent
    // in pieces as the client takes them, its length announced or, without `announced`,
    // in chunks of an unknown total.
    void streamZeros(const std::string& path, std::uint64_t bytes, bool announced = true);
    // Answers the path with these bytes.
    void serve(const std::string& path, std::string body);

    // Body bytes the connections took for the path, over all its requests.
    std::uint64_t bytesSent(const std::string& path) const;
    int hits(const std::string& path) const;

    // The hot-update base of a folder and the start-up document's address there.
    std::string downloadUrl(const std::string& folder = "package_folder") const;
    std::string documentUrl(const std::string& folder = "package_folder") const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
