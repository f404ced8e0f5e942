/*
 * Delivers animation events by name and tells objects that cache node pointers when those nodes
 * are freed. Add stores handlers in a process-wide map; Dispatch offers an event to each handler
 * of its name, once for each component of the node, and a second process-wide set remembers the
 * misses already logged. AnimationSystem holds watchers and, when a node goes, has those whose
 * root lies outside it drop their pointers.
 */
#include "engine/anim/AnimationEvents.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace ll {
namespace {

// A deque keeps handlers in place when more are registered while one runs.
using HandlerMap = std::map<std::string, std::deque<AnimationEvents::Handler>, std::less<>>;

HandlerMap& Handlers() {
    static HandlerMap handlers;
    return handlers;
}
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}

}  // namespace

void AnimationEvents::Add(std::string name, Handler h) {
    Handlers()[std::move(name)].push_back(std::move(h));
}

void AnimationEvents::Unregister(std::string_view name) {
    auto& m = Handlers();
    if (auto it = m.find(name); it != m.end()) m.erase(it);
}

void AnimationEvents::Clear() {
    Handlers().clear();
}

void AnimationEvents::ClearWarnings() {
    Warned().clear();
}

bool AnimationEvents::Dispatch(Node& node, const AnimationEventArgs& args) {
    bool handled = false;
    auto& m = Handlers();
    if (auto it = m.find(args.name); it != m.end()) {
        const auto& handlers = it->second;
        for (size_t ci = 0; ci < node.componentCount(); ++ci) {
            // Disabled components hear events too, as with any direct method call.
            Component* c = node.componentAt(ci);
            // The handler call stands left of ||, so later handlers still run after one has taken
            // the event. Indexes are used because push_back on a deque invalidates its iterators.
            for (size_t hi = 0; hi < handlers.size(); ++hi) handled = handlers[hi](*c, args) || handled;
        }
    }
    if (!handled && Warned().insert(args.name + '\n' + node.name()).second)
        Log::Warning("Animation event '{}' has no receiver on node '{}'", args.name, node.name());
    return handled;
}

AnimationSystem& AnimationSystem::For(Scene& scene) {
    if (auto* s = scene.GetSystem<AnimationSystem>()) return *s;
    return *scene.AddSystem<AnimationSystem>();
}

void AnimationSystem::Unwatch(Watcher* w) {
    std::erase(watchers_, w);
}

void AnimationSystem::OnNodeDestroyed(Node* node) {
    // ForgetNodesUnder must not call Watch or Unwatch, as either would change the vector during
    // this walk.
    for (Watcher* w : watchers_) {
        Node* root = w->WatchedRoot();
        // A watcher inside the freed subtree goes with it.
        if (!root || root == node || root->IsChildOf(node)) continue;
        w->ForgetNodesUnder(node);
    }
}

}  // namespace ll
