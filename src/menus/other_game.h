#pragma once
// One tile of the other-games page: a game's icon and a button to its store link.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class Image;
class Text;

class OtherGame : public Behaviour {
public:
    Image* mainImg = nullptr;
    Button* downloadBtn = nullptr;
    Text* nameTxt = nullptr;  // the game's name

    // Shows the icon (an asset path) and points the button at link. A tile taken again from
    // the pool is simply set up anew.
    void Init(const std::string& spr, const std::string& link);
    void SetName(const std::string& name);

    const std::string& link() const { return link_; }

protected:
    void OnCreate() override;

private:
    std::string link_;

private:
    Subscription onDownload_;
};

}  // namespace dl
