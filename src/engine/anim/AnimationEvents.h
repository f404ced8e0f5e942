#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ll {

// Maps animation event names to methods of component types. When a clip raises an
// event, every component of the animated node whose type has a handler for that
// name receives it. Register once at start-up (handlers are process-wide).
class AnimationEvents {
  public:
    using Handler = std::function<bool(Component&, const AnimationEventArgs&)>;

    template <typename T, typename F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> &&
             std::is_invocable_v<F&, T&, const AnimationEventArgs&>) static void Register(std::string name,
                                                                                          F fn) {
        Add(std::move(name), [fn = std::move(fn)](Component& c, const AnimationEventArgs& a) mutable {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            fn(*t, a);
            return true;
        });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)()) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs&) { (c.*m)(); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(const AnimationEventArgs&)) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs& a) { (c.*m)(a); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(float)) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs& a) { (c.*m)(a.floatParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(int)) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs& a) { (c.*m)(a.intParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(bool)) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs& a) { (c.*m)(a.intParameter != 0); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(const std::string&)) {
        Register<T>(std::move(name), [m](T& c, const AnimationEventArgs& a) { (c.*m)(a.stringParameter); });
    }

    // Sends the event to the components of node. False when none took it; that
    // case is warned about once per event name and node name.
    static bool Dispatch(Node& node, const AnimationEventArgs& args);

    // Not from inside a handler.
    static void Unregister(std::string_view name);
    static void Clear();
    // Forgets which missing handlers were already warned about.
    static void ClearWarnings();

  private:
    static void Add(std::string name, Handler h);
};

// Hooks into other engine layers that the animation layer must not depend on.
struct AnimationBindings {
    // Shows a sprite by name on a node. Installed by the renderer; sprite keys are
    // ignored while it is empty.
    static inline std::function<void(Node&, const std::string&)> setSprite;
};

// Animators and skeletons cache pointers to the nodes they drive; this system tells
// them when one of those nodes is freed so they never touch it again.
class AnimationSystem : public SceneSystem {
  public:
    struct Watcher {
        virtual ~Watcher() = default;
        virtual Node* WatchedRoot() const = 0;
        virtual void ForgetNodesUnder(Node* gone) = 0;
    };
    static AnimationSystem& For(Scene& scene);
    void Watch(Watcher* w) { watchers_.push_back(w); }
    void Unwatch(Watcher* w);
    void OnNodeDestroyed(Node* node) override;

  private:
    std::vector<Watcher*> watchers_;
};

}  // namespace ll
