/*
 * Turns JSON layout text into a tree of nodes and a timeline. The public functions each make a
 * fresh Reader; its loadFile finds the text and guards the chain of open layouts, then loadText
 * parses it, builds the root and reads the timeline. For a node, build first creates it with the
 * keys of its kind, then applies widget and common keys, shows it to the visitor and goes on to
 * its children. A nested layout goes back through loadFile on the same Reader, so the include
 * chain and the node count span the whole load. Keys are read through Obj, where a missing key
 * gives an empty result and a malformed one throws LayoutError.
 */
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonAnimation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace eng {

namespace {

// Largest magnitude accepted by Obj's number reads, whatever the number is for: sizes, colours and
// frame indexes pass through the same limit as positions. Below it a float still holds whole
// numbers exactly, since that lasts up to 16777216.
constexpr float kMaxCoordinate = 1e7f;

// Typed reads of one JSON object; a key of the wrong type is an error of the layout.
class Obj {
  public:
    // Keeps a reference to the JSON value and copies nothing, so the parsed document must stay
    // alive and unchanged while an Obj reads from it.
    Obj(const Json& j, const std::string& where) : j_(j), where_(where) {}

    const Json& json() const { return j_; }
    bool has(const char* key) const { return j_.contains(key); }
    // Being noreturn, it lets callers use the value right after a failed check without another
    // branch, and lets make end on it without a return.
    [[noreturn]] void fail(const std::string& what) const {
        throw LayoutError(where_ + ": " + what);
    }

    // An absent key gives an empty optional, so callers can tell "not given" from 0. An explicit
    // null is not a number and fails.
    std::optional<float> num(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end()) return {};
        if (!it->is_number()) fail(std::string(key) + " must be a number");
        return finite(key, it->get<double>());
    }
    // Goes through num, so the limit of 1e7 applies here too and whole numbers arrive unrounded. A
    // fraction is accepted and cut toward zero: 2.7 gives 2 and -2.7 gives -2.
    std::optional<int> integer(const char* key) const {
        auto v = num(key);
        if (!v) return {};
        if (*v < float(std::numeric_limits<int>::min()) ||
            *v > float(std::numeric_limits<int>::max())) {
            fail(std::string(key) + " is out of range");
        }
        return static_cast<int>(*v);
    }
    std::optional<bool> flag(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end()) return {};
        if (!it->is_boolean()) fail(std::string(key) + " must be true or false");
        return it->get<bool>();
    }
    std::optional<std::string> str(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end()) return {};
        if (!it->is_string()) fail(std::string(key) + " must be a text");
        return it->get<std::string>();
    }
    // Returns an empty vector only for an absent key as long as minCount is at least 1, because an
    // empty list then fails the size check. The callers below rely on this and treat empty as "not
    // given".
    std::vector<float> numbers(const char* key, std::size_t minCount, std::size_t maxCount) const {
        auto it = j_.find(key);
        if (it == j_.end()) return {};
        if (!it->is_array() || it->size() < minCount || it->size() > maxCount) {
            fail(std::string(key) + " must be a list of " + std::to_string(minCount) + " numbers");
        }
        std::vector<float> out;
        for (const auto& v : *it) {
            if (!v.is_number()) fail(std::string(key) + " must hold numbers");
            out.push_back(finite(key, v.get<double>()));
        }
        return out;
    }
    std::optional<Vec2> vec2(const char* key) const {
        auto n = numbers(key, 2, 2);
        if (n.empty()) return {};
        return Vec2{n[0], n[1]};
    }
    // Zero is allowed on either side; only negative sides are refused, unlike in vec2, which takes
    // any sign.
    std::optional<Size> size(const char* key) const {
        auto n = numbers(key, 2, 2);
        if (n.empty()) return {};
        if (n[0] < 0 || n[1] < 0) fail(std::string(key) + " must not be negative");
        return Size{n[0], n[1]};
    }
    std::optional<Rect> rect(const char* key) const {
        auto n = numbers(key, 4, 4);
        if (n.empty()) return {};
        return Rect{n[0], n[1], n[2], n[3]};
    }
    // Takes three or four channels from 0 to 255, with alpha 255 when the fourth is left out.
    // [255, 0, 0] is therefore opaque red.
    std::optional<Color4B> color(const char* key) const {
        auto n = numbers(key, 3, 4);
        if (n.empty()) return {};
        // Rounds before clamping and narrows last, so out-of-range channels saturate and do not
        // wrap: 300 becomes 255, -5 becomes 0, and 127.5 becomes 128.
        auto b = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        };
        return Color4B{b(n[0]), b(n[1]), b(n[2]), n.size() == 4 ? b(n[3]) : std::uint8_t{255}};
    }
    // A fourth channel is accepted and dropped, so one colour notation serves both kinds of key.
    std::optional<Color3B> color3(const char* key) const {
        auto c = color(key);
        if (!c) return {};
        return Color3B{c->r, c->g, c->b};
    }
    // The inner Obj reports errors under the same place as this one; messages name the inner key
    // but not the object that holds it.
    std::optional<Obj> object(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end()) return {};
        if (!it->is_object()) fail(std::string(key) + " must be an object");
        return Obj(*it, where_);
    }
    // Points into the parsed document, so it is valid only as long as that is. Null means the key
    // is absent; an empty list gives a non-null pointer. The types of the elements are left for
    // the caller to check.
    const Json* list(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end()) return nullptr;
        if (!it->is_array()) fail(std::string(key) + " must be a list");
        return &*it;
    }
    // Looks the text up exactly, case included. A caller that writes the options as a braced list
    // must name E itself, as the compiler cannot deduce it from the braces; with a ready map such
    // as kHAlign it can.
    template <class E>
    std::optional<E> choice(const char* key, const std::map<std::string, E>& options) const {
        auto s = str(key);
        if (!s) return {};
        auto it = options.find(*s);
        if (it == options.end()) fail(std::string(key) + " has an unknown value \"" + *s + "\"");
        return it->second;
    }

  private:
    // Checks while the value is still a double, so something like 1e300 is refused before the
    // conversion to float could spoil it.
    float finite(const char* key, double v) const {
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
            fail(std::string(key) + " is out of range");
        return static_cast<float>(v);
    }

    const Json& j_;
    const std::string& where_;
};

