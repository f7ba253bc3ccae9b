#pragma once
// Marks a user-interface root (or a nested layer) and gives its drawables a sorting order.

#include "platform/core/component.h"

namespace dl {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Canvas() = default;
    explicit Canvas(int order) : sortingOrder(order) {}
};

}  // namespace dl
