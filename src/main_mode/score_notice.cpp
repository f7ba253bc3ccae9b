#include "main_mode/score_notice.h"

#include <string>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"

namespace dl {

void ScoreNotice::OnCreate() {
    score = node().GetInChildren<Text>(true);
}

void ScoreNotice::DoShow(Vec2 pos, int32_t value) {
    node().SetPosition(pos);
    if (score) score->text = std::string("+").append(std::to_string(value));
    scene().tweens().MoveY(node(), pos.y + kRise, kRiseTime).SetTag(kTweenTag);
}

void ScoreNotice::OnDone() {
    // Stops the rise of every notice still on screen, as the notices share one tag.
    scene().tweens().KillByTag(kTweenTag);
    scene().pool().Return(node());
}

}  // namespace dl
