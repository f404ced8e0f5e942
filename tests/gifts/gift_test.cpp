#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/item/Gift.h"
#include "game/item/ItemHolder.h"
#include "game/player/PlayerInput.h"
#include "game/prefabs/ItemPrefabs.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/ui/EndPopups.h"
#include "game/ui/MiscPopups.h"
#include "spawner/SpawnerFixture.h"

namespace ll::test {
namespace {

// The two popups a gift box can open, counting their showings.
struct CountingGift : PopupGift {
    int shows = 0;
    std::string GetName() const override { return "PopupGift"; }
    void OnShow() override {
        ++shows;
        PopupGift::OnShow();
    }
};

struct CountingTestWp : PopupTestWp {
    int shows = 0;
    bool inLevelAtShow = false;
    std::string GetName() const override { return "PopupTestWp"; }
    void OnShow() override {
        ++shows;
        inLevelAtShow = isInLevel;
        PopupTestWp::OnShow();
    }
};

template <typename T>
T* AddPopup(Scene& scene, UIManager* ui, const char* name) {
    T* v = AddView<T>(scene, &ui->arrPopups, name);
    ui->dicPopups[v->GetName()] = v;
    v->OnInit();
    return v;
}

// The test armory leaves the Rifle locked: the one gun a trial can offer.
void UnlockEveryGun(DataManager* data) {
    data->GetData<DataPlayer>()->UnlockWp(WeaponType::Rifle);
}

class GiftTest : public SpawnerTest {
  protected:
    // Level 1 drops one gift box per entry of `pos` at the start of its wave.
    void StartWithGifts(std::vector<float> pos) {
        RegisterItemTemplates(TemplateRegistry::Default());
        WaveConfig wave = WaveOf(0, {Entry(EnemyType::Normal)});
        for (float x : pos) wave.itemConfigList.push_back(ItemConfig{ItemTemplates::GIFT, x});
        Start(Levels({{wave}}));
        gift = AddPopup<CountingGift>(*scene, world->ui, "PopupGift");
        offer = AddPopup<CountingTestWp>(*scene, world->ui, "PopupTestWp");
        world->Play(1);
        Run(1.2f);
    }
    std::vector<Item*>& items() const { return world->gm->itemManager->itemDropList; }
    ItemHolder* holder(size_t i) const { return dynamic_cast<ItemHolder*>(items().at(i)); }
    static Gift* giftOf(ItemHolder* h) { return h ? h->node().GetComponentInChildren<Gift>() : nullptr; }

