#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace ll {

class Node;
class Scene;

// One piece of a scene's build. Run is called once a frame until it reports
// done (true); a step that takes several frames (rendering many clips) says
// how far it is through progress.
struct LoadStep {
    std::string name;
    std::function<bool()> run;
    std::function<float()> progress;  // 0..1 while unfinished; empty: nothing between 0 and 1
};

// A scene built in the background in steps, then switched to, as a phone
// engine's asynchronous scene load with activation held back: progress climbs
// to 0.9 while the steps run and stays there until allowSceneActivation is
// set; the activation steps then run in one frame, the previous scene's nodes
// are destroyed, and progress is 1.
class SceneLoadOperation {
  public:
    bool allowSceneActivation = true;

    float progress() const;
    bool isLoaded() const { return next_ >= steps_.size(); }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return sceneName_; }

    // Runs when the scene has been activated.
    void OnActivated(std::function<void()> fn) { activated_.push_back(std::move(fn)); }
    // Nodes of the scene being left, destroyed at activation.
    void UnloadOnActivation(Node* node) { unload_.push_back(node); }

    // Advances by one frame: at least one slice of the current step, more
    // while the frame's budget lasts (0: exactly one). The runner calls it.
    void Tick(double budgetSeconds);

  private:
    friend SceneLoadOperation* LoadSceneAsync(Scene&, int, double);
    void Activate();

    std::string sceneName_;
    std::vector<LoadStep> steps_;
    std::vector<LoadStep> activation_;
    size_t next_ = 0;
    bool done_ = false;
    std::vector<std::function<void()>> activated_;
    std::vector<Node*> unload_;
};

// What a scene is made of, by build index: its background steps and the
// steps that run when it is activated (its boot object, say).
struct SceneBuild {
    std::string name;
    std::function<void(Scene&, std::vector<LoadStep>& steps, std::vector<LoadStep>& activation)> make;
};

// The build list: scene id -> how to build it. The program fills it once.
void RegisterSceneBuild(int id, SceneBuild build);
void ClearSceneBuilds();
bool HasSceneBuild(int id);

// Starts building scene `id` into `scene` in the background; nullptr (and an
// error log line) for an id with no build. The operation lives on the
// scene's runner node until the scene is torn down. budgetSeconds is the
// wall time a frame may spend loading beyond its first slice (0: one slice a
// frame, which keeps headless runs repeatable).
SceneLoadOperation* LoadSceneAsync(Scene& scene, int id, double budgetSeconds = 0);

// Every step of a build at once, in order: the synchronous load.
void RunSteps(std::vector<LoadStep>& steps);

// Carries an operation forward once a frame, before other updates see it.
class SceneLoadRunner : public Component {
  public:
    std::unique_ptr<SceneLoadOperation> operation;
    double budgetSeconds = 0;
    void Update() override;
};

}  // namespace ll
