#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Routine.h"

namespace ll {

class Scene;

// An engine service that takes part in the frame: input, tweens, physics,
// audio, render. Systems run in ascending `order` within each phase.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual int order() const { return 0; }
    virtual void PreUpdate() {}       // input events
    virtual void PostUpdate() {}      // after Update and routines: game-time tweens
    virtual void FixedStep() {}       // inside each fixed step, after FixedUpdate
    virtual void PostLateUpdate() {}  // real-time tweens
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // A node (and its subtree) is about to be freed.
    virtual void OnNodeDestroyed(Node* /*node*/) {}
    Scene* scene = nullptr;
};

// Owns the node tree and runs the frame:
// input → Update → routines and game-time tweens → fixed steps (FixedUpdate,
// physics, contacts) → LateUpdate → real-time tweens → render → end-of-frame destroys.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The most recently created live scene.
    static Scene* Current();

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Destroyed at the end of the frame (deactivated at once).
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Frees a node and its subtree now. Not for use inside hooks of that subtree.
    void DestroyImmediate(Node* node);

    size_t rootCount() const { return root_->childCount(); }
    Node* rootAt(size_t i) const { return root_->child(i); }
    Node* FindNode(std::string_view name) const { return root_->FindDeep(name); }

    // First component of type T, depth first in scene order, on an active node
    // (the scene-singleton lookup).
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return FindIn<T>(root_.get(), includeInactive);
    }
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        root_->GetComponentsInChildren<T>(out, includeInactive);
    }

    // Systems.
    template <typename T, typename... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        raw->scene = this;
        systems_.push_back(std::move(s));
        SortSystems();
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // One frame with this much real time elapsed.
    void Frame(float realDelta);
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    RoutineRunner& routines() { return routines_; }
    Node* rootNode() const { return root_.get(); }

  private:
    friend class Node;
    friend class Component;
    template <typename T>
    static T* FindIn(Node* n, bool includeInactive) {
        if (!includeInactive && !n->activeInHierarchy()) return nullptr;
        if (auto* t = n->GetComponent<T>()) return t;
        for (size_t i = 0; i < n->childCount(); ++i)
            if (auto* t = FindIn<T>(n->child(i), includeInactive)) return t;
        return nullptr;
    }
    enum class Hook { Update, FixedUpdate, LateUpdate, Pause, Resume, Quit };
    void Run(Node* n, Hook hook);
    void FlushDestroyed();
    void NotifyDestroy(Node* n);
    void SortSystems();

    std::unique_ptr<Node> root_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<Node*> pendingNodes_;
    std::vector<Component*> pendingComponents_;
    RoutineRunner routines_;
    float fixedAccumulator_ = 0;
    bool tearingDown_ = false;
};

}  // namespace ll
