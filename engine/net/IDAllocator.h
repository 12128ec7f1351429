// Request tags of one connection: `alloc` gives a tag that is not in use and never 0 (0
// marks a push), `free` makes a tag usable again, `reset` frees all. Tags are handed out
// in rising order and wrap around, so a freed tag is not handed out again soon.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace eng {

class IDAllocator {
  public:
    std::uint32_t alloc();
    void free(std::uint32_t tag) { used_.erase(tag); }
    void reset() { used_.clear(); }
    bool inUse(std::uint32_t tag) const { return used_.count(tag) != 0; }
    std::size_t count() const { return used_.size(); }

  private:
    std::unordered_set<std::uint32_t> used_;
    std::uint32_t next_ = 1;
};

}  // namespace eng
