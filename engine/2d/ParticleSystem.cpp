#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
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
    if (totalParticles < 1 || totalParticles > MAX_PARTICLES) return false;
    _totalParticles = totalParticles;
    _particles.clear();
    _duration = DURATION_INFINITY;
    _life = 1.f;
    _emissionRate = static_cast<float>(totalParticles) / _life;
    resetSystem();
    return true;
}

void ParticleSystem::setTotalParticles(int totalParticles) {
    _totalParticles = std::clamp(totalParticles, 1, MAX_PARTICLES);
    while (static_cast<int>(_particles.size()) > _totalParticles) _particles.pop_back();
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.f;
    _emitCounter = 0.f;
    _particles.clear();
}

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
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    // Older particles run out first.
    for (float& left : _particles) left -= dt;
    while (!_particles.empty() && _particles.front() <= 0.f) _particles.pop_front();

    if (_active && _emissionRate > 0.f) {
        const float interval = 1.f / _emissionRate;
        if (static_cast<int>(_particles.size()) < _totalParticles) _emitCounter += dt;
        while (static_cast<int>(_particles.size()) < _totalParticles && _emitCounter >= interval) {
            _emitCounter -= interval;
            if (_life > 0.f) _particles.push_back(_life);
        }
        if (static_cast<int>(_particles.size()) >= _totalParticles) _emitCounter = 0.f;
        _elapsed += dt;
        if (_duration >= 0.f && _elapsed >= _duration) stopSystem();
    }

    if (!_active && _particles.empty() && _autoRemove && getParent()) {
        // Unschedules this update too; the parent may hold the last reference.
        RefPtr<Node> hold(this);
        removeFromParentAndCleanup(true);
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
    if (!ParticleSystem::initWithTotalParticles(totalParticles)) return false;
    // All of it leaves within a tenth of a second and is gone a little over a second later.
    _duration = 0.1f;
    _life = 1.2f;
    _lifeVar = 0.4f;
    _emissionRate = static_cast<float>(totalParticles) / _duration;
    _gravity = Vec2::ZERO;
    _speed = 80.f;
    _speedVar = 40.f;
    _angle = 90.f;
    _angleVar = 360.f;
    _startSize = 14.f;
    _startSizeVar = 6.f;
    _endSize = 4.f;
    _startColor = Color4F(1.f, 0.8f, 0.3f, 1.f);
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
    _emissionRate = static_cast<float>(totalParticles) / _life;
    _gravity = Vec2(0.f, -90.f);
    _speed = 170.f;
    _speedVar = 50.f;
    _angle = 90.f;
    _angleVar = 20.f;
    _startSize = 8.f;
    _startSizeVar = 2.f;
    _endSize = 8.f;
    _startColor = Color4F(0.5f, 0.5f, 0.5f, 1.f);
    _startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.1f);
    _endColor = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    _endColorVar = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    return true;
}

}  // namespace engine
