/*
 * Draws whatever ads the house networks report as up; it does not choose them. Update calls
 * Refresh, which compares the networks' current cards with those last drawn and switches or
 * refills a view when they differ. Closing runs the other way: the button or the back key asks the
 * network to close, and the views follow at a later Refresh. BuildAdOverlay has to fill in the
 * view pointers before the first Update, and it hides the views to match the empty state the
 * comparison starts from.
 */
#include "game/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/ads/AdsManager.h"
#include "game/ads/GoogleMobileAdsManager.h"
#include "game/ui/UiBuilder.h"

namespace ll {

namespace {

using namespace UiAnchor;

const Color AD_DIM{0, 0, 0, 0.82f};
const Color BADGE_TEXT{0.05f, 0.05f, 0.06f, 1};

// The small "AD" tag every house ad carries, so it never passes for the game's own UI.
Text* Badge(UiBuilder& b, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    Node* n = b.Rect("AdBadge", parent, anchor, size, pos);
    b.Panel(n, Color(1, 0.82f, 0.2f, 1), size.y * 0.3f);
    return b.Label(n, "Text", "AD", size.y * 0.62f, true, CENTER, size, {}, TextAlign::Center, BADGE_TEXT);
}

// A card of `size`: face, accent stripe along the bottom, art, title, body and
// the call to action; `art` and `text` are the boxes of the art and of the
// text column (centre and size).
AdCardView BuildCard(UiBuilder& b, Node* parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos,
                     Vec2 artPos, Vec2 artSize, Vec2 textPos, Vec2 textSize, float titleSize, float radius,
                     bool touchable) {
    AdCardView v;
    v.root = b.Rect(name, parent, anchor, size, pos);
    v.face = b.Panel(v.root, Color::Black(), radius, touchable);
    // The stripe scales with the card but keeps a minimum. A 1500 x 840 card with radius 40 gets
    // one 1420 wide and 16.8 high, set 20 up; a card 50 high would come to 1 and gets 4. Taking
    // the radius off both ends keeps it clear of the rounded corners.
    const float stripeHeight = std::max(4.0f, size.y * 0.02f);
    const Vec2 stripeSize{size.x - 2 * radius, stripeHeight};
    const Vec2 stripePos{0, std::max(3.0f, radius * 0.5f)};
    // A faint track, so a stripe that fills reads as progress.
    b.Panel(b.Rect("Track", v.root, {0.5f, 0}, stripeSize, stripePos), Color(1, 1, 1, 0.12f), 0);
    Node* stripe = b.Rect("Stripe", v.root, {0.5f, 0}, stripeSize, stripePos);
    v.stripe = b.Panel(stripe, Color::White(), stripeHeight * 0.5f);
    // Refresh drives fillAmount to show a rewarded card's progress, which needs the filled image
    // type.
    v.stripe->type = ImageType::Filled;
    Node* artBack = b.Rect("ArtBack", v.root, CENTER, artSize, artPos);
    b.Panel(artBack, Color(1, 1, 1, 0.08f), radius * 0.6f);
    v.art = b.Icon(v.root, "", artSize * 0.86f, artPos);
    const float bodySize = titleSize * 0.5f;
    // The text box decides the layout. The full-screen card's 640 is over 4 x 68 = 272, so it is
    // tall; the banner's 40 against 56 and the rectangle's 60 against 160 are not, and get a
    // single centred title.
    const bool tall = textSize.y > titleSize * 4;
    // A tall column gives the title two lines.
    v.title = b.Label(
        v.root, "Title", "", titleSize, true, CENTER, {textSize.x, titleSize * (tall ? 2.5f : 1.3f)},
        {textPos.x, textPos.y + (tall ? textSize.y * 0.3f : 0)}, tall ? TextAlign::Left : TextAlign::Center);
    v.title->wrap = tall;
    // For the other cards body and action stay null unless the caller adds them, as is done for
    // the rectangle.
    if (tall) {
        v.body = b.Label(v.root, "Body", "", bodySize, false, CENTER, {textSize.x, bodySize * 3.2f},
                         {textPos.x, textPos.y - textSize.y * 0.02f}, TextAlign::Left);
        v.body->wrap = true;
        // The shift in x lines the button up with the left edge of the text column: in a column
        // 690 wide centred on 345, a button 476 wide is centred on 238, and both start at 0.
        Vec2 actionSize{std::min(textSize.x, titleSize * 7), titleSize * 1.7f};
        Node* action =
            b.Rect("Action", v.root, CENTER, actionSize,
                   {textPos.x - (textSize.x - actionSize.x) * 0.5f, textPos.y - textSize.y * 0.3f});
        v.actionFace = b.Panel(action, Color::White(), actionSize.y * 0.5f);
        v.action =
            b.Label(action, "Text", "", titleSize * 0.6f, true, CENTER, actionSize, {}, TextAlign::Center);
    }
    return v;
}

// Scales the three colour channels and keeps alpha: 0.5 at a factor of 0.6 becomes 0.3.
Color Darker(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

}  // namespace

// Refresh calls this when the card's address changes, so new contents written into the same AdCard
// are not picked up.
void AdCardView::Fill(const AdCard& c) {
    shown = &c;
    face->color = c.background;
    stripe->color = c.accent;
    art->SetSprite(c.art);
    title->text = c.title;
    title->color = c.text;
    // Null on the banner, which has room for a title alone.
    if (body) {
        body->text = c.body;
        body->color = c.text.WithAlpha(0.85f);
    }
    // actionFace is created together with action, so one test covers both.
    if (action) {
        action->text = c.action.empty() ? std::string("PLAY NOW") : c.action;
        action->color = Darker(c.background, 0.6f);
        actionFace->color = c.accent;
    }
}

// The primary network wins if both have a card up. The fallback's network may be null, hence the
// test before use.
HouseAdNetwork* AdOverlay::ShowingNetwork() {
    if (HouseAdNetwork::Primary().FullScreenShowing()) return &HouseAdNetwork::Primary();
    if (HouseAdNetwork* f = GoogleMobileAdsManager::instance().network(); f && f->FullScreenShowing())
        return f;
    return nullptr;
}

void AdOverlay::OnCloseClicked() {
    // Asked afresh at the press, since the card may have gone or may not be closable yet.
    if (HouseAdNetwork* n = ShowingNetwork(); n && n->CanClose()) n->Close();
}

void AdOverlay::Update() {
    // Comes first so that the back key below is judged by the format showing in this frame.
    Refresh();
    KeepBannerInScale();
    // The back key closes a card once its close button is offered, as on a
    // phone; a rewarded video may be left early that way, for nothing.
    if (fullFormat_ < 0 || !Input::NavPressed(NavAction::Back)) return;
    HouseAdNetwork* n = ShowingNetwork();
    // The exception for rewarded cards is what the skip hint promises; the other formats have to
    // wait for CanClose.
    if (n && (n->CanClose() || n->fullScreenFormat() == AdFormat::Rewarded)) n->Close();
}

void AdOverlay::KeepBannerInScale() {
    // The banner is a frame of fixed size, drawn like a picture: its words
    // shrink with the window instead of stopping at the labels' readable
    // minimum and running out of the frame.
    const float canvasScale = Input::viewport().CanvasScale();
    for (Text* t : {banner.title, bannerBadge}) {
        // A scale of zero or less would shrink the labels to nothing or mirror them.
        if (!t || canvasScale <= 0) continue;
        // The font's height in window pixels over the minimum: where that comes to half the
        // minimum, k is 0.5. The cap at 1 keeps large windows from enlarging the text.
        const float k = std::min(1.0f, t->fontSize * canvasScale / Text::MIN_PIXEL_SIZE);
        if (t->node().localScale().x != k) t->node().SetLocalScale({k, k});
    }
}

void AdOverlay::Refresh() {
    HouseAdNetwork& primary = HouseAdNetwork::Primary();
    const AdCard* b = primary.ShownCard(AdFormat::Banner);
    // Compared by address. Filling comes before activation, so the view never comes up with the
    // previous card's words.
    if (b != bannerShown_) {
        bannerShown_ = b;
        if (b) banner.Fill(*b);
        banner.root->SetActive(b != nullptr);
    }
    const AdCard* r = primary.ShownCard(AdFormat::Rectangle);
    if (r != rectShown_) {
        rectShown_ = r;
        if (r) rectangle.Fill(*r);
        rectangle.root->SetActive(r != nullptr);
    }
    HouseAdNetwork* net = ShowingNetwork();
    const int format = net ? static_cast<int>(net->fullScreenFormat()) : -1;
    const AdCard* c = net ? net->ShownCard(net->fullScreenFormat()) : nullptr;
    // The format is compared as well as the card, so a change of either restarts the view.
    if (format != fullFormat_ || c != cardShown_) {
        fullFormat_ = format;
        cardShown_ = c;
        // A clock at zero or above differs from -1, so the labels below are written for the new
        // card even if it shows the same number as the last.
        secondsShown_ = -1;
        closable_ = false;
        fullScreen->SetActive(net != nullptr);
        if (c) card.Fill(*c);
    }
    if (!net) return;
    const AdFormat f = net->fullScreenFormat();
    const bool closable = net->CanClose();
    // A rewarded card's stripe fills as it runs.
    card.stripe->fillAmount =
        f == AdFormat::Rewarded && c && c->rewardSeconds > 0 ? 1 - net->RewardLeft() / c->rewardSeconds : 1;
    // Whole seconds left on the card's clock: the labels change once a second.
    int seconds = 0;
    // Rounded up, so the last part of a second still reads as 1. With closeAfter 5 and 1.4 seconds
    // shown, 3.6 are left and the hint says 4.
    if (f == AdFormat::Rewarded)
        seconds = static_cast<int>(std::ceil(net->RewardLeft()));
    else if (c && !closable)
        seconds = static_cast<int>(std::ceil(c->closeAfter - net->ShownFor()));
    // The stripe is set above this return because it moves with every frame, while the labels
    // change by whole seconds.
    if (closable == closable_ && seconds == secondsShown_) return;
    closable_ = closable;
    secondsShown_ = seconds;
    btnClose->node().SetActive(closable);
    closeHint->node().SetActive(!closable && f != AdFormat::Rewarded);
    skipHint->node().SetActive(!closable && f == AdFormat::Rewarded);
    // Held at 1 for a clock that has run out before CanClose agrees.
    if (!closable && f != AdFormat::Rewarded) closeHint->text = Format("Close in {}", std::max(1, seconds));
    // The parent is the pill behind the text, so both go together.
    countdown->node().parent()->SetActive(f == AdFormat::Rewarded);
    if (f == AdFormat::Rewarded)
        countdown->text = net->RewardEarned() || seconds <= 0 ? std::string("Reward earned!")
                                                              : Format("Reward in {} s", seconds);
}

// Builds the three views once and leaves them inactive; Refresh later toggles them. The root stays
// active, as it carries the component whose Update brings them up.
AdOverlay* BuildAdOverlay(Scene& scene) {
    UiBuilder b{scene};
    Node* root = scene.CreateNode("AdCanvas");
    root->AddComponent<UIRect>()->SetStretch();
    root->AddComponent<Canvas>()->sortOrder = AdOverlay::SORT_ORDER;
    auto* overlay = root->AddComponent<AdOverlay>();

    // The banner: 320 x 50 at the top centre, on its black frame.
    const Vec2 bannerSize{AdsManager::BANNER_WIDTH, AdsManager::BANNER_HEIGHT};
    Node* frame = b.Rect("Banner", root, TOP, bannerSize + Vec2{8, 8}, {0, -bannerSize.y * 0.5f - 6});
    b.Panel(frame, Color::Black(), 11, true);
    overlay->banner = BuildCard(b, frame, "Card", CENTER, bannerSize, {}, {-133, 2}, {44, 40}, {12, 2},
                                {236, 40}, 14, 8, true);
    // BuildCard returned the inner card as root. Pointing root at the frame makes hiding the
    // banner take its black border and badge along.
    overlay->banner.root = frame;
    overlay->bannerBadge = Badge(b, overlay->banner.root, TOP_RIGHT, {26, 15}, {-17, -11});
    overlay->banner.root->SetActive(false);

    // The rectangle: centre left, where the end popups leave room.
    const Vec2 rectSize{600, 500};
    overlay->rectangle = BuildCard(b, root, "Rectangle", CENTER, rectSize, {-480, 0}, {0, 112}, {548, 228},
                                   {0, -40}, {548, 60}, 40, 24, true);
    AdCardView& rect = overlay->rectangle;
    // The rectangle's text box is too low for BuildCard to add a body and a button, so they are
    // placed here and stored in the view, where Fill finds them.
    rect.body = b.Label(rect.root, "Body", "", 25, false, CENTER, {548, 64}, {0, -100}, TextAlign::Center);
    rect.body->wrap = true;
    Node* rectAction = b.Rect("Action", rect.root, CENTER, {300, 62}, {0, -172});
    rect.actionFace = b.Panel(rectAction, Color::White(), 31);
    rect.action = b.Label(rectAction, "Text", "", 28, true, CENTER, {300, 62}, {}, TextAlign::Center);
    Badge(b, rect.root, TOP_LEFT, {58, 32}, {44, -30});
    overlay->rectangle.root->SetActive(false);

    // The full-screen card, on a dim that takes every touch.
    Node* full = b.Stretch("FullScreen", root);
    b.Panel(full, AD_DIM, 0, true);
    overlay->fullScreen = full;
    const Vec2 cardSize{1500, 840};
    overlay->card = BuildCard(b, full, "Card", CENTER, cardSize, {0, -20}, {-370, 0}, {640, 640}, {345, 0},
                              {690, 640}, 68, 40, true);
    Badge(b, overlay->card.root, TOP_LEFT, {84, 46}, {70, -44});
    Node* pill = b.Rect("Countdown", full, TOP, {520, 76}, {0, -58});
    b.Panel(pill, HudStyle::PANEL, 38);
    overlay->countdown = b.Label(pill, "Text", "", 44, true, CENTER, {520, 76}, {}, TextAlign::Center);
    overlay->skipHint = b.Label(full, "SkipHint", "Esc leaves without the reward", 26, false, TOP, {700, 40},
                                {0, -118}, TextAlign::Center, Color(1, 1, 1, 0.6f));
    overlay->closeHint = b.Label(full, "CloseHint", "", 34, true, TOP_RIGHT, {260, 60}, {-150, -60},
                                 TextAlign::Center, Color(1, 1, 1, 0.75f));
    overlay->btnClose =
        b.Btn("BtnCloseAd", full, TOP_RIGHT, {110, 110}, {-75, -75}, "screens_close", nullptr);
    overlay->btnClose->onClick.AddListener([overlay] { overlay->OnCloseClicked(); });
    // Matches fullFormat_ starting at -1: Refresh would see no change and leave a visible card
    // standing.
    full->SetActive(false);
    return overlay;
}

}  // namespace ll