// One key covers all the images of a node: they come either from files or from sprite frames, with
// files as the default.
Widget::TextureResType resType(const Obj& o) {
    auto t = o.choice<Widget::TextureResType>(
        "resType",
        {{"file", Widget::TextureResType::LOCAL}, {"frame", Widget::TextureResType::PLIST}});
    return t.value_or(Widget::TextureResType::LOCAL);
}

const std::map<std::string, TextHAlignment> kHAlign = {{"left", TextHAlignment::LEFT},
                                                       {"center", TextHAlignment::CENTER},
                                                       {"right", TextHAlignment::RIGHT}};
const std::map<std::string, TextVAlignment> kVAlign = {{"top", TextVAlignment::TOP},
                                                       {"center", TextVAlignment::CENTER},
                                                       {"bottom", TextVAlignment::BOTTOM}};

// Called before any image of the node is set, so that frame names from the sheet are already in
// the shared frame cache when they are looked up.
void readSheet(const Obj& o) {
    if (auto sheet = o.str("sheet"))
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(*sheet);
}

// ---- one kind each

void readSprite(Sprite& s, const Obj& o) {
    readSheet(o);
    // "frame" wins over "image": when both are given, "image" is not read at all, even if the
    // frame is unknown.
    if (auto frame = o.str("frame")) {
        if (!s.setSpriteFrame(*frame)) s.setTexture(*frame);  // unknown frame: its placeholder
    } else if (auto image = o.str("image")) {
        s.setTexture(*image);
    }
    // Applied after the frame or texture, so the layout's own rectangle has the last word over the
    // one that comes with the image.
    if (auto r = o.rect("rect")) s.setTextureRect(*r);
    if (auto f = o.flag("flipX")) s.setFlippedX(*f);
    if (auto f = o.flag("flipY")) s.setFlippedY(*f);
    if (auto blend = o.choice<BlendFunc>(
            "blend", {{"normal", BlendFunc::alphaPremultiplied()},
                      {"additive", BlendFunc::additive()},
                      {"nonPremultiplied", BlendFunc::alphaNonPremultiplied()}})) {
        s.setBlendFunc(*blend);
    }
}

void readScale9(Scale9Sprite& s, const Obj& o) {
    readSprite(s, o);
    if (auto r = o.rect("capInsets")) s.setCapInsets(*r);
    // Set even when the key is absent, with true as the default. Buttons, image views and loading
    // bars differ: they leave their state alone unless "scale9" is given.
    s.setScale9Enabled(o.flag("scale9").value_or(true));
}

// Shared by Label and by Text, which passes its inner label. It touches only what the layout
// gives, so it can run after the font is chosen without disturbing it.
void readLabelStyle(Label& l, const Obj& o) {
    if (auto c = o.color("textColor")) l.setTextColor(*c);
    // The presence of the object switches the outline on, so an empty one is enough and gives
    // black with size 1. The shadow below works the same way, with half-transparent black as its
    // default.
    if (auto outline = o.object("outline")) {
        l.enableOutline(outline->color("color").value_or(Color4B{0, 0, 0, 255}),
                        outline->integer("size").value_or(1));
    }
    if (auto shadow = o.object("shadow")) {
        // The default offset of (2, -2) puts the shadow to the right and below, as y grows upward.
        // The offset is read as a vector because a size refuses negative values, and it is turned
        // into a Size only for the call.
        Vec2 off = shadow->vec2("offset").value_or(Vec2{2, -2});
        l.enableShadow(shadow->color("color").value_or(Color4B{0, 0, 0, 128}), Size{off.x, off.y});
    }
    if (auto h = o.choice("hAlign", kHAlign)) l.setHorizontalAlignment(*h);
    if (auto v = o.choice("vAlign", kVAlign)) l.setVerticalAlignment(*v);
}

