#pragma once
// The "+value" text that rises from a block at each merge step; pooled.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Text;

class ScoreNotice : public Behaviour {
public:
    static constexpr const char* kTweenTag = "ScoreNT";
    static constexpr float kRise = 1;  // world units
    static constexpr float kRiseTime = 0.5f;

    Text* score = nullptr;  // fetched at creation

    void DoShow(Vec2 pos, int32_t value);
    // Called by the end of the notice's fade animation.
    void OnDone();

protected:
    void OnCreate() override;
};

}  // namespace dl
