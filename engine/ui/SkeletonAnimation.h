// A skeletal animation stand-in. It reads the animation names and lengths from the
// skeleton's JSON file ("animations": {name: {...}}, each lasting its "duration" or the
// latest "time" found inside it), plays them on tracks, looped or once, with queued
// follow-ups, mixing times and a time scale, and calls the start, complete and end
// listeners as a real player would. An animation may list its pictures ("frames": [image
// files]); they are shown in turn, evenly over its duration, at the skeleton's size
// ("skeleton": {"width", "height"}), standing on its origin: the lowest track that plays
// decides the picture, and the first frame of the first animation stands still when
// nothing plays. A skeleton without pictures, or made as a placeholder, draws a labelled
// placeholder of its size.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class SkeletonAnimation : public Node {
  public:
    struct TrackEntry {
        int track = 0;
        std::string animation;
        bool loop = false;
        float duration = 0.f;   // seconds of one play
        float trackTime = 0.f;  // seconds played
        float delay = 0.f;      // seconds before a queued entry starts
        float mixDuration = 0.f;
        int completions = 0;
    };
    using Listener = std::function<void(TrackEntry& entry)>;

    // Null when the skeleton file is missing or malformed.
    static std::shared_ptr<SkeletonAnimation> create(const std::string& skeletonFile,
                                                     const std::string& atlasFile = {},
                                                     float scale = 1.f);
    // A skeleton without animations that draws the placeholder of a missing file.
    static std::shared_ptr<SkeletonAnimation> createPlaceholder(const std::string& skeletonFile);
    std::string_view getDescription() const override { return "SkeletonAnimation"; }

    bool hasAnimation(const std::string& name) const { return durations_.count(name) != 0; }
    std::vector<std::string> getAnimationNames() const;
    // Seconds of one play; 0 for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    // The picture drawn now: an image file, or empty when the skeleton has none.
    std::string currentFrame() const;

    // Plays the animation on the track now; null (and nothing changes) for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Plays it after what the track plays: after `delay` seconds of it, or when it completes
    // for a delay of 0 or less.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    TrackEntry* getCurrent(int track = 0);
    void clearTracks();
    void clearTrack(int track = 0);
    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { defaultMix_ = seconds; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void setStartListener(Listener l) { onStart_ = std::move(l); }
    // Called each time an animation completes a play (every loop of a looped one).
    void setCompleteListener(Listener l) { onComplete_ = std::move(l); }
    // Called when an entry is replaced or cleared.
    void setEndListener(Listener l) { onEnd_ = std::move(l); }

    const std::string& getSkeletonFile() const { return file_; }
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return true; }
    NodePtr clone() const override;

  private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
    };

    void step(float dt);
    void stepTrack(Track& track, float dt);
    std::unique_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
    void start(Track& track, std::unique_ptr<TrackEntry> entry);
    void end(std::unique_ptr<TrackEntry>& entry);
    void call(const Listener& l, TrackEntry& e);

    std::string file_;
    std::map<std::string, float> durations_;
    std::map<std::string, std::vector<std::string>> frames_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::map<int, Track> tracks_;
    Size size_{100.f, 100.f};
    float defaultMix_ = 0.f;
    float timeScale_ = 1.f;
    Listener onStart_, onComplete_, onEnd_;
};

using SkeletonAnimationPtr = std::shared_ptr<SkeletonAnimation>;

}  // namespace eng
