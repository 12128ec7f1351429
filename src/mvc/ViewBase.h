// The base of every scene and popup. A view loads its layout (RESOURCE_FILENAME), binds
// the callbacks its widgets name to its handlers (or to those of EVENT_FILE) with the click
// sound, runs onCreate under an error trap, opens with the standard popup animation, closes
// with closeView (closing the adverts it opened and offering an interstitial), and on
// leaving the screen releases every subscription it keeps in `connections`.
//
// Views are made by ViewBase::make<V> (what RegisterView<V> registers): V's constructor
// takes (name, path) and sets RESOURCE_FILENAME, EVENT_FILE and its handlers; then the
// layout is built and onCreate runs with the further arguments of createView.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "mvc/EventArgs.h"
#include "mvc/HasSignals.h"
#include "mvc/ViewRegistry.h"

namespace fw {

class RollBarWidget;

class ViewBase : public eng::Node {
  public:
    // Depths for what subclasses add.
    static constexpr int ORDER_ACTION = 100;
    static constexpr int ORDER_SCENE = 200;
    static constexpr int ORDER_POPUP = 300;
    static constexpr int ORDER_HINT_BAR = 400;
    static constexpr const char* kClickSound = "sound/click.mp3";

    // What a handler is called with: the widget, the touch phase (for "Touch") or the
    // widget's event (for "Event"), and the arguments of callEventFunc.
    struct HandlerCall {
        eng::Widget* sender = nullptr;
        std::optional<int> state;
        EventArgs args;
    };
    using Handler = std::function<void(ViewBase& view, const HandlerCall& call)>;
    using HandlerTable = std::map<std::string, Handler>;

    // The options of addMarquee.
    struct MarqueeOptions {
        int itype = 1;  // kind of lines; 5 the lottery lines
        eng::Vec2 pos;
        eng::Node* obj = nullptr;  // the parent; the layout root when absent
        bool bAutoHide = false;
        int sysModel = 1;
        int rollModel = 0;
        int lineCount = 1;
        std::optional<eng::Size> showSize;
        std::optional<float> lineOffsetH;
    };

    ViewBase(std::string name, std::string path);
    ~ViewBase() override;
    std::string_view getDescription() const override { return "ViewBase"; }

    // Makes a view of type V: its constructor, the layout and its bindings, then onCreate.
    template <class V>
    static std::shared_ptr<V> make(const std::string& name, const std::string& path,
                                   const EventArgs& args) {
        auto v = std::make_shared<V>(name, path);
        v->construct(args);
        return v;
    }

    // The view's name (the last segment of its path) and its path.
    const std::string& getViewName() const { return viewName_; }
    const std::string& getPath() const { return path_; }
    const std::string& getPackageName() const { return path_; }
    // The root of the loaded layout (null for a view without one).
    eng::Node* getResourceNode() const { return ui_.get(); }
    const std::shared_ptr<const HandlerTable>& getEventTable() const { return tbEvent_; }
    // The layout file (RESOURCE_FILENAME; empty for a view without one).
    const std::string& getResourceFile() const { return RESOURCE_FILENAME; }
    // The names layout callbacks and callEventFunc find handlers under (EVENT_FILE's, else
    // the view's own, the base's "closeView" among them).
    std::vector<std::string> getHandlerNames() const;

    // Called once the view is built; views put their screen together here.
    virtual void onCreate(const EventArgs& /*args*/) {}
    // Called when the screen changes size, for views that lay themselves out again.
    virtual void adaptiveView() {}
    // Puts the view at the window's centre and its layout root on the window, as the layout
    // file's "screen" key says (engine/ui/ScreenFit.h): at construction, whenever the view
    // enters the screen and when the screen changes size.
    void placeOnScreen();
    // The handler of layout callbacks that name no handler.
    virtual void onButtonClickedEvent(eng::Widget* /*sender*/) {}
    // The view is on screen (after any scene transition): by default the opening animation.
    virtual void onEnterTransitionFinish();
    // The view starts to leave the screen; subclasses add their own releases here.
    virtual void onExitTransitionStart() {}
    // The view is destroyed.
    virtual void onCleanup() {}

    // Adds a node to the layout's "nodePopup" when it has one, else to the layout root.
    void addLayer(const eng::NodePtr& node, int z = ORDER_ACTION);
    virtual void showView() { setVisible(true); }
    // Calls the named handler of EVENT_FILE (or of the view); throws when there is none.
    void callEventFunc(const std::string& handler, const EventArgs& args = {});
    // Whether callEventFunc finds the named handler.
    bool hasEventFunc(const std::string& handler) const;

    // Closes the view: its close animation, then the function (when given) and its removal.
    virtual void closeView(eng::Widget* sender);
    void closeView() { closeView(static_cast<eng::Widget*>(nullptr)); }
    void closeView(std::function<void()> then);
    // Drops the textures that no node uses any more.
    void clearResouece();
    // A marquee bar in the view, fed with the view's lines.
    RollBarWidget* addMarquee(const MarqueeOptions& options);
    RollBarWidget* addMarquee();

    // Subscriptions released when the view leaves the screen (all of them, gaps included).
    std::vector<Subscription> connections;
    // Hidden when the view closes.
    std::weak_ptr<eng::Node> marqueeLayer;
    bool isShowBanner = false;
    bool isShowNative = false;
    // No interstitial is offered after this view closes.
    bool NotShowAds = false;
    // For subclasses; the base does not read it.
    bool isHaveEndPop = false;

    // The engine's life-cycle notifications.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;

  protected:
    // Builds the view; called by make<V> right after the constructor.
    void construct(const EventArgs& args);
    // Registers a handler of the view under a layout callback name.
    void handle(const std::string& name, std::function<void(const HandlerCall& call)> fn);

    // The class fields a concrete view sets in its constructor.
    std::string RESOURCE_FILENAME;
    std::shared_ptr<const HandlerTable> EVENT_FILE;

  private:
    void createResourceNode(const std::string& file);
    void bindWidget(eng::Widget& widget);
    void closeAdverts();
    void releaseConnections();
    void closeWith(eng::Widget* sender, std::function<void()> then);

    std::string viewName_;
    std::string path_;
    eng::NodePtr ui_;
    std::shared_ptr<const HandlerTable> tbEvent_;
    HandlerTable handlers_;
};

}  // namespace fw
