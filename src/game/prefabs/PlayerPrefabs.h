#pragma once
#include "engine/core/Math.h"

namespace ll {

class TemplateRegistry;

// Node names of the player template, for the components that find their parts.
// The figure faces right; "_R" limbs are on the near side (drawn over the body,
// the gun hand), "_L" limbs on the far side (behind it, a shade darker).
struct PlayerNodes {
    static constexpr const char* BODY = "Body";
    static constexpr const char* HIP = "HipRb";
    static constexpr const char* CHEST = "ChestRb";
    static constexpr const char* HEAD = "HeadRb";
    static constexpr const char* ARM_L = "ArmRb_L";
    static constexpr const char* ARM_R = "ArmRb_R";
    static constexpr const char* FOREARM_L = "ForearmRb_L";
    static constexpr const char* FOREARM_R = "ForearmRb_R";
    static constexpr const char* THIGH_L = "ThighRb_L";
    static constexpr const char* THIGH_R = "ThighRb_R";
    static constexpr const char* CALF_L = "CalfRb_L";
    static constexpr const char* CALF_R = "CalfRb_R";
    static constexpr const char* HAND_L = "Hand_L";
    static constexpr const char* HAND_R = "Hand_R";
    static constexpr const char* GUN_PIVOT = "GunPivot";
    static constexpr const char* MELEE_PIVOT = "MeleePivot";
    static constexpr const char* BACK_HOLDER[3] = {"BackHolder_1", "BackHolder_2", "BackHolder_3"};
    static constexpr const char* BELT = "Belt";
    static constexpr const char* CAM_POINT = "CamPoint";
    static constexpr const char* OBJ_RANGE = "ObjRange";
};

struct PlayerLayout {
    // Where the player stands at every level start: left of the view's centre,
    // feet on the player's lane.
    static constexpr Vec2 START_POS{-6.5f, -3.2f};
    // The camera anchor, relative to the feet: the view centres there (y = 0 in
    // the world), showing the road ahead.
    static constexpr Vec2 CAM_POINT{6.5f, 3.2f};
    // How far ahead the throw-range marker's ring lies on the road.
    static constexpr float THROW_RANGE = 6.0f;
};

// Registers "Player_City", "Player_Highway" and "Player_Forest": the same figure
// in a jacket of the map's colour, with its part nodes, holders, camera anchor,
// throw-range marker, the Player and its eight components. Roots are inactive
// until spawned.
void RegisterPlayerTemplates(TemplateRegistry& registry);

}  // namespace ll
