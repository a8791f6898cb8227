/*
 * Emits particles over time and paints them into the current render texture. A stored particle is
 * only its remaining life and a seed; position, size and colour are worked out from these whenever
 * it is drawn. While the node is on stage, update() ages the particles, drops the spent ones and
 * emits new ones, and draw() asks particleLook() for each one's state. The presets run the base
 * initialisation first and then replace its settings.
 */
#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/RenderTexture.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
// The call goes through T*, so a preset's own initWithTotalParticles supplies its settings.
template <typename T>
T* makeSystem(int totalParticles) {
    return createAutoreleasedBy<T>([=](T* system) { return system->initWithTotalParticles(totalParticles); });
}
}  // namespace

ParticleSystem* ParticleSystem::create() {
    return createAutoreleased<ParticleSystem>();
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    return makeSystem<ParticleSystem>(totalParticles);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    // A count out of range fails here, while setTotalParticles clamps it instead.
    if (totalParticles < 1 || totalParticles > MAX_PARTICLES) return false;
    _totalParticles = totalParticles;
    _particles.clear();
    _duration = DURATION_INFINITY;
    _life = 1.f;
    // Fills the system in one lifetime: the default 150 particles with a life of 1 second leave at
    // 150 per second.
    _emissionRate = static_cast<float>(totalParticles) / _life;
    resetSystem();
    return true;
}

void ParticleSystem::setTotalParticles(int totalParticles) {
    // Lowering the total drops the youngest particles, which sit at the back. The emission rate
    // stays as it was.
    _totalParticles = std::clamp(totalParticles, 1, MAX_PARTICLES);
    while (static_cast<int>(_particles.size()) > _totalParticles) _particles.pop_back();
}

// Clears living particles and restarts the clock, but lets _nextSeed run on, so the next run does
// not repeat the seeds of the last.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.f;
    _emitCounter = 0.f;
    _particles.clear();
}

// Only emission ends; particles already out live on until update() retires them.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0.f;
}

Texture2D* ParticleSystem::getTexture() const {
    return _texture.get();
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _texture.reset(texture);
}

void ParticleSystem::onEnter() {
    // The base call marks the node running first; scheduled before it, the update would be added
    // paused.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    // A negative, infinite or NaN step counts as no time, so it cannot corrupt the remaining lives
    // or the emission counter.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    // Older particles run out first.
    for (Particle& particle : _particles) particle.left -= dt;
    while (!_particles.empty() && _particles.front().left <= 0.f) _particles.pop_front();

    if (_active && _emissionRate > 0.f) {
        const float interval = 1.f / _emissionRate;
        // Time is saved up only while there is room, and the counter is cleared when full, so a
        // freed place does not release a burst of overdue particles.
        if (static_cast<int>(_particles.size()) < _totalParticles) _emitCounter += dt;
        while (static_cast<int>(_particles.size()) < _totalParticles && _emitCounter >= interval) {
            // The remainder carries over to the next frame. At 150 per second the interval is
            // about 0.0067 s, so a step of 1/60 s emits two and keeps about 0.0033 s. The time is
            // spent even when _life is not positive, so the loop still ends.
            _emitCounter -= interval;
            if (_life > 0.f) _particles.push_back(Particle{_life, _nextSeed++});
        }
        if (static_cast<int>(_particles.size()) >= _totalParticles) _emitCounter = 0.f;
        _elapsed += dt;
        // A negative duration runs until stopSystem() is called. The check follows emission, so
        // the last step still emits.
        if (_duration >= 0.f && _elapsed >= _duration) stopSystem();
    }

    // Removal waits until emission has ended and the last particle is gone.
    if (!_active && _particles.empty() && _autoRemove && getParent()) {
        // Unschedules this update too; the parent may hold the last reference.
        RefPtr<Node> hold(this);
        removeFromParentAndCleanup(true);
    }
}

namespace {

// A fixed draw in -1..1 for a particle's seed and one of its variances.
float draw11(std::uint32_t seed, std::uint32_t which) {
    // Depends on nothing but its two arguments, so a particle gets the same draws in every frame
    // without storing them. Unsigned overflow wraps by definition. The low 24 bits fit a float
    // exactly and map 0 to -1 and 0xFFFFFF to 1.
    std::uint32_t h = seed * 0x9E3779B1u + which * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu) * 2.f - 1.f;
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

Color4F varied(const Color4F& base, const Color4F& var, std::uint32_t seed, std::uint32_t first) {
    const auto one = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return Color4F(one(base.r + var.r * draw11(seed, first)), one(base.g + var.g * draw11(seed, first + 1)),
                   one(base.b + var.b * draw11(seed, first + 2)), one(base.a + var.a * draw11(seed, first + 3)));
}

}  // namespace

