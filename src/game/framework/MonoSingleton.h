#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ll {

// Scene singleton base of the managers. Instance() finds the first active T in
// the scene or creates one; Initiate() runs exactly once per manager, whichever
// comes first: its creation or the first Instance() call.
template <typename T>
class MonoSingleton : public Component {
  public:
    static T* Instance() {
        if (!m_Instance) {
            Scene* scene = Scene::Current();
            T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
            if (!found && scene) {
                Log::Warning("No instance of {}, a temporary one is created.", TypeNameOf<T>());
                Node* n = scene->CreateNode("Temp Instance of " + TypeNameOf<T>());
                found = n->AddComponent<T>();
            }
            if (!found) {
                Log::Error("Problem during the creation of {}", TypeNameOf<T>());
                return nullptr;
            }
            m_Instance = found;
            found->RunInitiate();
        }
        return m_Instance;
    }
    // Whether an instance exists, without creating one.
    static bool HasInstance() { return m_Instance != nullptr; }

    virtual void Initiate() {}

    void Awake() override {
        if (!m_Instance) {
            m_Instance = static_cast<T*>(this);
            RunInitiate();
        } else if (m_Instance != this) {
            Log::Error("Another instance of {} is already exist! Destroying self...", TypeName());
            scene().Destroy(GetNode());
        }
    }
    void OnApplicationQuit() override {
        if (m_Instance == this) m_Instance = nullptr;
    }
    void OnDestroy() override {
        if (m_Instance == this) m_Instance = nullptr;
    }

  protected:
    static inline T* m_Instance = nullptr;

  private:
    void RunInitiate() {
        if (initiated_) return;
        initiated_ = true;
        try {
            Initiate();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    bool initiated_ = false;
};

}  // namespace ll