// Decides between a font file and a system font by the ending alone, and the match is
// case-sensitive: "title.ttf" is a file, while "title" or "title.TTF" is taken as a system font
// name.
bool isFontFile(const std::string& font) {
    return font.ends_with(".ttf") || font.ends_with(".otf") || font.ends_with(".ttc");
}

// The text goes in last, when font, style and wrapping limits are in place. Without a font name
// the system font path is taken with an empty name, and the size defaults to 20.
void readLabel(Label& l, const Obj& o) {
    std::string font = o.str("font").value_or("");
    float size = o.num("fontSize").value_or(20.f);
    if (isFontFile(font))
        l.setTTFConfig({font, size});
    else {
        l.setSystemFontName(font);
        l.setFontSize(size);
    }
    readLabelStyle(l, o);
    if (auto w = o.num("maxWidth")) l.setMaxLineWidth(*w);
    if (auto d = o.size("dimensions")) l.setDimensions(d->width, d->height);
    if (auto h = o.num("lineHeight")) l.setLineHeight(*h);
    if (auto b = o.flag("breakWithoutSpace")) l.setLineBreakWithoutSpace(*b);
    l.setString(o.str("text").value_or(""));
}

void readPanel(Layout& p, const Obj& o) {
    if (auto t = o.choice<Layout::BackGroundColorType>(
            "backgroundColorType", {{"none", Layout::BackGroundColorType::NONE},
                                    {"solid", Layout::BackGroundColorType::SOLID},
                                    {"gradient", Layout::BackGroundColorType::GRADIENT}})) {
        p.setBackGroundColorType(*t);
    }
    if (auto c = o.color3("backgroundColor")) p.setBackGroundColor(*c);
    // Clamped before the cast to eight bits: 300 becomes 255, where a bare cast would wrap it to
    // 44.
    if (auto a = o.integer("backgroundOpacity"))
        p.setBackGroundColorOpacity(static_cast<std::uint8_t>(std::clamp(*a, 0, 255)));
    // Either end is enough to set a gradient; the missing one falls back to white for the start or
    // black for the end. This sets only the colours, so "backgroundColorType" must still say
    // "gradient" to select that type.
    auto from = o.color3("gradientStart"), to = o.color3("gradientEnd");
    if (from || to)
        p.setBackGroundColor(from.value_or(Color3B::white()), to.value_or(Color3B::black()));
    if (auto s9 = o.flag("backgroundScale9")) p.setBackGroundImageScale9Enabled(*s9);
    if (auto image = o.str("backgroundImage")) p.setBackGroundImage(*image, resType(o));
    if (auto r = o.rect("capInsets")) p.setBackGroundImageCapInsets(*r);
    if (auto clip = o.flag("clipping")) p.setClippingEnabled(*clip);
    if (auto t = o.choice<Layout::Type>("layoutType", {{"absolute", Layout::Type::ABSOLUTE},
                                                       {"vertical", Layout::Type::VERTICAL},
                                                       {"horizontal", Layout::Type::HORIZONTAL}})) {
        p.setLayoutType(*t);
    }
}

void readButton(Button& b, const Obj& o) {
    readSheet(o);
    auto type = resType(o);
    if (auto s9 = o.flag("scale9")) b.setScale9Enabled(*s9);
    // All three images are passed in one call, and a missing one is passed as an empty name. The
    // scale9 flag is set before this and the cap insets after it.
    b.loadTextures(o.str("normal").value_or(""), o.str("pressed").value_or(""),
                   o.str("disabled").value_or(""), type);
    if (auto r = o.rect("capInsets")) b.setCapInsets(*r);
    if (auto p = o.flag("pressedAction")) b.setPressedActionEnabled(*p);
    if (auto z = o.num("zoomScale")) b.setZoomScale(*z);
    if (auto font = o.str("titleFont")) b.setTitleFontName(*font);
    if (auto size = o.num("titleFontSize")) b.setTitleFontSize(*size);
    if (auto color = o.color3("titleColor")) b.setTitleColor(*color);
    if (auto text = o.str("titleText")) b.setTitleText(*text);
}

void readImageView(ImageView& v, const Obj& o) {
    readSheet(o);
    // "resType" is read only when there is an image, so a wrong value in it goes unnoticed on a
    // node without one.
    if (auto image = o.str("image")) v.loadTexture(*image, resType(o));
    if (auto s9 = o.flag("scale9")) v.setScale9Enabled(*s9);
    if (auto r = o.rect("capInsets")) v.setCapInsets(*r);
}

