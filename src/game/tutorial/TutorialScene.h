#pragma once
#include "engine/core/Scene.h"

namespace ll {

class GameManager;

// Lays out the first-run tutorial: its steps in playing order, the scripted
// zombies, the pointing hand, the dimming cover and the texts, and wires them
// to the game controller's tutorial manager.
void BuildTutorialScene(Scene& scene, Node* canvas, GameManager* gm);

}  // namespace ll
