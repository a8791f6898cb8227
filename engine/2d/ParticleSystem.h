#pragma once

#include <cstdint>
#include <deque>

#include "engine/2d/Node.h"

namespace engine {

class Texture2D;

// A particle emitter. Only its state is simulated per frame, cheaply: while active it emits
// particles at its emission rate (at most total particles alive at once), each lives `life`
// seconds; when its duration is over it stops emitting, and once the last particle is gone an
// auto-remove emitter removes itself from its parent. It runs while on stage (its per-frame
// update follows the node's life cycle).
// Where a particle is and how it looks is worked out only when it is drawn, from its age and
// its own fixed draws of the variances: it leaves the emitter's origin (spread by posVar) at its
// angle and speed and falls by the gravity, its size and colour going from the start values to
// the end ones. Every particle moves with the emitter (the position types and the radius mode
// are drawn so too). A particle is the texture's picture tinted by its colour, or a round dot in
// its colour without a texture.
class ParticleSystem : public Node {
public:
    // A duration that never ends.
    static constexpr float DURATION_INFINITY = -1.f;
    // More particles than this are not kept.
    static constexpr int MAX_PARTICLES = 10000;

    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };

    static ParticleSystem* create();
    static ParticleSystem* createWithTotalParticles(int totalParticles);

    ParticleSystem();
    ~ParticleSystem() override;
    bool init() override;
    // Clears the particles and starts anew with the count (1 to MAX_PARTICLES).
    virtual bool initWithTotalParticles(int totalParticles);

    // Start emitting afresh (elapsed 0, no particles).
    void resetSystem();
    // Stop emitting; living particles run out.
    void stopSystem();
    void start() { resetSystem(); }
    void stop() { stopSystem(); }
    bool isActive() const { return _active; }
    // Seconds since the emitter (re)started.
    float getElapsed() const { return _elapsed; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    bool isFull() const { return getParticleCount() >= _totalParticles; }

    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int totalParticles);
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    float getLife() const { return _life; }
    void setLife(float seconds) { _life = seconds > 0.f ? seconds : 0.f; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond > 0.f ? perSecond : 0.f; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemove = autoRemove; }

    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }

    Mode getEmitterMode() const { return _mode; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float speed) { _speedVar = speed; }
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    float getAngle() const { return _angle; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& var) { _posVar = var; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;

    // One living particle as it is drawn now (local space of the emitter).
    struct Look {
        Vec2 position;
        float size = 0.f;
        Color4F color;
    };
    // The i-th living particle, oldest first (0 <= i < getParticleCount()).
    Look particleLook(int i) const;

protected:
    bool _active = true;
    float _elapsed = 0.f;
    float _emitCounter = 0.f;
    int _totalParticles = 0;
    float _duration = DURATION_INFINITY;
    float _life = 1.f;
    float _lifeVar = 0.f;
    float _emissionRate = 0.f;
    bool _autoRemove = false;
    Color4F _startColor;
    Color4F _startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F _endColor;
    Color4F _endColorVar{0.f, 0.f, 0.f, 0.f};
    Mode _mode = Mode::GRAVITY;
    float _speed = 0.f;
    float _speedVar = 0.f;
    Vec2 _gravity;
    float _angle = 90.f;
    float _angleVar = 0.f;
    Vec2 _posVar;
    float _startSize = 8.f;
    float _startSizeVar = 0.f;
    float _endSize = 8.f;
    PositionType _positionType = PositionType::FREE;
    RefPtr<Texture2D> _texture;
    struct Particle {
        float left = 0.f;     // seconds
        std::uint32_t seed = 0;  // its draws of the variances
    };
    // The living particles, oldest first.
    std::deque<Particle> _particles;
    std::uint32_t _nextSeed = 1;
};

// A short burst: every particle leaves at once, all directions, then fades.
class ParticleExplosion : public ParticleSystem {
public:
    static ParticleExplosion* create();
    static ParticleExplosion* createWithTotalParticles(int totalParticles);
    bool init() override;
    bool initWithTotalParticles(int totalParticles) override;
};

// A steady fountain thrown upwards and falling back, until stopped.
class ParticleFireworks : public ParticleSystem {
public:
    static ParticleFireworks* create();
    static ParticleFireworks* createWithTotalParticles(int totalParticles);
    bool init() override;
    bool initWithTotalParticles(int totalParticles) override;
};

}  // namespace engine
