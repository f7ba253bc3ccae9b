// Particle bursts: emission ranges, motion, fading, the stopped notification and the effect's
// own random stream.
#include "platform/ui/particle_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.h"
#include "platform/services/random.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class ParticleEffectTest : public ::testing::Test {
protected:
    // The cone is centred on 90 degrees, straight up, and 60 degrees wide in all, so directions
    // run from 60 to 120. Only alpha differs between the two colours, which makes it a direct
    // measure of a particle's age.
    ParticleEffect& Make(const std::string& name = "Burst") {
        Node& n = scene.CreateNode(name);
        n.SetPosition({2, 1});
        ParticleEffect& e = n.Add<ParticleEffect>();
        e.burstCount = 20;
        e.minSpeed = 2;
        e.maxSpeed = 4;
        e.direction = 90;
        e.spread = 60;
        e.lifetime = 0.5f;
        e.startColor = Color{1, 0.5f, 0, 1};
        e.endColor = Color{1, 0.5f, 0, 0};
        return e;
    }
    void Run(float seconds) {
        // Rounded, because the float division can land just below a whole number and truncation
        // would then lose a frame: 0.25 s must give 15 frames.
        for (long i = std::lround(seconds / kFrame); i > 0; --i) scene.Step(kFrame);
    }
    Scene scene;
};

TEST_F(ParticleEffectTest, ABurstFliesInItsConeFadesAndStopsOnce) {
    ParticleEffect& e = Make();
    int stopped = 0;
    const Subscription joined = e.onStopped.Join([&] { ++stopped; });
    e.Play();
    // The whole burst exists as soon as Play returns, before the scene has stepped.
    ASSERT_EQ(e.particleCount(), 20u);
    EXPECT_TRUE(e.isPlaying());
    for (const auto& p : e.particles()) {
        const float speed = p.velocity.Length();
        const float angle = std::atan2(p.velocity.y, p.velocity.x) * 180.f / 3.14159265f;
        // The small margins here and below absorb the rounding from turning angle and speed into a
        // vector and back.
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        EXPECT_GE(angle, 60 - 1e-3f);
        EXPECT_LE(angle, 120 + 1e-3f);
    }

    Run(0.25f);
    const auto items = scene.CollectDrawList();
    ASSERT_EQ(items.size(), 20u);
    for (const DrawItem& item : items) {
        EXPECT_EQ(item.kind, DrawItem::Kind::Quad);
        // One frame changes alpha by 1/30, about 0.033, so the tolerance allows for an age that is
        // off by one frame.
        EXPECT_NEAR(item.color.a, 0.5f, 0.05f);  // half way through its life
        EXPECT_GT(item.world.Apply({item.local.xMin, item.local.yMin}).y,
                  1);  // thrown upwards from (2, 1)
    }
    EXPECT_EQ(stopped, 0);

    // Now 33 frames in all, past the 30 of the lifetime.
    Run(0.3f);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(scene.CollectDrawList().empty());
    // Further steps after the end must not send the notification again.
    Run(0.5f);
    EXPECT_EQ(stopped, 1);
}

TEST_F(ParticleEffectTest, GravityPullsTheParticlesDown) {
    ParticleEffect& e = Make();
    // No spread and equal speeds take the randomness out: each particle starts with velocity (0,
    // 3).
    e.spread = 0;
    e.minSpeed = e.maxSpeed = 3;
    e.gravity = {0, -10};
    e.Play();
    Run(0.2f);  // 12 frames: vy = 3 - 10 * 0.2
    ASSERT_FALSE(e.particles().empty());
    EXPECT_NEAR(e.particles().front().velocity.y, 1, 1e-3f);
    EXPECT_NEAR(e.particles().front().velocity.x, 0, 1e-4f);
}

TEST_F(ParticleEffectTest, ReplayStopAndDisableEachEndAPlayAtMostOnce) {
    ParticleEffect& e = Make();
    int stopped = 0;
    const Subscription joined = e.onStopped.Join([&] { ++stopped; });
    e.Play();
    Run(0.2f);
    e.Play();  // restarts: the first play is superseded
    // Long enough for both plays to have run out, so a report from the replaced one would show up
    // as a second count.
    Run(0.6f);
    EXPECT_EQ(stopped, 1);

    e.Play();
    // Stop reports at once, without waiting for a step, and removes the particles.
    e.Stop();
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(e.particleCount(), 0u);
    e.Stop();  // nothing playing: nothing to report
    EXPECT_EQ(stopped, 2);

    e.Play();
    // Unlike Stop, switching the node off ends the play without a report, and switching it on
    // again does not resume it.
    e.node().SetActive(false);  // put back into a pool mid-play
    e.node().SetActive(true);
    Run(0.6f);
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(ParticleEffectTest, ItsOwnStreamIsSeededAndLeavesTheGameRandomAlone) {
    Random::Seed(7);
    // Elements of a braced list are evaluated from left to right, so the array holds the draws in
    // order.
    const int expected[3] = {Random::Range(0, 1000), Random::Range(0, 1000),
                             Random::Range(0, 1000)};

    // The same seed replays the same three numbers. Bursts are now played between the draws, and
    // one that took a number from Random would shift those that follow.
    Random::Seed(7);
    const int first = Random::Range(0, 1000);
    ParticleEffect& a = Make("A");
    ParticleEffect& b = Make("B");
    a.Play();
    b.Play();
    const int second = Random::Range(0, 1000);
    ParticleEffect& c = Make("C");
    // The seed is set before the first Play, so that the burst already draws from it. A and B keep
    // the default seed and therefore match.
    c.seed = 99;
    c.Play();
    EXPECT_EQ(Random::Range(0, 1000), expected[2]);
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(second, expected[1]);

    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (size_t i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    EXPECT_NE(a.particles()[0].velocity, c.particles()[0].velocity);
    a.Play();  // the stream goes on: the next burst differs from the first
    EXPECT_NE(a.particles()[0].velocity, b.particles()[0].velocity);
}

}  // namespace
}  // namespace dl
