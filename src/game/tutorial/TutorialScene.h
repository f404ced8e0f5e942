#pragma once
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace ll {

class GameManager;

// Node names a bot (or a test) finds the tutorial's pieces by.
struct TutorialNodes {
    static constexpr const char* ENEMIES = "TutorialEnemies";
    static constexpr const char* ZOMBIE_KILL = "TutZombieKill";
    static constexpr const char* ZOMBIE_SLOW = "TutZombieSlow";
    static constexpr const char* ZOMBIE_BOMB = "TutZombieBomb";  // followed by 1, 2, 3
    static constexpr const char* LEG_TARGET = "TutLegTarget";
    static constexpr const char* GOAL = "TutorialGoal";
    static constexpr const char* COVER = "TutorialCover";
    static constexpr const char* HAND = "TutorialHand";
    static constexpr const char* TEXTS = "TutorialTexts";
    static constexpr const char* SHADOW = "Shadow";
};

// Where the tutorial happens, relative to the player's start.
struct TutorialLayout {
    static constexpr float GOAL_AHEAD = 5;      // the flag, to the right of the start
    static constexpr Vec2 GOAL_SIZE{1, 4};      // tall, so any lane reaches it
    static constexpr float LEG_HEIGHT = 0.45f;  // the aim mark above a zombie's feet
    static constexpr const char* ZOMBIE_TEMPLATE = "Zombie_Normal";
    static constexpr const char* GOAL_LAYER = "TutorialGoal";
};

// Lays out the first-run tutorial: its steps in playing order, the scripted
// zombies, the pointing hand, the dimming cover and the texts, and wires them
// to the game controller's tutorial manager.
void BuildTutorialScene(Scene& scene, Node* canvas, GameManager* gm);

}  // namespace ll
