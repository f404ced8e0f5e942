#include <string>

#include "engine/ui/TextField.h"
#include "game/ui/RateUs.h"
#include "game/ui/ReviewClient.h"
#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

constexpr int STAR_COUNT = 5;
constexpr Vec2 FIELD_SIZE{780, 150};
constexpr Vec2 FIELD_AT{0, -90};

// Until a star below five brings the feedback field, a short word on what
// the stars do stands in its place, so the card's lower half never looks
// unfinished; it gives way as soon as the field shows.
class RateHintSwap : public Component {
  public:
    Node* field = nullptr;
    Node* hint = nullptr;
    void LateUpdate() override {
        if (field && hint) hint->SetActive(!field->activeSelf());
    }
};

// The feedback field: a framed box to type one line into. Nothing reads what
// a player types; the field only has to take it.
Node* FeedbackField(UiBuilder& b, Node* card, Vec2 size, Vec2 pos) {
    Node* field = b.Rect("InputFeedback", card, CENTER, size, pos);
    Image* frame = b.Panel(field, Color(1, 1, 1, 0.3f), 18);
    b.Panel(b.Rect("Face", field, CENTER, {size.x - 6, size.y - 6}, {}), Color(0.12f, 0.12f, 0.14f, 1), 15);
    Text* label = b.Label(field, "Placeholder", "Tell us what to improve", 36, false, CENTER,
                          {size.x - 60, size.y - 20}, {}, TextAlign::Left, Color(1, 1, 1, 0.45f));
    // A line of wide letters stays inside the box.
    field->AddComponent<RectMask>();
    auto* input = field->AddComponent<TextField>();
    input->targetGraphic = frame;
    input->text = label;
    input->placeholder = label->text;
    input->placeholderColor = label->color;
    input->maxLength = RateUs::FEEDBACK_MAX_LENGTH;
    return field;
}

void BuildRate(UiBuilder& b, RateUs* p) {
    const Vec2 size{940, 800};
    Node* card = b.Card(p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "RATE US", 84, true, CENTER, {860, 100}, {0, 310}, TextAlign::Center, ACCENT);
    b.Label(card, "Caption", "Enjoying the fight? Tap a star to rate it.", 38, false, CENTER, {860, 60},
            {0, 230}, TextAlign::Center, Color(1, 1, 1, 0.85f));

    p->goldStar = "screens_star";
    p->silverStar = "screens_star_off";
    const float side = 140, step = 160;
    for (int i = 0; i < STAR_COUNT; ++i) {
        const std::string name = "BtnStar" + std::to_string(i + 1);
        Node* n = b.Rect(name.c_str(), card, CENTER, {side, side},
                         {(static_cast<float>(i) - (STAR_COUNT - 1) / 2.0f) * step, 100});
        auto* img = n->AddComponent<Image>();
        img->SetSprite(p->silverStar);
        img->preserveAspect = true;
        auto* btn = n->AddComponent<Button>();
        btn->targetGraphic = img;
        p->btnArray.push_back(btn);
        p->imgArray.push_back(img);
    }

    // The ends of the scale, under the first and the last star.
    const float ends = (STAR_COUNT - 1) / 2.0f * step;
    b.Label(card, "Low", "Not for me", 34, false, CENTER, {260, 44}, {-ends, 8}, TextAlign::Center,
            Color(1, 1, 1, 0.6f));
    b.Label(card, "High", "Love it!", 34, false, CENTER, {260, 44}, {ends, 8}, TextAlign::Center,
            Color(1, 1, 1, 0.6f));

    // Shown once a star below five is chosen.
    p->inputGO = FeedbackField(b, card, FIELD_SIZE, FIELD_AT);
    p->inputGO->SetActive(false);
    // From the field's top down to where the rate button's bottom will be.
    Node* hint = b.Rect("Hint", card, CENTER, {FIELD_SIZE.x, 340}, {0, FIELD_AT.y - 85});
    b.Panel(hint, Color(1, 1, 1, 0.05f), 24);
    b.Icon(hint, "screens_star", {72, 72}, {0, 95}, ACCENT);
    Text* words =
        b.Label(hint, "Text", "Five stars take you to the store.\nFewer let you tell us what to improve.", 38,
                false, CENTER, {FIELD_SIZE.x - 60, 130}, {0, -35}, TextAlign::Center, Color(1, 1, 1, 0.75f));
    words->wrap = true;
    auto* swap = card->AddComponent<RateHintSwap>();
    swap->field = p->inputGO;
    swap->hint = hint;
    p->btnRate = b.WideBtn("BtnRate", card, CENTER, {440, 140}, {0, -275}, "screens_star", "RATE", ACCENT);
    p->btnRate->node().SetActive(false);
    p->btnClose = b.CloseBtn(card, size);
}

}  // namespace

void BuildRateViews(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    auto* rate = AddView<RateUs>(scene, canvas, "RateUs", ui);
    BuildRate(b, rate);
    rate->reviewClient = scene.CreateNode("ReviewClient")->AddComponent<ReviewClient>();
}

}  // namespace ll
