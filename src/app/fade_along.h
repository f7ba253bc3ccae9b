#pragma once
// Gives a few pictures and labels the opacity of another image each frame, so that they fade
// with it (the intro splash's logo and title fade with its cover).

#include <vector>

#include "platform/core/behaviour.h"

namespace dl {

class Image;
class Text;

class FadeAlong : public Behaviour {
public:
    Image* source = nullptr;
    std::vector<Image*> images;
    std::vector<Text*> texts;

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    std::vector<float> outlines_;  // the labels' outline opacity as authored
};

}  // namespace dl
