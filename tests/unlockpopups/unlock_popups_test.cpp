/*
 * Tests the popup that offers a trial gun and the one that presents an unlocked weapon, with real
 * player data, preferences and level flow behind them. BootPopups prepares the armory, builds and
 * registers the popups and attaches a recorder to the player. The tests then show a popup, press
 * its buttons and read the player record, stored keys, time scale or node positions. Table tests
 * rebuild the whole fixture for each row, because a trial or an unlock changes saved state that
 * the next row would otherwise inherit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"
#include "game/player/PlayerWeapon.h"
#include "screens/screens_fixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// Remembers the trial bonus the popup hands the player's weapons.
struct BonusRecorder : PlayerWeapon {
    // Tells one bonus call from several; the weapon and the rate are read from the inherited
    // fields.
    int bonuses = 0;
    void AddDameWp(WeaponType weaponType, float dameRate) override {
        ++bonuses;
        // Forwarded so that the base class still applies the bonus.
        PlayerWeapon::AddDameWp(weaponType, dameRate);
    }
};

// The screens with the weapon popups laid out, over an armory with three
// locked guns (Rifle, DESERT, MiniGun) among a melee weapon and a bomb.
class UnlockPopupsTest : public ScreensTest {
  protected:
    // Must run before a test touches the popups. The armory is filled before their OnInit, which
    // gathers the trial candidates from it.
    void BootPopups() {
        Boot();
        // GetAsset hands out const data, so the cast is needed to add entries for the test.
        auto* weapons = const_cast<WeaponAsset*>(data->GetAsset<WeaponAsset>());
        for (WeaponType t :
             {WeaponType::DESERT, WeaponType::BASE_BALL_BAT, WeaponType::Bomb, WeaponType::MiniGun}) {
            WeaponConfig w;
            w.weaponType = t;
            w.isLock = true;
            weapons->dataList.push_back(w);
        }
        // Runs after the new entries are added, so the fixture's own weapons get an icon and size
        // too. The name "icon_" plus the enum number is what the icon check expects later.
        for (WeaponConfig& w : weapons->dataList) {
            w.icon = "icon_" + std::to_string(static_cast<int>(w.weaponType));
            w.uiSize = 60;
        }
        auto* guns = const_cast<GunInfoAsset*>(data->GetAsset<GunInfoAsset>());
        for (GunInfoConfig& g : guns->dataList)
            if (g.type == WeaponType::Rifle) g.wpName = "M40";
        // Laid out after the manager's start, so registered by hand.
        const size_t first = ui->arrPopups.size();
        BuildMiscPopups(*scene, scene->FindNode("Canvas"), ui);
        for (size_t i = first; i < ui->arrPopups.size(); ++i)
            ui->dicPopups.try_emplace(ui->arrPopups[i]->GetName(), ui->arrPopups[i]);
        unlock = ui->GetPopup<PopupUnlockWp>();
        offer = ui->GetPopup<PopupTestWp>();
        ASSERT_TRUE(unlock && offer);
        unlock->OnInit();
        offer->OnInit();
        recorder = player()->GetNode()->AddComponent<BonusRecorder>();
        // Being in the player's component list is what lets the popup's bonus reach the recorder.
        player()->componentList.push_back(recorder);
    }

    // Looked up on each call and not kept, so it stays right after a test rebuilds the fixture.
    DataPlayer* record() const { return data->GetData<DataPlayer>(); }

    PopupUnlockWp* unlock = nullptr;
    BonusRecorder* recorder = nullptr;
};

using WT = WeaponType;

}  // namespace

// --- Trial gun ---

TEST_F(UnlockPopupsTest, TrialCandidatesAreTheLockedGunsInArmoryOrderAndOnlyShrink) {
    // The armory holds the rifle, DESERT, a bat, a bomb and the MiniGun; the bat and bomb are
    // locked too but are left out by kind.
    BootPopups();
    EXPECT_EQ(offer->weaponTypeList, (std::vector<WT>{WT::Rifle, WT::DESERT, WT::MiniGun}))
        << "owned guns, melee weapons and bombs are never offered";
    EXPECT_TRUE(PopupTestWp::AllowShow());

    record()->UnlockWp(WT::DESERT);
    EXPECT_TRUE(PopupTestWp::AllowShow());
    EXPECT_EQ(offer->weaponTypeList, (std::vector<WT>{WT::Rifle, WT::MiniGun}));
    // Repeated because the pick may differ between shows; whichever it is, it must come from the
    // shortened list.
    for (int i = 0; i < 20; ++i) {
        ui->ShowPopup<PopupTestWp>();
        EXPECT_NE(
            std::find(offer->weaponTypeList.begin(), offer->weaponTypeList.end(), offer->weaponTypeSelectd),
            offer->weaponTypeList.end());
        ui->HidePopup<PopupTestWp>();
    }

    record()->UnlockWp(WT::Rifle);
    record()->UnlockWp(WT::MiniGun);
    EXPECT_FALSE(PopupTestWp::AllowShow()) << "nothing left to offer";
    EXPECT_TRUE(offer->weaponTypeList.empty());
}

TEST_F(UnlockPopupsTest, TrialBonusGrowsByAFifthPerStepUpToDoubleDamage) {
    struct Case {
        int steps;
        float bonus;
    } cases[] = {{0, 0}, {1, 0.2f}, {2, 0.4f}, {3, 0.6f}, {5, 1}, {8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Pressing try unlocks the gun and so uses up a candidate; a fresh fixture gives each row
        // the same start. The hand-made calls come in pairs, so the framework's own SetUp and
        // TearDown still match.
        TearDown();
        SetUp();
        BootPopups();
        PlayLevel(1);
        ui->ShowPopup<PopupTestWp>();
        offer->dameBonusTimes = c.steps;
        // Copied before the press, so the later checks do not depend on what the popup does to its
        // selection.
        const WT picked = offer->weaponTypeSelectd;
        offer->btnTry->Press();
        EXPECT_FALSE(Shown(offer));
        EXPECT_EQ(recorder->bonuses, 1);
        EXPECT_EQ(recorder->wpTestPlus, picked);
        EXPECT_NEAR(recorder->dameWPTestPlus, c.bonus, 1e-5f);
        EXPECT_EQ(offer->dameBonusTimes, 0) << "a trial uses the steps up";
        EXPECT_EQ(record()->GetWP1(), picked) << "the trial gun goes to the primary slot";
        EXPECT_TRUE(record()->IsUnlock(picked));
    }
}

TEST_F(UnlockPopupsTest, TrialOpenedInALevelResumesItAndFromAReplayStartsIt) {
    struct Case {
        const char* name;
        bool inLevel, tries;
        int starts;
        int stepsAfter;
    } cases[] = {
        {"replay, closed", false, false, 1, 2},
        {"replay, tried", false, true, 1, 0},
        {"gift box, closed", true, false, 0, 2},
        {"gift box, tried", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BootPopups();
        PlayLevel(1);
        // Set before the popup opens. It decides whether leaving the popup resumes the running
        // level or starts one.
        offer->isInLevel = c.inLevel;
        ui->ShowPopup<PopupTestWp>();
        offer->dameBonusTimes = 2;
        EXPECT_FLOAT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(offer->objIcon->activeSelf());
        // PlayLevel has already started a level, so the difference counts and not the total.
        const int before = starts();
        (c.tries ? offer->btnTry : offer->btnClose)->Press();
        EXPECT_FALSE(Shown(offer));
        EXPECT_EQ(starts() - before, c.starts);
        // Cleared on the way out by both buttons, so the next offer does not count as opened in a
        // level.
        EXPECT_FALSE(offer->isInLevel);
        EXPECT_EQ(offer->dameBonusTimes, c.stepsAfter) << "closing keeps the steps for the next offer";
        EXPECT_EQ(recorder->bonuses, c.tries ? 1 : 0);
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(offer->objIcon->activeSelf());
    }
}

TEST_F(UnlockPopupsTest, TrialMysteryIconSwingsUntilClosed) {
    BootPopups();
    ui->ShowPopup<PopupTestWp>();
    Run(0.5f);
    EXPECT_LT(offer->rectIconRandom->localScale().x, 1) << "the icon turns";
    Run(1);
    EXPECT_EQ(offer->dir, -1) << "and swings back";
    offer->btnClose->Press();
    // Read after the close; an icon still turning would have another scale a second later.
    const float turned = offer->rectIconRandom->localScale().x;
    Run(1);
    EXPECT_FLOAT_EQ(offer->rectIconRandom->localScale().x, turned);
}

// --- Weapon unlocked ---

TEST_F(UnlockPopupsTest, UnlockedWeaponIsRecordedWithTheBadgeKeyOfItsKind) {
    struct Case {
        WT type;
        bool melee;
        const char* key;
        const char* otherKey;
        float rotation;
    } cases[] = {
        {WT::Rifle, false, "UnlockGun", "unlockMelee", 0},
        {WT::BASE_BALL_BAT, true, "unlockMelee", "UnlockGun", -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TearDown();
        SetUp();
        BootPopups();
        ui->ShowPopup<PopupUnlockWp>();
        unlock->SetWeapon(c.type);
        EXPECT_EQ(unlock->isMelee, c.melee);
        EXPECT_EQ(Prefs::Instance().GetInt(c.key), 1);
        EXPECT_FALSE(Prefs::Instance().HasKey(c.otherKey));
        EXPECT_TRUE(record()->IsUnlock(c.type));
        EXPECT_FLOAT_EQ(unlock->imgIcon->node().localRotation(), c.rotation);
        EXPECT_EQ(unlock->imgIcon->sprite(), "icon_" + std::to_string(static_cast<int>(c.type)));
        // Twice the uiSize of 60 set in BootPopups.
        EXPECT_EQ(unlock->imgIcon->node().GetComponent<UIRect>()->sizeDelta, (Vec2{120, 120}));
        // BootPopups names the rifle alone, so there is no expected text for the bat.
        if (!c.melee) {
            EXPECT_EQ(unlock->tmpName->text, "M40");
        }

        // Closing leaves the weapon where it is; the key stays set for the badges.
        unlock->close->GetComponent<Button>()->Press();
        EXPECT_FALSE(Shown(unlock));
        // SetWeapon has already unlocked the weapon, but it takes a slot only through the equip
        // button.
        EXPECT_NE(record()->GetWP1(), c.type);
        EXPECT_NE(record()->GetWpMelee(), c.type);
        EXPECT_EQ(Prefs::Instance().GetInt(c.key), 1);
    }
}

TEST_F(UnlockPopupsTest, EquipPutsTheGunFirstOrTheMeleeWeaponInHand) {
    BootPopups();
    record()->UnlockWp(WT::Rifle);
    // Starts in the secondary slot, so equipping must move the gun and not leave it in both slots.
    record()->SetWp2(WT::Rifle);
    ui->ShowPopup<PopupUnlockWp>();
    unlock->SetWeapon(WT::Rifle);
    Run(3);  // the button shows once the weapon is in
    unlock->btnEquipe->Press();
    EXPECT_FALSE(Shown(unlock));
    EXPECT_EQ(record()->GetWP1(), WT::Rifle);
    EXPECT_EQ(record()->GetWP2(), WT::None) << "the gun leaves the secondary slot";

    ui->ShowPopup<PopupUnlockWp>();
    unlock->SetWeapon(WT::BASE_BALL_BAT);
    Run(3);
    unlock->btnEquipe->Press();
    EXPECT_EQ(record()->GetWpMelee(), WT::BASE_BALL_BAT);
    // The bat has a slot of its own, so the rifle equipped before stays first.
    EXPECT_EQ(record()->GetWP1(), WT::Rifle);
}

// At 0.5 s the panel is still on its way to x = 500 beside the ad. At 1.375 s it has arrived and
// the weapon is halfway from 2000 to 0. At 2.25 s the weapon is in and the name is halfway down to
// -75, and by 3 s the equip button is there.
TEST_F(UnlockPopupsTest, UnlockSlidesInPanelThenWeaponThenNameThenEquip) {
    BootPopups();
    AdsManager::instance().isDebug = false;  // the popup asks for the rectangle and stands beside it
    ui->ShowPopup<PopupUnlockWp>();
    unlock->SetWeapon(WT::Rifle);
    Node* panel = unlock->panel;
    Node* icon = unlock->imgIcon->GetNode();
    Node* name = unlock->tmpName->GetNode();
    EXPECT_FALSE(unlock->btnEquipe->node().activeSelf());
    EXPECT_TRUE(unlock->close->activeSelf()) << "closing is possible at once";
    EXPECT_FALSE(name->activeSelf());

    struct Stage {
        float at;
        float panelX, iconX;
        bool nameShown;
        float nameY;
        bool equip;
    } stages[] = {
        {0.5f, 750, 2000, false, 0, false},
        {1.375f, 500, 1000, false, 0, false},
        {2.25f, 500, 0, true, -37.5f, false},
        {3, 500, 0, true, -75, true},
    };
    float now = 0;
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.at);
        // Stage times count from the start, so just the difference is run: 1.375 - 0.5 = 0.875 s
        // for the second stage.
        Run(s.at - now, 0.025f);
        now = s.at;
        // The wide tolerances in this loop allow for a value being read a frame or so early or
        // late in mid-slide.
        EXPECT_NEAR(panel->localPosition().x, s.panelX, 30);
        EXPECT_NEAR(icon->localPosition().x, s.iconX, 100);
        EXPECT_EQ(name->activeSelf(), s.nameShown);
        EXPECT_NEAR(name->localPosition().y, s.nameY, 40);
        EXPECT_EQ(unlock->btnEquipe->node().activeSelf(), s.equip);
    }
}

// Without the rectangle ad the card comes to the middle, and the weapon, its
// name and the equip button follow as they do beside the ad.
TEST_F(UnlockPopupsTest, UnlockCardCentresWithoutTheRectangleAd) {
    BootPopups();
    // Turns the rectangle ad off before the popup opens, so the panel ends at 0 and not at 500.
    Prefs::Instance().SetInt(PrefKey::androidMrecOn, 0);
    ui->ShowPopup<PopupUnlockWp>();
    unlock->SetWeapon(WT::Rifle);
    Run(1.2f, 0.025f);
    EXPECT_FALSE(AdsManager::instance().isMRecShowing);
    EXPECT_NEAR(unlock->panel->localPosition().x, 0, 0.5f);
    // Brings the total to 3 s, the time by which the equip button is also up beside the ad.
    Run(1.8f, 0.025f);
    EXPECT_TRUE(unlock->btnEquipe->node().activeSelf());
    EXPECT_NEAR(unlock->imgIcon->node().localPosition().x, 0, 0.5f);
    // Removes the setting again so that it does not carry over into other tests.
    Prefs::Instance().DeleteKey(PrefKey::androidMrecOn);
}
