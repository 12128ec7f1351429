/*
 * Records a frame's drawing as a flat list of commands and matches it against another frame's
 * list, so that each command can know its unchanged counterpart. The add and push calls take a
 * slot from next(), fill it and then seal() it with a hash of its content. The open_ stack tracks
 * which clip or stencil is open, and each new command keeps the index of the innermost one as its
 * scope. finish() closes what is still open. pair() compares two recorded lists by hash, content
 * and scope and writes the matches into both.
 */
#include "engine/desktop/DrawList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

namespace eng {

namespace {

// Folds values one by one into a 64-bit hash. Each step mixes in the state so far, so the order of
// the add() calls matters as much as the values.
class Hasher {
  public:
    void add(std::uint64_t v) {
        h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdull;
    }
    // Hashes the bit pattern, so 0.0 and -0.0 give different hashes although they compare equal.
    // Commands that differ only in that way count as different, since sameAs() looks at the hash
    // first.
    void add(float f) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
    void add(bool b) { add(static_cast<std::uint64_t>(b)); }
    void add(Color4B c) {
        // One byte per channel, red lowest, so no two colours share a packed value.
        add(static_cast<std::uint64_t>(c.r) | static_cast<std::uint64_t>(c.g) << 8 |
            static_cast<std::uint64_t>(c.b) << 16 | static_cast<std::uint64_t>(c.a) << 24);
    }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(const Rect& r) {
        add(r.origin);
        add(r.size.width);
        add(r.size.height);
    }
    void add(const AffineTransform& t) {
        for (float f : {t.a, t.b, t.c, t.d, t.tx, t.ty}) add(f);
    }
    void add(std::string_view s) {
        // std::hash is only sure to give the same result within one run of the program, so these
        // hashes must not be stored or sent elsewhere.
        add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0x84222325cbf29ce4ull;
};

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// The colorMatrix pointer is left out on purpose: addImage() clears it, and the caller compares
// the copied matrix values instead. A field added to ImageDraw has to be added here and in seal().
bool sameImage(const ImageDraw& a, const ImageDraw& b) {
    return a.texture == b.texture && a.source == b.source && a.rotated == b.rotated &&
           a.offset == b.offset && a.size == b.size && a.flipX == b.flipX && a.flipY == b.flipY &&
           a.color == b.color && a.program == b.program && a.additive == b.additive;
}

bool sameText(const TextDraw& a, const TextDraw& b) {
    return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize &&
           a.origin == b.origin && a.color == b.color && a.outlineSize == b.outlineSize &&
           a.outlineColor == b.outlineColor && a.shadow == b.shadow &&
           a.shadowOffset == b.shadowOffset && a.shadowColor == b.shadowColor && a.bold == b.bold &&
           a.underline == b.underline;
}

}  // namespace

// Boxes cover x up to but not including x + w, so boxes that only touch give an empty result: x 0
// with width 10 and x 10 with width 5 yield x0 = 10 and x1 = 10.
PixelBox PixelBox::intersect(const PixelBox& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox PixelBox::unite(const PixelBox& o) const {
    // An empty box must not take part in the min and max: a default box at 0,0 united with {100,
    // 100, 10, 10} would otherwise grow to {0, 0, 110, 110}.
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The hash rejects most differing commands cheaply; the field comparison after it keeps a hash
// collision from passing as equality. Scope, close, pair and footprint are not compared: they
// describe the command's place in its list, and pair() checks the scope itself.
bool DrawList::Command::sameAs(const Command& o) const {
    if (hash != o.hash || kind != o.kind || stamp != o.stamp) return false;
    if (!sameTransform(toWorld, o.toWorld)) return false;
    switch (kind) {
        case Kind::Image:
            return sameImage(image, o.image) && hasMatrix == o.hasMatrix && matrix == o.matrix;
        case Kind::Text:
            return sameText(text, o.text);
        case Kind::Polygon:
            return color == o.color && points == o.points;
        case Kind::Line:
            return from == o.from && to == o.to && width == o.width && color == o.color;
        case Kind::Overlay:
            return color == o.color;
        case Kind::PushClip:
            return clip == o.clip;
        case Kind::BeginStencil:
            return threshold == o.threshold && inverted == o.inverted;
        case Kind::EndStencil:
        case Kind::PopClip:
            return true;
    }
    return false;
}

// The returned draw points at this command's own matrix, so it must not be used after the command
// is changed, moved or destroyed.
ImageDraw DrawList::Command::imageDraw() const {
    ImageDraw d = image;
    d.colorMatrix = hasMatrix ? &matrix : nullptr;
    return d;
}

void DrawList::clear() {
    // The commands stay in place for next() to reuse, along with the memory their strings and
    // vectors hold; only the first size_ of them belong to the current recording.
    size_ = 0;
    open_.clear();
}

// Hands out a reused or new slot with the shared fields reset. Fields particular to a kind keep
// what an earlier recording left there, so the caller must set all those its kind uses, and seal()
// and sameAs() must read no others.
DrawList::Command& DrawList::next(Kind kind, const AffineTransform& toWorld) {
    if (size_ == commands_.size()) commands_.emplace_back();
    Command& c = commands_[size_++];
    c.kind = kind;
    c.toWorld = toWorld;
    c.stamp = 0;
    // Index of the innermost open clip or stencil command, or -1 at the top level. It always
    // points to an earlier command, which pair() relies on.
    c.scope = open_.empty() ? -1 : open_.back();
    c.close = -1;
    c.pair = -1;
    c.footprint = {};
    return c;
}

// Must run after the last content field is set, since the hash is not updated later. The fields
// hashed for a kind must be ones sameAs() compares; otherwise equal commands would be rejected by
// their hashes.
void DrawList::seal(Command& c) {
    Hasher h;
    h.add(static_cast<std::uint64_t>(c.kind));
    h.add(c.stamp);
    h.add(c.toWorld);
    switch (c.kind) {
        case Kind::Image:
            h.add(std::string_view(c.image.texture));
            h.add(c.image.source);
            h.add(c.image.offset);
            h.add(c.image.size.width);
            h.add(c.image.size.height);
            h.add(c.image.color);
            h.add(std::string_view(c.image.program));
            // Each flag has its own bit: rotated and flipY together give 1 | 4 = 5.
            h.add(static_cast<std::uint64_t>(c.image.rotated | c.image.flipX << 1 |
                                             c.image.flipY << 2 | c.image.additive << 3));
            h.add(c.hasMatrix);
            for (float f : c.matrix) h.add(f);
            break;
        case Kind::Text:
            h.add(std::string_view(c.text.text));
            h.add(std::string_view(c.text.font));
            h.add(c.text.fontSize);
            h.add(c.text.origin);
            h.add(c.text.color);
            h.add(c.text.outlineSize);
            h.add(c.text.outlineColor);
            h.add(c.text.shadowOffset);
            h.add(c.text.shadowColor);
            h.add(static_cast<std::uint64_t>(c.text.shadow | c.text.bold << 1 |
                                             c.text.underline << 2));
            break;
        case Kind::Polygon:
            h.add(c.color);
            for (Vec2 p : c.points) h.add(p);
            break;
        case Kind::Line:
            h.add(c.from);
            h.add(c.to);
            h.add(c.width);
            h.add(c.color);
            break;
        case Kind::Overlay:
            h.add(c.color);
            break;
        case Kind::PushClip:
            h.add(c.clip);
            break;
        case Kind::BeginStencil:
            h.add(c.threshold);
            h.add(c.inverted);
            break;
        case Kind::EndStencil:
        case Kind::PopClip:
            break;
    }
    c.hash = h.value();
}

void DrawList::addImage(const ImageDraw& image, const AffineTransform& toWorld,
                        std::uint64_t stamp) {
    Command& c = next(Kind::Image, toWorld);
    c.image = image;
    // The caller's matrix is copied below, so the command doesn't depend on how long the original
    // lives.
    c.image.colorMatrix = nullptr;
    // Part of both the hash and the comparison: images alike in all else but with different stamps
    // are never paired.
    c.stamp = stamp;
    c.hasMatrix = image.colorMatrix != nullptr;
    if (c.hasMatrix) {
        c.matrix = *image.colorMatrix;
    } else {
        // The slot may hold a matrix from an earlier recording, and seal() hashes the values
        // whether or not hasMatrix is set.
        c.matrix.clear();
    }
    seal(c);
}

void DrawList::addText(const TextDraw& text, const AffineTransform& toWorld) {
    Command& c = next(Kind::Text, toWorld);
    c.text = text;
    seal(c);
}

void DrawList::addPolygon(const std::vector<Vec2>& points, Color4B fill,
                          const AffineTransform& toWorld) {
    Command& c = next(Kind::Polygon, toWorld);
    c.points = points;
    c.color = fill;
    seal(c);
}

void DrawList::addLine(Vec2 from, Vec2 to, float width, Color4B color,
                       const AffineTransform& toWorld) {
    Command& c = next(Kind::Line, toWorld);
    c.from = from;
    c.to = to;
    c.width = width;
    c.color = color;
    seal(c);
}

void DrawList::addOverlay(Color4B color) {
    Command& c = next(Kind::Overlay, {});
    c.color = color;
    seal(c);
}

void DrawList::pushClip(const Rect& rect, const AffineTransform& toWorld) {
    Command& c = next(Kind::PushClip, toWorld);
    c.clip = rect;
    seal(c);
    // Pushed only after next() has run, so the clip command itself belongs to the outer scope and
    // what follows belongs to the clip.
    open_.push_back(static_cast<int>(size_ - 1));
}

void DrawList::beginStencil(float threshold, bool inverted) {
    Command& c = next(Kind::BeginStencil, {});
    c.threshold = threshold;
    c.inverted = inverted;
    seal(c);
    open_.push_back(static_cast<int>(size_ - 1));
}

void DrawList::endStencil() {
    // Ignored unless the innermost open scope is a stencil still recording its mask, so a second
    // call in a row does nothing.
    if (open_.empty() || commands_[open_.back()].kind != Kind::BeginStencil) return;
    Command& c = next(Kind::EndStencil, {});
    seal(c);
    // The content that follows lies in the scope of this command, so that content and
    // mask are never taken for each other.
    open_.back() = static_cast<int>(size_ - 1);
}

// Closes the innermost scope, clip or stencil alike; with nothing open it does nothing. The
// PopClip command itself still lies inside the scope it closes.
void DrawList::popClip() {
    if (open_.empty()) return;
    Command& c = next(Kind::PopClip, {});
    seal(c);
    int opener = open_.back();
    // A stencil's close index goes on its BeginStencil, reached through the scope of the
    // EndStencil. With BeginStencil at 3, EndStencil at 5 and this command at 7, open_.back() is
    // 5, its scope is 3, and command 3 gets close = 7.
    if (commands_[opener].kind == Kind::EndStencil) opener = commands_[opener].scope;
    commands_[opener].close = static_cast<int>(size_ - 1);
    open_.pop_back();
}

void DrawList::finish() {
    while (!open_.empty()) popClip();
}

// Links equal commands of the two lists by index, in both directions, leaving -1 where there is no
// partner. Partners keep the same relative order in both lists. The working vectors are kept in
// `now` so their memory can be reused.
void DrawList::pair(DrawList& before, DrawList& now) {
    const int count = static_cast<int>(before.size_);
    const int total = static_cast<int>(now.size_);
    for (int b = 0; b < count; ++b) before.commands_[b].pair = -1;
    for (int n = 0; n < total; ++n) now.commands_[n].pair = -1;
    // Two commands fit when their openers are paired with each other, or both are at the top
    // level. The last test keeps content of an unpaired opener, whose pair is also -1, from
    // matching a top-level command. The opener's pair must be settled before its content is
    // checked.
    auto fitsScope = [&](int b, int n) {
        const Command& cn = now.commands_[n];
        const int scope = cn.scope < 0 ? -1 : now.commands_[cn.scope].pair;
        return scope == before.commands_[b].scope && (cn.scope < 0 || scope >= 0);
    };
    auto join = [&](int b, int n) {
        before.commands_[b].pair = n;
        now.commands_[n].pair = b;
    };
    // What stayed in step: the commands of a still frame, and those before a change.
    int first = 0;
    while (first < count && first < total && now.commands_[first].sameAs(before.commands_[first]) &&
           fitsScope(first, first)) {
        join(first, first);
        ++first;
    }
    if (first == count && first == total) return;

    // The rest: each command is offered the next unclaimed equal one of the last frame
    // (by hash, in order), and of those offers the longest run that keeps its order is
    // taken, so that one command moved up or down the list leaves the others paired.
    auto& index = now.index_;
    index.clear();
    for (int b = first; b < count; ++b) index.emplace_back(before.commands_[b].hash, b);
    std::sort(index.begin(), index.end());
    std::vector<int>& offer = now.offer_;
    offer.assign(static_cast<std::size_t>(total), -1);
    for (int n = first; n < total; ++n) {
        const Command& cn = now.commands_[n];
        // Indices are never below 0, so searching with -1 lands on the first entry of that hash.
        // Claimed entries, set to -1, don't compare less than this key either, so the search still
        // works after claims.
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(cn.hash, -1));
        for (; it != index.end() && it->first == cn.hash; ++it) {
            // Skips claimed entries and commands that share the hash but differ in content.
            if (it->second < 0 || !cn.sameAs(before.commands_[it->second])) continue;
            offer[n] = it->second;
            it->second = -1;  // claimed
            break;
        }
    }
    // Longest increasing run of offers (patience sorting).
    std::vector<int>& tails = now.tails_;  // tails[k]: the command ending the best run of k+1
    std::vector<int>& back = now.back_;
    tails.clear();
    back.assign(static_cast<std::size_t>(total), -1);
    for (int n = first; n < total; ++n) {
        if (offer[n] < 0) continue;
        // Finds the shortest run that this offer can't extend. Offers 2, 0, 1, 3 make 0 replace 2
        // as the end of a run of one, then 1 and 3 lengthen it, giving 0, 1, 3 and leaving out the
        // command offered 2.
        auto pos = std::lower_bound(tails.begin(), tails.end(), offer[n],
                                    [&](int t, int value) { return offer[t] < value; });
        back[n] = pos == tails.begin() ? -1 : *(pos - 1);
        if (pos == tails.end()) {
            tails.push_back(n);
        } else {
            *pos = n;
        }
    }
    // Walks the best run from its end and marks its offers as -2 - offer, which keeps them apart
    // from -1 (no offer) and from unmarked ones: 0 becomes -2 and 3 becomes -5. The same formula
    // turns them back below.
    for (int n = tails.empty() ? -1 : tails.back(); n >= 0; n = back[n]) offer[n] = -2 - offer[n];
    // Kept offers, in order, where their scopes are paired too (openers come first).
    for (int n = first; n < total; ++n) {
        if (offer[n] > -2) continue;
        const int b = -2 - offer[n];
        // Going forward settles an opener before its content; a command whose opener found no
        // partner stays unpaired, even if it is equal itself.
        if (fitsScope(b, n)) join(b, n);
    }
}

}  // namespace eng
