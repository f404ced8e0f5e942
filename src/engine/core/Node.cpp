/*
 * Keeps the node tree: ownership of children and components, activation passed down, and world
 * transforms worked out on demand. A parent owns its children through unique_ptr, and the scene
 * root sits above the top-level nodes but is hidden by parent(). Changing a local value marks the
 * subtree dirty, and the next read of the world pose refreshes the ancestors before the node. Hook
 * counts cover whole subtrees, so moving a node adjusts each ancestor on both sides.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ll {

Node::Node(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}
Node::~Node() = default;

void Node::SetLayerRecursive(int l) {
    layer_ = l;
    for (auto& c : children_) c->SetLayerRecursive(l);
}

Node* Node::parent() const {
    if (!parent_ || parent_ == scene_->rootNode()) return nullptr;
    return parent_;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent()) n = n->parent();
    return n;
}

bool Node::IsChildOf(const Node* ancestor) const {
    // Starts at this node, so a node counts as its own child; SetParent relies on that to refuse a
    // node as its own parent.
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Without a parent only the flag is recorded, and no hooks run.
    if (parent_) PropagateActive(parent_->activeInHierarchy_);
}

void Node::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // When the effective state stays the same, no hooks run and the subtree is not walked.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Walks by index because a hook may add components, and a growing vector would invalidate
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            c->DoAwake();
            c->DoEnable();
        } else {
            c->DoDisable();
        }
        if (activeInHierarchy_ != now) return;  // a hook flipped us back
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(activeInHierarchy_);
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The node link and ownership are set before the hooks run, so a hook can already reach its
    // node. On an inactive node the hooks wait for PropagateActive.
    raw->node_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        raw->DoAwake();
        raw->DoEnable();
    }
}

void Node::AddHookCounts(const uint32_t (&counts)[Component::HOOK_KINDS], int sign) {
    // A sign of -1 converts to the largest uint32_t, and unsigned wrap-around turns the addition
    // into a subtraction: 5 plus the wrapped product for 2 gives 3.
    for (Node* n = this; n; n = n->parent_)
        for (int h = 0; h < Component::HOOK_KINDS; ++h)
            n->hookCount_[h] += static_cast<uint32_t>(sign) * counts[h];
}

void Node::AppendChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    AddHookCounts(child->hookCount_, +1);
    children_.push_back(std::move(child));
}

// Passes ownership to the caller, and dropping the result destroys the subtree. Gives null when
// the node is not a direct child.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> owned = std::move(*it);
            children_.erase(it);
            AddHookCounts(owned->hookCount_, -1);
            owned->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    Node* target = newParent ? newParent : scene_->rootNode();
    if (target == parent_) return;
    if (target->IsChildOf(this)) {
        Log::Error("Cannot parent {} under its own descendant {}", name_, target->name_);
        return;
    }
    // The world pose must be read before the move, while the old ancestors still define it.
    Vec2 wp = position();
    float wr = rotation();
    Vec2 ws = lossyScale();
    std::unique_ptr<Node> self = parent_->DetachChild(this);
    target->AppendChild(std::move(self));
    if (worldPositionStays) {
        if (target == scene_->rootNode()) {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        } else {
            const Affine2& pm = target->localToWorld();
            localPos_ = pm.Inverse().Apply(wp);
            // Under a mirrored parent a local turn runs the other way. World 30 under a parent at
            // 50 gives -20, or 20 when mirrored.
            float sign = pm.Det() < 0 ? -1.0f : 1.0f;
            localRot_ = WrapAngle((wr - target->rotation()) * sign);
            Vec2 ps = target->lossyScale();
            // A zero parent scale cannot be divided out, so the world scale is stored as it is.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
        }
    }
    dirty_ = false;  // force the subtree walk
    MarkDirty();
    // Runs last, so hooks see the new parent and the final local pose.
    PropagateActive(target->activeInHierarchy_);
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int cur = GetSiblingIndex();
    // Indexes past either end go to that end. The index is the final place: moving A to 1 in A, B,
    // C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (cur == index) return;
    std::unique_ptr<Node> self = std::move(sib[cur]);
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Each level follows the first child with a matching name and does not go back to try a later
// namesake. An empty path gives null.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

// Searches a child's whole subtree before its next sibling, so a deep match can win over a later
// direct child.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

void Node::MarkDirty() {
    // Invariant: the descendants of a dirty node are dirty, so stop early.
    if (dirty_) return;
    dirty_ = true;
    // Rises only when a clean node turns dirty, so several moves between two world reads count
    // once.
    ++version_;
    for (auto& c : children_) c->MarkDirty();
}

void Node::SetLocalPosition(Vec2 p) {
    localPos_ = p;
    if (!dirty_) MarkDirty();
}
void Node::SetLocalRotation(float deg) {
    localRot_ = deg;
    if (!dirty_) MarkDirty();
}
void Node::SetLocalScale(Vec2 s) {
    localScale_ = s;
    if (!dirty_) MarkDirty();
}
void Node::SetLocalPositionAndRotation(Vec2 p, float deg) {
    localPos_ = p;
    localRot_ = deg;
    if (!dirty_) MarkDirty();
}

void Node::UpdateWorld() const {
    if (!dirty_) return;
    Affine2 local = Affine2::TRS(localPos_, localRot_, localScale_);
    if (parent_ && parent_ != scene_->rootNode()) {
        // Refreshing the parent first means a clean node has clean ancestors below the scene root,
        // which the early stop in MarkDirty depends on.
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        float sign = parent_->world_.Det() < 0 ? -1.0f : 1.0f;
        worldRot_ = parent_->worldRot_ + sign * localRot_;
    } else {
        world_ = local;
        worldRot_ = localRot_;
    }
    dirty_ = false;
}

const Affine2& Node::localToWorld() const {
    UpdateWorld();
    return world_;
}

Vec2 Node::position() const {
    UpdateWorld();
    return {world_.tx, world_.ty};
}

float Node::rotation() const {
    UpdateWorld();
    return worldRot_;
}

// Multiplies local scales up the chain and ignores rotation: (2, 1) under (3, 4) gives (6, 4).
Vec2 Node::lossyScale() const {
    Vec2 s = localScale_;
    for (const Node* n = parent(); n; n = n->parent()) s = Vec2::Scale(s, n->localScale_);
    return s;
}

void Node::SetPosition(Vec2 p) {
    Node* par = parent();
    SetLocalPosition(par ? par->localToWorld().Inverse().Apply(p) : p);
}

void Node::SetRotation(float deg) {
    Node* par = parent();
    if (!par) {
        SetLocalRotation(deg);
        return;
    }
    // Undoes the sign used in UpdateWorld. The local angle is not wrapped here, unlike in
    // SetParent.
    float sign = par->localToWorld().Det() < 0 ? -1.0f : 1.0f;
    SetLocalRotation((deg - par->rotation()) * sign);
}

void Node::SetPositionAndRotation(Vec2 p, float deg) {
    SetPosition(p);
    SetRotation(deg);
}

}  // namespace ll
