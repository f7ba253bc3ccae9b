#pragma once
// A touch target: clicks on every press, can sweep a shine across its face, and carries the
// main board's touch input on its lanes and placed blocks.

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;

// The board's lanes and blocks belong to the main mode, which sits above this layer. The main
// mode installs these class-wide hooks at start-up; while a hook is empty its check is false
// and its action does nothing, so buttons work without a board.
//
//   isLane(node)          the node carries a Lane
//   isPlacedBlock(node)   the node carries a Block
//   hasCurrentSpawning()  a block is growing in or falling (GameController::currentSpawning set)
//   preUseItem()          a power-up is armed (GameController::preUseItem)
//   onLaneDown(node)      pointer down on that lane: choose it
//   onLaneEnter(node)     the held pointer slides onto that lane: move there
//   onLaneUp(node)        pointer released over a lane: the release of the falling block (it acts
//                         on the current lane, the node is passed for reference)
//   onBlockUp(node)       pointer released on that placed block while a power-up is armed: aim
//
// Which role a node plays: a lane is a node whose name contains "Lane" and that carries a Lane
// (down and enter). The release checks the name only, then the block branch the component only:
//   up 1. name contains "Lane" && hasCurrentSpawning() && !preUseItem()  -> onLaneUp
//   up 2. isPlacedBlock(node) && preUseItem()                            -> onBlockUp
class ButtonBase : public Behaviour, public PointerHandler {
public:
    static inline std::function<bool(Node&)> isLane;
    static inline std::function<bool(Node&)> isPlacedBlock;
    static inline std::function<bool()> hasCurrentSpawning;
    static inline std::function<bool()> preUseItem;
    static inline std::function<void(Node&)> onLaneDown;
    static inline std::function<void(Node&)> onLaneEnter;
    static inline std::function<void(Node&)> onLaneUp;
    static inline std::function<void(Node&)> onBlockUp;
    static void ResetHooks();
    static inline ClassWideReset hooksReset{[] { ResetHooks(); }};

    bool isHightLight = false;     // whether the shine strip is shown
    bool ignoreSound = false;      // a press plays no click
    Node* highLightObj = nullptr;  // optional shine strip swept across the face

    static constexpr float kShineFrom = -512;
    static constexpr float kShineTo = 512;
    static constexpr float kShineDuration = 1;
    static constexpr float kShineFirst = 1;
    static constexpr float kShineEvery = 2;

    // Sweeps the shine strip once across the face.
    void DoHightLight();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void OnEnable() override;
    // Stops the shine timer so that enabling again starts one timer, not a second one.
    void OnDisable() override;

private:
    bool NameHasLane() const;
    bool IsLane() const;

    DelayedCallId shineTimer_ = 0;
};

}  // namespace dl
