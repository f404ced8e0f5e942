#include "engine/core/SceneLoad.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace ll {

namespace {
std::map<int, SceneBuild>& Builds() {
    static std::map<int, SceneBuild> builds;
    return builds;
}

// Runs a step until it is done; a step that throws counts as done, so one
// bad piece cannot hold the load forever.
bool RunStep(LoadStep& step) {
    try {
        return !step.run || step.run();
    } catch (const std::exception& e) {
        Log::Error("Scene load: step '{}' failed: {}", step.name, e.what());
        return true;
    }
}
}  // namespace

void RegisterSceneBuild(int id, SceneBuild build) {
    Builds()[id] = std::move(build);
}
void ClearSceneBuilds() {
    Builds().clear();
}
bool HasSceneBuild(int id) {
    return Builds().count(id) != 0;
}

float SceneLoadOperation::progress() const {
    if (done_) return 1;
    if (steps_.empty()) return 0.9f;
    float through = static_cast<float>(next_);
    if (next_ < steps_.size() && steps_[next_].progress)
        through += std::clamp(steps_[next_].progress(), 0.0f, 1.0f);
    return 0.9f * through / static_cast<float>(steps_.size());
}

void SceneLoadOperation::Tick(double budgetSeconds) {
    if (done_) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool first = true;
    while (next_ < steps_.size()) {
        if (!first && std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) return;
        first = false;
        if (RunStep(steps_[next_])) ++next_;
    }
    if (allowSceneActivation) Activate();
}

void SceneLoadOperation::Activate() {
    for (Node* n : unload_)
        if (n) n->scene().Destroy(n);
    unload_.clear();
    for (LoadStep& step : activation_)
        while (!RunStep(step)) {
        }
    done_ = true;
    auto callbacks = std::move(activated_);
    activated_.clear();
    for (auto& fn : callbacks)
        if (fn) fn();
}

SceneLoadOperation* LoadSceneAsync(Scene& scene, int id, double budgetSeconds) {
    auto it = Builds().find(id);
    if (it == Builds().end()) {
        Log::Error("Scene load: no scene {} in the build list", id);
        return nullptr;
    }
    auto op = std::make_unique<SceneLoadOperation>();
    op->sceneName_ = it->second.name;
    if (it->second.make) it->second.make(scene, op->steps_, op->activation_);
    auto* runner = scene.CreateNode("SceneLoad " + op->sceneName_)->AddComponent<SceneLoadRunner>();
    runner->budgetSeconds = budgetSeconds;
    runner->operation = std::move(op);
    return runner->operation.get();
}

void RunSteps(std::vector<LoadStep>& steps) {
    for (LoadStep& step : steps)
        while (!RunStep(step)) {
        }
}

void SceneLoadRunner::Update() {
    if (operation) operation->Tick(budgetSeconds);
}

}  // namespace ll
