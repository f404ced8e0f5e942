/*
 * Collects mouse, touch, key, text and wheel events in queues, turns them into per-frame state,
 * and routes pointer events to the UI or the world. HandleSdlEvent and the Inject methods fill the
 * same static queues, so real and injected input take one path from there. BeginFrame drains them
 * into the held, pressed and released tables, the pointer list and the frame's event list, which
 * the getters read until the next frame. InputSystem::PreUpdate must therefore call BeginFrame
 * before it dispatches. Dispatch then remembers for each pointer who took its press, so that its
 * moves and its up reach the same owner.
 */
#include "engine/input/Input.h"

#include "engine/core/Utf8.h"
#include "engine/input/InputTape.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Gamepad.h"

namespace ll {

// The engine's key numbers are SDL's scancodes.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A && static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(Key::Num1) == SDL_SCANCODE_1 && static_cast<int>(Key::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Return) == SDL_SCANCODE_RETURN &&
              static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::Escape) == SDL_SCANCODE_ESCAPE &&
              static_cast<int>(Key::Tab) == SDL_SCANCODE_TAB);
static_assert(static_cast<int>(Key::Backspace) == SDL_SCANCODE_BACKSPACE);
static_assert(static_cast<int>(Key::F1) == SDL_SCANCODE_F1 && static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Right) == SDL_SCANCODE_RIGHT &&
              static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::LeftCtrl) == SDL_SCANCODE_LCTRL &&
              static_cast<int>(Key::RightAlt) == SDL_SCANCODE_RALT);
// Equal counts let an SDL scancode be cast straight to Key and index the state tables without a
// translation step.
static_assert(static_cast<int>(Key::AcBack) == SDL_SCANCODE_AC_BACK && KEY_COUNT == SDL_NUM_SCANCODES);
// SDL numbers mouse buttons from 1, so the count is one more than the highest button and slot 0
// stays unused.
static_assert(static_cast<int>(MouseButton::Left) == SDL_BUTTON_LEFT &&
              static_cast<int>(MouseButton::Right) == SDL_BUTTON_RIGHT &&
              static_cast<int>(MouseButton::X2) == SDL_BUTTON_X2 && MOUSE_BUTTON_COUNT == SDL_BUTTON_X2 + 1);

namespace {

// Index of a mouse button in the shared state tables. With SDL's 512 scancodes the left button,
// number 1, lands in slot 513, clear of every key.
constexpr int MouseCode(MouseButton b) {
    return KEY_COUNT + static_cast<int>(b);
}
// Guards the table lookups: 0 is SDL's unknown scancode, and anything from KEY_COUNT up would run
// into the mouse button slots.
constexpr bool ValidKey(Key key) {
    return static_cast<int>(key) > 0 && static_cast<int>(key) < KEY_COUNT;
}
constexpr bool ValidButton(MouseButton b) {
    return static_cast<int>(b) > 0 && static_cast<int>(b) < MOUSE_BUTTON_COUNT;
}

// SDL reports mouse positions in window points; with high DPI the drawable
// area (the viewport) is larger. Scale to drawable pixels when the window is known.
Vec2 MouseToPixels(Uint32 windowId, int x, int y, const Viewport& v) {
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // A window without a size would divide by zero below, so the position stays in window points.
    if (w <= 0 || h <= 0) return p;
    // For a window 960 points wide and a viewport 1920 pixels wide, x = 100 becomes 100 * 1920 /
    // 960 = 200.
    return {p.x * v.windowW / w, p.y * v.windowH / h};
}

// Finger positions are 0..1 of the window; map them onto the same drawable
// pixels as the mouse so the letterbox applies to both alike.
Vec2 FingerToPixels(float x, float y, const Viewport& v) {
    return {x * v.windowW, y * v.windowH};
}

}  // namespace

