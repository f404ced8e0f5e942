#include <optional>

#include "badges/BadgeFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/data/SaveKey.h"

namespace ll::test {
namespace {

// ---------------------------------------------------------------- new-weapon badges

struct BadgeSet {
    Node* hudGun;
    Node* hudMelee;
    Node* primary;
    Node* secondary;
    Node* melee;
};

class BadgesTest : public BadgeTest {
  protected:
    BadgeSet Badges() const {
        return {Badge(HudArmoryButton()->GetComponent<Button>(), "NotiGun"),
                Badge(HudArmoryButton()->GetComponent<Button>(), "NotiMelee"),
                Badge(armory->primaryItem, "NotiGun"), Badge(armory->secondaryItem, "NotiGun"),
                Badge(armory->meleeItem, "NotiMelee")};
    }
    void ExpectShown(bool gun, bool melee) const {
        BadgeSet b = Badges();
        for (Node* n : {b.hudGun, b.primary, b.secondary}) {
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->activeSelf(), gun) << n->parent()->name();
        }
        for (Node* n : {b.hudMelee, b.melee}) {
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->activeSelf(), melee) << n->parent()->name();
        }
    }
};

TEST_F(BadgesTest, StoredKeysDecideTheBadgesAtStart) {
    struct Case {
        std::optional<int> gun, melee;
        bool gunShown, meleeShown;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false},
        {1, std::nullopt, true, false},
        {std::nullopt, 1, false, true},
        {1, 1, true, true},
        {0, 0, false, false},
        {2, 2, false, false},  // only 1 means pending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gun " << c.gun.value_or(-1) << " melee " << c.melee.value_or(-1));
        Prefs& prefs = Prefs::Instance();
        prefs.DeleteKey(SaveKey::unlockGunKey);
        prefs.DeleteKey(SaveKey::unlockMeleeKey);
        if (c.gun) prefs.SetInt(SaveKey::unlockGunKey, *c.gun);
        if (c.melee) prefs.SetInt(SaveKey::unlockMeleeKey, *c.melee);
        Restart();
        ExpectShown(c.gunShown, c.meleeShown);
    }
}

TEST_F(BadgesTest, ShownBadgesSurviveARestartUntilTheirListIsOpened) {
    ExpectShown(false, false);
    gm->uiNotification->ShowNotiGun(true);
    gm->uiNotification->ShowNotiMelee(true);
    ExpectShown(true, true);
    Restart();
    ExpectShown(true, true);

    // Opening the armory shows the gun list: only the gun badges go.
    ui->HideScreen<ScreenHome>();
    armory->backScreen = home;
    ui->ShowPopup<PopupArmory>();
    Run(0.4f);
    ExpectShown(false, true);
    EXPECT_EQ(Prefs::Instance().GetInt(SaveKey::unlockGunKey, -1), 0);
    EXPECT_EQ(Prefs::Instance().GetInt(SaveKey::unlockMeleeKey, -1), 1);

    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    ExpectShown(false, false);
    EXPECT_EQ(Prefs::Instance().GetInt(SaveKey::unlockMeleeKey, -1), 0);

    Restart();
    ExpectShown(false, false);
}

TEST_F(BadgesTest, EachKindChangesOnlyItsOwnBadges) {
    UiNotification* noti = gm->uiNotification;
    noti->ShowNotiMelee(true);
    ExpectShown(false, true);
    noti->ShowNotiGun(true);
    noti->ShowNotiMelee(false);
    ExpectShown(true, false);
    EXPECT_EQ(Prefs::Instance().GetInt(SaveKey::unlockGunKey, -1), 1);
    EXPECT_EQ(Prefs::Instance().GetInt(SaveKey::unlockMeleeKey, -1), 0);
}

// ---------------------------------------------------------------- volume slider

class SliderTest : public BadgeTest {
  protected:
    SliderHandler* Slider() const {
        std::vector<SliderHandler*> found;
        hud->node().GetComponentsInChildren(found, true);
        return found.empty() ? nullptr : found.front();
    }
    // The silent end (max) and the loud end (min) of the handle's travel.
    float SilentY() const { return CanvasPivot(Slider()->max).y; }
    float LoudY() const { return CanvasPivot(Slider()->min).y; }
    float HandleY() const { return CanvasPivot(Slider()->GetNode()).y; }
    // Where the handle sits from max (0) to min (1).
    float HandleAt() const { return (SilentY() - HandleY()) / (SilentY() - LoudY()); }
    float MusicVolume() const { return audioManager->musicSource->volume(); }

