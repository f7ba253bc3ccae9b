#pragma once
// The main board's power-ups, from the button to the blocks they take away: the cannon shoots
// one block (its rocket flies a curve to it), the column hammer sweeps a lane, the number
// hammer clears every block of one value. A power-up is paid when it is armed; the block in
// play waits while one is armed and while a sweep runs.

#include <cstdint>
#include <string>

#include "platform/core/delayed_calls.h"
#include "platform/core/live_ref.h"
#include "platform/core/routine.h"

namespace dl {

class Block;
class GameController;
class Lane;
class Node;

class PowerUpFlow {
public:
    explicit PowerUpFlow(GameController& board) : board_(board) {}

    // A power-up's button: 1 the cannon, 2 the column hammer, 3 the number hammer.
    void OnItemButton(int32_t type, int32_t price);
    // The player has tapped a placed block with a power-up armed.
    void OnBlockAimed(Block& block);
    // The armed power-up, by its button's number (0 before the first).
    int32_t itemType() const { return itemType_; }
    // The board's buttons are the lanes again and nothing is armed.
    void Disarm();

    // The cannon's shot: the rocket sets off towards its target, and at its end the target goes.
    void UseRocket(Node* target);
    void OnCannoDone();
    // The hammers' strikes at the end of their animations.
    void DestroyColumn();
    void DestroyNumber(int32_t numToDestroy);

    // What the armed power-up aims at: the cannon's block, the column hammer's lane, the
    // number hammer's value.
    LiveRef<Block> blockToDestroy;
    int32_t colToDestroy = 0;
    int32_t numberToDestroy = 0;
    // A power-up is armed: paid for, waiting for the block it aims at. The block in play waits.
    bool armed = false;
    // The column hammer's sweep is running: the block in play waits until the column is clear.
    bool sweeping = false;

    // The rocket in flight, or null.
    Node* rocket() const { return rocket_; }
    // A restart or a return home: animations, the rocket and the sweep stop here.
    void Stop();

private:
    void ShowItemRefusedHint(const std::string& why);
    // The sweep grows at the foot of the lane, runs up it, clears it and shrinks away.
    Routine SweepColumn(Lane* lane, Node* effect);

    GameController& board_;
    int32_t itemType_ = 0;
    Node* rocket_ = nullptr;
    Node* sweep_ = nullptr;  // the column sweep under way
    DelayedCallId itemRefusedHide_ = 0;
};

}  // namespace dl
