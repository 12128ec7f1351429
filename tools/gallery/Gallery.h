// Every registered view opened as the game opens it, one at a time, on a stage already in
// the lobby: the login and lobby scenes as they stand, popups in the lobby's popup layer,
// parts of screens (plots, the field, labels) on a plain ground at the window's centre.
// Views are made with representative arguments (a kind, an amount, an award list); their
// data comes from the stand-in the stage logged in to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvc/EventArgs.h"
#include "mvc/ViewBase.h"

namespace gallery {

class Stage;

// The registered view paths in the order the gallery shows them: the login scene, the
// lobby, then the rest by path, each followed by its other ways of being shown
// ("app.lobby.GuideTipsView#signIn"); and the message box, which code shows without the
// registry.
std::vector<std::string> galleryPaths();

// The arguments the gallery makes a view with.
fw::EventArgs argumentsFor(const std::string& path);

// The picture's file name for a view path ("app.lobby.LobbyScene" -> "LobbyScene.png").
std::string pictureName(const std::string& path);

class Gallery {
  public:
    explicit Gallery(Stage& stage);
    ~Gallery();

    // Opens the view and lets its opening run out; nullptr when it cannot be made (the
    // reason in error()). The login scene is shown before the stage logs in, so it must
    // come first.
    fw::ViewBase* open(const std::string& path);
    // Takes away what open() put up.
    void close();
    const std::string& error() const { return error_; }

    // The problems a player would see in the open view (ScreenChecks.h).
    std::vector<std::string> check();
    // Whether a view that blocks the screen beneath has a way out (ScreenChecks.h
    // checkWayOut), tried on the view of `path` opened anew as often as needed; the view
    // may be gone afterwards.
    std::vector<std::string> checkWayOut(const std::string& path);
    // The open view's nodes, one a line, with their boxes on the window.
    std::string describe() const;

  private:
    fw::ViewPtr make(const std::string& path);
    // The popups of the lobby's popup layer and the views on the running scene.
    std::vector<eng::NodePtr> opened() const;
    void closeOpenedSince(const std::vector<eng::NodePtr>& before);

    Stage& stage_;
    fw::ViewPtr view_;
    eng::NodePtr ground_;
    std::string error_;
};

}  // namespace gallery
