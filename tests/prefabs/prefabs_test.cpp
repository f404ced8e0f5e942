/*
 * Builds the map and player templates in a bare scene and checks what they contain and how they
 * behave over simulated frames. The fixture loads the sprites once for the suite, then for each
 * test resets time and physics layers, registers the templates and adds the game manager. Built
 * roots start inactive, so a test can inspect or wire them first and activate them afterwards; the
 * Spawn helper does both steps at once. Some tests only read the node tree, while others move
 * nodes by hand, run frames and measure where tiles, bodies or limbs end up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/ZombieLayers.h"
#include "game/framework/GameManager.h"
#include "game/map/MapController.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PlayerPrefabs.h"
#include "support/TreeWalk.h"

namespace ll {
namespace {

const char* const MAPS[] = {"Map_City", "Map_Highway", "Map_Forest"};
const char* const PLAYERS[] = {"Player_City", "Player_Highway", "Player_Forest"};
// Half extents of the view in world units, so the tests expect a view of 19.2 by 10.8 around the
// camera.
constexpr float VIEW_HALF_WIDTH = 9.6f, VIEW_HALF_HEIGHT = 5.4f;
// A fixed step keeps runs repeatable: 30 frames are half a second, 180 are three seconds.
constexpr float DT = 1.0f / 60;

class PrefabTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Sprites go into the process-wide library once, before any test of the suite builds a
        // template.
        SpriteLibrary::Default().LoadFolder(std::string(ll::SourceContentDir()) + "/sprites");
    }
    void SetUp() override {
        // Time and the layer settings are global state, so each test starts them afresh. TearDown
        // resets the layers again for whatever runs next in the process.
        Time::Reset();
        Physics2D::ResetLayers();
        RegisterMapTemplates(registry);
        RegisterPlayerTemplates(registry);
        // The loop looks for the player through the game controller.
        scene.CreateNode("GameManager")->AddComponent<GameManager>();
    }
    void TearDown() override { Physics2D::ResetLayers(); }

    // Builds straight from the registry, without a pool, and wakes the root at once. A failed
    // build comes back as null for the caller to check. Tests that must set fields before
    // components wake call Build themselves.
    Node* Spawn(const char* name) {
        Node* n = registry.Build(scene, name);
        if (n) n->SetActive(true);
        return n;
    }

    // Declared before the scene and therefore destroyed after it.
    TemplateRegistry registry;
    Scene scene;
};

using test::Descendants;

// ---------------------------------------------------------------- every template

TEST_F(PrefabTest, EveryTemplateBuildsInactiveWithAllItsSpritesAndRunsQuietly) {
    // Capture starts before the first build, so messages from building, waking and running all
    // count against the test.
    Log::StartCapture();
    std::vector<const char*> names(std::begin(MAPS), std::end(MAPS));
    names.insert(names.end(), std::begin(PLAYERS), std::end(PLAYERS));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.Has(name));
        Node* root = registry.Build(scene, name);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), name);
        EXPECT_FALSE(root->activeSelf()) << "components must wake at the first spawn";
        std::vector<SpriteRenderer*> renderers;
        // The flag includes inactive nodes, which is needed because the root is still switched off
        // here.
        root->GetComponentsInChildren(renderers, true);
        EXPECT_FALSE(renderers.empty());
        for (SpriteRenderer* r : renderers) EXPECT_NE(r->sprite, nullptr) << r->node().name();
        // The roots stay in the scene, so all six templates run side by side in the frames below.
        root->SetActive(true);
    }
    for (int i = 0; i < 30; ++i) scene.Frame(DT);
    Log::StopCapture();
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
}

// ---------------------------------------------------------------- maps

TEST_F(PrefabTest, MapsCarryTheirBossColourTwoTilesAndGrounds) {
    std::vector<Color> bossColors;
    for (const char* name : MAPS) {
        SCOPED_TRACE(name);
        Node* map = Spawn(name);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->position(), Vec2(0, 0));
        auto* controller = map->GetComponent<MapController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->bossColor, Color::White());
        // Gathered over the loop for the pairwise comparison at the end. A failed assertion leaves
        // the test early, so three entries exist by then.
        bossColors.push_back(controller->bossColor);

        auto* loop = map->GetComponentInChildren<LoopBg>();
        ASSERT_NE(loop, nullptr);
        ASSERT_TRUE(loop->bg_1 && loop->bg_2);
        // The loop must move tiles of its own map, not nodes that live elsewhere in the scene.
        EXPECT_TRUE(loop->bg_1->IsChildOf(map) && loop->bg_2->IsChildOf(map));
        // Side by side: as far apart as a tile is wide, so they meet without a seam.
        EXPECT_NEAR(Vec2::Distance(loop->bg_1->position(), loop->bg_2->position()), MapLayout::TILE_WIDTH,
                    1e-4);
        for (Node* tile : {loop->bg_1, loop->bg_2}) {
            auto* road = test::ComponentNamed<SpriteRenderer>(tile, "Road");
            auto* sky = test::ComponentNamed<SpriteRenderer>(tile, "Sky");
            ASSERT_TRUE(road && road->sprite && sky && sky->sprite);
            EXPECT_NEAR(road->sprite->size.x, MapLayout::TILE_WIDTH, 1e-3);
            // The sky may be wider than the tile and overlap its neighbour, but not narrower,
            // which would leave a strip bare.
            EXPECT_GE(sky->sprite->size.x, MapLayout::TILE_WIDTH - 1e-3);
            // Road at the bottom, sky above it, no gap between, the view's height covered.
            float roadTop = tile->FindDeep("Road")->position().y + road->sprite->Max().y;
            // Edges are computed as node height plus the sprite's own bounds, which holds only
            // while these nodes are neither scaled nor rotated.
            EXPECT_NEAR(roadTop, MapLayout::ROAD_TOP, 0.05f);
            // The road's lower edge has to reach the bottom of the view at -5.4 or lie below it.
            EXPECT_LE(tile->FindDeep("Road")->position().y + road->sprite->Min().y, -VIEW_HALF_HEIGHT);
            // The sky may run down behind the road, but its lower edge must not lie above the
            // road's top.
            EXPECT_LE(sky->node().position().y + sky->sprite->Min().y, roadTop);
            EXPECT_GE(sky->node().position().y + sky->sprite->Max().y, VIEW_HALF_HEIGHT);
            // The scenery stays behind the characters, the road over the rest of it.
            EXPECT_LT(road->sortingLayerIndex(), SortingLayers::IndexOf("Default"));
            EXPECT_GT(road->sortingOrder, sky->sortingOrder);
        }

        std::vector<Collider2D*> colliders;
        map->GetComponentsInChildren(colliders);
        // Gives an iterator to the first collider with the tag, or end() if there is none, so it
        // must be checked before it is dereferenced.
        auto tagged = [&](const char* tag) {
            return std::find_if(colliders.begin(), colliders.end(),
                                [&](Collider2D* c) { return c->node().CompareTag(tag); });
        };
        auto ground = tagged("Ground");
        ASSERT_NE(ground, colliders.end());
        // Tag and layer are set separately on a node, so a matching tag doesn't prove the layer.
        EXPECT_EQ(Physics2D::LayerToName((*ground)->node().layer()), "Ground");
        EXPECT_EQ((*ground)->collisionGroup(), NO_ZOMBIE_GROUND_GROUP) << "zombies rest on their own strips";
        ASSERT_NE(tagged("playerGround"), colliders.end());
    }
    // Each map's mood is its own.
    EXPECT_NE(bossColors[0], bossColors[1]);
    EXPECT_NE(bossColors[1], bossColors[2]);
    EXPECT_NE(bossColors[0], bossColors[2]);
}

// The camera runs ahead of the player; wherever the player walks (and back),
// the two tiles must fill the view, even while the camera still trails its anchor.
TEST_F(PrefabTest, TilesFillTheViewWhereverThePlayerWalks) {
    for (const char* name : MAPS) {
        SCOPED_TRACE(name);
        // Built inactive so that the loop gets its player before its components wake. The flag in
        // the search below is needed for the same reason.
        Node* map = registry.Build(scene, name);
        Node* player = registry.Build(scene, "Player_City");
        auto* loop = map->GetComponentInChildren<LoopBg>(true);
        // Set by hand because the scene gains another player with each pass, and each loop has to
        // follow its own.
        loop->playerTf = player;
        map->SetActive(true);
        player->SetActive(true);
        Node* camPoint = player->GetComponent<Player>()->camPoint;

        std::vector<float> path;
        // Goes out to 90 and back to -70 with different strides, so the way back doesn't just
        // revisit the same positions and the tiles have to wrap in both directions.
        for (float x = PlayerLayout::START_POS.x; x < 90; x += 0.37f) path.push_back(x);
        for (float x = 90; x > -70; x -= 0.41f) path.push_back(x);
        for (float x : path) {
            // Moved before the frame, so the loop reacts to this position within the same step.
            player->SetPosition({x, PlayerLayout::START_POS.y});
            scene.Frame(DT);
            float lo[2], hi[2];
            Node* tiles[2] = {loop->bg_1, loop->bg_2};
            for (int i = 0; i < 2; ++i) {
                Node* road = tiles[i]->FindDeep("Road");
                const Sprite* s = road->GetComponent<SpriteRenderer>()->sprite;
                // World edges of each road: node position plus the sprite's left and right bounds.
                lo[i] = road->position().x + s->Min().x;
                hi[i] = road->position().x + s->Max().x;
            }
            // The tiles swap places as they wrap, so either can be the left one. Both swaps belong
            // to the if through the comma; afterwards index 0 is the left tile.
            if (lo[1] < lo[0]) std::swap(lo[0], lo[1]), std::swap(hi[0], hi[1]);
            // The left tile's right edge must meet the right tile's left edge, with neither gap
            // nor overlap beyond the tolerance.
            ASSERT_NEAR(hi[0], lo[1], 1e-3) << "tiles apart at player x " << x;
            // The camera may be up to 4 units off its anchor on either side. With a half width of
            // 9.6 the tiles must reach 13.6 units from the anchor both ways.
            for (float lag : {-4.0f, 0.0f, 4.0f}) {
                float cam = camPoint->position().x + lag;
                ASSERT_LE(lo[0], cam - VIEW_HALF_WIDTH)
                    << "left edge bare at player x " << x << " lag " << lag;
                ASSERT_GE(hi[1], cam + VIEW_HALF_WIDTH)
                    << "right edge bare at player x " << x << " lag " << lag;
            }
        }
    }
}

// A prop or corpse settles on the road's ground mid-road; only the player is
// held up by the player's ground, a little higher.
TEST_F(PrefabTest, FallingBodiesLandOnTheirGround) {
    struct Case {
        const char* layer;
        float expectedTop;
    };
    // The map has to be active before the boxes are dropped, as its colliders are what they land
    // on.
    Spawn("Map_City");
    const Case cases[] = {{"Default", MapLayout::GROUND_Y}, {MapLayers::PLAYER, MapLayout::PLAYER_LANE_Y}};
    std::vector<std::pair<Node*, float>> dropped;
    float x = 2;
    for (const Case& c : cases) {
        Node* n = scene.CreateNode(std::string("box on ") + c.layer);
        // The default layer is taken as 0 directly and other names are looked up, with a negative
        // result meaning unknown. Wrapping one side in a string compares the text rather than the
        // pointers.
        int layer = c.layer == std::string("Default") ? 0 : Physics2D::NameToLayer(c.layer);
        ASSERT_GE(layer, 0);
        n->SetLayer(layer);
        n->SetPosition({x, 0});
        // The boxes drop at x 2 and 5. At 0.4 wide they can't touch, so each one rests on the
        // ground alone.
        x += 3;
        n->AddComponent<Rigidbody2D>();
        auto* box = n->AddComponent<BoxCollider2D>();
        box->size = {0.4f, 0.4f};
        // The size is changed after the collider was added, so it is refreshed before the first
        // physics step.
        box->Refresh();
        dropped.push_back({n, c.expectedTop});
    }
    // Three seconds, for the boxes to fall from height 0 and settle.
    for (int i = 0; i < 180; ++i) scene.Frame(DT);
    // The node sits at the centre of a box 0.4 high, so subtracting 0.2 gives its lower edge,
    // which must lie at the expected ground.
    for (auto& [n, top] : dropped) EXPECT_NEAR(n->position().y - 0.2f, top, 0.03f) << n->name();
}

// ---------------------------------------------------------------- players

TEST_F(PrefabTest, PlayersStandAtTheStartWithTheirFrame) {
    for (const char* name : PLAYERS) {
        SCOPED_TRACE(name);
        Node* root = Spawn(name);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->CompareTag("Player"));
        auto* player = root->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->startPos, PlayerLayout::START_POS);
        EXPECT_EQ(player->asset, nullptr);  // no data manager in this scene
        EXPECT_NE(player->anim, nullptr);

        // The camera anchor shows the road ahead; the range marker waits hidden
        // at the root's origin.
        ASSERT_NE(player->camPoint, nullptr);
        EXPECT_TRUE(player->camPoint->IsChildOf(root));
        // Local to its parent, and positive means ahead of a player who faces right.
        EXPECT_GT(player->camPoint->localPosition().x, 3);
        ASSERT_NE(player->objRange, nullptr);
        EXPECT_EQ(player->objRange->parent(), root);
        EXPECT_EQ(player->objRange->localPosition(), Vec2(0, 0));
        EXPECT_FALSE(player->objRange->activeSelf());
        player->ShowRangeBomb(true);
        // Being active in the hierarchy needs the root active as well, which Spawn has seen to.
        EXPECT_TRUE(player->objRange->activeInHierarchy());

        // The eight components, in the order every fan-out follows.
        const std::vector<PlayerComponent*>& list = player->componentList;
        // Asserted rather than expected, because the indexing below would run past a shorter list.
        ASSERT_EQ(list.size(), 8u);
        // A cast that gives non-null proves the type at this position. Adding or reordering a
        // component means changing these checks along with the code that relies on the order.
        EXPECT_NE(dynamic_cast<PlayerInput*>(list[0]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerMovement*>(list[1]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerAim*>(list[2]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerFireLine*>(list[3]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerHealth*>(list[4]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerWeapon*>(list[5]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerAbility*>(list[6]), nullptr);
        EXPECT_NE(dynamic_cast<PlayerKill*>(list[7]), nullptr);
        // All of them sit on the root itself, not on child nodes.
        for (PlayerComponent* c : list) EXPECT_EQ(&c->node(), root);
        // Called by hand, since no game start runs in this test. Afterwards each component must
        // point back to this player.
        player->OnInit();
        for (PlayerComponent* c : list) EXPECT_EQ(c->control, player);
    }
}

TEST_F(PrefabTest, PlayerFigureIsWalkerSizedWithEveryNamedPart) {
    Node* root = Spawn("Player_Highway");
    for (const char* part :
         {PlayerNodes::HEAD, PlayerNodes::CHEST, PlayerNodes::HIP, PlayerNodes::ARM_L, PlayerNodes::ARM_R,
          PlayerNodes::FOREARM_L, PlayerNodes::FOREARM_R, PlayerNodes::THIGH_L, PlayerNodes::THIGH_R,
          PlayerNodes::CALF_L, PlayerNodes::CALF_R}) {
        // Looks the part up by name at any depth, so the test doesn't depend on how the limbs are
        // nested.
        Node* n = root->FindDeep(part);
        ASSERT_NE(n, nullptr) << part;
        auto* r = n->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(r && r->sprite) << part << " needs its own sprite to fly apart later";
    }
    // These nodes are only attachment points, so it is enough that they exist; no sprite is asked
    // for.
    for (const char* marker : {PlayerNodes::HAND_L, PlayerNodes::HAND_R, PlayerNodes::GUN_PIVOT,
                               PlayerNodes::MELEE_PIVOT, PlayerNodes::BACK_HOLDER[0],
                               PlayerNodes::BACK_HOLDER[1], PlayerNodes::BACK_HOLDER[2], PlayerNodes::BELT})
        EXPECT_NE(root->FindDeep(marker), nullptr) << marker;

    // Height from the drawn figure: sole to the top of the hair, about a walker's 1.8.
    float lowest = 1e9f, highest = -1e9f;
    // Limited to the body's subtree, because the range marker hangs directly on the root and would
    // otherwise count towards the height.
    for (Node* n : Descendants(root->Find(PlayerNodes::BODY))) {
        auto* r = n->GetComponent<SpriteRenderer>();
        // Attachment points carry no sprite and add nothing to the outline.
        if (!r || !r->sprite) continue;
        for (const SubMesh& part : r->sprite->mesh.parts)
            for (const MeshVertex& v : part.vertices) {
                // Each vertex goes through its node's transform, so the posed limbs are measured
                // as they stand. Without any vertices the start values remain and both checks
                // below fail.
                float y = n->TransformPoint(v.pos).y;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
    }
    EXPECT_NEAR(lowest, PlayerLayout::START_POS.y, 0.05f) << "feet on the lane";
    EXPECT_NEAR(highest - lowest, 1.8f, 0.1f);
    // Facing right: the nose and the hands are ahead of the back.
    EXPECT_GT(root->FindDeep(PlayerNodes::HAND_R)->position().x,
              root->FindDeep(PlayerNodes::CHEST)->position().x);
}

// Hands moved onto a weapon's anchors take the arms with them: after a frame
// each forearm ends at its hand, whatever the held pose, and a hand back on
// its own forearm leaves the arm to the idle clip.
TEST_F(PrefabTest, HeldHandsPullTheArmsAlong) {
    Node* root = Spawn("Player_City");
    ASSERT_NE(root, nullptr);
    auto* player = root->GetComponent<Player>();
    player->isActive = true;
    Node* pivot = root->FindDeep(PlayerNodes::GUN_PIVOT);
    // Hands and forearms share their indices: 0 is left, 1 is right.
    Node* hands[] = {root->FindDeep(PlayerNodes::HAND_L), root->FindDeep(PlayerNodes::HAND_R)};
    Node* forearms[] = {root->FindDeep(PlayerNodes::FOREARM_L), root->FindDeep(PlayerNodes::FOREARM_R)};
    // The end of the forearm in its own local space, 0.25 down from its joint. Transformed to
    // world space it shows where the arm really ends.
    const Vec2 wrist{0, -0.25f};
    // A pistol at arm's length, a long gun's grip and fore-end, a hand at the belt.
    const std::pair<Vec2, Vec2> poses[] = {
        {{0.34f, -0.09f}, {0.36f, -0.06f}}, {{0.5f, -0.06f}, {0.2f, -0.05f}}, {{0.3f, -0.1f}, {0.1f, -0.4f}}};
    for (auto [left, right] : poses) {
        SCOPED_TRACE(testing::Message() << right.x << ", " << right.y);
        // The false keeps local values instead of the world pose; the local position is then set
        // relative to the pivot.
        hands[0]->SetParent(pivot, false);
        hands[0]->SetLocalPosition(left);
        hands[1]->SetParent(pivot, false);
        hands[1]->SetLocalPosition(right);
        // The arms are adjusted during the frame, so moving the hands alone changes nothing yet.
        scene.Frame(DT);
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(Vec2::Distance(forearms[i]->TransformPoint(wrist), hands[i]->position()), 0.03f) << i;
    }
    // Out of reach ahead: the near arm points straight at the hand.
    hands[1]->SetLocalPosition({1.5f, 0});
    scene.Frame(DT);
    // The arm can't reach this far, so its direction is compared instead of its end: rise over run
    // from the upper arm's joint to the wrist. With the pivot unturned, a hand at (1.5, 0) gives
    // an expected slope of 0, a level arm.
    Vec2 along = forearms[1]->TransformPoint(wrist) - root->FindDeep(PlayerNodes::ARM_R)->position();
    EXPECT_NEAR(along.y / along.x, (hands[1]->position().y - pivot->position().y) / 1.5f, 0.05f);

    Node* forearm = forearms[1];
    hands[1]->SetParent(forearm, false);
    // Placed exactly at the wrist, the hand no longer asks anything of the arm.
    hands[1]->SetLocalPosition(wrist);
    // Read after the hand is back, so the comparison covers only what the next frame does. A pull
    // that was still active would turn the forearm by more than the tolerance.
    const float before = forearm->localRotation();
    scene.Frame(DT);
    EXPECT_NEAR(forearm->localRotation(), before, 1e-3f);
}

}  // namespace
}  // namespace ll
