#pragma once
// The axis a spinning decoration turns about.

namespace dl {

enum class RotateAxis { X = 0, Y = 1, Z = 2 };

}  // namespace dl
