#pragma once
// The tap-to-play button: starts a round of the chosen mode and is taken out of play while it
// runs; beside it a way back home.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class Canvas;
class Image;
class Node;
class SpriteRenderer;

class StartBtnController : public Behaviour, public SingleInstance<StartBtnController> {
public:
    static inline ClassWide<int> isBoardCreated{0};

    Button* tapToPlayBtn = nullptr;  // the button on the same object, set at creation
    Button* homeBtn = nullptr;       // back home instead of playing
    Node* classicModeObj = nullptr;  // root of the main board, carries GameController
    Node* advanceModeObj = nullptr;
    Canvas* advanceCanvas = nullptr;
    SpriteRenderer* gameBoardSpr = nullptr;
    Color activeColor = Color::White();
    Color inactiveColor = Color::White();
    Image* mainImg = nullptr;
    Image* subImg = nullptr;

    // Where the main board waits while the home screen is up: far out of view.
    static constexpr Vec2 kAwayPosition{10000, 10000};

    void SetAdvanceSortingOrder(int value);
    void InactiveBtn();
    void ActiveBtn();
    void OnTap();
    // Home from the waiting screen: only while it waits for the tap.
    void OnHome();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnPrePlay();
    void OnGoHome();
    Subscription onTap_;
    Subscription onHome_;
    Subscription goHome_;
    Subscription prePlay_;
    Subscription restart_;
};

}  // namespace dl