void Input::HandleSdlEvent(const SDL_Event& e, const Viewport& viewport) {
    // Stored before the replay check, so the viewport keeps following the window even while the
    // events themselves are ignored.
    viewport_ = viewport;
    // A replay's input is the recording's alone.
    if (InputTape::replaying()) return;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            Vec2 p = MouseToPixels(e.button.windowID, e.button.x, e.button.y, viewport);
            // Set at once rather than queued: InjectMouseButton presses at this position, and
            // BeginFrame compares it with movedFrom_ to notice movement.
            mousePosition_ = p;
            const auto button = static_cast<MouseButton>(e.button.button);
            if (!ValidButton(button)) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Each valid button goes into the key-like tables; the left one is queued a second
            // time as a pointer, which is what UI and world listeners receive.
            QueueState(MouseCode(button), down);
            if (button == MouseButton::Left)
                QueuePointer(down ? PointerPhase::Down : PointerPhase::Up, MOUSE_POINTER_ID, p);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Vec2 p = MouseToPixels(e.motion.windowID, e.motion.x, e.motion.y, viewport);
            mousePosition_ = p;
            // Without the left button this is hovering, which changes the mouse position but makes
            // no pointer event.
            if (e.motion.state & SDL_BUTTON_LMASK) QueuePointer(PointerPhase::Move, MOUSE_POINTER_ID, p);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            QueuePointer(phase, static_cast<int64_t>(e.tfinger.fingerId),
                         FingerToPixels(e.tfinger.x, e.tfinger.y, viewport));
            return;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A flipped wheel (natural scrolling) reports the opposite sign, so negating it keeps
            // positive as scroll up.
            InjectWheel(
                static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            return;
        case SDL_TEXTINPUT:
            if (textInput_) InjectText(e.text.text);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The held table would already swallow a repeated down, but InjectKey queues a
            // navigation step for each down, so auto-repeat would keep moving the menu.
            if (e.key.repeat) return;
            InjectKey(static_cast<Key>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            return;
        case SDL_WINDOWEVENT:
            // The up events of keys held now may go to another window, which would leave them held
            // here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            Gamepad::HandleSdlEvent(e);
            return;
        default:
            return;
    }
}

// Leaves the canvas position unset; BeginFrame computes it when the event is applied, with the
// viewport of that moment.
void Input::QueuePointer(PointerPhase phase, int64_t id, Vec2 windowPos) {
    PointerEvent ev;
    ev.phase = phase;
    ev.id = id;
    ev.button = id == MOUSE_POINTER_ID ? MouseButton::Left : MouseButton::None;
    ev.window = windowPos;
    queuedPointers_.push_back(ev);
}

void Input::InjectPointerDown(int64_t id, Vec2 windowPos) {
    QueuePointer(PointerPhase::Down, id, windowPos);
}
void Input::InjectPointerMove(int64_t id, Vec2 windowPos) {
    QueuePointer(PointerPhase::Move, id, windowPos);
}
void Input::InjectPointerUp(int64_t id, Vec2 windowPos) {
    QueuePointer(PointerPhase::Up, id, windowPos);
}

// Does not check the code, and BeginFrame indexes the tables with it directly, so callers must
// pass 0 to STATE_COUNT - 1.
void Input::QueueState(int code, bool down) {
    queuedKeys_.push_back({code, down});
}

namespace {
// The navigation step a key stands for, if any.
bool NavOfKey(Key key, NavAction& out) {
    switch (key) {
        case Key::Up:
            out = NavAction::Up;
            return true;
        case Key::Down:
            out = NavAction::Down;
            return true;
        case Key::Left:
            out = NavAction::Left;
            return true;
        case Key::Right:
            out = NavAction::Right;
            return true;
        case Key::Return:
        case Key::KeypadEnter:
        case Key::Space:
            out = NavAction::Accept;
            return true;
        case Key::Escape:
        case Key::AcBack:
            out = NavAction::Back;
            return true;
        default:
            return false;
    }
}
}  // namespace

// The key's state and its navigation step travel in separate queues that the same BeginFrame
// applies. Releasing a key makes no step.
void Input::InjectKey(Key key, bool down) {
    if (!ValidKey(key)) return;
    QueueState(static_cast<int>(key), down);
    NavAction nav;
    if (down && NavOfKey(key, nav)) queuedNav_.push_back(nav);
}

void Input::InjectNav(NavAction action) {
    queuedNav_.push_back(action);
}

bool Input::NavPressed(NavAction action) {
    return navPressed_[static_cast<int>(action)] != 0;
}

// Clears the step's flag until a BeginFrame sets it again. The key tables are untouched, so
// GetKeyDown still reports the key behind it.
void Input::ConsumeNav(NavAction action) {
    navPressed_[static_cast<int>(action)] = 0;
}

void Input::SetTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    // Text queued but not yet applied is dropped, so it cannot turn up in a frame after the field
    // was closed.
    if (!on) queuedText_.clear();
    // Without SDL's video subsystem there is no platform text input to switch; the flag alone
    // still lets InjectText work.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Input::InjectText(std::string_view utf8) {
    // Only characters: a control or a broken sequence is nobody's text.
    if (textInput_) queuedText_.append(Utf8::Printable(utf8));
}

