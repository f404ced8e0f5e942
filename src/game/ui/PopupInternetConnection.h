#pragma once
// The no-connection prompt: it covers the screen whenever the device has no
// network and goes away on the first frame with one. It shows and hides
// itself and is no popup of the UI manager; it does not pause the game.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace ll {

class PopupInternetConnection : public Component {
  public:
    // A desktop joins a network by cable or wireless: the prompt names neither.
    static constexpr const char* PROMPT_LINE = "Check your network connection.";
    static constexpr const char* SETTINGS_HINT =
        "Open your system's network settings and connect to the internet.";

    Button* btnOk = nullptr;
    Node* contentGO = nullptr;
    bool isShow = false;

    void Start() override;
    // Every frame, whatever the time scale (the frame's Update does not
    // depend on it).
    void Update() override { CheckConnection(); }

    void OnShow();
    void OnHide();
    // Opens the system's network settings, or says where to find them; the
    // prompt stays up until the network is back.
    void OnBtnOkClicked();
    // Hides the prompt when the network is reachable, then shows it when not.
    void CheckConnection();

  private:
    bool bound_ = false;
};

}  // namespace ll
