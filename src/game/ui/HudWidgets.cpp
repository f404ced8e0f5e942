#include "game/ui/HudWidgets.h"

#include <algorithm>

#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/data/SaveKey.h"
#include "game/framework/AudioManager.h"
#include "game/ui/UiNotification.h"

namespace ll {

void FadeText::Start() {
    if (!tmp) return;
    Text* t = tmp;
    t->color.a = lowValue;
    Tween::Fade(
        t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, highValue, time, &scene())
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(t->GetNode());
}

float SliderHandler::HeightOf(Node* n) {
    auto* r = n->GetComponent<UIRect>();
    if (!r) return n->position().y;  // a plain node: its world height
    r->Refresh();
    return r->frame().toCanvas.Apply({0, 0}).y;
}

void SliderHandler::MoveHandleTo(float height) {
    Node* n = GetNode();
    auto* r = n->GetComponent<UIRect>();
    if (!r) {
        n->SetPosition({n->position().x, height});
        return;
    }
    // Shift the anchored position by the canvas move seen from the parent's
    // rectangle, so the horizontal place stays put however the parent sits.
    r->Refresh();
    Vec2 at = r->frame().toCanvas.Apply({0, 0});
    Affine2 toParent = FrameOf(n->parent()).toCanvas.Inverse();
    Vec2 shift = toParent.Apply({at.x, height}) - toParent.Apply(at);
    r->SetAnchoredPosition(r->anchoredPosition() + shift);
    r->Refresh();
}

void SliderHandler::Apply(float handleHeight) {
    if (min && max) {
        float loud = HeightOf(min), silent = HeightOf(max);
        // Markers at one height leave nothing to read: the volume stays.
        if (silent != loud) volunm = std::clamp((silent - handleHeight) / (silent - loud), 0.0f, 1.0f);
    }
    if (imgSlider) imgSlider->fillAmount = volunm;
    if (imgIcon) imgIcon->SetSprite(volunm == 0 ? spriteOff : spriteOn);
    if (AudioManager::HasInstance()) AudioManager::Instance()->SetVolunm(volunm);
    Prefs::Instance().SetFloat(SaveKey::volunmKey, volunm);
}

void SliderHandler::Start() {
    volunm = Prefs::Instance().GetFloat(SaveKey::volunmKey, PrefKey::VOLUNM_DEFAULT);
    // The placed height itself: reading the handle back could miss 0 by a rounding.
    Apply(PlaceHandle());
}

float SliderHandler::PlaceHandle() {
    if (!min || !max) return HeightOf(GetNode());
    float loud = HeightOf(min), silent = HeightOf(max);
    float height = silent - volunm * (silent - loud);
    MoveHandleTo(height);
    return height;
}

void SliderHandler::Refresh() {
    Apply(HeightOf(GetNode()));
}

void SliderHandler::OnDrag(PointerEventData& e) {
    if (!min || !max) return;
    float a = HeightOf(min), b = HeightOf(max);
    float height = std::clamp(e.position.y, std::min(a, b), std::max(a, b));
    MoveHandleTo(height);
    // The clamped height itself, not the handle read back, so the ends give 0 and 1 exactly.
    Apply(height);
}

SliderHandler* BuildVolumeSlider(UiBuilder& b, Node* parent, Vec2 anchor, Vec2 pos, float trackHeight) {
    constexpr float TRACK_WIDTH = 28;
    Node* track = b.Rect("VolumeSlider", parent, anchor, {TRACK_WIDTH, trackHeight}, pos);
    b.Panel(track, Color(1, 1, 1, 0.14f), TRACK_WIDTH * 0.5f, true);
    // Up is louder: the fill rises from the bottom to the handle, and full
    // volume (`min`) is the top of the track.
    Image* fill = b.Panel(b.Stretch("Fill", track), HudStyle::ACCENT, 0);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Vertical;
    fill->fillOrigin = 0;
    Node* loud = b.Rect("Min", track, {0.5f, 1}, {0, 0}, {});
    Node* silent = b.Rect("Max", track, {0.5f, 0}, {0, 0}, {});

    Node* handle = b.Rect("Handle", track, UiAnchor::CENTER, {76, 40}, {});
    b.Panel(handle, Color::White(), 20, true);
    auto* s = handle->AddComponent<SliderHandler>();
    s->imgSlider = fill;
    s->min = loud;
    s->max = silent;
    s->spriteOn = "hud_volume_on";
    s->spriteOff = "hud_volume_off";

    Node* icon = b.Rect("Icon", track, {0.5f, 0}, {60, 60}, {0, -56});
    s->imgIcon = icon->AddComponent<Image>();
    s->imgIcon->preserveAspect = true;
    s->imgIcon->raycastTarget = false;
    s->imgIcon->SetSprite(s->spriteOn);
    return s;
}

Node* AddNotiBadge(UiBuilder& b, Node* button, bool isMelee) {
    constexpr float SIDE = 48;
    Node* n = b.Rect(isMelee ? "NotiMelee" : "NotiGun", button, UiAnchor::TOP_RIGHT, {SIDE, SIDE}, {-4, -4});
    b.Panel(n, HudStyle::DANGER, SIDE * 0.5f);
    b.Label(n, "Label", "!", 34, true, UiAnchor::CENTER, {SIDE, SIDE}, {0, 1});
    n->AddComponent<NotiBadge>()->isMelee = isMelee;
    n->SetActive(false);
    return n;
}

}  // namespace ll