void Input::InjectMouseButton(MouseButton button, bool down) {
    if (!ValidButton(button)) return;
    QueueState(MouseCode(button), down);
    if (button == MouseButton::Left)
        QueuePointer(down ? PointerPhase::Down : PointerPhase::Up, MOUSE_POINTER_ID, mousePosition_);
}

// Queues ups instead of clearing the tables, so the next frame reports the releases through
// GetKeyUp and pointer Up events like ordinary ones.
void Input::ReleaseAll() {
    for (int k = 0; k < STATE_COUNT; ++k)
        if (held_[k]) QueueState(k, false);
    // Pointers that are down now or will be once the queue is applied.
    std::vector<std::pair<int64_t, Vec2>> down;
    for (auto& p : pointers_)
        if (!p.releasedThisFrame) down.push_back({p.id, p.window});
    // Plays the queue forward without applying it, by the rules of BeginFrame. A queued Down, Up,
    // Down of one finger leaves it down once, and it gets one closing Up.
    for (auto& q : queuedPointers_) {
        auto it = std::find_if(down.begin(), down.end(), [&](auto& d) { return d.first == q.id; });
        if (q.phase == PointerPhase::Up) {
            if (it != down.end()) down.erase(it);
        } else if (it == down.end()) {
            if (q.phase == PointerPhase::Down) down.push_back({q.id, q.window});
        } else {
            // Remembers the newest position, so the closing Up happens where the pointer was last
            // seen.
            it->second = q.window;
        }
    }
    // Queued after the walk is finished, since appending to queuedPointers_ inside that loop could
    // invalidate its iterators.
    for (auto& d : down) QueuePointer(PointerPhase::Up, d.first, d.second);
}

