#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ll {

class Node;
class Scene;

// Assembles one copy of a template (nodes and components) in `scene` and returns
// its root. A builder that deactivates its root before adding components keeps
// their Awake and OnEnable for the first spawn, where they see the final pose.
using TemplateBuilder = std::function<Node*(Scene&)>;

// Template name → builder. Content names templates by string.
class TemplateRegistry {
  public:
    // The process-wide registry the game's template builders register in.
    static TemplateRegistry& Default();

    // Registering a name again replaces its builder (pools that already took it keep theirs).
    void Register(std::string name, TemplateBuilder builder);
    bool Has(std::string_view name) const;
    // The builder for `name`, or nullptr.
    const TemplateBuilder* Find(std::string_view name) const;
    // Builds a copy; logs an error naming the template and returns nullptr when
    // it is unknown or its builder makes nothing.
    Node* Build(Scene& scene, std::string_view name) const;
    size_t size() const { return builders_.size(); }

  private:
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

// Components on a pooled instance's root that want to hear the pool.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() {}    // after activation and placement
    virtual void OnDespawned() {}  // before deactivation
};

// A template slot of one pool, from SpawnPool::Prepare. Spawning by handle skips
// the name lookup.
struct TemplateId {
    int slot = -1;
    bool valid() const { return slot >= 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const TemplateId&) const = default;
};

class SpawnPool;

// The pool's record on the root of each instance it made: which pool, which
// template, and whether it is out.
class PoolMember final : public Component {
  public:
    ~PoolMember() override;
    SpawnPool* pool() const { return pool_; }
    TemplateId templateId() const { return {slot_}; }
    bool spawned() const { return spawned_; }

  private:
    friend class SpawnPool;
    SpawnPool* pool_ = nullptr;
    int slot_ = -1;
    bool spawned_ = false;
};

// Keeps, per template, the instances it has built. Despawned instances are
// inactive children of the pool's node; spawning takes one of them (the most
// recently returned first) or builds a new copy. After warm-up (every instance
// built once), spawning and despawning allocate nothing.
//
// The pool is a component: its node is the pool node and owns it.
class SpawnPool final : public Component {
  public:
    explicit SpawnPool(TemplateRegistry* registry = nullptr);
    ~SpawnPool() override;

    // A new top-level node named `name` carrying a pool.
    static SpawnPool* Create(Scene& scene, std::string name = "Pool", TemplateRegistry* registry = nullptr);

    // A slot for a registry template (the pool's registry, else the default one).
    // An unknown name logs an error and gives an invalid id. Preparing a name
    // again returns the same slot.
    TemplateId Prepare(std::string_view name);
    // A slot for a builder of this pool's own, under `name`. A name already
    // prepared keeps its slot and its instances; the new builder makes later copies.
    TemplateId Prepare(std::string_view name, TemplateBuilder builder);
    // The slot of a prepared name, or an invalid id.
    TemplateId Find(std::string_view name) const;

    // Takes an inactive instance or builds one, and activates it. The first form
    // leaves it under the pool node at its local pose. The second places it at
    // the world `position` and `rotationDeg` under `parent` (nullptr: the pool
    // node, which sits at the origin) before activating it, so OnEnable sees the
    // final pose. Returns nullptr (logged) when the template is unknown or builds nothing.
    Node* Spawn(TemplateId id);
    Node* Spawn(TemplateId id, Vec2 position, float rotationDeg, Node* parent = nullptr);
    // By name: prepares the slot the first time.
    Node* Spawn(std::string_view name);
    Node* Spawn(std::string_view name, Vec2 position, float rotationDeg, Node* parent = nullptr);

    // Whether `node` is an instance of this pool that is currently out.
    bool IsSpawned(const Node* node) const;
    // Gives an instance back: OnDespawned, deactivate, parent under the pool node.
    // False, and nothing changes, for an instance already back, a node of another
    // pool or a node no pool made.
    bool Despawn(Node* node);
    void DespawnAll();
    // Builds instances until the slot holds at least `count`; returns how many it built.
    int Preload(TemplateId id, int count);
    int Preload(std::string_view name, int count);

    // Counts, per slot and in total.
    size_t InstanceCount(TemplateId id) const;
    size_t SpawnedCount(TemplateId id) const;
    size_t DespawnedCount(TemplateId id) const;
    size_t InstanceCount() const;
    size_t SpawnedCount() const;
    size_t templateCount() const { return slots_.size(); }
    const std::string& TemplateName(TemplateId id) const;

  private:
    friend class PoolMember;
    struct Slot {
        std::string name;
        TemplateBuilder builder;
        std::vector<PoolMember*> instances;
        std::vector<PoolMember*> free;  // capacity kept at instances.size(): despawn never grows it
    };
    Slot* SlotOf(TemplateId id);
    const Slot* SlotOf(TemplateId id) const;
    PoolMember* Build(int slot);
    PoolMember* Take(TemplateId id);
    void Activate(Node* node, PoolMember* member);
    PoolMember* MemberOf(const Node* node) const;
    void Forget(PoolMember* member);

    TemplateRegistry* registry_;
    std::vector<Slot> slots_;
    std::map<std::string, int, std::less<>> byName_;
};

}  // namespace ll
