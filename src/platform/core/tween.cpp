/*
 * Builds tweens and advances them frame by frame. Each factory stores a begin step that reads the
 * start value and an apply step that writes the value for a progress of 0 to 1, or for its eased
 * form. Step counts down the delay, runs begin once, then applies, reports updates and completes.
 * Killing a tween only marks it; Step drops marked tweens after its loop. Tweens made while a step
 * runs wait in added_ and join tweens_ at its end, so the queries and kills look through both
 * lists.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// The watch tells when the target is gone; the key is only compared by address, to find the
// target's tweens.
Tween& Tween::SetTarget(LifetimeWatch target, const void* key) {
    target_ = std::move(target);
    targetKey_ = key;
    hasTarget_ = true;
    return *this;
}

// With complete, a tween that is still waiting reads its start first, then jumps to the end
// without easing or an update callback. Without it, the value stays where it is and onComplete_ is
// not called.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        if (!begun_ && begin_) begin_();
        begun_ = true;
        if (!hasTarget_ || !target_.expired()) apply_(1.f);
    }
    // Marked before the callback runs, so a callback that kills this tween again returns at once.
    killed_ = true;
    if (complete && onComplete_) {
        auto done = std::move(onComplete_);
        done();
    }
}

// The list owns the tween on the heap, so the returned reference stays good while the list grows,
// but only until the step that drops the tween. A negative duration becomes 0, which completes on
// the first step after the delay.
Tween& Tweens::Make(float duration, const void* key, LifetimeWatch target) {
    auto t = std::make_shared<Tween>();
    t->duration_ = std::max(0.f, duration);
    if (key) t->SetTarget(std::move(target), key);
    (stepping_ ? added_ : tweens_).push_back(t);
    return *t;
}

// No target is bound here: a callback that uses an object needs SetTarget or a kill before that
// object goes.
Tween& Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween& t = Make(duration, nullptr, {});
    t.apply_ = [from, to, onValue = std::move(onValue)](float e) {
        if (onValue) onValue(Lerp(from, to, e));
    };
    return t;
}

Tween& Tweens::MoveX(Node& node, float to, float duration, Space space) {
    Tween& t = Make(duration, &node, node.Watch());
    // Shared because begin_ and apply_ are separate closures: one writes the start value, the
    // other reads it.
    auto from = std::make_shared<float>(0);
    Node* n = &node;
    // The start is read when the delay is over, not when the tween is made, so the node may still
    // be moved in between.
    t.begin_ = [n, from, space] {
        *from = space == Space::World ? n->position().x : n->localPosition().x;
    };
    t.apply_ = [n, from, to, space](float e) {
        if (space == Space::World) {
            // Only x is tweened; y is read afresh each time, so a MoveY on the same node can run
            // alongside.
            n->SetPosition({Lerp(*from, to, e), n->position().y});
        } else {
            n->SetLocalPosition({Lerp(*from, to, e), n->localPosition().y});
        }
    };
    return t;
}

Tween& Tweens::MoveY(Node& node, float to, float duration, Space space) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<float>(0);
    Node* n = &node;
    t.begin_ = [n, from, space] {
        *from = space == Space::World ? n->position().y : n->localPosition().y;
    };
    t.apply_ = [n, from, to, space](float e) {
        if (space == Space::World) {
            n->SetPosition({n->position().x, Lerp(*from, to, e)});
        } else {
            n->SetLocalPosition({n->localPosition().x, Lerp(*from, to, e)});
        }
    };
    return t;
}

Tween& Tweens::Move(Node& node, Vec2 to, float duration, Space space) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    t.begin_ = [n, from, space] {
        *from = space == Space::World ? n->position() : n->localPosition();
    };
    t.apply_ = [n, from, to, space](float e) {
        const Vec2 p{Lerp(from->x, to.x, e), Lerp(from->y, to.y, e)};
        if (space == Space::World) {
            n->SetPosition(p);
        } else {
            n->SetLocalPosition(p);
        }
    };
    return t;
}

Tween& Tweens::AnchorMove(Node& node, Vec2 to, float duration) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    t.begin_ = [n, from] { *from = n->anchoredPosition(); };
    t.apply_ = [n, from, to](float e) {
        n->SetAnchoredPosition({Lerp(from->x, to.x, e), Lerp(from->y, to.y, e)});
    };
    return t;
}

Tween& Tweens::AnchorMoveY(Node& node, float to, float duration) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<float>(0);
    Node* n = &node;
    t.begin_ = [n, from] { *from = n->anchoredPosition().y; };
    t.apply_ = [n, from, to](float e) {
        n->SetAnchoredPosition({n->anchoredPosition().x, Lerp(*from, to, e)});
    };
    return t;
}

Tween& Tweens::Scale(Node& node, Vec2 to, float duration) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    t.begin_ = [n, from] { *from = n->localScale(); };
    t.apply_ = [n, from, to](float e) {
        n->SetLocalScale(Vec2{Lerp(from->x, to.x, e), Lerp(from->y, to.y, e)});
    };
    return t;
}

Tween& Tweens::Rotate(Node& node, float toDegrees, float duration) {
    Tween& t = Make(duration, &node, node.Watch());
    auto from = std::make_shared<float>(0);
    Node* n = &node;
    t.begin_ = [n, from] { *from = n->localRotation(); };
    t.apply_ = [n, from, toDegrees](float e) { n->SetLocalRotation(Lerp(*from, toDegrees, e)); };
    return t;
}

// The key is the node, so killing the node's tweens stops its fades too, while the watch is the
// image's own.
Tween& Tweens::Fade(Image& image, float toAlpha, float duration) {
    Tween& t = Make(duration, &image.node(), image.Watch());
    auto from = std::make_shared<float>(0);
    Image* img = &image;
    t.begin_ = [img, from] { *from = img->color.a; };
    t.apply_ = [img, from, toAlpha](float e) { img->color.a = Lerp(*from, toAlpha, e); };
    return t;
}

Tween& Tweens::Fade(Text& text, float toAlpha, float duration) {
    Tween& t = Make(duration, &text.node(), text.Watch());
    auto from = std::make_shared<float>(0);
    Text* txt = &text;
    t.begin_ = [txt, from] { *from = txt->color.a; };
    t.apply_ = [txt, from, toAlpha](float e) { txt->color.a = Lerp(*from, toAlpha, e); };
    return t;
}

void Tweens::KillById(int id, bool complete) {
    for (auto list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            // The copy keeps the tween alive, and the index stays valid, when a completion
            // callback makes new tweens and the list grows.
            auto t = (*list)[i];
            if (t->id_ == id) t->Kill(complete);
        }
}

void Tweens::KillByTag(const std::string& tag, bool complete) {
    for (auto list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            auto t = (*list)[i];
            if (t->tag_ == tag) t->Kill(complete);
        }
}

void Tweens::KillTarget(const void* targetKey, bool complete) {
    for (auto list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            auto t = (*list)[i];
            if (t->targetKey_ == targetKey) t->Kill(complete);
        }
}

// Only sets marks and runs no callbacks, so a plain loop over the lists is enough.
void Tweens::KillAll() {
    for (auto& t : tweens_) t->killed_ = true;
    for (auto& t : added_) t->killed_ = true;
}

// A tween still waiting out its delay counts as well.
bool Tweens::IsTweening(const void* targetKey) const {
    for (const auto& t : tweens_)
        if (!t->killed_ && t->targetKey_ == targetKey) return true;
    for (const auto& t : added_)
        if (!t->killed_ && t->targetKey_ == targetKey) return true;
    return false;
}

size_t Tweens::Count() const {
    size_t n = 0;
    for (const auto& t : tweens_) n += t->killed_ ? 0 : 1;
    for (const auto& t : added_) n += t->killed_ ? 0 : 1;
    return n;
}

// Gives real seconds: a scaled delay of 2 s at a time scale of 0.5 is 4 s away. At scale 0 scaled
// tweens are passed over, since they cannot advance.
double Tweens::SecondsToNextStep(float timeScale) const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list) {
            if (t->killed_ || (t->hasTarget_ && t->target_.expired())) continue;
            if (t->delay_ <= 0) {
                if (t->unscaled_ || timeScale > 0) return 0;  // running: it moves every frame
                continue;
            }
            if (t->unscaled_)
                next = std::min(next, double{t->delay_});
            else if (timeScale > 0)
                next = std::min(next, t->delay_ / double{timeScale});
        }
    return next;
}

void Tweens::Step(float scaledDelta, float realDelta) {
    stepping_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t->killed_) continue;
        if (t->hasTarget_ && t->target_.expired()) {
            t->killed_ = true;  // its node is gone: die silently
            continue;
        }
        float dt = t->unscaled_ ? realDelta : scaledDelta;
        if (t->delay_ > 0) {
            t->delay_ -= dt;
            if (t->delay_ > 0) continue;
            // The part of the frame left after the delay goes into the tween: a delay of 0.05 s
            // and a step of 0.08 s leave 0.03 s.
            dt = -t->delay_;
            t->delay_ = 0;
        }
        if (!t->begun_) {
            t->begun_ = true;
            if (t->begin_) t->begin_();
        }
        t->elapsed_ += dt;
        // Steps of 1/60 s must land exactly on round durations such as 0.65 s.
        const float progress = t->duration_ <= 0 || t->elapsed_ + 1e-6 >= t->duration_
                                   ? 1.f
                                   : static_cast<float>(t->elapsed_ / t->duration_);
        // The end skips the easing, so the last value applied is for exactly 1.
        t->apply_(progress >= 1.f ? 1.f : Evaluate(t->ease_, progress));
        if (t->onUpdate_) t->onUpdate_();
        // The update callback may have killed the tween, and a kill with complete has already run
        // its completion.
        if (progress >= 1.f && !t->killed_) {
            t->killed_ = true;
            if (t->onComplete_) {
                auto done = std::move(t->onComplete_);
                done();
            }
        }
    }
    stepping_ = false;
    // Removal waits until here because callbacks may kill tweens during the loop, which goes by
    // index.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->killed_; });
    // These take their first step in the next call, so a tween started by a callback does not also
    // use up this frame's time.
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

}  // namespace dl
