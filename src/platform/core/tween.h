#pragma once
// One running animation of a value towards a target over a duration, and the manager that
// steps them. A tween bound to a node dies silently with it. Start values are read on the
// tween's first step, so a tween made right after another one continues from where it ends.
//
// A tween animates one value; its completion is for finishing that one animation (a panel's
// slide calls its done callback). It is never the place to check whether some other owner is
// still there: chains of timed steps are one routine owned by a behaviour
// (platform/core/routine.h), and a float tween is bound to its owner with SetTarget.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ease.h"
#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"

namespace dl {

class Node;
class Image;
class Text;

class Tween {
public:
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetId(int id) {
        id_ = id;
        return *this;
    }
    Tween& SetTag(std::string tag) {
        tag_ = std::move(tag);
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    // Real time instead of scaled time.
    Tween& SetUnscaled(bool unscaled = true) {
        unscaled_ = unscaled;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    Tween& OnUpdate(std::function<void()> callback) {
        onUpdate_ = std::move(callback);
        return *this;
    }
    // Ties the tween to an object's lifetime (done for node tweens automatically).
    Tween& SetTarget(LifetimeWatch target, const void* key);

    // Stops the tween; with complete it jumps to its end first and runs its completion.
    void Kill(bool complete = false);
    bool active() const { return !killed_; }
    int id() const { return id_; }
    const std::string& tag() const { return tag_; }
    float duration() const { return duration_; }

private:
    friend class Tweens;
    using Apply = std::function<void(float eased)>;  // writes the value for progress 0..1

    std::function<void()> begin_;  // reads the start values
    Apply apply_;
    float duration_ = 0;
    double elapsed_ = 0;
    float delay_ = 0;
    Ease ease_ = kDefaultEase;
    bool unscaled_ = false;
    bool begun_ = false;
    bool killed_ = false;
    bool hasTarget_ = false;
    LifetimeWatch target_;
    const void* targetKey_ = nullptr;
    int id_ = 0;
    std::string tag_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
};

enum class Space { World, Local };

class Tweens {
public:
    // A float from a start to an end value; onValue gets every step's value.
    Tween& Float(float from, float to, float duration, std::function<void(float)> onValue);
    Tween& MoveX(Node& node, float to, float duration, Space space = Space::World);
    Tween& MoveY(Node& node, float to, float duration, Space space = Space::World);
    Tween& Move(Node& node, Vec2 to, float duration, Space space = Space::World);
    // The anchored position of a user-interface node.
    Tween& AnchorMove(Node& node, Vec2 to, float duration);
    Tween& AnchorMoveY(Node& node, float to, float duration);
    Tween& Scale(Node& node, Vec2 to, float duration);
    Tween& Scale(Node& node, float to, float duration) {
        return Scale(node, Vec2{to, to}, duration);
    }
    Tween& Rotate(Node& node, float toDegrees, float duration);
    Tween& Fade(Image& image, float toAlpha, float duration);
    Tween& Fade(Text& text, float toAlpha, float duration);

    void KillById(int id, bool complete = false);
    void KillByTag(const std::string& tag, bool complete = false);
    void KillTarget(const void* targetKey, bool complete = false);
    void KillAll();
    bool IsTweening(const void* targetKey) const;
    size_t Count() const;
    // Real seconds until a tween next needs a step at this time scale: 0 while one runs (it moves
    // on every frame, painted or not: a shine sliding in from under its button's mask), else
    // until the next one waiting out its start delay begins; infinity if none waits.
    double SecondsToNextStep(float timeScale) const;

    void Step(float scaledDelta, float realDelta);

private:
    Tween& Make(float duration, const void* key, LifetimeWatch target);
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;  // made during a step; they start next step
    bool stepping_ = false;
};

}  // namespace dl
