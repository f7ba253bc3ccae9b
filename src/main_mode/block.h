#pragma once
// One numbered block of the main board: its lane, row and value, its colour, and the fall of the
// block in play.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Image;
class Node;
class Text;
class Trail;

class Block : public Behaviour {
public:
    // The largest value a block can hold: the biggest power of two an int32 holds. A block at
    // this value merges no further.
    static constexpr int32_t kMaxExponent = 30;
    static constexpr int32_t kMaxValue = int32_t{1} << kMaxExponent;

    int32_t id = 0;      // row in its lane, 0 at the bottom
    int32_t laneId = 0;  // index of its lane
    int32_t value = 2;   // a power of two, 2 or more
    Node* rectTransform = nullptr;
    Text* numTxt = nullptr;
    Image* blockImage = nullptr;
    std::vector<Color> colors;      // palette: colour of value v at index log2(v)
    std::vector<float> targetList;  // lane-frame y of rows 0 to 6
    Trail* trail = nullptr;         // kept switched off; takes the block's colour
    bool check = false;             // may fall this frame
    bool checkTarget = false;       // dropped: lane changes are ignored
    bool checkParticle = false;     // dropped fast: lands with the heavy puff
    Vec2 targetAnchor{0, 0};        // board-frame anchored position where the fall ends
    float speed = 25;               // canvas units per second

    void SetColor();
    float GetAnchorY() const;
    // One frame of the fall: moves towards the target by at most speed x delta (y only) and
    // tells whether the block has arrived. The board's falling-block routine calls it.
    bool FallStep(float delta);

    // log2 of a power of two.
    static int32_t Exponent(int32_t value);
    // The value as a block shows it: decimal, or above 9999 thousands followed by "K".
    static std::string Label(int32_t value);
    // The palette colour of a value; values past the palette take its last entry.
    static Color PaletteColor(const std::vector<Color>& palette, int32_t value);

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace dl
