/*
 * Turns a skeleton's JSON into a table of animation lengths and optional picture lists, then runs
 * a clock over numbered tracks. The scheduled step advances the current entry of each track,
 * reports completed plays, and promotes the front of the queue once its start time is reached.
 * Starting, replacing and clearing go through start and end, so listeners hear of an entry's end
 * before its successor's start. Drawing only reads the state that stepping left behind. Listeners
 * may change tracks from inside a callback, so the stepping code checks again after each
 * completion call.
 */
#include "engine/ui/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/ErrorTrap.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/scene/Renderer.h"

namespace eng {

namespace {

constexpr const char* kStepKey = "SkeletonAnimation.step";
constexpr int kMaxCompletionsPerStep = 1000;

// The latest "time" anywhere inside a value (keyed timelines of an animation).
float latestTime(const Json& v, int depth = 0) {
    if (depth > 32) return 0.f;
    float t = 0.f;
    if (v.is_object()) {
        for (const auto& [k, child] : v.items()) {
            if (k == "time" && child.is_number())
                t = std::max(t, child.get<float>());
            else
                t = std::max(t, latestTime(child, depth + 1));
        }
    } else if (v.is_array()) {
        for (const auto& child : v) t = std::max(t, latestTime(child, depth + 1));
    }
    return t;
}

}  // namespace

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::create(const std::string& skeletonFile,
                                                             const std::string& /*atlasFile*/,
                                                             float scale) {
    auto text = FileUtils::getInstance().getStringFromFile(skeletonFile);
    if (!text) return nullptr;
    auto doc = json::parse(*text);
    if (!doc || !doc->is_object()) return nullptr;
    auto s = std::make_shared<SkeletonAnimation>();
    s->file_ = skeletonFile;
    if (auto it = doc->find("animations"); it != doc->end() && it->is_object()) {
        for (const auto& [name, anim] : it->items()) {
            // A numeric "duration" wins over the keyed times. Without one, keys at 0, 0.5 and 1.2
            // give a length of 1.2 seconds.
            float d = anim.is_object() && anim.contains("duration") && anim["duration"].is_number()
                          ? anim["duration"].get<float>()
                          : latestTime(anim);
            s->durations_[name] = std::max(0.f, d);
            // A value that is no object is still registered by name above; it just cannot list
            // pictures.
            if (!anim.is_object()) continue;
            if (auto f = anim.find("frames"); f != anim.end() && f->is_array()) {
                auto& list = s->frames_[name];
                for (const auto& frame : *f)
                    if (frame.is_string() && !frame.get<std::string>().empty())
                        list.push_back(frame.get<std::string>());
                // Lists in frames_ are never left empty: currentFrame takes front() and a
                // remainder by the list's size without checking.
                if (list.empty()) s->frames_.erase(name);
            }
        }
    }
    if (auto it = doc->find("skeleton"); it != doc->end() && it->is_object()) {
        float w = static_cast<float>(json::getNumber(*it, "width", 100.0));
        float h = static_cast<float>(json::getNumber(*it, "height", 100.0));
        // A width of 200 at scale 0.5 gives 100. A negative product becomes 0, and without a
        // "skeleton" object the default size stays, unscaled.
        s->size_ = {std::max(0.f, w * scale), std::max(0.f, h * scale)};
    }
    s->setContentSize(s->size_);
    return s;
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createPlaceholder(
    const std::string& skeletonFile) {
    auto s = std::make_shared<SkeletonAnimation>();
    s->file_ = skeletonFile;
    s->setContentSize(s->size_);
    return s;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, d] : durations_) names.push_back(name);
    return names;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? 0.f : it->second;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // The key lets a node that enters again find its earlier schedule and not ask for a second
    // one.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { step(dt); }, 0.f, kStepKey);
}

std::unique_ptr<SkeletonAnimation::TrackEntry> SkeletonAnimation::makeEntry(int track,
                                                                            const std::string& name,
                                                                            bool loop) {
    // An unknown name yields null here, which lets both callers return before they touch tracks_,
    // so a failed request creates no track.
    if (!hasAnimation(name)) return nullptr;
    auto e = std::make_unique<TrackEntry>();
    e->track = track;
    e->animation = name;
    e->loop = loop;
    e->duration = getAnimationDuration(name);
    return e;
}

void SkeletonAnimation::call(const Listener& l, TrackEntry& e) {
    // An unset listener is skipped, because calling an empty std::function throws.
    if (l) guarded("skeleton listener", [&] { l(e); });
}

void SkeletonAnimation::end(std::unique_ptr<TrackEntry>& entry) {
    if (!entry) return;
    // The entry leaves the track before the listener runs, so the listener finds no current entry
    // there, while the local pointer keeps the ended one alive until the call returns.
    auto gone = std::move(entry);
    call(onEnd_, *gone);
}