ParticleSystem::Look ParticleSystem::particleLook(int i) const {
    Look look;
    // An index out of range gets a default Look.
    if (i < 0 || i >= getParticleCount()) return look;
    const Particle& p = _particles[static_cast<std::size_t>(i)];
    // Age is derived from the current _life, so changing _life shifts living particles along their
    // paths. With life 3 and 2 left, age is 1 and t is one third.
    const float age = std::max(0.f, _life - p.left);
    const float t = _life > 0.f ? std::clamp(age / _life, 0.f, 1.f) : 1.f;
    constexpr float kRadiansPerDegree = 0.01745329252f;
    const float angle = (_angle + _angleVar * draw11(p.seed, 0)) * kRadiansPerDegree;
    const float speed = _speed + _speedVar * draw11(p.seed, 1);
    // Each varied property needs its own draw number, or two would move together: 0 to 3 here, 4
    // for size, 5 to 8 and 9 to 12 for the colours.
    const Vec2 start(_posVar.x * draw11(p.seed, 2), _posVar.y * draw11(p.seed, 3));
    // Constant acceleration from the start point. Speed 170 at 90 degrees with gravity -90 and no
    // variance stands 170 - 45 = 125 higher after one second.
    look.position = Vec2(start.x + std::cos(angle) * speed * age + 0.5f * _gravity.x * age * age,
                         start.y + std::sin(angle) * speed * age + 0.5f * _gravity.y * age * age);
    look.size = std::max(0.f, mix(_startSize + _startSizeVar * draw11(p.seed, 4), _endSize, t));
    const Color4F from = varied(_startColor, _startColorVar, p.seed, 5);
    const Color4F to = varied(_endColor, _endColorVar, p.seed, 9);
    look.color = Color4F(mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t), mix(from.a, to.a, t));
    return look;
}

void ParticleSystem::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || _particles.empty()) return;
    // Particle positions are relative to the node, so moving it carries the living particles
    // along.
    const AffineTransform toWorld = getNodeToWorldTransform();
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    Texture2D* texture = _texture.get();
    // A texture without pixel data cannot be painted, so such particles become plain discs.
    const bool picture = texture && texture->hasPixelData();
    const Rect whole(Vec2::ZERO, picture ? texture->getContentSize() : Size::ZERO);
    for (int i = 0; i < getParticleCount(); ++i) {
        const Look look = particleLook(i);
        // Written as a negated test so that NaN is skipped too; the alpha check below works alike.
        if (!(look.size > 0.f)) continue;
        const Color4F color(look.color.r * tint.r / 255.f, look.color.g * tint.g / 255.f, look.color.b * tint.b / 255.f,
                            look.color.a * opacity);
        if (!(color.a > 0.f)) continue;
        const Rect quad(look.position.x - look.size / 2.f, look.position.y - look.size / 2.f, look.size, look.size);
        if (picture) {
            target->paintPicture(toWorld, quad, texture, whole, false, false, false, color);
            continue;
        }
        target->paint(toWorld, quad, [&color](float u, float v, Color4F* out) {
            // Keeps the points within half a side of the centre: (0.5, 0) gives exactly 0.25 and
            // stays, the corner (0, 0) gives 0.5 and is left out.
            const float dx = u - 0.5f, dy = v - 0.5f;
            if (dx * dx + dy * dy > 0.25f) return false;
            *out = color;
            return true;
        });
    }
}

// --- presets

ParticleExplosion* ParticleExplosion::create() {
    return createAutoreleased<ParticleExplosion>();
}

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int totalParticles) {
    return makeSystem<ParticleExplosion>(totalParticles);
}

bool ParticleExplosion::init() {
    return initWithTotalParticles(700);
}

bool ParticleExplosion::initWithTotalParticles(int totalParticles) {
    // Has to come first, because the base resets duration, life and rate.
    if (!ParticleSystem::initWithTotalParticles(totalParticles)) return false;
    // All of it leaves within a tenth of a second and is gone a little over a second later.
    _duration = 0.1f;
    _life = 1.2f;
    _lifeVar = 0.4f;
    // 700 particles leave at 7000 per second. Life outlasts the emission, so no place is freed in
    // time for a second round.
    _emissionRate = static_cast<float>(totalParticles) / _duration;
    _gravity = Vec2::ZERO;
    _speed = 80.f;
    _speedVar = 40.f;
    _angle = 90.f;
    // A spread beyond a full turn sends particles in all directions; without gravity they fly in
    // straight lines.
    _angleVar = 360.f;
    _startSize = 14.f;
    _startSizeVar = 6.f;
    _endSize = 4.f;
    _startColor = Color4F(1.f, 0.8f, 0.3f, 1.f);
    // Alpha falls from 1 to 0 over the life, so particles fade out instead of vanishing.
    _endColor = Color4F(0.6f, 0.2f, 0.1f, 0.f);
    return true;
}

ParticleFireworks* ParticleFireworks::create() {
    return createAutoreleased<ParticleFireworks>();
}

ParticleFireworks* ParticleFireworks::createWithTotalParticles(int totalParticles) {
    return makeSystem<ParticleFireworks>(totalParticles);
}

bool ParticleFireworks::init() {
    return initWithTotalParticles(1500);
}

bool ParticleFireworks::initWithTotalParticles(int totalParticles) {
    if (!ParticleSystem::initWithTotalParticles(totalParticles)) return false;
    // A steady stream: as many leave per second as die, so the count settles at the total.
    _duration = DURATION_INFINITY;
    _life = 3.f;
    _lifeVar = 0.5f;
    // 1500 particles over 3 seconds make 500 per second.
    _emissionRate = static_cast<float>(totalParticles) / _life;
    // Pulls the stream back down: at the middle speed of 170, straight up, a particle peaks after
    // about 1.9 seconds, some 160 units up.
    _gravity = Vec2(0.f, -90.f);
    _speed = 170.f;
    _speedVar = 50.f;
    _angle = 90.f;
    _angleVar = 20.f;
    _startSize = 8.f;
    _startSizeVar = 2.f;
    _endSize = 8.f;
    _startColor = Color4F(0.5f, 0.5f, 0.5f, 1.f);
    // With base 0.5 the variance spans the full range 0 to 1, and each channel is drawn
    // separately, so every particle gets its own hue.
    _startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.1f);
    _endColor = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    _endColorVar = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    return true;
}

}  // namespace engine
