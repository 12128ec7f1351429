/*
 * Finds out whether OpenGL on this display would be drawn by the processor. It looks for graphics
 * device files first, and only if there are some does it ask OpenGL for its renderer name. That
 * question is put in a forked child, which sends the name back through a pipe, so a driver that
 * crashes or hangs there does not take this process with it. The answer is worked out once and
 * kept.
 */
#include "engine/desktop/RendererChoice.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"

namespace eng {

namespace {

// In the child: the name of the renderer behind an OpenGL context on the display.
std::string childGlRenderer() {
    ::setenv("LP_NUM_THREADS", "0", 0);
    // Nothing set up here is torn down, since the child exits right after sending the name. An
    // empty name stands for any failure.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool RendererChoice::namesCpuRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // These words must be in lower case to match the lowered name: "llvmpipe (LLVM ...)" is found
    // by its first word.
    for (const char* cpu : {"llvmpipe", "softpipe", "software", "swrast"}) {
        if (lower.find(cpu) != std::string::npos) return true;
    }
    return false;
}

bool RendererChoice::hasGraphicsDevice() {
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", ec);
}

std::optional<std::string> RendererChoice::probeGlRenderer(double timeoutSeconds) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string name = childGlRenderer();
        std::size_t done = 0;
        // A pipe may accept only part of the name at a time, so writing goes on from where it
        // stopped.
        while (done < name.size()) {
            const ssize_t n = ::write(fds[1], name.data() + done, name.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(name.empty() ? 1 : 0);
    }
    ::close(fds[1]);
    std::string name;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        // Recomputed on every pass, so interrupted polls and partial reads share one deadline
        // instead of each restarting the full wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[256];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End of file marks the whole name as received. It can come only because the parent closed
        // its own copy of the write end above.
        if (n <= 0) {
            answered = true;
            break;
        }
        name.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // A child that missed the deadline is killed first, or the wait below could block for as long
    // as it hangs.
    if (!answered) ::kill(pid, SIGKILL);
    int status = 0;
    // Collects the child so it does not stay behind as a zombie; a signal only restarts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered || name.empty()) return std::nullopt;
    return name;
}

bool RendererChoice::openGlDrawsOnCpu() {
    // The first call settles the answer for the whole process, so it should come before SDL's
    // video is initialised; after that, a machine with a graphics device gets false for good.
    static const bool onCpu = [] {
        if (!hasGraphicsDevice()) return true;
        // The child must start from a process whose display connection is not open yet.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return false;
        const auto name = probeGlRenderer(5.0);
        if (!name) {
            logInfo("desktop: the display's OpenGL could not be asked for its renderer");
            return false;
        }
        return namesCpuRenderer(*name);
    }();
    return onCpu;
}

}  // namespace eng
