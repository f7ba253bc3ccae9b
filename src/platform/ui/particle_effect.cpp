/*
 * Simulates a burst of particles and turns them into quads. Play fills the list from the effect's
 * own random stream, OnUpdate moves and ages the particles until none is left, and AppendDrawItems
 * derives size and colour from each one's age.
 */
#include "platform/ui/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dl {

namespace {
constexpr float kPi = 3.14159265358979f;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

float ParticleEffect::Next01() {
    // splitmix64: small, fast and the same everywhere.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEffect::Play() {
    // Seeded once only: later plays continue the stream and so differ from the first.
    if (!seeded_) {
        state_ = seed;
        seeded_ = true;
    }
    particles_.clear();
    playing_ = true;
    const int count = std::max(0, burstCount);
    for (int i = 0; i < count; ++i) {
        // Half the spread goes to each side: direction 90 with spread 60 gives angles from 60 to
        // 120 degrees.
        const float angle = (direction + (Next01() - 0.5f) * spread) * kPi / 180.f;
        const float speed = minSpeed + (maxSpeed - minSpeed) * Next01();
        particles_.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0});
    }
}

void ParticleEffect::Stop() {
    particles_.clear();
    if (!playing_) return;
    // Cleared before the event, so a handler can call Play again without its new play being
    // undone.
    playing_ = false;
    onStopped.Invoke();
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

// A pooled effect that is put away mid-play is silently reset: it has already been returned.
void ParticleEffect::OnDisable() {
    particles_.clear();
    playing_ = false;
}

void ParticleEffect::OnUpdate() {
    if (!playing_) return;
    const float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    // A play with burstCount 0 also ends here, at its first update, and still raises onStopped.
    if (particles_.empty()) {
        playing_ = false;
        onStopped.Invoke();
    }
}

void ParticleEffect::AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const {
    if (particles_.empty()) return;
    const Affine world = node().WorldMatrix();
    const float finalSize = endSize < 0 ? startSize : endSize;
    for (const Particle& p : particles_) {
        // A lifetime of 0 would divide by zero, so it counts as the end of life.
        const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
        const float size = startSize + (finalSize - startSize) * t;
        DrawItem item;
        item.kind = DrawItem::Kind::Quad;
        item.world = world;
        // Shifted by half the size, so the quad stays centred on the particle while it shrinks or
        // grows.
        item.local = {p.position.x - size / 2, p.position.y - size / 2, size, size};
        item.color = Mix(startColor, endColor, t);
        item.sprite = sprite;
        item.sortingOrder = sortingOrder;
        out.push_back(item);
    }
}

}  // namespace dl