void Input::BeginFrame() {
    ExchangeWithTape();
    // Moving the mouse is using it: the focus ring gives way to hover. Read
    // here, after a replay has set the mouse, so a replay sees the same.
    if (mousePosition_.x != movedFrom_.x || mousePosition_.y != movedFrom_.y)
        lastDevice_ = InputDevice::Pointer;
    // The pad after the tape, like every device: its events are on the recording,
    // and the navigation steps it derives from them are made again on a replay.
    Gamepad::BeginFrame();
    pressed_.fill(0);
    released_.fill(0);
    // Applied in order, so a tap that starts and ends between two frames is not lost: down then up
    // sets both pressed and released and leaves held at 0. A down for something already held is no
    // new press.
    for (const KeyEvent& k : queuedKeys_) {
        if (k.down) {
            if (!held_[k.code]) pressed_[k.code] = 1;
            held_[k.code] = 1;
        } else {
            if (held_[k.code]) released_[k.code] = 1;
            held_[k.code] = 0;
        }
    }
    // Mouse buttons share this queue with codes from KEY_COUNT up and must not count as the
    // keyboard. A pointer press in the same frame still wins, because it is looked at later.
    for (const KeyEvent& k : queuedKeys_)
        if (k.down && k.code < KEY_COUNT) lastDevice_ = InputDevice::Keyboard;
    queuedKeys_.clear();
    navPressed_.fill(0);
    // Steps are flags, not counts: two Down steps queued for one frame move a menu once.
    for (NavAction a : queuedNav_) navPressed_[static_cast<int>(a)] = 1;
    queuedNav_.clear();
    wheel_ = queuedWheel_;
    queuedWheel_ = 0;
    // Hands the queued text over without copying; the previous frame's text lands in the queue and
    // is cleared there.
    text_.swap(queuedText_);
    queuedText_.clear();

    // Done before new events are applied: last frame's released pointers go now, while those
    // released below stay listed for this frame.
    std::erase_if(pointers_, [](const PointerState& p) { return p.releasedThisFrame; });
    for (auto& p : pointers_) p.pressedThisFrame = false;

    frameEvents_.clear();
    for (PointerEvent ev : queuedPointers_) {
        ev.canvas = viewport_.WindowToCanvas(ev.window);
        // Entries already released are skipped, so a finger that lifts and presses again within
        // one frame gets a fresh entry beside the old one.
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const PointerState& p) { return p.id == ev.id && !p.releasedThisFrame; });
        if (ev.phase == PointerPhase::Down) {
            // A second down without an up (a lost event): finish the first one.
            if (it != pointers_.end()) {
                // The inserted up takes the position where the first press was last seen, not that
                // of the new down.
                PointerEvent up = ev;
                up.phase = PointerPhase::Up;
                up.window = it->window;
                up.canvas = it->canvas;
                frameEvents_.push_back(up);
                it->releasedThisFrame = true;
            }
            PointerState s;
            s.id = ev.id;
            // The press position is fixed here; later moves change only window and canvas, so the
            // two can be compared to measure a drag.
            s.window = s.pressWindow = ev.window;
            s.canvas = ev.canvas;
            s.pressedThisFrame = true;
            pointers_.push_back(s);
        } else {
            // Moves and ups of a pointer that is not down are noise (a press
            // that began outside the window, or one already released).
            if (it == pointers_.end()) continue;
            it->window = ev.window;
            it->canvas = ev.canvas;
            if (ev.phase == PointerPhase::Up) it->releasedThisFrame = true;
        }
        // Injected mouse pointer events do not set the mouse position when queued, so it follows
        // them here.
        if (ev.id == MOUSE_POINTER_ID) mousePosition_ = ev.window;
        frameEvents_.push_back(ev);
    }
    for (const PointerEvent& ev : queuedPointers_)
        if (ev.phase == PointerPhase::Down) lastDevice_ = InputDevice::Pointer;
    queuedPointers_.clear();
    // Taken after the events are applied, so the positions they set do not count as new movement
    // in the next frame.
    movedFrom_ = mousePosition_;
}

// Unlike ReleaseAll this produces no up events: whatever was held or down is simply forgotten.
void Input::Reset() {
    queuedPointers_.clear();
    queuedKeys_.clear();
    frameEvents_.clear();
    pointers_.clear();
    held_.fill(0);
    pressed_.fill(0);
    released_.fill(0);
    mousePosition_ = movedFrom_ = {};
    queuedNav_.clear();
    navPressed_.fill(0);
    lastDevice_ = InputDevice::Pointer;
    queuedWheel_ = wheel_ = 0;
    // Goes through the setter so that the platform's text input stops too, not just the flag.
    SetTextInput(false);
    queuedText_.clear();
    text_.clear();
    viewport_ = Viewport{};
    Gamepad::Reset();
}

bool Input::GetKey(Key key) {
    return ValidKey(key) && held_[static_cast<int>(key)];
}
bool Input::GetKeyDown(Key key) {
    return ValidKey(key) && pressed_[static_cast<int>(key)];
}
bool Input::GetKeyUp(Key key) {
    return ValidKey(key) && released_[static_cast<int>(key)];
}
bool Input::GetMouseButton(MouseButton button) {
    return ValidButton(button) && held_[MouseCode(button)];
}
bool Input::GetMouseButtonDown(MouseButton button) {
    return ValidButton(button) && pressed_[MouseCode(button)];
}
bool Input::GetMouseButtonUp(MouseButton button) {
    return ValidButton(button) && released_[MouseCode(button)];
}
bool Input::BackPressed() {
    // A pad's B arrives as a navigation step only.
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::AcBack) || NavPressed(NavAction::Back);
}

