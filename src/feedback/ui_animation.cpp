/*
 * Moves a panel between hidden and shown. DoShow parks the content out of view, waits timeDelay,
 * then slides it in; DoHide slides it out and only then deactivates content and cover. A panel
 * without content skips the slides but still runs its callbacks.
 */
#include "feedback/ui_animation.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {

void UIAnimation::OnCreate() {
    mainChild = node().ChildCount() > 0 ? &node().Child(0) : nullptr;
    if (mainChild) mainChild->SetActive(showAtStart);
    coverImg = node().Get<Image>();
    if (coverImg) coverImg->SetEnabled(showAtStart);
}

void UIAnimation::DoShow(std::function<void()> actionOnStart, std::function<void()> actionOnDone) {
    node().SetPosition({0, 0});
    if (mainChild) {
        // Park the content out of view first; it appears there on the next tween step and
        // only then slides in, even when there is no delay.
        mainChild->SetActive(false);
        // The callback captures this local pointer, so it needs no access to the component itself.
        Node* content = mainChild;
        scene().tweens().MoveX(*content, outPos, 0).OnComplete([content] {
            content->SetActive(true);
        });
    }
    if (coverImg) coverImg->SetEnabled(true);
    if (actionOnStart) actionOnStart();
    // The closure owns the callback, because the slide ends after DoShow has returned.
    Delay(timeDelay, [this, done = std::move(actionOnDone)] {
        if (!mainChild) {
            if (done) done();
            return;
        }
        scene()
            .tweens()
            .MoveX(*mainChild, 0, timeAnimation)
            .SetEase(Ease::OutBack)
            .OnComplete([done] {
                if (done) done();
            });
    });
}

void UIAnimation::DoHide(std::function<void()> actionOnHideDone) {
    // Shared by both ways out: called at once when there is no content, otherwise when the slide
    // completes. Hiding the content any earlier would cut the slide short.
    auto finish = [this, done = std::move(actionOnHideDone)] {
        if (mainChild) mainChild->SetActive(false);
        if (coverImg) coverImg->SetEnabled(false);
        if (done) done();
    };
    if (!mainChild) {
        finish();
        return;
    }
    scene()
        .tweens()
        .MoveX(*mainChild, outPos, timeAnimation)
        .SetEase(Ease::InBack)
        .OnComplete(std::move(finish));
}

void UIAnimation::DoFadeOut(std::function<void()> actionOnFadeDone) {
    scene()
        .tweens()
        .Float(255, 0, timeFade,
               [this](float value) {
                   // The tween runs from 255 to 0 while Color takes 0 to 1, so 127.5 gives an
                   // alpha of 0.5.
                   if (coverImg) coverImg->color = Color{1, 1, 1, value / 255.f};
               })
        .SetTarget(Watch(), this)
        .OnComplete([done = std::move(actionOnFadeDone)] {
            if (done) done();
        });
}

}  // namespace dl
