#include "engine/core/Scene.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ll {
namespace {
Scene* g_current = nullptr;
}

Scene::Scene() : root_(new Node(this, "<root>")) {
    root_->activeInHierarchy_ = true;
    root_->dirty_ = false;
    g_current = this;
}

Scene::~Scene() {
    tearingDown_ = true;
    routines_.StopEverything();
    // Components hear OnDisable and OnDestroy while the systems still exist.
    std::function<void(Node*)> teardown = [&](Node* n) {
        for (auto& c : n->components_) c->DoDisable();
        for (auto& ch : n->children_) teardown(ch.get());
        for (auto& c : n->components_)
            if (c->awoken_) {
                try {
                    c->OnDestroy();
                } catch (const std::exception& e) {
                    Log::Exception(e);
                }
            }
    };
    for (auto& ch : root_->children_) teardown(ch.get());
    for (auto& ch : root_->children_) NotifyDestroy(ch.get());
    root_.reset();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() {
    return g_current;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    Node* p = parent ? parent : root_.get();
    std::unique_ptr<Node> n(new Node(this, std::move(name)));
    Node* raw = n.get();
    p->AppendChild(std::move(n));
    raw->activeInHierarchy_ = p->activeInHierarchy_;
    return raw;
}

void Scene::Destroy(Node* node) {
    if (!node || node == root_.get() || node->destroying_) return;
    node->SetActive(false);
    node->destroying_ = true;
    pendingNodes_.push_back(node);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->DoDisable();
    component->destroying_ = true;
    pendingComponents_.push_back(component);
}

void Scene::NotifyDestroy(Node* n) {
    for (auto& s : systems_) s->OnNodeDestroyed(n);
}

void Scene::DestroyImmediate(Node* node) {
    if (!node || node == root_.get()) return;
    node->SetActive(false);
    node->destroying_ = true;
    std::function<void(Node*)> onDestroy = [&](Node* n) {
        for (auto& ch : n->children_) onDestroy(ch.get());
        for (auto& c : n->components_)
            if (c->awoken_ && !c->destroying_) {
                c->destroying_ = true;
                try {
                    c->OnDestroy();
                } catch (const std::exception& e) {
                    Log::Exception(e);
                }
            }
    };
    onDestroy(node);
    NotifyDestroy(node);
    // Anything still queued inside this subtree is gone with it.
    std::erase_if(pendingNodes_, [&](Node* p) { return p != node && p->IsChildOf(node); });
    std::erase_if(pendingComponents_, [&](Component* c) { return c->node_->IsChildOf(node); });
    std::erase(pendingNodes_, node);
    node->parent_->DetachChild(node);
}

void Scene::FlushDestroyed() {
    while (!pendingComponents_.empty()) {
        Component* c = pendingComponents_.back();
        pendingComponents_.pop_back();
        if (c->awoken_) {
            try {
                c->OnDestroy();
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
        auto& list = c->node_->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                list.erase(it);
                break;
            }
    }
    while (!pendingNodes_.empty()) {
        Node* n = pendingNodes_.back();
        pendingNodes_.pop_back();
        DestroyImmediate(n);
    }
}

void Scene::Run(Node* n, Hook hook) {
    if (!n->activeInHierarchy_ || n->destroying_) return;
    // The frame hooks skip the subtrees (and components) where nothing would run.
    uint8_t bit = 0;
    if (hook == Hook::Update) bit = Component::HOOK_UPDATE;
    if (hook == Hook::FixedUpdate) bit = Component::HOOK_FIXED_UPDATE;
    if (hook == Hook::LateUpdate) bit = Component::HOOK_LATE_UPDATE;
    if (bit && n->hookCount_[std::countr_zero(bit)] == 0) return;
    for (size_t i = 0; i < n->components_.size(); ++i) {
        Component* c = n->components_[i].get();
        if (!c->live_) continue;
        if ((c->skippedHooks_ & bit) && c->started_) continue;
        try {
            switch (hook) {
                case Hook::Update:
                    c->EnsureStarted();
                    if (c->live_) c->Update();
                    break;
                case Hook::FixedUpdate:
                    c->EnsureStarted();
                    if (c->live_) c->FixedUpdate();
                    break;
                case Hook::LateUpdate:
                    c->EnsureStarted();
                    if (c->live_) c->LateUpdate();
                    break;
                case Hook::Pause:
                    c->OnApplicationPause(true);
                    break;
                case Hook::Resume:
                    c->OnApplicationPause(false);
                    break;
                case Hook::Quit:
                    c->OnApplicationQuit();
                    break;
            }
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
        if (!n->activeInHierarchy_) return;
    }
    for (size_t i = 0; i < n->children_.size(); ++i) Run(n->children_[i].get(), hook);
}

void Scene::SortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Scene::Frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    Time::unscaledDeltaTime = realDelta;
    Time::deltaTime = realDelta * Time::timeScale;
    Time::unscaledTime += realDelta;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();
    Run(root_.get(), Hook::Update);
    routines_.Tick();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostUpdate();

    fixedAccumulator_ += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    // A small tolerance keeps float drift from skipping a step at exact multiples.
    while (fixedAccumulator_ + 1e-6f >= Time::fixedDeltaTime) {
        if (steps >= Time::maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        Run(root_.get(), Hook::FixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
        Time::inFixedStep = false;
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    Time::deltaTime = frameDelta;

    Run(root_.get(), Hook::LateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostLateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    FlushDestroyed();
}

void Scene::ApplicationPause(bool paused) {
    Run(root_.get(), paused ? Hook::Pause : Hook::Resume);
}
void Scene::ApplicationQuit() {
    Run(root_.get(), Hook::Quit);
}

}  // namespace ll
