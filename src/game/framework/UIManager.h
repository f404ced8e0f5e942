#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/framework/MonoSingleton.h"

namespace ll {

// The fade every view uses (see UI::SetActive).
struct FrameWorkUtility {
    static void SetActive(CanvasGroup* group, bool active, float duration);
    // Unordered removal: the last element moves into the gap.
    template <typename T>
    static bool RemoveList(std::vector<T>& list, const T& item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list[i] = list.back();
                list.pop_back();
                return true;
            }
        return false;
    }
    static void Log(const std::exception& e);
};

// A full screen. Showing and hiding fade its canvas group; the view stays active.
class ScreenBase : public Component {
  public:
    CanvasGroup* cvGroup = nullptr;
    bool isShowing = false;

    virtual void OnInit() { OnHide(); }
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnRelease() {}
    virtual bool OnBack() { return false; }
    virtual std::string GetName() const { return TypeName(); }
};

class PopupBase : public Component {
  public:
    CanvasGroup* canvasGroup = nullptr;

    virtual void OnInit() { OnHide(); }
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnRelease() {}
    virtual bool OnBack() { return false; }
    virtual std::string GetName() const { return TypeName(); }
};

// The registry of every screen and popup, reached by class.
class UIManager : public MonoSingleton<UIManager> {
  public:
    std::vector<ScreenBase*> arrScreens;
    std::map<std::string, ScreenBase*> dicScreens;
    std::vector<PopupBase*> arrPopups;
    std::map<std::string, PopupBase*> dicPopups;

    void OnInit();
    void OnRelease();
    void Update() override;

    template <typename T>
    T* ShowScreen() {
        auto it = dicScreens.find(TypeNameOf<T>());
        if (it == dicScreens.end()) {
            Log::Error("Invalid screen {}", TypeNameOf<T>());
            return nullptr;
        }
        it->second->OnShow();
        return dynamic_cast<T*>(it->second);
    }
    template <typename T>
    T* HideScreen() {
        auto it = dicScreens.find(TypeNameOf<T>());
        if (it == dicScreens.end()) return nullptr;
        it->second->OnHide();
        return dynamic_cast<T*>(it->second);
    }
    template <typename T>
    T* GetScreen() const {
        auto it = dicScreens.find(TypeNameOf<T>());
        return it == dicScreens.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    template <typename T>
    T* ShowPopup() {
        auto it = dicPopups.find(TypeNameOf<T>());
        if (it == dicPopups.end()) return nullptr;
        it->second->OnShow();
        return dynamic_cast<T*>(it->second);
    }
    template <typename T>
    T* HidePopup() {
        auto it = dicPopups.find(TypeNameOf<T>());
        if (it == dicPopups.end()) return nullptr;
        it->second->OnHide();
        return dynamic_cast<T*>(it->second);
    }
    template <typename T>
    T* GetPopup() const {
        auto it = dicPopups.find(TypeNameOf<T>());
        return it == dicPopups.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
};

}  // namespace ll
