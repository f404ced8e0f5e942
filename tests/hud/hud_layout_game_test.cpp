// The in-level HUD's layout in the real game scene: zombies walking in stay
// in sight of every control, the controls take a finger, and the magazine
// read-out is never covered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "game/ads/AdOverlay.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialScene.h"
#include "game/ui/InGameHud.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"
#include "support/TreeWalk.h"

namespace ll::test {
namespace {

struct CanvasBox {
    Vec2 min, max;
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const CanvasBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

CanvasBox BoxOf(Node* n) {
    auto* r = n->GetComponent<UIRect>();
    r->Refresh();
    const UIFrame& f = r->frame();
    Vec2 a = f.toCanvas.Apply(f.min), b = f.toCanvas.Apply(f.max());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

class HudLayoutGame : public GameSceneTest {
  public:
    void SetUp() override {
        LaunchSettings options;
        options.level = 8;
        Log::SetMinLevel(LogLevel::Error);
        ASSERT_TRUE(Prepare(options, 3));
        ASSERT_TRUE(Launch(options, [this] { return Ready(); })) << "the level did not start";
    }

    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        return hud && gm->GetPlayer() && gm->GetPlayer()->isActive && hud->IsTopView();
    }

    // The controls a player presses during a level (the pause card's are under it).
    std::vector<Node*> Controls() const {
        std::vector<Node*> out;
        for (Button* b : ComponentsUnder<Button>(&hud->node())) out.push_back(b->GetNode());
        for (BtnMoveHandle* w : ComponentsUnder<BtnMoveHandle>(&hud->node())) out.push_back(w->GetNode());
        return out;
    }
    Node* Magazine() const { return hud->node().FindDeep("Magazine"); }

    // A world point where the HUD's canvas shows it.
    static Vec2 ToCanvas(Vec2 world) {
        const Viewport& v = Input::viewport();
        return v.WindowToCanvas(Camera::Main()->WorldToScreen(world, v));
    }

    GameManager* gm = nullptr;
    ScreenInGame* hud = nullptr;
};

// Every body part of every zombie still walking in (clear of the player) is
// in sight: no HUD control lies over it, whichever lane it took.
TEST_F(HudLayoutGame, ZombiesWalkingInAreNeverBehindAControl) {
    std::vector<std::pair<std::string, CanvasBox>> controls;
    for (Node* n : Controls())
        if (n->activeInHierarchy() && !n->IsChildOf(hud->canvasPause->GetNode()))
            controls.emplace_back(n->name(), BoxOf(n));
    controls.emplace_back("Magazine", BoxOf(Magazine()));
    ASSERT_GE(controls.size(), 8u);

    int partsSeen = 0;
    for (int frame = 0; frame < 1500 && !HasFailure(); ++frame) {
        Frame();
        const float playerX = gm->GetPlayer()->node().position().x;
        for (Zombie* z : gm->spawner->zombieList) {
            if (z->isDead || z->node().position().x < playerX + 3) continue;
            for (Rigidbody2D* part : ComponentsUnder<Rigidbody2D>(z->GetNode())) {
                Vec2 at = ToCanvas(part->node().position());
                if (at.x < 0 || at.x > CANVAS_WIDTH) continue;  // not in the view yet
                ++partsSeen;
                for (const auto& [name, box] : controls)
                    EXPECT_FALSE(box.Contains(at)) << part->node().name() << " of " << z->node().name()
                                                   << " is behind " << name << " at " << at.x << ", " << at.y;
            }
        }
    }
    EXPECT_GT(partsSeen, 1000) << "too few zombies on the road to tell";
}

TEST_F(HudLayoutGame, EveryControlTakesAFingerAndNoneCoversTheMagazine) {
    const CanvasBox magazine = BoxOf(Magazine());
    Node* hand = hud->node().FindDeep(TutorialNodes::HAND);
    for (Node* n : Controls()) {
        SCOPED_TRACE(n->name());
        CanvasBox box = BoxOf(n);
        EXPECT_GE(box.max.x - box.min.x, HudLayout::MIN_TOUCH);
        EXPECT_GE(box.max.y - box.min.y, HudLayout::MIN_TOUCH);
        if (n->IsChildOf(hud->canvasPause->GetNode())) continue;
        EXPECT_FALSE(box.Overlaps(magazine));
        // The tutorial's pointing hand on this control leaves the read-out in sight.
        if (hand) {
            TutorialUtil::PlaceHand(hand, n);
            EXPECT_FALSE(BoxOf(hand).Overlaps(magazine));
        }
    }
    if (hand) hand->SetActive(false);
}

// The read-outs along the top (health, level, the wave banner, its warning
// line, the kill streak) and the banner ad over them never cover one another.
TEST_F(HudLayoutGame, TheTopReadOutsAndTheBannerAdStandApart) {
    auto* overlay = scene->FindObjectOfType<AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    std::vector<std::pair<std::string, CanvasBox>> boxes{{"banner ad", BoxOf(overlay->banner.root)}};
    for (const char* name : {"Health", "Level", "Wave", "Warning", "Combo"}) {
        Node* n = hud->node().FindDeep(name);
        ASSERT_NE(n, nullptr) << name;
        boxes.emplace_back(name, BoxOf(n));
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].second.Overlaps(boxes[j].second))
                << boxes[i].first << " and " << boxes[j].first;
}

}  // namespace
}  // namespace ll::test