// Unlike readLabel, this sets no defaults: a missing size, font or text leaves what Text::create
// gave.
void readText(Text& t, const Obj& o) {
    if (auto size = o.num("fontSize")) t.setFontSize(*size);
    if (auto font = o.str("font")) t.setFontName(*font);
    readLabelStyle(*t.getLabel(), o);
    if (auto text = o.str("text")) t.setString(*text);
}

void readTextBMFont(TextBMFont& t, const Obj& o) {
    if (auto fnt = o.str("fnt")) t.setFntFile(*fnt);
    if (auto text = o.str("text")) t.setString(*text);
}

void readTextField(TextField& f, const Obj& o) {
    if (auto size = o.num("fontSize")) f.setFontSize(*size);
    if (auto font = o.str("font")) f.setFontName(*font);
    if (auto c = o.color("textColor")) f.setTextColor(*c);
    if (auto c = o.color("placeholderColor")) f.setPlaceHolderColor(*c);
    if (auto p = o.str("placeholder")) f.setPlaceHolder(*p);
    // Giving a length also switches the limit on, so layouts need no separate flag. The limit and
    // the password settings are in place before the initial text is set at the end.
    if (auto n = o.integer("maxLength")) {
        f.setMaxLengthEnabled(true);
        f.setMaxLength(*n);
    }
    if (auto p = o.flag("password")) f.setPasswordEnabled(*p);
    if (auto c = o.str("passwordChar")) f.setPasswordStyleText(*c);
    if (auto h = o.choice("hAlign", kHAlign)) f.setTextHorizontalAlignment(*h);
    if (auto v = o.choice("vAlign", kVAlign)) f.setTextVerticalAlignment(*v);
    if (auto text = o.str("text")) f.setString(*text);
}

void readLoadingBar(LoadingBar& b, const Obj& o) {
    readSheet(o);
    if (auto image = o.str("image")) b.loadTexture(*image, resType(o));
    if (auto s9 = o.flag("scale9")) b.setScale9Enabled(*s9);
    if (auto r = o.rect("capInsets")) b.setCapInsets(*r);
    if (auto d = o.choice<LoadingBar::Direction>(
            "direction",
            {{"left", LoadingBar::Direction::LEFT}, {"right", LoadingBar::Direction::RIGHT}})) {
        b.setDirection(*d);
    }
    if (auto p = o.num("percent")) b.setPercent(*p);
}

void readCheckBox(CheckBox& c, const Obj& o) {
    readSheet(o);
    // The call is made even if no image is given; missing names go in as empty text. The selected
    // state is set after the images.
    c.loadTextures(o.str("background").value_or(""), o.str("backgroundSelected").value_or(""),
                   o.str("cross").value_or(""), o.str("backgroundDisabled").value_or(""),
                   o.str("crossDisabled").value_or(""), resType(o));
    if (auto s = o.flag("selected")) c.setSelected(*s);
}

void readSlider(Slider& s, const Obj& o) {
    readSheet(o);
    auto type = resType(o);
    if (auto bar = o.str("bar")) s.loadBarTexture(*bar, type);
    if (auto progress = o.str("progress")) s.loadProgressBarTexture(*progress, type);
    // The ball images are loaded together and only when "ball" is present; "ballPressed" or
    // "ballDisabled" without it is ignored.
    if (o.has("ball")) {
        s.loadSlidBallTextures(o.str("ball").value_or(""), o.str("ballPressed").value_or(""),
                               o.str("ballDisabled").value_or(""), type);
    }
    // The maximum goes first so that the percent is set against the layout's own range, for
    // example 150 out of a "maxPercent" of 200.
    if (auto m = o.integer("maxPercent")) s.setMaxPercent(*m);
    if (auto p = o.integer("percent")) s.setPercent(*p);
}

// Starts with the panel keys, since a scroll view is also a Layout. PageView is read by this
// function as well. The size of the inner container is not handled here but in readCommon, next to
// the node's own size.
void readScrollView(ScrollView& s, const Obj& o) {
    readPanel(s, o);
    if (auto d = o.choice<ScrollView::Direction>("direction",
                                                 {{"none", ScrollView::Direction::NONE},
                                                  {"vertical", ScrollView::Direction::VERTICAL},
                                                  {"horizontal", ScrollView::Direction::HORIZONTAL},
                                                  {"both", ScrollView::Direction::BOTH}})) {
        s.setDirection(*d);
    }
    if (auto b = o.flag("bounce")) s.setBounceEnabled(*b);
    if (auto i = o.flag("inertia")) s.setInertiaScrollEnabled(*i);
    if (auto b = o.flag("scrollBar")) s.setScrollBarEnabled(*b);
}

