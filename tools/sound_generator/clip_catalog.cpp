/*
 * Builds the list of clips once, on the first call of ClipCatalog, and turns a recipe into a
 * finished buffer. A recipe holds its render function without running it, so fetching the list
 * renders nothing. RenderFinishedClip does that work anew on each call.
 */
#include "sound_generator/clip_catalog.h"

#include "sound_generator/effect_clips.h"
#include "sound_generator/mixer.h"
#include "sound_generator/music_clips.h"

namespace dl {

const std::vector<ClipRecipe>& ClipCatalog() {
    static const std::vector<ClipRecipe> catalog = [] {
        std::vector<ClipRecipe> c{
            {"button_click", false, -5.0, ButtonClick},
            {"block_spawn", false, -4.0, BlockSpawn},
            {"merge", false, -3.0, MergeBlock},
        };
        for (int level = 0; level < 10; ++level) {
            // The level is captured by value because render runs long after the loop variable is
            // gone. Levels 0 to 9 match the ten entries of ComboStinger's tables.
            c.push_back({"combo_" + std::to_string(level), false, -2.0,
                         [level] { return ComboStinger(level); }});
        }
        c.push_back({"cannon_shot", false, -2.0, CannonShot});
        c.push_back({"explosion", false, -1.5, Explosion});
        c.push_back({"need_more_coins", false, -4.0, NeedMoreCoins});
        c.push_back({"score_loop", true, -4.0, ScoreCountLoop});
        // Played at a quarter of full volume, so it is made loud.
        c.push_back({"alert_loop", true, -1.5, AlertLoop});
        c.push_back({"background_music", true, -2.0, BackgroundMusic});
        c.push_back({"advance_bgm", true, -2.0, AdvanceMusic});
        c.push_back({"advance_death", false, -3.0, AdvanceDeath});
        c.push_back({"advance_firework", false, -2.0, AdvanceFirework});
        c.push_back({"advance_other", false, -5.0, AdvanceButton});
        c.push_back({"advance_synthesis", false, -3.0, AdvanceMerge});
        c.push_back({"advance_trophy", false, -2.0, AdvanceTrophy});
        return c;
    }();
    return catalog;
}

ClipBuffer RenderFinishedClip(const ClipRecipe& recipe) {
    ClipBuffer clip = recipe.render();
    // The finish follows the flag of the rendered buffer, not the one in the recipe.
    if (clip.loop()) {
        FinishLoop(clip);
    } else {
        FinishOneShot(clip);
    }
    // Scaling comes last, so the peak is set on the samples as finishing left them.
    ScaleToPeak(clip, recipe.peakDb);
    return clip;
}

}  // namespace dl
