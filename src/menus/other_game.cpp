#include "menus/other_game.h"

#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void OtherGame::OnCreate() {
    // One handler for the tile's whole life; it opens whatever link the last Init gave.
    if (downloadBtn)
        onDownload_ = downloadBtn->onClick.Join([this] {
            if (!link_.empty()) SystemServices::OpenUrl(link_);
        });
}

void OtherGame::Init(const std::string& spr, const std::string& link) {
    if (mainImg) mainImg->sprite = spr;
    link_ = link;
}

void OtherGame::SetName(const std::string& name) {
    if (nameTxt) nameTxt->text = name;
}

}  // namespace dl
