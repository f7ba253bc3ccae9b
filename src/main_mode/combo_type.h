#pragma once
// The praise banners a merge chain can earn, weakest first.

namespace dl {

enum class ComboType {
    Good = 0,
    Great = 1,
    Cool = 2,
    Perfect = 3,
    Amazing = 4,
    Welldone = 5,
    Awesome = 6,
    Fantastic = 7,
    Incredible = 8,
    Wonderfull = 9,
};

}  // namespace dl
