#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace ll {

class TemplateRegistry;

// Where things sit on every map, in world units (the camera looks at y = 0 and
// shows 19.2 x 10.8). The road fills the lower third of the view; its depth runs
// along y, so lanes are y values between ROAD_TOP and ROAD_BOTTOM.
struct MapLayout {
    static constexpr float ROAD_TOP = -1.8f;
    static constexpr float ROAD_BOTTOM = -5.4f;
    // The player's lane: its feet stand on this line.
    static constexpr float PLAYER_LANE_Y = -3.2f;
    // Top of the map's "Ground" box: props and corpses without a ground of their
    // own settle here, mid-road.
    static constexpr float GROUND_Y = -3.6f;
    // Width of one background tile; the LoopBg keeps two of them side by side.
    static constexpr float TILE_WIDTH = 28.0f;
    // The camera runs this far ahead of the player, so each tile's art is centred
    // that far right of its node: LoopBg places tiles around the player, and the
    // view then never reaches past the pair.
    static constexpr float CAMERA_LEAD = 6.5f;
    // The ground colliders run from here ...
    static constexpr float GROUND_START_X = -100.0f;
    // ... to here: further than any level walks.
    static constexpr float GROUND_END_X = 1900.0f;
};

// Physics layer names of the map's colliders and of the player that stands on
// the player's ground (the only layer that ground holds up).
struct MapLayers {
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* PLAYER_GROUND = "PlayerGround";
    static constexpr const char* PLAYER = "Player";
};

// The physics layer of that name: the named one, else the first unnamed
// layer from 12 up gets the name. -1 (logged) when every layer is taken.
int EnsurePhysicsLayer(std::string_view name);

// Registers "Map_City", "Map_Highway" and "Map_Forest": a map root (at the
// origin, inactive until spawned) with a MapController, a LoopBg over two
// background tiles "Tile_1" and "Tile_2", a road "Ground" box and a
// "playerGround" box under the player's lane.
void RegisterMapTemplates(TemplateRegistry& registry);

}  // namespace ll