void SkeletonAnimation::start(Track& track, std::unique_ptr<TrackEntry> entry) {
    // The mix is looked up before end(), which empties track.current and with it the outgoing
    // animation's name. A first entry on an idle track keeps a mixDuration of 0.
    if (track.current) {
        auto m = mixes_.find({track.current->animation, entry->animation});
        entry->mixDuration = m == mixes_.end() ? defaultMix_ : m->second;
    }
    end(track.current);
    track.current = std::move(entry);
    call(onStart_, *track.current);
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name,
                                                               bool loop) {
    auto e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    Track& t = tracks_[track];
    // Follow-ups queued for the replaced animation are dropped with it.
    t.queue.clear();
    start(t, std::move(e));
    // The track owns the entry; the pointer is valid only until that entry is replaced or cleared.
    // It is read after the start listener has run, so it reflects a change made there.
    return t.current.get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name,
                                                               bool loop, float delay) {
    auto e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    e->delay = delay;
    Track& t = tracks_[track];
    // On an idle track there is nothing to wait for, so the entry starts at once and its delay
    // plays no part.
    if (!t.current) {
        start(t, std::move(e));
        return t.current.get();
    }
    t.queue.push_back(std::move(e));
    return t.queue.back().get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::getCurrent(int track) {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current.get();
}

void SkeletonAnimation::clearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    // The Track itself stays in the map, so a reference that step holds while a listener clears
    // tracks remains valid.
    it->second.queue.clear();
    end(it->second.current);
}

void SkeletonAnimation::clearTracks() {
    for (auto& [index, t] : tracks_) {
        t.queue.clear();
        end(t.current);
    }
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float seconds) {
    mixes_[{from, to}] = seconds;
}

void SkeletonAnimation::step(float dt) {
    // Holds a strong reference for the whole step, so a listener that drops the last outside
    // reference cannot destroy the node while its tracks are being walked.
    auto keep = weak_from_this().lock();
    dt *= timeScale_;
    // A time scale of 0 or less freezes the tracks; time never runs backwards.
    if (dt <= 0) return;
    for (auto& [index, track] : tracks_) stepTrack(track, dt);
}

void SkeletonAnimation::stepTrack(Track& track, float dt) {
    TrackEntry* e = track.current.get();
    if (!e) return;
    const float before = e->trackTime;
    e->trackTime += dt;
    if (e->duration > 0) {
        // One long step can finish several plays: with a duration of 0.5, going from 0.4 to 1.1
        // gives 2 plays and two complete calls. An entry that does not loop completes once,
        // however long it stays current.
        int plays = static_cast<int>(e->trackTime / e->duration);
        int done = std::min(plays, e->loop ? kMaxCompletionsPerStep : 1);
        while (e->completions < done) {
            ++e->completions;
            call(onComplete_, *e);
            // The entry may already be destroyed here, so it must not be read again.
            if (track.current.get() != e) return;  // a listener changed the track
        }
    } else if (before == 0.f && e->completions == 0) {
        ++e->completions;
        call(onComplete_, *e);
        if (track.current.get() != e) return;
    }
    if (track.queue.empty()) return;
    TrackEntry& next = *track.queue.front();
    // A positive delay counts from the start of the current entry. Otherwise it is measured from
    // the end of one play: a duration of 2 with a delay of -0.5 starts the next at 1.5, and with 0
    // at 2. A looping entry also gives way after its first play.
    const float startAt = next.delay > 0 ? next.delay : std::max(e->duration + next.delay, 0.f);
    if (e->trackTime >= startAt) {
        auto entry = std::move(track.queue.front());
        track.queue.pop_front();
        start(track, std::move(entry));
    }
}

std::string SkeletonAnimation::currentFrame() const {
    for (const auto& [index, track] : tracks_) {
        const TrackEntry* e = track.current.get();
        if (!e) continue;
        auto it = frames_.find(e->animation);
        // A playing track whose animation lists no pictures is passed over, and a higher track may
        // supply the picture.
        if (it == frames_.end()) continue;
        const auto n = static_cast<long>(it->second.size());
        long i = 0;
        if (e->duration > 0) {
            // Four frames over 2 seconds: at 1.25 the index is 2. At 2.5 it is 5, which wraps to 1
            // when looping and holds at 3 otherwise.
            i = static_cast<long>(e->trackTime / e->duration * static_cast<float>(n));
            i = e->loop ? i % n : std::min(i, n - 1);
        }
        return it->second[static_cast<std::size_t>(std::max(0L, i))];
    }
    return frames_.empty() ? std::string() : frames_.begin()->second.front();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    ImageDraw d;
    // Without pictures, a name that is no file: the host draws a placeholder labelled with it,
    // and never tries to read the skeleton's JSON as an image.
    d.texture = currentFrame();
    // Cuts the extension, so "hero.json" becomes "hero"; without a dot, rfind returns npos and the
    // whole name is kept.
    if (d.texture.empty()) d.texture = file_.substr(0, file_.rfind('.'));
    d.offset = {-size_.width / 2, 0.f};
    d.size = size_;
    d.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    renderer.drawImage(d, nodeToWorld);
}

NodePtr SkeletonAnimation::clone() const {
    // Tracks and listeners are not copied: the clone starts idle, with the same animations, mixing
    // times and time scale.
    auto s = std::make_shared<SkeletonAnimation>();
    copyPropertiesTo(*s);
    s->file_ = file_;
    s->durations_ = durations_;
    s->frames_ = frames_;
    s->mixes_ = mixes_;
    s->size_ = size_;
    s->defaultMix_ = defaultMix_;
    s->timeScale_ = timeScale_;
    return s;
}

}  // namespace eng
