// The call chain of the running thread, as the platform gives it: one line per frame, with
// the function's name where the module exports it (demangled) and the module and offset
// always, so that a report can be resolved against the build's symbols.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

// The frames of the caller and those above it, innermost first; `skip` leaves out that
// many more of the innermost ones.
std::vector<std::string> currentStackTrace(std::size_t skip = 0);

}  // namespace eng
