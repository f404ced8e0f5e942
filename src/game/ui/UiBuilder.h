#pragma once
// Small helpers that lay out views on the 1920 x 1080 reference canvas: plain
// rectangles, panels, icons, labels and the game's rounded buttons.
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace ll {

namespace UiAnchor {
inline constexpr Vec2 TOP_LEFT{0, 1}, TOP{0.5f, 1}, TOP_RIGHT{1, 1}, BOTTOM_LEFT{0, 0}, BOTTOM_RIGHT{1, 0},
    CENTER{0.5f, 0.5f};
inline constexpr float BUTTON_RADIUS = 30;
}  // namespace UiAnchor

// Colours of the game's views.
namespace HudStyle {
inline const Color PANEL{0, 0, 0, 0.7f};
inline const Color ACCENT{0xF0 / 255.0f, 0x6A / 255.0f, 0x0D / 255.0f, 1};
inline const Color READY{0.3f, 0.85f, 0.35f, 1};
inline const Color DANGER{0.9f, 0.16f, 0.14f, 1};
// A light sweep reads over the dark button faces.
inline const Color COOL_DOWN{1, 1, 1, 0.45f};
// Popup cards and the dim behind them.
inline const Color CARD{0.05f, 0.05f, 0.06f, 1.0f};
inline const Color DIM{0, 0, 0, 0.6f};
}  // namespace HudStyle

// A canvas group on n that starts hidden: transparent and taking no touches.
inline CanvasGroup* AddHiddenGroup(Node* n) {
    auto* group = n->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    return group;
}

struct UiBuilder {
    Scene& scene;

    Node* Rect(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Vec2 pivot = {0.5f, 0.5f}) {
        Node* n = scene.CreateNode(name, parent);
        n->AddComponent<UIRect>()->Place(anchor, size, pos, pivot);
        return n;
    }
    Node* Stretch(const char* name, Node* parent) {
        Node* n = scene.CreateNode(name, parent);
        n->AddComponent<UIRect>()->SetStretch();
        return n;
    }
    Image* Panel(Node* n, Color color, float radius, bool touchable = false) {
        auto* img = n->AddComponent<Image>();
        img->color = color;
        img->cornerRadius = radius;
        img->raycastTarget = touchable;
        return img;
    }
    Image* Icon(Node* parent, const std::string& sprite, Vec2 size, Vec2 pos = {},
                Color color = Color::White()) {
        Node* n = Rect("Icon", parent, UiAnchor::CENTER, size, pos);
        auto* img = n->AddComponent<Image>();
        img->SetSprite(sprite);
        img->preserveAspect = true;
        img->color = color;
        img->raycastTarget = false;
        return img;
    }
    Text* Label(Node* parent, const char* name, const std::string& text, float fontSize, bool bold,
                Vec2 anchor, Vec2 size, Vec2 pos, TextAlign align = TextAlign::Center,
                Color color = Color::White()) {
        Node* n = Rect(name, parent, anchor, size, pos);
        auto* t = n->AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->bold = bold;
        t->align = align;
        t->wrap = false;
        t->color = color;
        return t;
    }
    // A radial overlay inset from the rounded corners, drawn over the icon.
    Image* CoolDown(Node* button, Vec2 size) {
        Node* n = Rect("CoolDown", button, UiAnchor::CENTER, {size.x - 14, size.y - 14}, {});
        auto* img = n->AddComponent<Image>();
        img->color = HudStyle::COOL_DOWN;
        img->type = ImageType::Filled;
        img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = 2;
        img->fillClockwise = false;
        img->fillAmount = 0;
        img->raycastTarget = false;
        return img;
    }
    // A rounded button: a light rim that takes the touch, a dark face tinted by
    // the press and disabled looks, an icon and a short label.
    Button* Btn(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, const std::string& icon,
                const char* label, Color iconColor = Color::White()) {
        Node* n = Rect(name, parent, anchor, size, pos);
        Panel(n, Color(1, 1, 1, 0.22f), UiAnchor::BUTTON_RADIUS, true);
        Node* face = Rect("Face", n, UiAnchor::CENTER, {size.x - 8, size.y - 8}, {});
        Image* faceImg = Panel(face, HudStyle::PANEL, UiAnchor::BUTTON_RADIUS - 4);
        bool labelled = label && *label;
        float iconSide = size.y * (labelled ? 0.5f : 0.62f);
        Icon(n, icon, {iconSide, iconSide}, {0, labelled ? size.y * 0.08f : 0}, iconColor);
        if (labelled)
            Label(n, "Label", label, size.y * 0.14f, true, UiAnchor::CENTER, {size.x, size.y * 0.2f},
                  {0, -size.y * 0.33f});
        auto* btn = n->AddComponent<Button>();
        btn->targetGraphic = faceImg;
        // Solid when locked, so a cool-down sweep reads over the face.
        btn->disabledColor = {0.62f, 0.62f, 0.62f, 1};
        return btn;
    }

    // A wide rounded button: the icon at the left end, a big label beside it
    // and the face in the button's own colour.
    Button* WideBtn(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, const std::string& icon,
                    const char* label, Color face, Color iconColor = Color::White()) {
        Button* btn = Btn(name, parent, anchor, size, pos, icon, nullptr, iconColor);
        if (Node* f = btn->node().Find("Face")) f->GetComponent<Image>()->color = face;
        if (Node* i = btn->node().Find("Icon"))
            i->GetComponent<UIRect>()->SetAnchoredPosition({-size.x / 2 + size.y * 0.55f, 0});
        Label(btn->GetNode(), "Label", label, size.y * 0.32f, true, UiAnchor::CENTER,
              {size.x - size.y, size.y * 0.6f}, {size.y * 0.4f, 0});
        return btn;
    }
    // A full-screen dim that takes every touch, and a card on it.
    Node* Card(Node* root, Vec2 size, Vec2 pos, Color dim = HudStyle::DIM) {
        Panel(Stretch("Dim", root), dim, 0, true);
        Node* card = Rect("Panel", root, UiAnchor::CENTER, size, pos);
        Panel(card, HudStyle::CARD, 36, true);
        return card;
    }
    // The close cross in a card's top right corner.
    Button* CloseBtn(Node* card, Vec2 cardSize) {
        return Btn("BtnClose", card, UiAnchor::CENTER, {110, 110}, {cardSize.x / 2 - 40, cardSize.y / 2 - 40},
                   "screens_close", nullptr);
    }
};

}  // namespace ll
