#include "game/ui/PopupInternetConnection.h"

#include "engine/services/Network.h"
#include "engine/services/Toast.h"

namespace ll {

void PopupInternetConnection::Start() {
    if (bound_ || !btnOk) return;
    bound_ = true;
    btnOk->onClick.AddListener([this] { OnBtnOkClicked(); });
}

void PopupInternetConnection::OnShow() {
    isShow = true;
    if (contentGO) contentGO->SetActive(true);
}

void PopupInternetConnection::OnHide() {
    isShow = false;
    if (contentGO) contentGO->SetActive(false);
}

void PopupInternetConnection::OnBtnOkClicked() {
    if (!Network::Get().OpenSettings()) Toast::Show(SETTINGS_HINT);
}

void PopupInternetConnection::CheckConnection() {
    const bool reachable = Network::Get().IsReachable();
    if (isShow && reachable) OnHide();
    if (!isShow && !reachable) OnShow();
}

}  // namespace ll
