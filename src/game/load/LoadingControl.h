#pragma once
#include <atomic>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ll {

class Image;
class Node;
class Scene;
class SceneLoadOperation;
class Text;

// The loading scene's one job: load the game scene in the background, fill a
// bar over a remotely tuned time, give an app-open ad its chance, show the
// banner and switch to the game scene.
class LoadingControl : public Component {
  public:
    static constexpr int GAME_SCENE = 1;
    // The bar's time is the remote "time_load_startapp" plus this.
    static constexpr float BASE_TIME = 3;
    static constexpr float START_DELAY = 0.25f;
    // Real time between the banner and the switch.
    static constexpr float ACTIVATION_DELAY = 1;

    Text* tmpLoading = nullptr;  // the percentage
    float time = 0;              // seconds the bar takes to fill
    Image* slider = nullptr;     // its fill amount is the bar
    SceneLoadOperation* async = nullptr;
    // Wall time a frame may give the background load beyond its first slice
    // (0: one slice a frame, as headless runs want to stay repeatable).
    double loadBudgetSeconds = 0;

    void Start() override;
    void LoadScene(int id);

  private:
    Routine LoadRoutine(int id);
};

// The loading scene: its own canvas over everything the game scene builds
// behind it, a backdrop that takes every touch, the title and the bar.
LoadingControl* BuildLoadingScene(Scene& scene, double loadBudgetSeconds = 0);

}  // namespace ll