    CountingGift* gift = nullptr;
    CountingTestWp* offer = nullptr;
};

TEST_F(GiftTest, WavePlacesTheHolderAboveThePlayerAndTracksIt) {
    StartWithGifts({1.5f});
    ASSERT_EQ(items().size(), 1u);
    ItemHolder* h = holder(0);
    ASSERT_NE(h, nullptr) << "the spawner tracks the template's root";
    Gift* g = giftOf(h);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->itemHolder, h);
    EXPECT_NE(&g->node(), &h->node());
    EXPECT_FLOAT_EQ(g->gunPercen, 0.6f);
    EXPECT_NEAR(h->node().position().x, world->player()->node().position().x + 1.5f, 0.05f);
}

TEST_F(GiftTest, WalkingIntoTheBoxLeavesItOnTheRoad) {
    StartWithGifts({0});
    ItemHolder* h = holder(0);
    ASSERT_NE(h, nullptr);
    Gift* g = giftOf(h);
    // The test player stands on no collider of its own; give it one.
    Collider2D* body = world->player()->node().AddComponent<BoxCollider2D>();
    h->OnTriggerEnter2D(*body);
    g->OnTriggerEnter2D(*body);
    h->TakeItem(world->player());
    EXPECT_EQ(items().size(), 1u);
    EXPECT_TRUE(h->node().activeSelf());
    EXPECT_EQ(gift->shows + offer->shows, 0);
}

TEST_F(GiftTest, OpeningPicksTheTrialOnlyWhenAllowedAndDrawn) {
    struct Case {
        const char* name;
        bool gunLeft;
        float gunPercen;
        bool trial;
    };
    const Case cases[] = {
        {"gun left, always drawn", true, 1, true},
        {"gun left, never drawn", true, -1, false},
        {"no gun left, always drawn", false, 1, false},
        {"no gun left, never drawn", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithGifts({0});
        if (!c.gunLeft) UnlockEveryGun(world->data);
        ItemHolder* h = holder(0);
        Gift* g = giftOf(h);
        ASSERT_NE(g, nullptr);
        g->gunPercen = c.gunPercen;
        g->audioClip = Tone("gift_open", 1);
        g->OnTap();
        EXPECT_EQ(offer->shows, c.trial ? 1 : 0);
        EXPECT_EQ(gift->shows, c.trial ? 0 : 1);
        if (c.trial) {
            EXPECT_TRUE(offer->inLevelAtShow) << "a gift's offer belongs to the running level";
        }
        EXPECT_TRUE(items().empty());
        EXPECT_FALSE(h->node().activeSelf()) << "the whole box goes back to its pool";
        EXPECT_EQ(VoicesOf("gift_open"), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(GiftTest, TheDefaultChanceOffersTheTrialAboutSixTimesInTen) {
    StartWithGifts({});
    Random::Seed(7);
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        Node* box = world->pools->SpawnObject(ItemTemplates::GIFT, {0, 0}, 0);
        Gift* g = box ? box->GetComponentInChildren<Gift>() : nullptr;
        ASSERT_NE(g, nullptr);
        g->TakeItem(nullptr);
        offer->isInLevel = false;
    }
    EXPECT_EQ(offer->shows + gift->shows, draws);
    EXPECT_NEAR(static_cast<float>(offer->shows) / draws, 0.6f, 0.05f);
}

TEST_F(GiftTest, APressOnTheBoxOpensItInsteadOfFiringAndAPressBesideItFires) {
    StartWithGifts({1});
    ItemHolder* h = holder(0);
    Gift* g = giftOf(h);
    ASSERT_NE(g, nullptr);
    g->gunPercen = -1;
    // The player's own press handling, as the touch area and the world hand it presses.
    Player* p = world->player();
    ASSERT_NE(p, nullptr);
    auto* input = p->node().AddComponent<PlayerInput>();
    input->OnInits(p);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    // Presses at `at` and tells whether the player was holding fire meanwhile.
    auto press = [&](Vec2 world) {
        const Vec2 px = cam->WorldToScreen(world);
        Input::InjectPointerDown(1, px);
        Run(0.05f);
        const bool firing = input->touchDown;
        Input::InjectPointerUp(1, px);
        Run(0.05f);
        return firing;
    };
    EXPECT_TRUE(press(g->node().position() + Vec2{3, 0}));
    EXPECT_EQ(gift->shows, 0);
    EXPECT_EQ(items().size(), 1u);
    EXPECT_FALSE(press(g->node().position())) << "the press that opens the box is no shot";
    EXPECT_EQ(gift->shows, 1);
    EXPECT_TRUE(items().empty());
    // Back in its pool, the box no longer answers presses where it was.
    EXPECT_TRUE(press(g->node().position()));
    EXPECT_EQ(gift->shows, 1);
}

TEST_F(GiftTest, InitDropsTheBoxOnlyWhenNoGunIsLeft) {
    for (bool gunLeft : {true, false}) {
        SCOPED_TRACE(gunLeft);
        StartWithGifts({0});
        if (!gunLeft) UnlockEveryGun(world->data);
        ItemHolder* h = holder(0);
        giftOf(h)->OnInis();
        EXPECT_EQ(items().size(), gunLeft ? 1u : 0u);
        EXPECT_EQ(h->node().activeSelf(), gunLeft);
        EXPECT_EQ(gift->shows + offer->shows, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(GiftTest, ClearingTheRoadPoolsEveryBoxAndAReusedBoxStillOpens) {
    StartWithGifts({1, 2});
    ASSERT_EQ(items().size(), 2u);
    std::vector<Item*> placed = items();
    world->gm->itemManager->ClearItem();
    EXPECT_TRUE(items().empty());
    for (Item* it : placed) EXPECT_FALSE(it->node().activeSelf());
    world->gm->itemManager->ClearItem();
    EXPECT_TRUE(items().empty());

    // The next drop takes a box from the pool; it works as a new one.
    Node* again = world->pools->SpawnObject(ItemTemplates::GIFT, {0, 0}, 0);
    ASSERT_NE(again, nullptr);
    auto* h = again->GetComponent<ItemHolder>();
    world->gm->itemManager->AddItem(h);
    Gift* g = giftOf(h);
    ASSERT_NE(g, nullptr);
    g->gunPercen = -1;
    g->OnTap();
    EXPECT_EQ(gift->shows, 1);
    EXPECT_TRUE(items().empty());
}

TEST_F(GiftTest, ABoxTappedAfterTheLevelEndedStaysShut) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "after a win" : "after a loss");
        StartWithGifts({0});
        Gift* g = giftOf(holder(0));
        ASSERT_NE(g, nullptr);
        g->gunPercen = 1;  // a trial gun would be offered
        if (won)
            world->gm->OnWin();
        else
            world->gm->OnLoss();
        g->OnTap();
        EXPECT_EQ(offer->shows + gift->shows, 0);
        EXPECT_FLOAT_EQ(Time::timeScale, 1) << "nothing froze the ending";
        EXPECT_EQ(items().size(), 1u) << "the box waits for the clear";
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace ll::test

namespace ll::test {
namespace {

// A box dropped above the road comes to rest on the map's ground.
TEST(GiftBoxTest, FallsOntoTheRoadAndStays) {
    Time::Reset();
    Scene scene;
    PhysicsWorld::Of(scene);
    TemplateRegistry reg;
    RegisterMapTemplates(reg);
    RegisterItemTemplates(reg);
    // The box is built before the map, as a pool preload does it.
    Node* box = reg.Build(scene, ItemTemplates::GIFT);
    ASSERT_NE(box, nullptr);
    Node* map = reg.Build(scene, "Map_City");
    ASSERT_NE(map, nullptr);
    map->SetActive(true);
    box->SetPosition({2, MapLayout::PLAYER_LANE_Y + 2});
    box->SetActive(true);
    for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60);
    const float restY = box->position().y;
    EXPECT_GT(restY, MapLayout::GROUND_Y - 0.5f) << "fell through the road";
    EXPECT_LT(restY, MapLayout::PLAYER_LANE_Y + 1) << "never fell";
    for (int i = 0; i < 30; ++i) scene.Frame(1.0f / 60);
    EXPECT_NEAR(box->position().y, restY, 0.01f);
    Time::Reset();
}

}  // namespace
}  // namespace ll::test