void readListView(ListView& l, const Obj& o) {
    readScrollView(l, o);
    if (auto m = o.num("itemsMargin")) l.setItemsMargin(*m);
    if (auto g = o.choice<ListView::Gravity>(
            "gravity", {{"left", ListView::Gravity::LEFT},
                        {"right", ListView::Gravity::RIGHT},
                        {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
                        {"top", ListView::Gravity::TOP},
                        {"bottom", ListView::Gravity::BOTTOM},
                        {"centerVertical", ListView::Gravity::CENTER_VERTICAL}})) {
        l.setGravity(*g);
    }
}

// ---- the reader

class Reader {
  public:
    // One Reader serves one load, nested layouts included, and is then thrown away. The visitor
    // may be empty; build checks it before each call.
    explicit Reader(LayoutLoader::Visitor visitor) : visitor_(std::move(visitor)) {}

    struct Loaded {
        NodePtr root;
        TimelinePtr timeline;
    };

    // Loads a layout by name, both for the public functions and for nested layouts. With wantNode
    // false no nodes are built, so the layout needs no root and only its timeline is read.
    Loaded loadFile(const std::string& layoutName, bool wantNode) {
        const std::string file = LayoutLoader::fileFor(layoutName);
        auto text = FileUtils::getInstance().getStringFromFile(file);
        if (!text) throw LayoutError("File does not found = " + layoutName);
        // Compares the resolved file names, so "a.csb" and "a.json" count as the same layout. Only
        // files still open are on the stack, so a layout may be used twice side by side but not
        // inside itself.
        if (std::find(stack_.begin(), stack_.end(), file) != stack_.end()) {
            throw LayoutError("Layout " + layoutName + " includes itself");
        }
        // The file being opened is not on the stack yet, so with a limit of 8 the eighth file in a
        // chain still loads and the ninth is refused.
        if (static_cast<int>(stack_.size()) >= LayoutLoader::kMaxNesting) {
            throw LayoutError("Layout " + layoutName + " nests layouts too deeply");
        }
        stack_.push_back(file);
        Loaded out = loadText(*text, layoutName, wantNode);
        // Skipped when loadText throws. Nothing here catches the error, so it leaves the public
        // function and the Reader with its stack goes away too.
        stack_.pop_back();
        return out;
    }

    Loaded loadText(std::string_view text, const std::string& source, bool wantNode) {
        auto doc = json::parse(text);
        const std::string where = "Layout " + source;
        if (!doc || !doc->is_object()) throw LayoutError(where + ": not a JSON object");
        // Refers to doc and where, both locals of this call, so neither this object nor those
        // taken from it may be kept after the return.
        Obj top(*doc, where);
        Loaded out;
        if (wantNode) {
            auto root = top.object("root");
            if (!root) top.fail("has no root");
            out.root = build(*root, 0, where);
            // The layout's own "size" is only a fallback for a root that still has a zero size
            // after it is built. The children were laid out against that zero size, so the layout
            // pass has to run again once the size is known.
            if (auto size = top.size("size"); size && out.root->getContentSize() == Size{}) {
                out.root->setContentSize(*size);
                LayoutComponent::doLayout(*out.root);
            }
            if (auto fit = top.str("screen")) {
                auto named = screenFitNamed(*fit);
                if (!named) top.fail("screen must be \"fill\" or \"center\"");
                setScreenFit(*out.root, *named);
            }
        }
        // Read on every load, so a malformed timeline makes createNode fail as well, although it
        // returns only the node.
        out.timeline = readTimeline(top);
        return out;
    }

  private:
    NodePtr build(const Obj& o, int depth, const std::string& where) {
        // Depth runs from 0 for a file's root to 63. A nested layout starts again at 0, with its
        // own chain limited by kMaxNesting, while the node count below keeps growing across all
        // the files of the load.
        if (depth >= LayoutLoader::kMaxDepth) o.fail("nodes are nested too deeply");
        if (++nodes_ > LayoutLoader::kMaxNodes) o.fail("has too many nodes");
        const std::string kind = o.str("kind").value_or("Node");
        NodePtr node = make(kind, o);
        // Decided by the real type of the node and not by its kind, so a ProjectNode whose inner
        // root is a widget can be given touch settings and a callback from the outer file.
        if (auto* w = dynamic_cast<Widget*>(node.get())) readWidget(*w, o);
        // For a ProjectNode this runs on the root of the nested layout and overrides what the
        // inner file set. Most keys do so only when given, but the tag is always written, so the
        // inner root's tag is lost.
        readCommon(*node, o);
        // A nested layout's root was seen by its own load; it is seen again only when this
        // file gives it a callback of its own.
        bool seen = kind == "ProjectNode" && !o.has("callbackName");
        if (visitor_ && !seen) visitor_(*node);
        if (const Json* children = o.list("children")) {
            for (const auto& child : *children) {
                if (!child.is_object()) o.fail("children must be objects");
                Obj c(child, where);
                NodePtr n = build(c, depth + 1, where);
                // The child comes back with its properties read, so its z order is already known
                // and can be handed to the parent.
                node->addChild(n, n->getLocalZOrder());
            }
        }
        // Runs after the children are attached, because it places them by their layout settings
        // against this node's size. Inner nodes finish first, as each build call ends with this
        // step.
        LayoutComponent::doLayout(*node);
        return node;
    }

    // Creates the node and applies only the keys of its kind; build adds the shared ones
    // afterwards, so those win where both touch the same property. A kind without a branch here is
    // an error, so a new kind needs one.
    NodePtr make(const std::string& kind, const Obj& o) {
        if (kind == "Node") return Node::create();
        if (kind == "Sprite") {
            auto s = Sprite::create();
            readSprite(*s, o);
            return s;
        }
        if (kind == "Scale9Sprite") {
            auto s = Scale9Sprite::create();
            readScale9(*s, o);
            return s;
        }
        // Starts as opaque black with no area; its "size", "color" and "opacity" arrive later
        // through readCommon.
        if (kind == "LayerColor") return LayerColor::create({0, 0, 0, 255}, 0, 0);
        if (kind == "Label") {
            auto l = Label::create();
            readLabel(*l, o);
            return l;
        }
        if (kind == "Widget") return Widget::create();
        if (kind == "Panel" || kind == "Layout") {
            auto p = Layout::create();
            readPanel(*p, o);
            return p;
        }
        if (kind == "Button") {
            auto b = Button::create();
            readButton(*b, o);
            return b;
        }
        if (kind == "ImageView") {
            auto v = ImageView::create();
            readImageView(*v, o);
            return v;
        }
        if (kind == "Text") {
            auto t = Text::create();
            readText(*t, o);
            return t;
        }
        if (kind == "TextBMFont") {
            auto t = TextBMFont::create();
            readTextBMFont(*t, o);
            return t;
        }
        if (kind == "TextField") {
            auto f = TextField::create();
            readTextField(*f, o);
            return f;
        }
        if (kind == "LoadingBar") {
            auto b = LoadingBar::create();
            readLoadingBar(*b, o);
            return b;
        }
        if (kind == "CheckBox") {
            auto c = CheckBox::create();
            readCheckBox(*c, o);
            return c;
        }
        if (kind == "Slider") {
            auto s = Slider::create();
            readSlider(*s, o);
            return s;
        }
        if (kind == "ScrollView") {
            auto s = ScrollView::create();
            readScrollView(*s, o);
            return s;
        }
        if (kind == "ListView") {
            auto l = ListView::create();
            readListView(*l, o);
            return l;
        }
        if (kind == "PageView") {
            auto p = PageView::create();
            readScrollView(*p, o);
            return p;
        }
        if (kind == "ClippingNode") return makeClipping(o);
        if (kind == "Particle") {
            std::string file = o.str("file").value_or("");
            auto p = file.empty() ? nullptr : ParticleSystem::create(file);
            // A missing or unloadable effect still gives a node, a system with no particles, so
            // its name, position and children keep working.
            return p ? p : ParticleSystem::createWithTotalParticles(0);
        }
        if (kind == "Skeleton") return makeSkeleton(o);
        if (kind == "ProjectNode") return makeNested(o);
        o.fail("unknown kind \"" + kind + "\"");
    }

    NodePtr makeClipping(const Obj& o) {
        auto c = ClippingNode::create();
        // The stencil is built like any other node, so it counts toward the node limit and is
        // shown to the visitor. That happens before the visitor sees the clipping node itself,
        // which is still being made.
        if (auto stencil = o.object("stencil")) c->setStencil(build(*stencil, 1, ""));
        if (auto t = o.num("alphaThreshold")) c->setAlphaThreshold(*t);
        if (auto i = o.flag("inverted")) c->setInverted(*i);
        return c;
    }

    NodePtr makeSkeleton(const Obj& o) {
        std::string file = o.str("file").value_or("");
        auto s = file.empty() ? nullptr
                              : SkeletonAnimation::create(file, o.str("atlas").value_or(""),
                                                          o.num("scale").value_or(1.f));
        // Used both when no file is named and when loading fails, so the tree keeps a node in this
        // place either way.
        if (!s) s = SkeletonAnimation::createPlaceholder(file);
        if (auto anim = o.str("animation"))
            s->setAnimation(0, *anim, o.flag("loop").value_or(true));
        return s;
    }

    // Returns the nested layout's root itself, with no wrapper node around it. The ProjectNode's
    // own position, name and children are therefore applied straight to that root by build.
    NodePtr makeNested(const Obj& o) {
        auto file = o.str("file");
        if (!file || file->empty()) o.fail("a ProjectNode needs a file");
        Loaded inner = loadFile(*file, true);
        NodePtr root = inner.root;
        if (inner.timeline) {
            // The timeline is tied to this root and run on it before playback is chosen. Without
            // "play" or a true "autoPlay" it is running as an action but is not told to play
            // anything.
            Timeline::attach(*root, inner.timeline);
            root->runAction(inner.timeline);
            bool loop = o.flag("loop").value_or(true);
            // A named animation wins over "autoPlay", which starts from frame 0. Both loop unless
            // "loop" is false.
            if (auto name = o.str("play"))
                inner.timeline->play(*name, loop);
            else if (o.flag("autoPlay").value_or(false))
                inner.timeline->gotoFrameAndPlay(0, loop);
            // Replaces the speed given in the nested file's own timeline, so two uses of one
            // layout can run at different speeds.
            if (auto speed = o.num("speed")) inner.timeline->setTimeSpeed(*speed);
        }
        return root;
    }

    void readWidget(Widget& w, const Obj& o) {
        // Comes before readCommon sets "size", so the choice between automatic and explicit sizing
        // is made by the time the size arrives.
        if (auto ignore = o.flag("ignoreSize")) w.ignoreContentAdaptWithSize(*ignore);
        if (auto t = o.flag("touchEnabled")) w.setTouchEnabled(*t);
        if (auto s = o.flag("swallowTouches")) w.setSwallowTouches(*s);
        if (auto p = o.flag("propagateTouches")) w.setPropagateTouchEvents(*p);
        if (auto e = o.flag("enabled")) w.setEnabled(*e);
        if (auto b = o.flag("bright")) w.setBright(*b);
        if (auto name = o.str("callbackName")) w.setCallbackName(*name);
        if (auto type = o.str("callbackType")) w.setCallbackType(*type);
    }

    void readCommon(Node& n, const Obj& o) {
        if (auto name = o.str("name")) {
            if (name->find('.') != std::string::npos)
                o.fail("node names must not hold a dot: " + *name);
            n.setName(*name);
        }
        // Layout nodes carry a tag of 0 unless they give one.
        n.setTag(o.integer("tag").value_or(0));
        if (auto a = o.vec2("anchor")) n.setAnchorPoint(*a);
        // A scroll view has two sizes. Without "innerSize" the inner container takes the view's
        // own size, which leaves nothing to scroll; with it, the block below sets the container,
        // even if "size" is absent.
        if (auto s = o.size("size")) {
            n.setContentSize(*s);
            if (auto* sv = dynamic_cast<ScrollView*>(&n); sv && !o.has("innerSize"))
                sv->setInnerContainerSize(*s);
        }
        if (auto* sv = dynamic_cast<ScrollView*>(&n)) {
            if (auto inner = o.size("innerSize")) sv->setInnerContainerSize(*inner);
        }
        if (auto p = o.vec2("position")) n.setPosition(*p);
        // The general scale goes first and the single axes refine it: "scale" 2 with "scaleX" 3
        // ends as 3 across and 2 up.
        if (auto s = o.num("scale")) n.setScale(*s);
        if (auto s = o.num("scaleX")) n.setScaleX(*s);
        if (auto s = o.num("scaleY")) n.setScaleY(*s);
        if (auto r = o.num("rotation")) n.setRotation(*r);
        if (auto k = o.vec2("skew")) {
            n.setSkewX(k->x);
            n.setSkewY(k->y);
        }
        if (auto v = o.flag("visible")) n.setVisible(*v);
        if (auto c = o.flag("cascadeOpacity")) n.setCascadeOpacityEnabled(*c);
        if (auto c = o.flag("cascadeColor")) n.setCascadeColorEnabled(*c);
        if (auto op = o.integer("opacity"))
            n.setOpacity(static_cast<std::uint8_t>(std::clamp(*op, 0, 255)));
        if (auto c = o.color3("color")) n.setColor(*c);
        if (auto z = o.integer("zOrder")) n.setLocalZOrder(*z);
        if (auto g = o.num("globalZOrder")) n.setGlobalZOrder(*g);
        // Only stores the settings. They take effect when doLayout runs, after the parent has its
        // children.
        if (auto layout = o.object("layout")) LayoutComponent::set(n, readLayoutComponent(*layout));
    }

    LayoutComponent readLayoutComponent(const Obj& o) {
        LayoutComponent c;
        c.horizontal = o.choice<LayoutComponent::HEdge>(
                            "horizontal", {{"none", LayoutComponent::HEdge::None},
                                           {"left", LayoutComponent::HEdge::Left},
                                           {"right", LayoutComponent::HEdge::Right},
                                           {"center", LayoutComponent::HEdge::Center}})
                           .value_or(LayoutComponent::HEdge::None);
        c.vertical = o.choice<LayoutComponent::VEdge>("vertical",
                                                      {{"none", LayoutComponent::VEdge::None},
                                                       {"bottom", LayoutComponent::VEdge::Bottom},
                                                       {"top", LayoutComponent::VEdge::Top},
                                                       {"center", LayoutComponent::VEdge::Center}})
                         .value_or(LayoutComponent::VEdge::None);
        c.left = o.num("left").value_or(0);
        c.right = o.num("right").value_or(0);
        c.top = o.num("top").value_or(0);
        c.bottom = o.num("bottom").value_or(0);
        c.stretchWidth = o.flag("stretchWidth").value_or(false);
        c.stretchHeight = o.flag("stretchHeight").value_or(false);
        // The percentages stay optional, unlike the margins above: "not given" must remain
        // different from 0 percent.
        c.percentWidth = o.num("percentWidth");
        c.percentHeight = o.num("percentHeight");
        c.percentX = o.num("percentX");
        c.percentY = o.num("percentY");
        return c;
    }

    // Gives back a timeline even when the layout has none, so callers get an empty one and not
    // null. It never looks at the nodes, which is why createTimeline can work without building
    // any.
    TimelinePtr readTimeline(const Obj& top) {
        auto tl = Timeline::create();
        auto t = top.object("timeline");
        if (!t) return tl;
        tl->setDuration(t->integer("duration").value_or(0));
        if (auto speed = t->num("speed")) tl->setTimeSpeed(*speed);
        if (const Json* anims = t->list("animations")) {
            for (const auto& a : *anims) {
                if (!a.is_object()) t->fail("animations must be objects");
                Obj ao(a, "timeline animation");
                auto name = ao.str("name");
                if (!name) ao.fail("an animation needs a name");
                // Start and end default to frame 0, so a name alone makes an animation that covers
                // just that frame.
                tl->addAnimationInfo(
                    {*name, ao.integer("start").value_or(0), ao.integer("end").value_or(0)});
            }
        }
        if (const Json* events = t->list("events")) {
            for (const auto& e : *events) {
                if (!e.is_object()) t->fail("events must be objects");
                Obj eo(e, "timeline event");
                tl->addFrameEvent(eo.integer("frame").value_or(0), eo.str("name").value_or(""));
            }
        }
        if (const Json* tracks = t->list("tracks")) {
            for (const auto& tr : *tracks) {
                if (!tr.is_object()) t->fail("tracks must be objects");
                Obj to(tr, "timeline track");
                TimelineTrack track;
                // The node and property are kept as plain text and not checked against the tree
                // here, so a misspelt name is no loading error.
                track.node = to.str("node").value_or("");
                track.property = to.str("property").value_or("");
                if (const Json* frames = to.list("frames")) {
                    for (const auto& f : *frames) {
                        if (!f.is_object()) to.fail("frames must be objects");
                        Obj fo(f, "timeline frame");
                        // The "value" is copied as raw JSON with no check of type or range,
                        // because its form depends on the property; a missing one becomes null.
                        // Frames tween unless told otherwise, and keep the order of the file.
                        track.frames.push_back(
                            {fo.integer("frame").value_or(0), f.value("value", Json()),
                             fo.flag("tween").value_or(true), fo.str("ease").value_or("")});
                    }
                }
                tl->addTrack(std::move(track));
            }
        }
        return tl;
    }

    LayoutLoader::Visitor visitor_;
    // Resolved names of the files being read, outermost first. It serves both the check for a
    // layout inside itself and the nesting limit.
    std::vector<std::string> stack_;
    // Nodes built so far in this load, over all nested files. It is never lowered, so repeated use
    // of one layout counts each time.
    int nodes_ = 0;
};

}  // namespace