// Returns null for a pointer that is not listed, and may return one released this frame. The
// result points into pointers_, so it must not be kept past the next BeginFrame or Reset.
const PointerState* Input::GetPointer(int64_t id) {
    // The latest entry wins: a pointer may be listed released and pressed again in one frame.
    for (auto it = pointers_.rbegin(); it != pointers_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

int Input::PointerDownCount() {
    int n = 0;
    for (auto& p : pointers_)
        if (!p.releasedThisFrame) ++n;
    return n;
}

// Creates the system on first use, so callers need not care who asks for it first.
InputSystem& InputSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<InputSystem>()) return *s;
    return *scene.AddSystem<InputSystem>();
}

void InputSystem::PreUpdate() {
    Input::BeginFrame();
    // Handlers may inject input, which waits in the queues, but must not call Input::BeginFrame or
    // Input::Reset: both change the list being walked here.
    for (const PointerEvent& e : Input::frameEvents()) Dispatch(e);
}

// Adding a listener twice has no effect, so it hears each event once. The pointer is not owned; a
// listener must be removed before it is destroyed.
void InputSystem::AddWorldListener(IWorldPointerListener* l) {
    if (std::find(world_.begin(), world_.end(), l) == world_.end()) world_.push_back(l);
}

void InputSystem::RemoveWorldListener(IWorldPointerListener* l) {
    std::erase(world_, l);
}

// The result points into captures_ and is valid only until a capture is added or erased.
InputSystem::Capture* InputSystem::FindCapture(int64_t id) {
    for (auto& c : captures_)
        if (c.id == id) return &c;
    return nullptr;
}

void InputSystem::Dispatch(const PointerEvent& e) {
    // Listeners may add or remove listeners while called.
    auto toWorld = [&](auto call) {
        // Walks a copy and checks each entry against the live list: a listener removed by an
        // earlier one is skipped, and one added meanwhile first hears the next event.
        std::vector<IWorldPointerListener*> list = world_;
        for (auto* l : list)
            if (std::find(world_.begin(), world_.end(), l) != world_.end()) call(l);
    };
    Capture* cap = FindCapture(e.id);
    if (e.phase == PointerPhase::Down) {
        if (cap) {
            // Down again without an up: the previous owner hears the end first.
            PointerEvent up = e;
            up.phase = PointerPhase::Up;
            // The nested call erases the capture, so cap dangles afterwards and must not be used
            // again in this branch.
            Dispatch(up);
        }
        // The interceptor is asked once, at the press. Without one, or when it declines, the
        // pointer belongs to the world until its up.
        Owner owner = interceptor_ && interceptor_->PointerDown(e) ? Owner::Ui : Owner::World;
        captures_.push_back({e.id, owner});
        if (owner == Owner::World) toWorld([&](IWorldPointerListener* l) { l->OnWorldPointerDown(e); });
        return;
    }
    // A move or up whose press was never routed has no owner and is dropped.
    if (!cap) return;
    // Copied out first, because erasing the capture invalidates cap. The erase comes before the
    // handlers run, so they already see the pointer as free.
    Owner owner = cap->owner;
    if (e.phase == PointerPhase::Up) std::erase_if(captures_, [&](const Capture& c) { return c.id == e.id; });
    if (owner == Owner::Ui) {
        // If the interceptor was taken away during the press, the rest of the gesture is dropped
        // rather than handed to a world that never saw it begin.
        if (!interceptor_) return;
        if (e.phase == PointerPhase::Move)
            interceptor_->PointerMove(e);
        else
            interceptor_->PointerUp(e);
    } else if (e.phase == PointerPhase::Move) {
        toWorld([&](IWorldPointerListener* l) { l->OnWorldPointerDrag(e); });
    } else {
        toWorld([&](IWorldPointerListener* l) { l->OnWorldPointerUp(e); });
    }
}

}  // namespace ll
