/*
 * Keeps its state in the scene itself: the node's position tells whether the overlay shows, and
 * the close button's active flag tells a notice from a wait. closable() reads both, so keys cannot
 * dismiss a spinner. The key handler only sets a flag, and OnLateUpdate does the hiding.
 */
#include "menus/loading_manager.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

void LoadingManager::OnCreate() {
    if (closeBtn) onClose_ = closeBtn->onClick.Join([this] { DoHide(); });
    onKey_ = scene().onKeyDown.Join([this](Key key) {
        if ((key == Key::Enter || key == Key::Escape) && closable()) closeByKey_ = true;
    });
    DoHide();
}

void LoadingManager::OnLateUpdate() {
    if (!closeByKey_) return;
    closeByKey_ = false;
    // Asked again because a DoShowLoading after the key press may have turned the notice into a
    // wait, which must stay up.
    if (closable()) DoHide();
}

void LoadingManager::Show(const std::string& message, bool notice) {
    if (closeBtn) closeBtn->node().SetActive(notice);
    if (loadingPanel) loadingPanel->SetActive(!notice);
    node().SetPosition({0, 0});
    if (text) text->text = message;
}

void LoadingManager::DoShowLoading(const std::string& message) {
    Show(message, false);
}

void LoadingManager::DoShowNotice(const std::string& mess) {
    Show(mess, true);
}

void LoadingManager::DoHide() {
    node().SetPosition({kHiddenAt, kHiddenAt});
}

bool LoadingManager::shown() const {
    return node().position().x == 0 && node().position().y == 0;
}

bool LoadingManager::closable() const {
    return shown() && closeBtn && closeBtn->node().activeSelf();
}

}  // namespace dl
