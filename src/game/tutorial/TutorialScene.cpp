#include "game/tutorial/TutorialScene.h"

namespace ll {

void BuildTutorialScene(Scene&, Node*, GameManager*) {}

}  // namespace ll
