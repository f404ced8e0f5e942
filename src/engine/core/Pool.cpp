#include "engine/core/Pool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ll {

// ---- TemplateRegistry ----

TemplateRegistry& TemplateRegistry::Default() {
    static TemplateRegistry registry;
    return registry;
}

void TemplateRegistry::Register(std::string name, TemplateBuilder builder) {
    if (!builder) {
        Log::Error("Template \"{}\" registered without a builder; ignored", name);
        return;
    }
    auto it = builders_.find(name);
    if (it != builders_.end()) {
        Log::Warning("Template \"{}\" registered again; the new builder replaces the old one", name);
        it->second = std::move(builder);
        return;
    }
    builders_.emplace(std::move(name), std::move(builder));
}

bool TemplateRegistry::Has(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

const TemplateBuilder* TemplateRegistry::Find(std::string_view name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
}

Node* TemplateRegistry::Build(Scene& scene, std::string_view name) const {
    const TemplateBuilder* builder = Find(name);
    if (!builder) {
        Log::Error("Unknown template \"{}\"", name);
        return nullptr;
    }
    Node* root = (*builder)(scene);
    if (!root) Log::Error("Template \"{}\" built nothing", name);
    return root;
}

// ---- PoolMember ----

PoolMember::~PoolMember() {
    // An instance freed behind the pool's back must not stay on its lists.
    if (pool_) pool_->Forget(this);
}

// ---- SpawnPool ----

namespace {

template <void (IPoolable::*Hook)()>
void Notify(Node* root) {
    for (size_t i = 0; i < root->componentCount(); ++i) {
        if (auto* p = dynamic_cast<IPoolable*>(root->componentAt(i))) {
            try {
                (p->*Hook)();
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
    }
}

}  // namespace

SpawnPool::SpawnPool(TemplateRegistry* registry) : registry_(registry) {}

SpawnPool::~SpawnPool() {
    // Instances that outlive the pool (spawned elsewhere) forget it.
    for (Slot& s : slots_)
        for (PoolMember* m : s.instances) m->pool_ = nullptr;
}

SpawnPool* SpawnPool::Create(Scene& scene, std::string name, TemplateRegistry* registry) {
    return scene.CreateNode(std::move(name))->AddComponent<SpawnPool>(registry);
}

TemplateId SpawnPool::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? TemplateId{} : TemplateId{it->second};
}

TemplateId SpawnPool::Prepare(std::string_view name) {
    if (TemplateId id = Find(name)) return id;
    const TemplateRegistry& reg = registry_ ? *registry_ : TemplateRegistry::Default();
    const TemplateBuilder* builder = reg.Find(name);
    if (!builder) {
        Log::Error("Unknown template \"{}\"", name);
        return {};
    }
    return Prepare(name, *builder);
}

TemplateId SpawnPool::Prepare(std::string_view name, TemplateBuilder builder) {
    if (!builder) {
        Log::Error("Template \"{}\" has no builder", name);
        return {};
    }
    if (TemplateId id = Find(name)) {
        slots_[id.slot].builder = std::move(builder);
        return id;
    }
    int slot = static_cast<int>(slots_.size());
    Slot& s = slots_.emplace_back();
    s.name = std::string(name);
    s.builder = std::move(builder);
    byName_.emplace(s.name, slot);
    return {slot};
}

SpawnPool::Slot* SpawnPool::SlotOf(TemplateId id) {
    return id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) ? &slots_[id.slot] : nullptr;
}
const SpawnPool::Slot* SpawnPool::SlotOf(TemplateId id) const {
    return id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) ? &slots_[id.slot] : nullptr;
}

const std::string& SpawnPool::TemplateName(TemplateId id) const {
    static const std::string none;
    const Slot* s = SlotOf(id);
    return s ? s->name : none;
}

PoolMember* SpawnPool::Build(int slot) {
    // A copy: the builder may prepare more templates, which can move the slots.
    TemplateBuilder builder = slots_[slot].builder;
    Node* root = builder(scene());
    if (!root) {
        Log::Error("Template \"{}\" built nothing", slots_[slot].name);
        return nullptr;
    }
    if (root->GetComponent<PoolMember>()) {
        Log::Error("Template \"{}\" returned a node that is already pooled", slots_[slot].name);
        return nullptr;
    }
    root->SetActive(false);
    root->SetParent(GetNode(), false);
    auto* member = root->AddComponent<PoolMember>();
    member->pool_ = this;
    member->slot_ = slot;
    // Building allocates anyway; let the copy take its first-use room now.
    std::vector<Component*> parts;
    root->GetComponentsInChildren<Component>(parts, true);
    for (Component* c : parts) c->OnPooled();
    Slot& s = slots_[slot];
    s.instances.push_back(member);
    // Room for every instance to come back; grown with the instance list, not one at a time.
    if (s.free.capacity() < s.instances.size()) s.free.reserve(s.instances.capacity());
    return member;
}