// Swaps a ".csb" ending for ".json", keeps a ".json" name as it is and adds the ending to anything
// else, so "x/y" also gives "x/y.json". The size check demands something before the ending; a bare
// ".csb" becomes ".csb.json".
std::string LayoutLoader::fileFor(const std::string& layoutName) {
    static constexpr std::string_view kCsb = ".csb";
    if (layoutName.size() > kCsb.size() && layoutName.ends_with(kCsb)) {
        return layoutName.substr(0, layoutName.size() - kCsb.size()) + ".json";
    }
    if (layoutName.ends_with(".json")) return layoutName;
    return layoutName + ".json";
}

// The empty name is refused first because fileFor would turn it into ".json". A true result says
// only that the file is there, not that it will load.
bool LayoutLoader::exists(const std::string& layoutName) {
    return !layoutName.empty() && FileUtils::getInstance().isFileExist(fileFor(layoutName));
}

NodePtr LayoutLoader::createNode(const std::string& layoutName, const Visitor& visitor) {
    Reader reader(visitor);
    return reader.loadFile(layoutName, true).root;
}

TimelinePtr LayoutLoader::createTimeline(const std::string& layoutName) {
    Reader reader({});
    return reader.loadFile(layoutName, false).timeline;
}

// The text is not put on the stack of open files, so it does not use up a nesting level, and
// sourceName serves only for messages. Layouts nested in the text are still read from files.
NodePtr LayoutLoader::createNodeFromText(std::string_view text, const std::string& sourceName,
                                         const Visitor& visitor) {
    Reader reader(visitor);
    return reader.loadText(text, sourceName, true).root;
}

// Passes an empty visitor, as no nodes are built. The text must still be a JSON object, but "root"
// may be missing.
TimelinePtr LayoutLoader::createTimelineFromText(std::string_view text,
                                                 const std::string& sourceName) {
    Reader reader({});
    return reader.loadText(text, sourceName, false).timeline;
}

}  // namespace eng
