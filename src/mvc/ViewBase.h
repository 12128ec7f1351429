// The base of every scene and popup. (Least form: a node that knows its name and path;
// the layout binding, animations and subscriptions come with the full view base.)
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "mvc/EventArgs.h"
#include "mvc/ViewRegistry.h"

namespace fw {

class ViewBase : public eng::Node {
  public:
    ViewBase(std::string name, std::string path)
        : viewName_(std::move(name)), path_(std::move(path)) {}
    std::string_view getDescription() const override { return "ViewBase"; }

    const std::string& getViewName() const { return viewName_; }
    const std::string& getPath() const { return path_; }

    // Called once the view is built; views put their screen together here.
    virtual void onCreate(const EventArgs& /*args*/) {}
    // Called when the screen changes size, for views that adapt.
    virtual void adaptiveView() {}

    // Makes a view of type V and runs its onCreate.
    template <class V>
    static std::shared_ptr<V> make(const std::string& name, const std::string& path,
                                   const EventArgs& args) {
        auto v = std::make_shared<V>(name, path);
        v->onCreate(args);
        return v;
    }

  private:
    std::string viewName_;
    std::string path_;
};

}  // namespace fw