    void ExpectVolume(float v) const {
        SliderHandler* s = Slider();
        EXPECT_NEAR(s->volunm, v, 1e-4f);
        EXPECT_NEAR(HandleAt(), v, 1e-3f);
        ASSERT_NE(s->imgSlider, nullptr);
        EXPECT_NEAR(s->imgSlider->fillAmount, v, 1e-4f);
        ASSERT_NE(s->imgIcon, nullptr);
        EXPECT_EQ(s->imgIcon->sprite(), v == 0 ? s->spriteOff : s->spriteOn);
        EXPECT_NEAR(Prefs::Instance().GetFloat(SaveKey::volunmKey, -1), v, 1e-4f);
        EXPECT_NEAR(MusicVolume(), v, 1e-4f);
    }

    // Pauses the level and drags the handle through the real input path.
    void DragHandleTo(float canvasY) {
        Vec2 from = CanvasPivot(Slider()->GetNode());
        Press(from);
        Frames(1);
        Move({from.x + 30, canvasY});
        Frames(1);
        Release({from.x + 30, canvasY});
        Frames(1);
    }
    void Pause() {
        EnterLevel();
        ComponentNamed<Button>(&hud->node(), "BtnPause")->Press();
        Frames(2);
    }
};

TEST_F(SliderTest, StoredVolumePlacesTheHandleAtStart) {
    struct Case {
        std::optional<float> stored;
        float expected;
    };
    const Case cases[] = {{std::nullopt, 1}, {1, 1}, {0.25f, 0.25f}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored.value_or(-1));
        Prefs::Instance().DeleteKey(SaveKey::volunmKey);
        if (c.stored) Prefs::Instance().SetFloat(SaveKey::volunmKey, *c.stored);
        Restart();
        ASSERT_NE(Slider(), nullptr);
        ExpectVolume(c.expected);
    }
}

TEST_F(SliderTest, DraggingClampsTheHandleToItsTrack) {
    Pause();
    ASSERT_EQ(Time::timeScale, 0);
    struct Case {
        const char* what;
        float at;  // 0 at max, 1 at min; outside the track beyond the ends
        float expected;
    };
    const Case cases[] = {
        {"past max", -0.6f, 0}, {"a quarter down", 0.25f, 0.25f}, {"past min", 1.8f, 1}, {"onto max", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragHandleTo(SilentY() - c.at * (SilentY() - LoudY()));
        ExpectVolume(c.expected);
    }
}

// Up is louder: the loud end tops the track, a drag upwards raises the
// volume, and the fill rises from the bottom of the track to the handle.
TEST_F(SliderTest, UpIsLouder) {
    Pause();
    ASSERT_NE(Slider(), nullptr);
    EXPECT_GT(LoudY(), SilentY() + 100);
    const float low = SilentY() + 0.2f * (LoudY() - SilentY());
    DragHandleTo(low);
    const float quiet = Slider()->volunm;
    DragHandleTo(low + 0.5f * (LoudY() - SilentY()));
    EXPECT_GT(Slider()->volunm, quiet + 0.4f);
    DragHandleTo(LoudY() + 300);
    ExpectVolume(1);
    Image* fill = Slider()->imgSlider;
    EXPECT_EQ(fill->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(fill->fillOrigin, 0) << "filled from the bottom";
}

TEST_F(SliderTest, DraggedVolumeIsKeptAcrossARestart) {
    Pause();
    DragHandleTo(SilentY() + (SilentY() - LoudY()));  // well past the silent end
    ExpectVolume(0);
    Restart();
    ExpectVolume(0);
}

// ---------------------------------------------------------------- pulsing text

TEST_F(BadgeTest, FadeTextPulsesBetweenItsAlphasInGameTime) {
    Node* n = scene->CreateNode("Pulse", hud->GetNode());
    auto* text = n->AddComponent<Text>();
    text->color = Color(0.2f, 0.4f, 0.6f, 1);
    auto* fade = n->AddComponent<FadeText>();
    fade->tmp = text;
    fade->lowValue = 0.2f;
    fade->highValue = 0.8f;
    fade->time = 0.5f;
    Frames(1);  // created
    EXPECT_NEAR(text->color.a, 0.2f, 0.05f);
    EXPECT_FLOAT_EQ(text->color.r, 0.2f);
    EXPECT_FLOAT_EQ(text->color.b, 0.6f);
    Run(0.5f);
    EXPECT_NEAR(text->color.a, 0.8f, 0.05f);
    Run(0.5f);
    EXPECT_NEAR(text->color.a, 0.2f, 0.05f) << "back down: yoyo";
    Run(2.5f);
    EXPECT_NEAR(text->color.a, 0.8f, 0.05f) << "still looping";
    float held = text->color.a;
    Time::timeScale = 0;
    Run(0.3f);
    EXPECT_FLOAT_EQ(text->color.a, held) << "game time stops with the game";
}

}  // namespace
}  // namespace ll::test
