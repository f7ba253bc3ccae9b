// The loading overlay: in view at the origin, out of view far away (never switched off); a
// waiting message has no way out, a notice has its close button.
#include "online/online_fixture.h"
#include "online/scripted_http_client.h"
#include "platform/ui/button.h"

namespace dl::testing {
namespace {

class LoadingOverlayTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Build(http);
    }
    ScriptedHttpClient http;
};

TEST_F(LoadingOverlayTest, AWaitTurnsIntoANoticeWhoseButtonHidesIt) {
    LoadingManager& overlay = Overlay();
    Node& root = overlay.node();
    EXPECT_FALSE(overlay.shown());
    EXPECT_EQ(root.position().x, LoadingManager::kHiddenAt);
    EXPECT_TRUE(root.activeSelf());

    overlay.DoShowLoading("Hold on");
    runtime->Step();
    EXPECT_EQ(root.position().x, 0);
    EXPECT_EQ(OverlayText(), "Hold on");
    EXPECT_TRUE(overlay.loadingPanel->activeSelf());
    EXPECT_FALSE(overlay.closeBtn->node().activeSelf());
    // Nothing closes a wait: not Escape, not Enter.
    runtime->PressKey(Key::Escape);
    runtime->PressKey(Key::Enter);
    EXPECT_TRUE(overlay.shown());

    overlay.DoShowNotice("Done");
    runtime->Step();
    EXPECT_EQ(OverlayText(), "Done");
    EXPECT_FALSE(overlay.loadingPanel->activeSelf());
    EXPECT_TRUE(overlay.closeBtn->node().activeSelf());
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    EXPECT_FALSE(overlay.shown());
    EXPECT_EQ(root.position().y, LoadingManager::kHiddenAt);
    EXPECT_TRUE(root.activeSelf());
    overlay.DoShowNotice("Again");
    runtime->PressKey(Key::Escape);
    EXPECT_FALSE(overlay.shown());
}

}  // namespace
}  // namespace dl::testing
