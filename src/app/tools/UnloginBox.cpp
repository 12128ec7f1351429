#include "app/tools/UnloginBox.h"

#include "G.h"
#include "app/network/NetClient.h"
#include "engine/base/Log.h"

namespace fw::tools {

namespace {

void box(const char* kind, const std::string& text, std::optional<int> stopCode) {
    if (stopCode && G::hasFrame()) G::NetClient().isStopServer(*stopCode);
    eng::logWarn(std::string(kind) + ": " + text);
}

}  // namespace

void UnloginBox(const std::string& text, const std::string& /*title*/, std::optional<int> /*style*/,
                std::optional<int> stopCode) {
    box("logout box", text, stopCode);
}

void RestartBox(const std::string& text, const std::string& /*title*/, std::optional<int> /*style*/,
                std::optional<int> stopCode) {
    box("restart box", text, stopCode);
}

void loading() {}

void closeLoading(std::function<void()> done) {
    if (done) done();
}

}  // namespace fw::tools
