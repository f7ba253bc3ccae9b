#pragma once
// A burst of small quads: Play() throws burstCount particles out of the node's origin with a
// random speed and direction; they fall with gravity, fade over their lifetime and die. When
// every particle of a play has died, onStopped is raised once (a pooled effect returns itself
// then). Particles live in the node's own units and move with it. Randomness comes from the
// effect's own stream, so effects never disturb the game's random sequence.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/draw_list.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace dl {

class ParticleEffect : public Behaviour, public Drawable {
public:
    int burstCount = 12;
    float minSpeed = 1;  // node units per second
    float maxSpeed = 3;
    float direction = 90;     // degrees, 0 = +x, 90 = up
    float spread = 360;       // degrees, the full width of the cone around direction
    float lifetime = 0.6f;    // seconds (scaled time)
    float startSize = 0.15f;  // node units
    float endSize = -1;       // node units at the end of life; below 0: startSize
    Color startColor = Color::White();
    Color endColor = Color::Clear();  // colour at the end of life (fades out by default)
    Vec2 gravity{0, 0};               // node units per second squared
    std::string sprite;               // asset path; empty: a plain square
    bool playOnEnable = false;
    uint32_t seed = 0x5EED;  // the stream starts from it at the first play
    Event<> onStopped;

    // Starts a new play (the particles of an unfinished play are dropped; only the new play
    // raises onStopped).
    void Play();
    // Drops every particle; a running play ends and raises onStopped.
    void Stop();
    bool isPlaying() const { return playing_; }
    size_t particleCount() const { return particles_.size(); }

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    void AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    float Next01();  // uniform in [0, 1)
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool seeded_ = false;
    uint64_t state_ = 0;
};

}  // namespace dl
