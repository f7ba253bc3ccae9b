#pragma once
// The coin reward's tripling video: ready when network A has a rewarded video loaded, shown
// through network B with the bonus-coins reward.

#include "main_mode/bonus_video.h"

namespace dl {

class AdBonusVideo : public BonusVideo {
public:
    bool IsReady() const override;
    void Show() override;
};

}  // namespace dl
