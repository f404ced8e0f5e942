#include "game/prefabs/MapPrefabs.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/SaveKey.h"
#include "game/enemy/ZombieLayers.h"
#include "game/map/MapController.h"

namespace ll {
namespace {

// Draw orders inside the "Background" sorting layer: the whole scenery sits
// behind the characters, the road in front of the sky and the buildings, and
// the near props over the road's far edge, where they stand.
constexpr int ORDER_SKY = 0;
constexpr int ORDER_FAR = 10;
constexpr int ORDER_MID = 20;
constexpr int ORDER_ROAD = 100;
constexpr int ORDER_NEAR = 110;
// Layers the game names for itself start above the ones teams tend to pick by hand.
constexpr int FIRST_FREE_LAYER = 12;

// One map's art: sprite names per layer; the two tiles differ in their near
// props (and the city's buildings) so the loop is less obvious.
struct MapArt {
    const char* name;
    Color bossColor;
    const char* sky;
    const char* far;
    const char* mid[2];
    const char* nearProps[2];
    const char* road;
};

const MapArt MAPS[] = {
    {"Map_City",
     {1.0f, 0.32f, 0.28f, 1},
     "city_sky",
     "city_far",
     {"city_mid_a", "city_mid_b"},
     {"city_near_a", "city_near_b"},
     "city_road"},
    {"Map_Highway",
     {1.0f, 0.68f, 0.22f, 1},
     "hw_sky",
     "hw_far",
     {"hw_mid", "hw_mid"},
     {"hw_near_a", "hw_near_b"},
     "hw_road"},
    {"Map_Forest",
     {0.68f, 0.42f, 1.0f, 1},
     "forest_sky",
     "forest_far",
     {"forest_mid", "forest_mid"},
     {"forest_near_a", "forest_near_b"},
     "forest_road"},
};

void AddLayer(Scene& scene, Node* art, const char* name, const char* sprite, int order) {
    Node* n = scene.CreateNode(name, art);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->SetSortingLayer("Background");
    r->sortingOrder = order;
}

Node* BuildTile(Scene& scene, Node* parent, const MapArt& art, int index, float x) {
    Node* tile = scene.CreateNode("Tile_" + std::to_string(index + 1), parent);
    tile->SetLocalPosition({x, 0});
    Node* body = scene.CreateNode("Art", tile);
    body->SetLocalPosition({MapLayout::CAMERA_LEAD, 0});
    AddLayer(scene, body, "Sky", art.sky, ORDER_SKY);
    AddLayer(scene, body, "Far", art.far, ORDER_FAR);
    AddLayer(scene, body, "Mid", art.mid[index], ORDER_MID);
    AddLayer(scene, body, "Near", art.nearProps[index], ORDER_NEAR);
    AddLayer(scene, body, "Road", art.road, ORDER_ROAD);
    return tile;
}

// A long static box whose top is at `topY`.
Collider2D* AddGround(Scene& scene, Node* root, const char* name, const char* tag, const char* layer,
                      float topY, float thickness) {
    Node* n = scene.CreateNode(name, root);
    n->SetTag(tag);
    if (int l = EnsurePhysicsLayer(layer); l >= 0) n->SetLayer(l);
    float width = MapLayout::GROUND_END_X - MapLayout::GROUND_START_X;
    n->SetLocalPosition(
        {(MapLayout::GROUND_START_X + MapLayout::GROUND_END_X) * 0.5f, topY - thickness * 0.5f});
    auto* box = n->AddComponent<BoxCollider2D>();
    box->size = {width, thickness};
    box->friction = 0.8f;
    return box;
}

// The player's ground holds up only the player: a falling prop or corpse must
// pass it and settle on the road's ground (a zombie's on its own strip).
void ConfigurePlayerGroundLayer() {
    int ground = EnsurePhysicsLayer(MapLayers::PLAYER_GROUND);
    int player = EnsurePhysicsLayer(MapLayers::PLAYER);
    if (ground < 0 || player < 0) return;
    for (int l = 0; l < LAYER_COUNT; ++l) Physics2D::SetLayerCollision(ground, l, l == player);
}

Node* BuildMap(Scene& scene, const MapArt& art) {
    ConfigurePlayerGroundLayer();
    Node* root = scene.CreateNode(art.name);
    root->SetActive(false);  // components wake at the first spawn, in place
    auto* controller = root->AddComponent<MapController>();
    controller->bossColor = art.bossColor;

    Node* tiles = scene.CreateNode("Background", root);
    // The second tile starts on the left: the player walks in from the left
    // edge of the first one, so the view is covered before LoopBg first runs.
    Node* first = BuildTile(scene, tiles, art, 0, 0);
    Node* second = BuildTile(scene, tiles, art, 1, -MapLayout::TILE_WIDTH);
    auto* loop = tiles->AddComponent<LoopBg>();
    loop->bg_1 = first;
    loop->bg_2 = second;

    // Zombies rest on their own strips only: the road is kept from their parts up front.
    AddGround(scene, root, "Ground", SaveKey::ground, MapLayers::GROUND, MapLayout::GROUND_Y, 1.0f)
        ->SetCollisionGroup(NO_ZOMBIE_GROUND_GROUP);
    AddGround(scene, root, "PlayerGround", SaveKey::playerGroundTag, MapLayers::PLAYER_GROUND,
              MapLayout::PLAYER_LANE_Y, 0.4f);
    return root;
}

}  // namespace

int EnsurePhysicsLayer(std::string_view name) {
    if (int l = Physics2D::NameToLayer(name); l >= 0) return l;
    for (int l = FIRST_FREE_LAYER; l < LAYER_COUNT; ++l) {
        if (Physics2D::LayerToName(l).empty()) {
            Physics2D::SetLayerName(l, std::string(name));
            return l;
        }
    }
    Log::Error("No free physics layer for {}", name);
    return -1;
}

void RegisterMapTemplates(TemplateRegistry& registry) {
    for (const MapArt& art : MAPS)
        registry.Register(art.name, [&art](Scene& scene) { return BuildMap(scene, art); });
}

}  // namespace ll
