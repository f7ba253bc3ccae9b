#pragma once
// Base of the power-up item objects on the board: each has an animator on its own object.

#include "platform/core/behaviour.h"

namespace dl {

class Animator;

class Item : public Behaviour {
public:
    Animator* animator = nullptr;  // fetched at creation

protected:
    void OnCreate() override;
};

}  // namespace dl
