/*
 * Turns the return addresses of the running thread into lines of text, innermost first. The
 * dynamic loader names the module and the exported symbol for each address, and whatever it cannot
 * give stays a question mark.
 */
#include "engine/base/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace eng {

namespace {

constexpr int kMaxFrames = 64;

std::string demangled(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; a name it
    // rejects, such as a plain C one, is used as it is.
    std::unique_ptr<char, decltype(&std::free)> out(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string baseName(const char* path) {
    std::string p = path ? path : "?";
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string describe(std::size_t index, void* address) {
    Dl_info info{};
    std::string function = "?";
    std::string module = "?";
    const char* base = nullptr;
    if (::dladdr(address, &info) != 0) {
        module = baseName(info.dli_fname);
        base = static_cast<const char*>(info.dli_fbase);
        if (info.dli_sname) function = demangled(info.dli_sname);
    }
    // Counted from the module's load address, so it stays comparable between runs that load the
    // module elsewhere.
    const auto offset = base ? static_cast<const char*>(address) - base : 0;
    char where[64];
    std::snprintf(where, sizeof where, "+0x%tx", offset);
    return "#" + std::to_string(index) + " " + function + " (" + module + where + ")";
}

}  // namespace

std::vector<std::string> currentStackTrace(std::size_t skip) {
    void* frames[kMaxFrames];
    // A chain deeper than kMaxFrames loses its outermost frames.
    const int n = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> lines;
    // Frame 0 is this function.
    for (int i = 1 + static_cast<int>(skip); i < n; ++i) {
        // Numbered by the lines kept, so the first is #0 whatever `skip` is.
        lines.push_back(describe(lines.size(), frames[i]));
    }
    return lines;
}

}  // namespace eng
