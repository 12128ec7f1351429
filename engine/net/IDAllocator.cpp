/*
 * Searches upward from next_ for a free nonzero tag; the size check guarantees that the search
 * ends.
 */
#include "engine/net/IDAllocator.h"

#include <stdexcept>

namespace eng {

std::uint32_t IDAllocator::alloc() {
    if (used_.size() >= UINT32_MAX - 1) throw std::length_error("IDAllocator: every tag is in use");
    while (next_ == 0 || used_.count(next_)) ++next_;
    std::uint32_t tag = next_++;
    used_.insert(tag);
    return tag;
}

}  // namespace eng
