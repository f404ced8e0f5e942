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

// What screens and popups share: the hooks the registry calls and the fade
// of the view's canvas group on show and hide (the view stays active).
class ViewBase : public Component {
  public:
    virtual void OnInit() { OnHide(); }
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnRelease() {}
    // The back key (Esc, Android back, a pad's B): true when the view acted
    // on it. Views that have a back or close button press it.
    virtual bool OnBack() { return false; }
    virtual std::string GetName() const { return TypeName(); }

  protected:
    // Presses a view's back or close button as a finger would, when a finger
    // could press it now (shown, on, nothing over it); whether it did.
    static bool PressBackButton(Button* button);

  private:
    // The group the fade drives; each kind keeps its own field for it.
    virtual CanvasGroup* ViewGroup() const = 0;
};

// A full screen; knows whether it is showing.
class ScreenBase : public ViewBase {
  public:
    CanvasGroup* cvGroup = nullptr;
    bool isShowing = false;

    void OnShow() override;
    void OnHide() override;

  private:
    CanvasGroup* ViewGroup() const override { return cvGroup; }
};

// A popup; shown popups stack over the screen and each other in draw order.
class PopupBase : public ViewBase {
  public:
    CanvasGroup* canvasGroup = nullptr;

  private:
    CanvasGroup* ViewGroup() const override { return canvasGroup; }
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
        if (!s) Log::Error("Invalid screen {}", TypeNameOf<T>());
        return Shown<T>(s);
    }
    template <typename T>
    T* HideScreen() {
        return Hidden<T>(Registered<T>(dicScreens));
    }
    template <typename T>
    T* GetScreen() const {
        return dynamic_cast<T*>(Registered<T>(dicScreens));
    }
    template <typename T>
    T* ShowPopup() {
        return Shown<T>(Registered<T>(dicPopups));
    }
    template <typename T>
    T* HidePopup() {
        return Hidden<T>(Registered<T>(dicPopups));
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
    template <typename T>
    static T* Shown(ViewBase* view) {
        if (view) view->OnShow();
        return dynamic_cast<T*>(view);
    }
    template <typename T>
    static T* Hidden(ViewBase* view) {
        if (view) view->OnHide();
        return dynamic_cast<T*>(view);
    }
};

}  // namespace ll
