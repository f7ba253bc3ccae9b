#pragma once
// Counts the merge steps of a chain and shows a praise banner chosen by the chain's length.

#include <string>
#include <vector>

#include "main_mode/combo_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Image;
class ParticleEffect;
class Text;

class ComboController : public Behaviour, public SingleInstance<ComboController> {
public:
    // One banner picture: its background sprite and the praise word drawn over it.
    struct ComboPicture {
        std::string sprite;
        std::string word;
    };

    static inline ClassWideEvent<> OnCombo;  // raised at the end of every merge chain

    Image* comboImg = nullptr;
    Text* comboTxt = nullptr;               // the word on the banner
    std::vector<ComboPicture> spriteCombo;  // indexed by ComboType
    int currentCombo = 0;
    ParticleEffect* comboParticle = nullptr;

    static int Combo();
    static void Combo(int value);

    void DoShow(int combo);
    void DoHide();
    // The banner for a chain of this many merge steps, or -1 for none; draws a random number.
    static int ChooseType(int combo);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnChainEnd();
    Subscription onReviveChance_;
    Subscription onGameOver_;
    Subscription onCombo_;
    DelayedCallId hideCall_ = 0;
};

}  // namespace dl
