#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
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

// A panel inside a view, shown and hidden at once.
class TabBase : public Component {
  public:
    CanvasGroup* groupTab = nullptr;

    virtual void OnInit() {}
    virtual void OnShowTab();
    virtual void OnHideTab();
};

// Drives one tab from an on/off toggle: on shows it, off hides it.
class TabToggle : public Component {
  public:
    Toggle* togTab = nullptr;
    TabBase* tab = nullptr;

    // Subscribes to the toggle; call once after wiring.
    virtual void OnInit();
    virtual void OnShowToggleTab();
    virtual void OnHideToggleTab();
    void SetTab(TabBase* t) { tab = t; }
    // Fires the subscription when the state changes.
    void SetToggle(bool isOn);
    void OnDestroy() override;

  private:
    int listener_ = 0;
    Toggle* subscribed_ = nullptr;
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
        ScreenBase* s = Registered<T>(dicScreens);
        if (!s) {
            Log::Error("Invalid screen {}", TypeNameOf<T>());
            return nullptr;
        }
        s->OnShow();
        return dynamic_cast<T*>(s);
    }
    template <typename T>
    T* HideScreen() {
        ScreenBase* s = Registered<T>(dicScreens);
        if (s) s->OnHide();
        return dynamic_cast<T*>(s);
    }
    template <typename T>
    T* GetScreen() const {
        return dynamic_cast<T*>(Registered<T>(dicScreens));
    }
    template <typename T>
    T* ShowPopup() {
        PopupBase* p = Registered<T>(dicPopups);
        if (p) p->OnShow();
        return dynamic_cast<T*>(p);
    }
    template <typename T>
    T* HidePopup() {
        PopupBase* p = Registered<T>(dicPopups);
        if (p) p->OnHide();
        return dynamic_cast<T*>(p);
    }
    template <typename T>
    T* GetPopup() const {
        return dynamic_cast<T*>(Registered<T>(dicPopups));
    }

  private:
    // The view registered under T's class name, whatever its type.
    template <typename T, typename V>
    static V* Registered(const std::map<std::string, V*>& views) {
        auto it = views.find(TypeNameOf<T>());
        return it == views.end() ? nullptr : it->second;
    }
};

}  // namespace ll
