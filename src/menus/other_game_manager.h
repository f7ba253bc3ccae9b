#pragma once
// The other-games page: a scrolled list of our other games, shown once at start; closing it shows
// an interstitial.

#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/prefab.h"

namespace dl {

class Button;
class Node;
class ScrollView;

// Tiles come from the object pool (tileTemplate) into contentHolder, one per icon, and the
// list starts at its top. For the first second the list is held at the top while it lays
// itself out, so it does not drift.
class OtherGameManager : public ScreenBase {
public:
    Button* okButton = nullptr;
    Prefab tileTemplate;                 // builds a node that carries an OtherGame
    Node* contentHolder = nullptr;       // parent of the tiles inside the scroll view
    std::vector<std::string> gameIcons;  // asset paths, one per game
    std::vector<std::string> gameURLs;   // store links, same order (settings of the build)
    std::vector<std::string> gameNames;  // the games' names, same order
    ScrollView* leaderBoardScrollRect = nullptr;
    bool check = false;  // true once the list may scroll freely

    static constexpr float kHoldAtTop = 1;  // real seconds

    const std::vector<Node*>& tiles() const { return tiles_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void BuildList();
    void Show();
    void OnOk();

    std::vector<Node*> tiles_;
    bool closing_ = false;

private:
    Subscription onOk_;
};

}  // namespace dl
