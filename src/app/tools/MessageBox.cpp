#include "app/tools/MessageBox.h"

#include "engine/base/Log.h"

namespace fw::MessageBox {

void show(Callback /*callback*/, eng::Node* /*parent*/, const std::string& text,
          const std::string& /*title*/, std::optional<int> /*style*/) {
    eng::logWarn("message box: " + text);
}

}  // namespace fw::MessageBox
