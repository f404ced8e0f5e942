#include "engine/services/Toast.h"
#include "game/ui/PopupInternetConnection.h"
#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

// Root canvases of their own above the game's: they draw over every view,
// the fade and whatever is built after them, and the prompt takes the
// touches first.
constexpr int CONNECTION_SORT_ORDER = 100;
constexpr int TOAST_SORT_ORDER = 110;

Node* OwnCanvas(UiBuilder& b, const char* name, int sortOrder) {
    Node* n = b.Stretch(name, nullptr);
    n->AddComponent<Canvas>()->sortOrder = sortOrder;
    return n;
}

void BuildPrompt(UiBuilder& b) {
    Node* root = OwnCanvas(b, "PopupInternetConnection", CONNECTION_SORT_ORDER);
    // Built up before the component wakes, as it starts hidden.
    Node* content = b.Stretch("Content", root);
    content->SetActive(false);
    const Vec2 size{860, 680};
    Node* card = b.Card(content, size, {0, 0}, Color(0, 0, 0, 0.78f));
    // Nearly solid: the home screen's title would read through it.
    if (auto* face = card->GetComponent<Image>()) face->color = CARD.WithAlpha(0.98f);
    b.Icon(card, "connection_wifi_off", {230, 230}, {0, 160});
    b.Label(card, "Title", "NO CONNECTION", 76, true, CENTER, {800, 100}, {0, -5}, TextAlign::Center, ACCENT);
    b.Label(card, "Line", PopupInternetConnection::PROMPT_LINE, 40, false, CENTER, {800, 60}, {0, -95},
            TextAlign::Center, Color(1, 1, 1, 0.8f));
    Button* ok = b.WideBtn("BtnOk", card, CENTER, {420, 140}, {0, -230}, "connection_wifi", "OK", READY);
    auto* prompt = root->AddComponent<PopupInternetConnection>();
    prompt->btnOk = ok;
    prompt->contentGO = content;
}

void BuildToast(UiBuilder& b) {
    Node* root = OwnCanvas(b, "Toast", TOAST_SORT_ORDER);
    // Near the bottom, clear of the HUD's buttons in the corners.
    Node* line = b.Rect("ToastLine", root, {0.5f, 0}, {1400, 120}, {0, 150});
    line->AddComponent<ToastView>();
}

}  // namespace

void BuildConnectionPrompt(Scene& scene, Node*) {
    UiBuilder b{scene};
    BuildPrompt(b);
    BuildToast(b);
}

}  // namespace ll