PoolMember* SpawnPool::Take(TemplateId id) {
    Slot* s = SlotOf(id);
    if (!s) {
        Log::Error("Cannot spawn: unknown template slot {}", id.slot);
        return nullptr;
    }
    while (!s->free.empty()) {
        PoolMember* m = s->free.back();
        s->free.pop_back();
        if (m->node().IsDestroying()) continue;  // freed at the end of the frame; never reuse
        m->spawned_ = true;
        return m;
    }
    PoolMember* m = Build(id.slot);
    if (m) m->spawned_ = true;
    return m;
}

void SpawnPool::Activate(Node* node, PoolMember* member) {
    node->SetActive(true);
    // A hook may have given the instance back already.
    if (member->spawned_ && !node->IsDestroying()) Notify<&IPoolable::OnSpawned>(node);
}

Node* SpawnPool::Spawn(TemplateId id) {
    PoolMember* m = Take(id);
    if (!m) return nullptr;
    Activate(m->GetNode(), m);
    return m->GetNode();
}

Node* SpawnPool::Spawn(TemplateId id, Vec2 position, float rotationDeg, Node* parent) {
    PoolMember* m = Take(id);
    if (!m) return nullptr;
    Node* node = m->GetNode();
    node->SetParent(parent ? parent : GetNode(), false);
    node->SetPositionAndRotation(position, rotationDeg);
    Activate(node, m);
    return node;
}

Node* SpawnPool::Spawn(std::string_view name) {
    TemplateId id = Prepare(name);
    return id ? Spawn(id) : nullptr;
}

Node* SpawnPool::Spawn(std::string_view name, Vec2 position, float rotationDeg, Node* parent) {
    TemplateId id = Prepare(name);
    return id ? Spawn(id, position, rotationDeg, parent) : nullptr;
}

PoolMember* SpawnPool::MemberOf(const Node* node) const {
    if (!node) return nullptr;
    PoolMember* m = node->GetComponent<PoolMember>();
    return m && m->pool_ == this ? m : nullptr;
}

bool SpawnPool::IsSpawned(const Node* node) const {
    PoolMember* m = MemberOf(node);
    return m && m->spawned_ && !node->IsDestroying();
}

bool SpawnPool::Despawn(Node* node) {
    PoolMember* m = MemberOf(node);
    if (!m || !m->spawned_ || node->IsDestroying()) return false;
    // Marked first, so a hook that despawns it again is harmless.
    m->spawned_ = false;
    Notify<&IPoolable::OnDespawned>(node);
    node->SetActive(false);
    if (node->IsDestroying()) return true;  // a hook destroyed it: it leaves with the frame
    node->SetParent(GetNode(), false);
    slots_[m->slot_].free.push_back(m);
    return true;
}

void SpawnPool::DespawnAll() {
    for (size_t s = 0; s < slots_.size(); ++s)
        for (size_t i = 0; i < slots_[s].instances.size(); ++i) {
            PoolMember* m = slots_[s].instances[i];
            if (m->spawned_) Despawn(m->GetNode());
        }
}

int SpawnPool::Preload(TemplateId id, int count) {
    Slot* s = SlotOf(id);
    if (!s) {
        Log::Error("Cannot preload: unknown template slot {}", id.slot);
        return 0;
    }
    int built = 0;
    while (static_cast<int>(slots_[id.slot].instances.size()) < count) {
        PoolMember* m = Build(id.slot);
        if (!m) break;
        slots_[id.slot].free.push_back(m);
        ++built;
    }
    return built;
}

int SpawnPool::Preload(std::string_view name, int count) {
    TemplateId id = Prepare(name);
    return id ? Preload(id, count) : 0;
}

size_t SpawnPool::InstanceCount(TemplateId id) const {
    const Slot* s = SlotOf(id);
    return s ? s->instances.size() : 0;
}
size_t SpawnPool::DespawnedCount(TemplateId id) const {
    const Slot* s = SlotOf(id);
    return s ? s->free.size() : 0;
}
size_t SpawnPool::SpawnedCount(TemplateId id) const {
    const Slot* s = SlotOf(id);
    if (!s) return 0;
    return static_cast<size_t>(std::count_if(s->instances.begin(), s->instances.end(),
                                             [](const PoolMember* m) { return m->spawned_; }));
}
size_t SpawnPool::InstanceCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.instances.size();
    return n;
}
size_t SpawnPool::SpawnedCount() const {
    size_t n = 0;
    for (size_t i = 0; i < slots_.size(); ++i) n += SpawnedCount(TemplateId{static_cast<int>(i)});
    return n;
}

void SpawnPool::Forget(PoolMember* member) {
    member->pool_ = nullptr;
    if (member->slot_ < 0 || member->slot_ >= static_cast<int>(slots_.size())) return;
    Slot& s = slots_[member->slot_];
    std::erase(s.instances, member);
    std::erase(s.free, member);
}

}  // namespace ll
