/*
 * Emits, moves and draws simple particles from a Config that is filled from a JSON file or by
 * setters. Entering the scene schedules step, which emits while the system is active, ages and
 * moves the particles, and drops the dead ones. draw then derives size and colour from each
 * particle's age. Positions are kept in the node's own space, so the node's transform carries live
 * particles along. Stopping ends emission only; particles already in flight live out their time.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/scene/Renderer.h"
#include "engine/ui/SpriteFrame.h"

namespace eng {

namespace {

constexpr const char* kStepKey = "ParticleSystem.step";
// Upper limit applied by both create functions to the particle count.
constexpr int kMaxParticlesCap = 10000;

Vec2 readVec(const Json& doc, const char* key, Vec2 fallback) {
    auto it = doc.find(key);
    // Anything but an array of exactly two numbers gives the whole fallback; a half-valid pair is
    // not mixed with it.
    if (it == doc.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number()) {
        return fallback;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Color4B readColor(const Json& doc, const char* key, Color4B fallback) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array() || it->size() != 4) return fallback;
    std::uint8_t c[4];
    for (int i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) return fallback;
        // Clamped before the cast, since converting a value outside the byte range is undefined.
        // 300 becomes 255 and 127.9 becomes 127.
        c[i] = static_cast<std::uint8_t>(std::clamp((*it)[i].get<double>(), 0.0, 255.0));
    }
    return {c[0], c[1], c[2], c[3]};
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto text = FileUtils::getInstance().getStringFromFile(SpriteFrameCache::sheetFile(file));
    if (!text) return nullptr;
    auto doc = json::parse(*text);
    if (!doc || !doc->is_object()) return nullptr;
    auto p = std::make_shared<ParticleSystem>();
    Config& c = p->config_;
    c.duration = static_cast<float>(json::getNumber(*doc, "duration", c.duration));
    // Clamped as a 64-bit value before narrowing, so 3000000000 becomes 10000 rather than wrapping
    // to some other int.
    c.maxParticles = static_cast<int>(std::clamp<std::int64_t>(
        json::getInt(*doc, "maxParticles", c.maxParticles), 0, kMaxParticlesCap));
    c.emissionRate = static_cast<float>(json::getNumber(*doc, "emissionRate", c.emissionRate));
    c.life = static_cast<float>(json::getNumber(*doc, "life", c.life));
    c.lifeVariance = static_cast<float>(json::getNumber(*doc, "lifeVariance", c.lifeVariance));
    c.speed = static_cast<float>(json::getNumber(*doc, "speed", c.speed));
    c.speedVariance = static_cast<float>(json::getNumber(*doc, "speedVariance", c.speedVariance));
    c.angle = static_cast<float>(json::getNumber(*doc, "angle", c.angle));
    c.angleVariance = static_cast<float>(json::getNumber(*doc, "angleVariance", c.angleVariance));
    c.gravity = readVec(*doc, "gravity", c.gravity);
    c.positionVariance = readVec(*doc, "positionVariance", c.positionVariance);
    c.startSize = static_cast<float>(json::getNumber(*doc, "startSize", c.startSize));
    // Falls back to the startSize just read, not to the default end size, so this line must follow
    // the one above. A file giving only a startSize of 40 keeps particles at 40.
    c.endSize = static_cast<float>(json::getNumber(*doc, "endSize", c.startSize));
    c.startColor = readColor(*doc, "startColor", c.startColor);
    c.endColor = readColor(*doc, "endColor", c.endColor);
    p->blend_ = json::getBool(*doc, "additive", true) ? BlendFunc::additive()
                                                      : BlendFunc::alphaPremultiplied();
    std::string texture = json::getString(*doc, "texture");
    if (!texture.empty()) p->setTexture(texture);
    return p;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithTotalParticles(int count) {
    auto p = std::make_shared<ParticleSystem>();
    // A negative count gets past min but is raised to 0 by setTotalParticles.
    p->setTotalParticles(std::min(count, kMaxParticlesCap));
    return p;
}

ParticleSystem::ParticleSystem() {
    // With a fixed seed, two new systems given the same settings and time steps emit the same
    // particles. resetSystem does not reseed, so a second run differs from the first.
    random_.seed(0x5EED);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A node can enter more than once; the check keeps a single step callback.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { step(dt); }, 0.f, kStepKey);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    // Live particles are left in place, unlike in resetSystem, which clears them.
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.f;
}

float ParticleSystem::vary(float value, float variance) {
    // Maps the random number from 0..1 to -1..1. For 100 with a variance of 20, a draw of 0.25
    // gives -0.5 and so 90.
    return value + variance * static_cast<float>(random_.unit() * 2.0 - 1.0);
}

void ParticleSystem::emitOne() {
    Particle p;
    p.position = {vary(0, config_.positionVariance.x), vary(0, config_.positionVariance.y)};
    // The angle is in degrees, counted anticlockwise from the x axis: 90 sends the particle
    // straight up.
    float a = vary(config_.angle, config_.angleVariance) * std::numbers::pi_v<float> / 180.f;
    float v = vary(config_.speed, config_.speedVariance);
    p.velocity = {std::cos(a) * v, std::sin(a) * v};
    // The lower limit keeps life above zero, which draw needs because it divides by it.
    p.life = std::max(0.01f, vary(config_.life, config_.lifeVariance));
    particles_.push_back(p);
}

void ParticleSystem::step(float dt) {
    if (active_ && config_.emissionRate > 0) {
        emitCounter_ += dt;
        const float every = 1.f / config_.emissionRate;
        // Time left over carries into the next step. At a rate of 20, one particle is due every
        // 0.05 s; a step of 0.12 s emits two and keeps 0.02.
        while (emitCounter_ > every && static_cast<int>(particles_.size()) < config_.maxParticles) {
            emitOne();
            emitCounter_ -= every;
        }
        // Only a full system gets here with more than one interval saved up. Dropping it prevents
        // a burst once particles die.
        if (emitCounter_ > every) emitCounter_ = 0.f;  // full: emission waits for room
        elapsed_ += dt;
        // A negative duration never ends. The check comes after emission, so even a duration of 0
        // emits for one step.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is updated first, so the move below already includes this step's gravity.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // Removal can release the last owner of this node, so nothing may touch its members
    // afterwards.
    if (!active_ && particles_.empty() && autoRemove_) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const float alpha = getDisplayedOpacity() / 255.f;
    for (const auto& p : particles_) {
        // Share of life used up, from 0 at birth to 1 at death; it blends start values into end
        // values.
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        float size = mix(config_.startSize, config_.endSize, t);
        const Color4B& s = config_.startColor;
        const Color4B& e = config_.endColor;
        Color4B c{static_cast<std::uint8_t>(mix(s.r, e.r, t)),
                  static_cast<std::uint8_t>(mix(s.g, e.g, t)),
                  static_cast<std::uint8_t>(mix(s.b, e.b, t)),
                  static_cast<std::uint8_t>(mix(s.a, e.a, t) * alpha)};
        // Without a texture the particle is drawn as a plain square of the same size, centred on
        // its position.
        if (!texture_) {
            float h = size / 2;
            renderer.drawPolygon({{p.position.x - h, p.position.y - h},
                                  {p.position.x + h, p.position.y - h},
                                  {p.position.x + h, p.position.y + h},
                                  {p.position.x - h, p.position.y + h}},
                                 c, nodeToWorld);
            continue;
        }
        ImageDraw d;
        d.texture = texture_->getPath();
        d.offset = {p.position.x - size / 2, p.position.y - size / 2};
        d.size = {size, size};
        d.color = c;
        d.additive = blend_ == BlendFunc::additive();
        renderer.drawImage(d, nodeToWorld);
    }
}

NodePtr ParticleSystem::clone() const {
    auto p = std::make_shared<ParticleSystem>();
    copyPropertiesTo(*p);
    // Settings are copied but live particles and timers are not, so the clone starts active and
    // empty.
    p->config_ = config_;
    p->texture_ = texture_;
    p->positionType_ = positionType_;
    p->blend_ = blend_;
    p->opacityModifyRGB_ = opacityModifyRGB_;
    p->autoRemove_ = autoRemove_;
    return p;
}

}  // namespace eng
