// Socket-client links for tests against a loopback server: they record what the client did,
// as RecordingLinks do, and hand the login and refresh replies' player id and base record to
// a base data manager, as the login road does.
#pragma once

#include <cstdint>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/NetTestSupport.h"

namespace fwtest {

class BaseDataLinks : public RecordingLinks {
  public:
    // To the game object's manager, looked up at each call (it is rebuilt with the frame).
    BaseDataLinks() = default;
    // To the manager given, which outlives the links.
    explicit BaseDataLinks(fw::BaseDataMgr& base) : base_(&base) {}

    void setUid(std::uint64_t uid) override { base().setUid(static_cast<std::int64_t>(uid)); }
    void updateBaseData(const fw::BaseRecord& r) override { base().updateBaseData(r); }

  private:
    fw::BaseDataMgr& base() const { return base_ ? *base_ : fw::G::BaseDataMgr(); }

    fw::BaseDataMgr* base_ = nullptr;
};

}  // namespace fwtest
