#pragma once
// What the autoplayer's parts share: how long the harness waits for a popup, and
// how it tells which popup is up.
#include "engine/ui/Canvas.h"
#include "game/framework/UIManager.h"

namespace ll::autoplay {

// Real seconds to wait for an end popup (or a popup with no answer) before moving on.
constexpr float POPUP_PATIENCE = 12;

// Up and taking touches, its fade-in done.
inline bool IsShown(const PopupBase* popup) {
    return popup && popup->canvasGroup && popup->canvasGroup->blocksRaycasts &&
           popup->canvasGroup->alpha > 0.99f;
}

template <typename T>
T* Popup() {
    return UIManager::HasInstance() ? UIManager::Instance()->GetPopup<T>() : nullptr;
}

}  // namespace ll::autoplay
