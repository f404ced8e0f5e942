#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ll {

class Scene;

// A scene object: name, tag, layer, activation, a place in the hierarchy, a local
// transform (position, z rotation in degrees, scale) and its components.
class Node {
  public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    // Identity.
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }
    void SetLayerRecursive(int l);
    Scene& scene() const { return *scene_; }

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    // Hierarchy. A top-level node has no parent.
    Node* parent() const;
    size_t childCount() const { return children_.size(); }
    // Room for this many children, for a mount that things are parented to mid-play.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    Node* child(size_t i) const { return children_[i].get(); }
    // Moves this node under parent (nullptr: scene top level). With
    // worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A direct child by name, or a path "a/b/c" of names.
    Node* Find(std::string_view path) const;
    // First descendant (depth first) with this name.
    Node* FindDeep(std::string_view name) const;
    bool IsChildOf(const Node* ancestor) const;
    Node* root();

    // Local transform.
    Vec2 localPosition() const { return localPos_; }
    float localRotation() const { return localRot_; }
    Vec2 localScale() const { return localScale_; }
    void SetLocalPosition(Vec2 p);
    void SetLocalRotation(float deg);
    void SetLocalScale(Vec2 s);
    void SetLocalPositionAndRotation(Vec2 p, float deg);

    // World transform.
    Vec2 position() const;
    float rotation() const;  // degrees
    Vec2 lossyScale() const;
    void SetPosition(Vec2 p);
    void SetRotation(float deg);
    void SetPositionAndRotation(Vec2 p, float deg);
    const Affine2& localToWorld() const;
    Vec2 TransformPoint(Vec2 p) const { return localToWorld().Apply(p); }
    Vec2 TransformDirection(Vec2 v) const { return localToWorld().ApplyDir(v); }
    Vec2 InverseTransformPoint(Vec2 p) const { return localToWorld().Inverse().Apply(p); }
    Vec2 right() const { return Vec2::Right().Rotated(rotation()); }
    Vec2 up() const { return Vec2::Up().Rotated(rotation()); }
    // Bumped whenever the world transform may have changed (own or an ancestor's move).
    uint32_t transformVersion() const { return version_; }

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent())
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    Component* componentAt(size_t i) const { return components_[i].get(); }

  private:
    friend class Scene;
    friend class Component;
    Node(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void MarkDirty();
    void UpdateWorld() const;
    void PropagateActive(bool parentActive);
    void AppendChild(std::unique_ptr<Node> child);
    std::unique_ptr<Node> DetachChild(Node* child);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Node* parent_ = nullptr;  // the scene root for top-level nodes
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec2 localPos_{};
    float localRot_ = 0;
    Vec2 localScale_{1, 1};
    mutable Affine2 world_{};
    mutable float worldRot_ = 0;
    mutable bool dirty_ = true;
    uint32_t version_ = 1;
    // Live components in this subtree (this node included) that still need each
    // frame hook, so the frame skips the subtrees where nothing would run.
    uint32_t hookCount_[Component::HOOK_KINDS] = {};
    void AddHookCounts(const uint32_t (&counts)[Component::HOOK_KINDS], int sign);
};

}  // namespace ll
