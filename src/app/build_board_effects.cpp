// The main board's templates: the block, the landing puffs, the merge burst, the rocket, the
// column sweep and the rising score notice.
#include "app/authoring_kit.h"
#include "app/board_builders.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "main_mode/block.h"
#include "main_mode/block_touch.h"
#include "main_mode/despawn.h"
#include "main_mode/rocket.h"
#include "main_mode/score_notice.h"
#include "platform/core/node.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"
#include "platform/ui/trail.h"

namespace dl {

namespace {

// One particle emitter's settings, filled by position in braces, so the order of the fields is the
// meaning of each number. Two floats swapped by mistake still compile. In the merge burst's
// "Sparks" line, 9 is the count, 1.0 to 2.2 the speeds, 90 the direction, 360 the spread, 0.45 the
// lifetime, and 0.3 to 0 the sizes.
struct Burst {
    const char* sprite;
    int count;
    float minSpeed, maxSpeed;
    float direction, spread;
    float lifetime;
    float startSize, endSize;
    Color start, end;
    // Downward pull as a positive number. It comes last with a default, so emitters that should
    // not fall leave it out.
    float gravity = 0;
};

// Gives each emitter a child node of its own under the parent, which lets several with different
// settings share one root.
ParticleEffect& Emitter(Node& parent, const std::string& name, const Burst& b) {
    ParticleEffect& p = parent.AddChild(name).Add<ParticleEffect>();
    p.sprite = b.sprite;
    p.burstCount = b.count;
    p.minSpeed = b.minSpeed;
    p.maxSpeed = b.maxSpeed;
    p.direction = b.direction;
    p.spread = b.spread;
    p.lifetime = b.lifetime;
    p.startSize = b.startSize;
    p.endSize = b.endSize;
    p.startColor = b.start;
    p.endColor = b.end;
    // The sign flips here: a Burst gravity of 1400 becomes {0, -1400}, so callers write a positive
    // number for falling particles.
    p.gravity = {0, -b.gravity};
    return p;
}

Color Gold() {
    return palette::ToColor(palette::coinLight);
}
// Keeps the hue and drops only the alpha. Gold to Faded(Gold()) therefore just turns transparent,
// while white to Faded(Gold()) also warms as it goes.
Color Faded(Color c) {
    return c.WithAlpha(0);
}

}  // namespace

// The colours are captured by value because the lambda can run after the caller's vector is gone.
// Each block built then gets its own copy.
Prefab BlockPrefab(const std::vector<Color>& colors) {
    return {"Block", [colors](Node& root) {
                root.MakeRect({180, 180});
                Block& block = root.Add<Block>();
                // A stretched face, a little inside the block, so stacked blocks stand apart.
                Node& faceNode = root.AddChild("Face");
                faceNode.MakeRect({0, 0}).rect().Stretch();
                // With stretched anchors sizeDelta is the difference from the parent's size: 180 -
                // 8 = 172, which leaves 4 units free on each side. The gloss uses the same inset,
                // so the two must change together.
                faceNode.rect().sizeDelta = {-8, -8};
                Image& face = faceNode.Add<Image>(Color::White(), "blocks/block_face.svg");
                Node& glossNode = root.AddChild("Gloss");
                glossNode.MakeRect({0, 0}).rect().Stretch();
                glossNode.rect().sizeDelta = {-8, -8};
                // The gloss covers the same area as the face, so it is taken out of hit testing to
                // leave touches to what lies beneath it.
                glossNode.Add<Image>(Color::White().WithAlpha(0.9f), "blocks/block_gloss.svg")
                    .raycastTarget = false;
                Text& number = kit::OutlinedLabel(root, "Number", "2", 78, {150, 100}, {0, 8},
                                                  palette::textLight, 4);
                Trail& trail = root.Add<Trail>();
                trail.width = 0.9f;
                trail.time = 0.15f;
                root.Add<BlockTouch>();

                // These pointers lead to the root and to parts of the same tree, so they hold only
                // while that tree stands. They are set last, once every part exists.
                block.rectTransform = &root;
                block.numTxt = &number;
                block.blockImage = &face;
                block.colors = colors;
                block.trail = &trail;
                block.speed = kBlockFallSpeed;
            }};
}

Prefab MergeBurstPrefab() {
    return {"MergeBurst", [](Node& root) {
                // A ring that opens out, white sparks and a few coloured stars.
                Emitter(root, "Ring",
                        {"blocks/burst_ring.svg", 1, 0, 0, 90, 0, 0.35f, 0.4f, 1.5f, Color::White(),
                         Faded(Color::White())});
                // A spread of 360 covers the full circle, so the direction of 90 has no effect on
                // these sparks or on the stars below.
                Emitter(root, "Sparks",
                        {"blocks/spark.svg", 9, 1.0f, 2.2f, 90, 360, 0.45f, 0.3f, 0, Color::White(),
                         Faded(Gold())});
                Emitter(root, "StarsGold",
                        {"blocks/star_particle.svg", 4, 0.8f, 1.8f, 90, 360, 0.6f, 0.18f, 0.05f,
                         Gold(), Faded(Gold()), 3});
                const Color pink = palette::ToColor(palette::confetti[0]);
                Emitter(root, "StarsPink",
                        {"blocks/star_particle.svg", 3, 0.8f, 1.8f, 90, 360, 0.6f, 0.16f, 0.05f,
                         pink, Faded(pink), 3});
                // One Despawn on the root serves all four emitters. The stars live longest, at
                // 0.6, so the root has to last at least that long for them to finish.
                root.Add<Despawn>();
            }};
}

// The flag is captured by value and picks both the name and the numbers. A light landing throws 3
// puffs to each side; a heavy one throws 5, faster and larger, and adds chips.
Prefab LandingPuffPrefab(bool heavy) {
    return {heavy ? "LandingPuffHeavy" : "LandingPuff", [heavy](Node& root) {
                // Dust pushed out sideways along the top of the block below.
                const Color dust = Color::White().WithAlpha(heavy ? 0.8f : 0.6f);
                // The two directions mirror each other about 90: 172 is 180 - 8, so both sides
                // leave at the same 8 degree tilt from the horizontal.
                for (int side = 0; side < 2; ++side)
                    Emitter(
                        root, side == 0 ? "DustLeft" : "DustRight",
                        {"blocks/puff.svg", heavy ? 5 : 3, heavy ? 120.f : 50.f,
                         heavy ? 260.f : 110.f, side == 0 ? 172.f : 8.f, 24, heavy ? 0.45f : 0.35f,
                         heavy ? 56.f : 40.f, heavy ? 120.f : 80.f, dust, Faded(dust)});
                // Gravity wins within the chips' short life: 1400 * 0.45 = 630, more than the top
                // starting speed of 520, so even the fastest chip is falling by the end.
                if (heavy)
                    Emitter(root, "Chips",
                            {"blocks/spark.svg", 8, 260, 520, 90, 120, 0.45f, 34, 0, Color::White(),
                             Faded(Gold()), 1400});
                root.Add<Despawn>();
            }};
}

Prefab RocketPrefab() {
    return {"Rocket", [](Node& root) {
                root.Add<Rocket>();
                // A ribbon of flame left behind the rocket's tail.
                Node& tail = root.AddChild("Flame");
                // The body is 0.72 tall, so its lower edge lies at -0.36. Starting the ribbon at
                // -0.3 tucks it 0.06 inside the picture and leaves no gap.
                tail.SetLocalPosition({0, -0.3f});
                Trail& flame = tail.Add<Trail>();
                flame.color = Color::Hex(0xFFC45C).WithAlpha(0.85f);
                flame.width = 0.16f;
                flame.time = 0.1f;
                kit::Picture(root, "Body", "blocks/rocket.svg", {0.36f, 0.72f});
            }};
}

// Unlike the puffs and the merge burst, this root gets no Despawn, and nothing added here moves
// it. Climbing the lane and removal are left to the code that uses it.
Prefab ColumnSweepPrefab() {
    return {"ColumnSweep", [](Node& root) {
                // A band of light that climbs the lane, throwing off sparkles.
                kit::Picture(root, "Glow", "blocks/column_sweep.svg", {200, 240});
                Emitter(root, "Sparkle",
                        {"blocks/star_particle.svg", 10, 60, 220, 90, 140, 0.6f, 34, 0,
                         Color::White(), Faded(Gold()), 200});
            }};
}

Prefab ScoreNoticePrefab() {
    return {"ScoreNotice", [](Node& root) {
                root.MakeRect({360, 110});
                Text& text = kit::OutlinedLabel(root, "Score", "+0", 72, {360, 110}, {0, 0},
                                                palette::textScoreNotice, 4);
                ScoreNotice& notice = root.Add<ScoreNotice>();
                // The fade: a quick pop, a moment in full, then it fades out and hands itself back.
                Animator& fade = root.Add<Animator>();
                // This name must match the one given to AddState and the one tested in the
                // onStateEnd callback below.
                fade.defaultState = "Fade";
                Node* n = &root;
                Text* label = &text;
                // The outline's own alpha is kept as a factor, so a translucent outline stays in
                // proportion to the letters instead of jumping to full strength when the fade
                // starts.
                const float outline = palette::ToColor(palette::textOutline).a;
                fade.AddState("Fade", 0.8f, [n, label, outline](float t) {
                    // The pop grows from 0.7 and meets full size without a jump: at t = 0.2, 0.7 +
                    // 1.5 * 0.2 = 1. Changing one of these numbers means changing the others.
                    n->SetLocalScale(t < 0.2f ? 0.7f + 1.5f * t : 1.f);
                    // Opaque up to t = 0.45, then linear over the remaining 0.55. At t = 0.725 the
                    // alpha is 1 - 0.275 / 0.55 = 0.5, and at t = 1 it reaches 0.
                    label->color.a = t < 0.45f ? 1.f : 1.f - (t - 0.45f) / 0.55f;
                    label->outlineColor.a = outline * label->color.a;
                });
                // The callback holds a reference to the notice, so the subscription is handed to
                // the root that also owns the notice, tying the two together.
                root.Keep(fade.onStateEnd.Join([&notice](const std::string& state) {
                    if (state == "Fade") notice.OnDone();
                }));
            }};
}

}  // namespace dl
