// Views are created by their module path ("app.login.LoginScene"). Each view class
// registers a factory under its path when the program loads; createView of the
// application object looks it up. The last segment of the path is the view's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvc/EventArgs.h"

namespace fw {

class ViewBase;
using ViewPtr = std::shared_ptr<ViewBase>;
using ViewFactory =
    std::function<ViewPtr(const std::string& name, const std::string& path, const EventArgs& args)>;

namespace ViewRegistry {

void add(const std::string& path, ViewFactory factory);
// The factory of the path, or nullptr.
const ViewFactory* find(const std::string& path);
// Every registered path, in order.
std::vector<std::string> paths();
// The view's name taken from its path: from the first letter after the last dot that is
// followed by a letter, to the end.
std::string nameFromPath(const std::string& path);

}  // namespace ViewRegistry

// Registers `V` under a path at load time: `static RegisterView<LoginScene>
// reg("app.login.LoginScene");` V derives from ViewBase and is constructible from (name, path).
template <class V>
struct RegisterView {
    explicit RegisterView(const std::string& path) {
        ViewRegistry::add(
            path,
            [](const std::string& name, const std::string& p, const EventArgs& args) -> ViewPtr {
                return V::template make<V>(name, p, args);
            });
    }
};

}  // namespace fw
