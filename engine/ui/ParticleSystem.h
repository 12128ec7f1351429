// A particle emitter stand-in: particles leave the emitter at a rate, fly with a speed and
// angle under gravity, fade over their life and are drawn as small images. The effect file
// named "x/y.plist" is our own JSON "x/y.json":
//   { "texture": "particle/star.png", "duration": -1, "maxParticles": 50,
//     "emissionRate": 20, "life": 1.0, "lifeVariance": 0.2, "speed": 100, "speedVariance": 20,
//     "angle": 90, "angleVariance": 30, "gravity": [0, -50], "startSize": 16, "endSize": 4,
//     "startColor": [255, 255, 255, 255], "endColor": [255, 255, 255, 0],
//     "positionVariance": [0, 0], "additive": true }
// Every field is optional. A duration of -1 emits until stopped.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/ui/Sprite.h"

namespace eng {

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float kDurationInfinity = -1.f;

    // Null when the effect file is missing or malformed.
    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    static std::shared_ptr<ParticleSystem> createWithTotalParticles(int count);
    ParticleSystem();
    std::string_view getDescription() const override { return "ParticleSystem"; }

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    // Removes the node when the effect has ended and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setDuration(float d) { config_.duration = d; }
    float getDuration() const { return config_.duration; }
    void setTotalParticles(int n) { config_.maxParticles = std::max(0, n); }
    int getTotalParticles() const { return config_.maxParticles; }
    void setEmissionRate(float r) { config_.emissionRate = r; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setLife(float s) { config_.life = s; }
    void setSpeed(float s) { config_.speed = s; }
    void setAngle(float degrees) { config_.angle = degrees; }
    void setGravity(Vec2 g) { config_.gravity = g; }
    void setStartSize(float s) { config_.startSize = s; }
    void setEndSize(float s) { config_.endSize = s; }
    void setTexture(const std::string& file) {
        texture_ = TextureRegistry::getInstance().addImage(file);
    }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setOpacityModifyRGB(bool on) { opacityModifyRGB_ = on; }
    bool isOpacityModifyRGB() const { return opacityModifyRGB_; }

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return !particles_.empty(); }
    NodePtr clone() const override;

  private:
    struct Config {
        float duration = kDurationInfinity;
        int maxParticles = 50;
        float emissionRate = 20.f;
        float life = 1.f, lifeVariance = 0.f;
        float speed = 100.f, speedVariance = 0.f;
        float angle = 90.f, angleVariance = 0.f;
        Vec2 gravity;
        Vec2 positionVariance;
        float startSize = 16.f, endSize = 16.f;
        Color4B startColor{255, 255, 255, 255};
        Color4B endColor{255, 255, 255, 0};
    };
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float life = 0.f;
        float age = 0.f;
    };

    void step(float dt);
    void emitOne();
    float vary(float value, float variance);

    Config config_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    Random random_;
    PositionType positionType_ = PositionType::FREE;
    BlendFunc blend_ = BlendFunc::additive();
    bool opacityModifyRGB_ = false;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

}  // namespace eng
