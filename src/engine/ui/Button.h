#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UIEvents.h"

namespace ll {

class FocusSystem;
class Graphic;
class ToggleGroup;

// The pressable part shared by buttons and toggles: interactability, the
// pointer-down and pointer-up lists and colour feedback on a target graphic.
// It reacts only while its component is enabled, its node active, and every
// canvas group above it interactable (groups that do not block raycasts keep
// the pointer from reaching it at all). Under the mouse it brightens (hover);
// keyboard and pad focus reach it unless `focusable` is off (see Focus.h).
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
  public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // the node's own graphic when left unset
    bool colorFeedback = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Above 1: a tint brightens what it multiplies.
    Color hoverColor{1.22f, 1.22f, 1.22f, 1};
    bool focusable = true;

    UIEvent<const PointerEventData&> onPointerDown;
    UIEvent<const PointerEventData&> onPointerUp;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // The mouse is over it and a click there would reach it.
    bool IsHovered() const;
    bool IsFocused() const;
    void SetInteractable(bool on);

    void Awake() override;
    void Update() override { RefreshTint(); }
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

  protected:
    virtual void Clicked() = 0;
    void RefreshTint();

  private:
    bool pressed_ = false;
    FocusSystem* focus_ = nullptr;
};

class Button : public Selectable {
  public:
    UIEvent<> onClick;
    // Clicks as a pointer would (bots): only when usable and reachable.
    void Press();

  protected:
    void Clicked() override { onClick.Invoke(); }
};

// An on/off switch. `graphic` (a checkmark) is shown only while on. In a group
// that does not allow switching off, clicking the toggle that is on does nothing.
class Toggle : public Selectable {
  public:
    Graphic* graphic = nullptr;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }

    void Start() override { RefreshGraphic(); }
    void OnDestroy() override;

  protected:
    void Clicked() override;

  private:
    friend class ToggleGroup;
    void RefreshGraphic();
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on; with allowSwitchOff false, one stays on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    void OnDestroy() override;

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void TurnedOn(Toggle* t, bool notify);
    std::vector<Toggle*> toggles_;
};

// Lists of handlers for every pointer event a node can receive (touch areas,
// joysticks, drag-to-aim panels). Silent while a group above is not interactable.
class PointerListener : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
  public:
    UIEvent<const PointerEventData&> onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  private:
    bool Live() const;
};

}  // namespace ll
