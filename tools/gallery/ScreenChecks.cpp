/*
 * Walks the tree of a view and returns its problems as lines of text; an empty list means none was
 * found. Boxes are compared in world coordinates, and what a tap would reach is learnt by sending
 * a real press through the running Director's dispatcher and cancelling it. The second half builds
 * on the same probes: it finds where a view blocks the window's edge, ranks the controls that may
 * close it, and tries them one by one. Since a probe is a real press, it can change the screen,
 * and the order of some steps depends on that.
 */
#include "gallery/ScreenChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/tools/PopupAnimation.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/FontMetrics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/ViewBase.h"

namespace gallery {

namespace {

constexpr float kSlack = 1.f;  // design points a box may stick out (rounding of positions)
// Differs from touch 0, which Mouse uses on a stage without a window, so that a probe begins and
// cancels a touch of its own.
constexpr int kProbeTouch = 77;
// The node property that names the avatar an icon node holds (app/tools/HeadIcon.h), and the
// least size, in design points, of a node that shows one.
constexpr const char* kHeadKey = "head";
constexpr float kSmallestHead = 16.f;

// Every node under the root, the root first, protected children (the parts of widgets)
// included; `descend` says whether to look inside a node.
void walk(eng::Node& node, const std::function<bool(eng::Node&)>& visit) {
    // A false answer drops the whole subtree. Visitors that answer false for hidden nodes
    // therefore meet only nodes visible from the root down; what lies above the root is not looked
    // at.
    if (!visit(node)) return;
    for (const eng::NodePtr& c : node.getProtectedChildren()) walk(*c, visit);
    for (const eng::NodePtr& c : node.getChildren()) walk(*c, visit);
}

// Climbs past the root of a check to the top of the tree, so a node under a hidden parent of that
// root counts as not shown.
bool shownOnScreen(const eng::Node& node) {
    for (const eng::Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Each side has the slack: in an outer box from 0 to 100, an inner one from -0.8 to 100.9 is still
// inside, and one starting at -1.5 is not.
bool contains(const eng::Rect& outer, const eng::Rect& inner) {
    return inner.getMinX() >= outer.getMinX() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxY() <= outer.getMaxY() + kSlack;
}

// No slack here, but a point exactly on an edge is inside.
bool contains(const eng::Rect& r, eng::Vec2 p) {
    return p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

eng::Vec2 centreOf(const eng::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

std::string describe(const eng::Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r.getMinX()) + ", " + n(r.getMinY()) + ") to (" + n(r.getMaxX()) + ", " +
           n(r.getMaxY()) + ")";
}

bool isBackdrop(const eng::Node& node) {
    return node.getTag() == fw::tools::kShelterTag;
}

// A named image that nothing gives: no file, and no frame of a loaded sheet.
bool imageMissing(const std::string& name) {
    // An empty name stands for no image at all and is not missing.
    return !name.empty() && !eng::FileUtils::getInstance().isFileExist(name) &&
           !eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

// The images a widget names for its states, and the sprites that draw them.
std::vector<std::string> namedImages(eng::Node& node) {
    if (auto* b = dynamic_cast<eng::Button*>(&node))
        return {b->getNormalFile(), b->getPressedFile(), b->getDisabledFile()};
    if (auto* v = dynamic_cast<eng::ImageView*>(&node)) return {v->getTextureFile()};
    if (auto* l = dynamic_cast<eng::LoadingBar*>(&node)) return {l->getTextureFile()};
    return {};
}

std::optional<std::string> missingTexture(eng::Node& node) {
    auto* s = dynamic_cast<eng::Sprite*>(&node);
    // A layout is judged by its background image, which may be null; then there is nothing to
    // report.
    if (auto* p = dynamic_cast<eng::Layout*>(&node)) s = p->getBackGroundImage();
    if (!s) return std::nullopt;
    const eng::TexturePtr& t = s->getTexture();
    if (t && t->isMissing()) return t->getName();
    return std::nullopt;
}

// How far the label's lines reach beyond its fixed box; nothing when they fit.
std::optional<std::string> overflow(const eng::Label& label) {
    const eng::Size box = label.getDimensions();
    // A side of zero or less sets no limit and is not checked; with both so, the label cannot
    // overflow.
    if (label.getString().empty() || (box.width <= 0 && box.height <= 0)) return std::nullopt;
    const float n = static_cast<float>(label.getStringNumLines());
    // Three lines of 20 with spacing 2 and outline 1 need 60 + 4 + 2 = 66 points. A box 65 high
    // still passes through the slack, one of 64 does not. The spacing counts between lines only,
    // the outline at top and bottom.
    const float height =
        n * label.getLineHeight() + (n - 1) * label.getLineSpacing() + 2 * label.getOutlineSize();
    if (box.height > 0 && height > box.height + kSlack)
        return "needs " + std::to_string(int(height)) + " points of height, has " +
               std::to_string(int(box.height));
    if (box.width > 0) {
        for (const std::string& line : label.getLines()) {
            const float w =
                eng::FontMetrics::get().lineWidth(line, label.getFontName(), label.getFontSize());
            if (w > box.width + kSlack)
                return "a line needs " + std::to_string(int(w)) + " points of width, has " +
                       std::to_string(int(box.width));
        }
    }
    return std::nullopt;
}

// The box a text is drawn on: the button, image or panel holding it, when it has a size and
// the text stands on it (a caption beside or under an icon stands on its own).
const eng::Node* holderOf(const eng::Node& text) {
    const eng::Node* p = text.getParent();
    if (p && dynamic_cast<const eng::Text*>(p)) p = p->getParent();  // a Text's own label
    if (!p) return nullptr;
    const bool box = dynamic_cast<const eng::Button*>(p) ||
                     dynamic_cast<const eng::ImageView*>(p) || dynamic_cast<const eng::Layout*>(p);
    const eng::Size s = p->getContentSize();
    if (!box || s.width <= 0 || s.height <= 0) return nullptr;
    return contains(worldBox(*p), centreOf(worldBox(text))) ? p : nullptr;
}

}  // namespace

std::string nodeName(const eng::Node& node, const eng::Node* root) {
    std::string out;
    // Names are put in front while climbing, and the root itself is left out: btnOk in bg under
    // the root gives "bg.btnOk". A node without a name shows its description, and the root asked
    // about itself gives "the root".
    for (const eng::Node* n = &node; n && n != root; n = n->getParent()) {
        std::string name = n->getName().empty() ? std::string(n->getDescription()) : n->getName();
        out = out.empty() ? name : name + "." + out;
    }
    return out.empty() ? "the root" : "\"" + out + "\"";
}

eng::Rect worldBox(const eng::Node& node) {
    const eng::Size s = node.getContentSize();
    // A node without a content size gives an empty box, which the callers test for before they
    // rely on it.
    return node.getNodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

std::vector<eng::Node*> tappables(eng::Node& root) {
    std::vector<eng::Node*> out;
    walk(root, [&out](eng::Node& n) {
        // Hidden nodes and backdrops are dropped with all they hold. The refusals further down
        // return true instead, because a widget that takes no touches may still hold one that
        // does.
        if (!n.isVisible() || isBackdrop(n)) return false;
        auto* w = dynamic_cast<eng::Widget*>(&n);
        if (!w || !w->isTouchEnabled() || !w->isEnabled() || !w->isAncestorsEnabled()) return true;
        // A scrolling container is reached through what it holds.
        if (dynamic_cast<eng::ScrollView*>(&n)) return true;
        const eng::Rect box = worldBox(n);
        if (box.size.width <= 0 || box.size.height <= 0) return true;
        // The centre decides, as it is the point the checks tap: a row half scrolled away counts
        // while its centre is inside the clipping parent.
        if (w->isClippingParentContainsPoint(centreOf(box))) out.push_back(&n);
        return true;
    });
    return out;
}

std::vector<eng::Node*> tapClaimants(eng::Vec2 p) {
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    // The claimants must be copied out between this press and its cancel. Whatever acts on the
    // press itself, such as a tip closing on any touch, does act here; the cancel only keeps the
    // tap from being completed.
    events.touchBegan(kProbeTouch, p);
    std::vector<eng::Node*> out;
    for (eng::Node* n : events.claimantsOf(kProbeTouch)) {
        // Null entries are left out, so callers may dereference what they get.
        if (n) out.push_back(n);
    }
    events.touchCancelled(kProbeTouch, p);
    return out;
}

eng::Node* tapTarget(eng::Vec2 p) {
    const std::vector<eng::Node*> all = tapClaimants(p);
    return all.empty() ? nullptr : all.front();
}

eng::Rect contentBox(eng::Node& root) {
    eng::Rect box = worldBox(root);
    if (box.size.width > 0 || box.size.height > 0) return box;
    // A root without a size: what it shows.
    bool any = false;
    walk(root, [&](eng::Node& n) {
        if (!n.isVisible() || isBackdrop(n)) return false;
        const eng::Rect b = worldBox(n);
        // The root is skipped because its empty box would add nothing but its position. Nodes that
        // draw nothing are passed over too, though their children are still visited.
        if (&n == &root || b.size.width <= 0 || b.size.height <= 0 || !n.hasContent()) return true;
        if (!any) {
            // The first box replaces the empty one. Otherwise a root at (480, 320) whose only
            // content spans 0 to 100 would seem to reach 480.
            box = b;
            any = true;
        }
        // Boxes from (0, 0) to (100, 50) and from (80, 20) to (200, 90) join into one from (0, 0)
        // to (200, 90).
        const float x0 = std::min(box.getMinX(), b.getMinX());
        const float y0 = std::min(box.getMinY(), b.getMinY());
        const float x1 = std::max(box.getMaxX(), b.getMaxX());
        const float y1 = std::max(box.getMaxY(), b.getMaxY());
        box = {x0, y0, x1 - x0, y1 - y0};
        return true;
    });
    return box;
}

std::vector<std::string> checkPlacement(eng::Node& root, const eng::Rect& window) {
    const eng::Rect box = contentBox(root);
    // Nothing drawn means nothing can stick out.
    if (box.size.width <= 0 && box.size.height <= 0) return {};
    if (contains(window, box)) return {};
    return {"the layout spans " + describe(box) + ", the window " + describe(window)};
}

std::vector<std::string> checkTaps(eng::Node& root, const eng::Rect& window) {
    std::vector<std::string> out;
    // A widget shown with a handler for taps that takes no touches never answers one.
    walk(root, [&](eng::Node& n) {
        if (!n.isVisible() || isBackdrop(n)) return false;
        auto* w = dynamic_cast<eng::Widget*>(&n);
        const bool tapped = w && !w->getCallbackName().empty() &&
                            (w->getCallbackType() == "Click" || w->getCallbackType() == "Touch");
        // A disabled widget is not reported, since it is not expected to answer taps.
        if (tapped && !w->isTouchEnabled() && w->isEnabled())
            out.push_back(nodeName(n, &root) + " calls \"" + w->getCallbackName() +
                          "\" but takes no touches");
        return true;
    });
    for (eng::Node* w : tappables(root)) {
        const eng::Vec2 c = centreOf(worldBox(*w));
        if (!contains(window, c)) {
            out.push_back(nodeName(*w, &root) + " has its centre off the window");
            continue;
        }
        // The front-most claimant alone counts here, while Road::missedBy accepts its target
        // anywhere in the list. So a widget under an overlay that lets presses through is
        // reported, unless the overlay covers it wholly.
        eng::Node* hit = tapTarget(c);
        // A widget wholly under another that takes its taps is switched off by that cover on
        // purpose (a lock over a locked pond); a partial overlap is a fault.
        const bool covered = hit && hit != w && contains(worldBox(*hit), worldBox(*w));
        // A widget from 100 to 200 under a cover from 90 to 210 is passed over; under one from 140
        // to 210 it is reported, since its centre at 150 is taken by a node that leaves part of it
        // open.
        if (hit != w && !covered) {
            out.push_back("a tap on " + nodeName(*w, &root) + " reaches " +
                          (hit ? nodeName(*hit, &root) : std::string("nothing")));
        }
    }
    return out;
}

std::vector<std::string> checkImages(eng::Node& root) {
    // A set, so an image named by several nodes gives one line, and the lines come out sorted by
    // name. Hidden nodes are looked at too, as they may be shown later.
    std::set<std::string> missing;
    walk(root, [&missing](eng::Node& n) {
        if (auto name = missingTexture(n)) missing.insert(*name);
        for (const std::string& name : namedImages(n)) {
            if (imageMissing(name)) missing.insert(name);
        }
        return true;
    });
    std::vector<std::string> out;
    for (const std::string& name : missing) out.push_back("no image \"" + name + "\"");
    return out;
}

std::vector<std::string> checkTexts(eng::Node& root) {
    std::vector<std::string> out;
    walk(root, [&](eng::Node& n) {
        if (!n.isVisible()) return false;
        auto* label = dynamic_cast<eng::Label*>(&n);
        // The walk has tested visibility from the root down only, so the parents above the root
        // are asked here.
        if (!label || label->getString().empty() || !shownOnScreen(n)) return true;
        // A label that is the inner part of a Text is reported under the name of that Text.
        const eng::Node& named = dynamic_cast<const eng::Text*>(n.getParent()) ? *n.getParent() : n;
        // A text cut by its own box gives one line; whether it runs out of its holder is asked
        // only when it fits its box.
        if (auto why = overflow(*label)) {
            out.push_back("the text of " + nodeName(named, &root) + " is cut: " + *why);
        } else if (const eng::Node* holder = holderOf(n);
                   holder && !contains(worldBox(*holder), worldBox(n))) {
            out.push_back("the text of " + nodeName(named, &root) + " (\"" + label->getString() +
                          "\") runs out of " + nodeName(*holder, &root));
        }
        return true;
    });
    return out;
}

std::vector<std::string> checkHeads(eng::Node& root) {
    std::vector<std::string> out;
    walk(root, [&](eng::Node& n) {
        if (!n.isVisible()) return false;
        // The property holds a weak reference, so a node without one and a node whose avatar is
        // already gone both give null and are skipped.
        const auto head = n.propOr<std::weak_ptr<eng::ImageView>>(kHeadKey, {}).lock();
        if (!head) return true;
        const eng::Rect place = worldBox(n);
        const eng::Rect drawn = worldBox(*head);
        // Tested first, so that the halves below are taken of a node with a real size. One side
        // too small is enough: a node of 12 by 40 is reported.
        if (place.size.width < kSmallestHead || place.size.height < kSmallestHead) {
            out.push_back(nodeName(n, &root) + " holds an avatar but has no size of its own (" +
                          describe(place) + ")");
        } else if (drawn.size.width < place.size.width / 2 ||
                   drawn.size.height < place.size.height / 2) {
            // Heads may be drawn a little inside their frame, never as a sliver of it.
            out.push_back("the avatar of " + nodeName(n, &root) + " draws at " + describe(drawn) +
                          ", a sliver of its node " + describe(place));
        }
        return true;
    });
    return out;
}

std::vector<std::string> checkBindings(eng::Node& root, const std::set<std::string>& handlers) {
    std::vector<std::string> out;
    walk(root, [&](eng::Node& n) {
        // A nested view is left out with its whole subtree. The root is exempt, as it may be a
        // view itself and would otherwise end the walk at once.
        if (&n != &root && dynamic_cast<fw::ViewBase*>(&n)) return false;
        auto* w = dynamic_cast<eng::Widget*>(&n);
        if (w && !w->getCallbackName().empty() && !handlers.count(w->getCallbackName()))
            out.push_back(nodeName(n, &root) + " binds \"" + w->getCallbackName() +
                          "\", which is none of the screen's entries");
        return true;
    });
    return out;
}

std::vector<std::string> checkScreen(eng::Node& root) {
    const eng::Rect window = eng::visibleWindow();
    std::vector<std::string> out;
    // A braced list is evaluated from left to right, so the lines keep this order, and images,
    // texts and avatars are read after the presses of checkTaps.
    for (auto part : {checkPlacement(root, window), checkTaps(root, window), checkImages(root),
                      checkTexts(root), checkHeads(root)}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace gallery

namespace gallery {

namespace {

constexpr float kEdgeInset = 6.f;
// The handler that logs the player out: never tried as a way out of a screen.
constexpr const char* kLogOut = "onBtnExitGame";

// The view counts as within itself.
bool within(const eng::Node& node, const eng::Node& view) {
    for (const eng::Node* n = &node; n; n = n->getParent()) {
        if (n == &view) return true;
    }
    return false;
}

std::string lowered(std::string s) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold for bytes beyond ASCII.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// 0 for a control named as a way out, 1 for one that answers a tip, 3 for the rest.
int exitRank(const eng::Node& control) {
    std::string words = lowered(control.getName());
    if (const auto* w = dynamic_cast<const eng::Widget*>(&control))
        words += " " + lowered(w->getCallbackName());
    // A backdrop or a background is no way back.
    for (const char* part : {"backdrop", "background"}) {
        // Taking out four letters leaves "drop" or "ground", so "btnbackdrop" no longer matches
        // "back" below while "btnback" still does. The loop is needed as the word may stand in
        // both the name and the callback.
        for (std::size_t at; (at = words.find(part)) != std::string::npos;) words.erase(at, 4);
    }
    const auto has = [&words](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(),
                           [&words](const char* w) { return words.find(w) != std::string::npos; });
    };
    // Words match anywhere in the text and this list goes first: "btnclose onbtnok" ranks 0. Short
    // words match inside longer ones as well, so "btnbook" ranks 1 through "ok".
    if (has({"close", "back", "guanbi", "fanhui", "cancel", "home", "return", "quit"})) return 0;
    if (has({"ok", "sure", "queding", "confirm", "know", "wzdl"})) return 1;
    // Rank 2 is left free for the edge tap that exitsOf adds.
    return 3;
}

std::string pointName(eng::Vec2 p) {
    return "a tap at (" + std::to_string(std::lround(p.x)) + ", " +
           std::to_string(std::lround(p.y)) + ")";
}

}  // namespace

// A window of 960 by 640 at the origin gives x of 6, 480 and 954 and y of 634, 320 and 6, without
// the middle point. The order matters: the first blocked point is the one that is named and
// tapped.
std::vector<eng::Vec2> edgePoints(const eng::Rect& w) {
    const float x0 = w.getMinX() + kEdgeInset, x1 = w.getMaxX() - kEdgeInset;
    const float y0 = w.getMinY() + kEdgeInset, y1 = w.getMaxY() - kEdgeInset;
    const float xm = w.getMidX(), ym = w.getMidY();
    return {{x0, y1}, {xm, y1}, {x1, y1}, {x0, ym}, {x1, ym}, {x0, y0}, {xm, y0}, {x1, y0}};
}

std::vector<eng::Vec2> blockedPoints(eng::Node& view, const eng::Rect& window) {
    std::vector<eng::Vec2> out;
    for (eng::Vec2 p : edgePoints(window)) {
        const std::vector<eng::Node*> all = tapClaimants(p);
        // Blocked needs both: the view takes the press first, and no claimant lies outside it. A
        // lone shade of the view blocks; a shade that lets the press through to a lobby button
        // does not, nor does a point that nothing claims.
        const bool taken = !all.empty() && within(*all.front(), view);
        const bool passes = std::any_of(all.begin(), all.end(),
                                        [&view](eng::Node* n) { return !within(*n, view); });
        if (taken && !passes) out.push_back(p);
    }
    return out;
}

bool leftScreen(const eng::Node& view) {
    const eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    const eng::Node* top = &view;
    // The view has left when it or a parent is hidden, or when the climb ends elsewhere than at
    // the running scene. A detached view is its own top and so counts as gone. The node is read
    // here, so a caller asking after a tap must keep it alive, as tapOut does.
    for (const eng::Node* n = &view; n; n = n->getParent()) {
        if (!n->isVisible()) return true;
        top = n;
    }
    return top != scene;
}

std::vector<Exit> exitsOf(eng::Node& view, const eng::Rect& window) {
    std::vector<std::pair<int, Exit>> ranked;
    for (eng::Node* w : tappables(view)) {
        const auto* widget = dynamic_cast<const eng::Widget*>(w);
        if (widget && widget->getCallbackName() == kLogOut) continue;
        const eng::Vec2 c = centreOf(worldBox(*w));
        // A control whose centre is taken by something in front of it is no exit, even if it could
        // be tapped elsewhere.
        if (!contains(window, c) || tapTarget(c) != w) continue;
        ranked.push_back({exitRank(*w), {nodeName(*w, &view), c}});
    }
    const std::vector<eng::Vec2> blocked = blockedPoints(view, window);
    // One blocked point stands for them all. It comes after the controls of ranks 0 and 1 and
    // before the unnamed rest, since a tap beside a popup often closes it.
    if (!blocked.empty()) ranked.push_back({2, {pointName(blocked.front()), blocked.front()}});
    // Stable, so equal ranks keep the order of the walk: ranks 3, 0, 2, 0 become 0, 0, 2, 3 with
    // the two zeros as they were found.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Exit> out;
    for (auto& [rank, exit] : ranked) out.push_back(std::move(exit));
    return out;
}

std::vector<std::string> checkWayOut(eng::Node& view, const eng::Rect& window, const Reopen& reopen,
                                     const TapAt& tap, std::size_t tries) {
    // A press that closes the view (a tip closing on any touch) is its way out.
    const std::vector<eng::Vec2> blocked = blockedPoints(view, window);
    // Asked after the probing above, because one of those presses may have closed the view. A view
    // that blocks no edge point needs no way out.
    if (leftScreen(view) || blocked.empty()) return {};
    const std::string blocks =
        "it keeps " + pointName(blocked.front()) + " from the screen beneath";
    // Each try on a fresh view takes the first exit not tried yet: a view opened again may
    // show other controls (a tip shown once is not shown again).
    std::vector<std::string> tried;
    eng::Node* current = &view;
    while (tried.size() < tries) {
        // The first round uses the view already open, and reopen() is called only once a tap has
        // failed. If it gives nullptr, that is the one problem returned.
        if (!tried.empty() && !(current = reopen())) return {"it cannot be opened again"};
        const std::vector<Exit> exits = exitsOf(*current, window);
        // Exits are told apart by name, so two with the same name get one try. If "close" fails,
        // the next round skips it and takes the next in rank, perhaps "ok". Each round returns,
        // breaks or adds a new name, so the loop ends.
        const auto next = std::find_if(exits.begin(), exits.end(), [&tried](const Exit& e) {
            return std::find(tried.begin(), tried.end(), e.name) == tried.end();
        });
        if (next == exits.end()) break;
        // The callback has to run the frames that answer the tap, since the next line judges the
        // view at once.
        tap(next->at);
        if (leftScreen(*current)) return {};
        tried.push_back(next->name);
    }
    // Reached with nothing tried when the open view had no exit to offer.
    if (tried.empty()) return {blocks + " and shows no control to tap"};
    std::string names;
    for (const std::string& t : tried) names += (names.empty() ? "" : ", ") + t;
    return {blocks + " and no tap leads out of it: tried " + names};
}

}  // namespace gallery
