/*
 * Feeds hand-built SDL events and injected ones to the static Input state and checks what a
 * frame's readers see. Events wait until BeginFrame, which applies them, sets the one-frame edges
 * and clears those of the frame before; a second call with nothing new therefore shows what lasts.
 * Pointers are told apart by id, with the mouse under a reserved one. One test runs whole Scene
 * frames instead, to follow pointers on to the interface layer or the world listeners.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

using namespace ll;

namespace {

class InputTest : public ::testing::Test {
  protected:
    // Input and Time are static, so keys, pointers or time left by an earlier test would otherwise
    // carry over.
    void SetUp() override {
        Input::Reset();
        Time::Reset();
    }
    void TearDown() override { Input::Reset(); }
};

// The default device 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID marks the event as one
// SDL made from a touch.
SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state mask says the left button is held, so this is a drag and not a hover.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, as SDL reports touches, while the mouse
// helpers take pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in and the key symbol stays zero, so a key is recognised by its
// place and not by the letter it types.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The default tolerance is just over half a pixel, enough for a position rounded to whole pixels.
void ExpectNear(Vec2 a, Vec2 b, float tol = 0.51f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace

TEST_F(InputTest, MouseEventsSynthesisedFromTouchAreDropped) {
    Viewport v = Viewport::Fit(1920, 1080);
    // The made-up mouse press and drag come before the finger they copy. Were they let through,
    // one touch would count as two pointers.
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID), v);
    Input::HandleSdlEvent(MouseMotion(150, 100, SDL_TOUCH_MOUSEID), v);
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 100.0f / 1920, 100.0f / 1080), v);
    Input::BeginFrame();
    // Only the finger: one pointer, one event, with the finger's id.
    ASSERT_EQ(Input::frameEvents().size(), 1u);
    EXPECT_EQ(Input::frameEvents()[0].id, 7);
    ASSERT_EQ(Input::pointers().size(), 1u);
    EXPECT_EQ(Input::GetPointer(MOUSE_POINTER_ID), nullptr);

    // The made-up release must not lift the finger either: its pointer is still down afterwards.
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID), v);
    Input::BeginFrame();
    EXPECT_TRUE(Input::frameEvents().empty());
    EXPECT_EQ(Input::PointerDownCount(), 1);

    // A real mouse is a pointer of its own.
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 300, 200), v);
    Input::BeginFrame();
    const PointerState* mouse = Input::GetPointer(MOUSE_POINTER_ID);
    ASSERT_NE(mouse, nullptr);
    ExpectNear(mouse->window, {300, 200});
    EXPECT_TRUE(mouse->pressedThisFrame);
    // The finger from the start is still down, so the mouse makes two.
    EXPECT_EQ(Input::PointerDownCount(), 2);
}

// Fingers report 0..1 of the whole window; the canvas is the letterboxed 16:9 area.
TEST_F(InputTest, FingerAndMouseMapThroughTheSameLetterbox) {
    // The canvas point is turned into a window position, sent in as a finger and as a mouse press,
    // and must come back as the same canvas point.
    struct Case {
        int w, h;
        Vec2 canvas;
    };
    // In a 2560x1080 window the 16:9 picture is 1920 wide and 640 pixels go to bars; in 1280x1024
    // it is 720 high and 304 pixels go to bars. Corner points show an error in the bar offset that
    // the centre would hide.
    const Case cases[] = {
        {1920, 1080, {960, 540}},  // no bars
        {2560, 1080, {0, 0}},      // bars left and right: bottom-left corner of the picture
        {2560, 1080, {1920, 1080}}, {1280, 1024, {480, 270}},  // bars above and below
        {1000, 1000, {1920, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " canvas " << c.canvas.x << "," << c.canvas.y);
        // The finger and the button of the case before are never lifted, so without this they
        // would still be down here.
        Input::Reset();
        Viewport v = Viewport::Fit(c.w, c.h);
        Vec2 px = v.CanvasToWindow(c.canvas);
        // Divided by the window size and not the picture size, because finger fractions span the
        // bars too.
        Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, px.x / c.w, px.y / c.h), v);
        Input::HandleSdlEvent(
            MouseButtonEvent(SDL_MOUSEBUTTONDOWN, static_cast<int>(px.x), static_cast<int>(px.y)), v);
        Input::BeginFrame();
        ASSERT_EQ(Input::frameEvents().size(), 2u);
        // Casting to int loses less than one window pixel, which is CANVAS_WIDTH / v.w canvas
        // units: 1.5 for a picture 1280 wide. The finger keeps its fraction and is held to 0.01.
        float tol = CANVAS_WIDTH / v.w + 0.01f;  // the mouse reports whole pixels
        // Events keep their order of arrival: index 0 is the finger, index 1 the mouse.
        ExpectNear(Input::frameEvents()[0].canvas, c.canvas, 0.01f);
        ExpectNear(Input::frameEvents()[0].window, px, 0.01f);
        ExpectNear(Input::frameEvents()[1].canvas, c.canvas, tol);
    }
}

TEST_F(InputTest, KeysHaveOneFrameEdgesAndBackComesFromEscapeOrAndroidBack) {
    Viewport v;
    Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_R), v);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    EXPECT_FALSE(Input::BackPressed());

    // Auto-repeat is not a new press.
    Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_R, true), v);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));

    Input::HandleSdlEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_R), v);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_FALSE(Input::GetKey(Key::R));
    // No event comes in between; starting the next frame is enough to end the edge.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::R));

    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, back), v);
        Input::BeginFrame();
        EXPECT_TRUE(Input::BackPressed()) << back;
        Input::BeginFrame();
        EXPECT_FALSE(Input::BackPressed()) << "held is not pressed again";
        // Lifted before the next key is tried, and the frame after it takes in the release, so the
        // second key starts from a clean state.
        Input::HandleSdlEvent(KeyEvent(SDL_KEYUP, back), v);
        Input::BeginFrame();
    }

    // A press and release inside one frame still counts as a press.
    Input::InjectKey(Key::Space, true);
    Input::InjectKey(Key::Space, false);
    Input::BeginFrame();
    // Both edges show in the same frame while the held state follows the last event, so code that
    // polls only GetKey would miss this tap.
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(InputTest, MultiTouchTracksEachFingerAndListsReleasesForOneFrame) {
    Input::InjectPointerDown(1, {100, 100});
    Input::InjectPointerDown(2, {500, 300});
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerDownCount(), 2);

    Input::InjectPointerMove(2, {520, 310});
    // The release carries a position of its own, 10 pixels on from the press, and the pointer must
    // end there.
    Input::InjectPointerUp(1, {110, 100});
    Input::BeginFrame();
    const PointerState* one = Input::GetPointer(1);
    const PointerState* two = Input::GetPointer(2);
    // A released pointer can still be looked up in the frame of its release and is gone in the
    // next, so its last position must be read now.
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(one->releasedThisFrame);
    ExpectNear(one->window, {110, 100});
    EXPECT_FALSE(two->pressedThisFrame);
    ExpectNear(two->window, {520, 310});
    // The press position stays at 500, 300 while the current one follows the finger, which lets a
    // reader measure how far it was dragged.
    ExpectNear(two->pressWindow, {500, 300});
    // The count covers pointers that are down, so finger 1 is left out although it is still
    // listed.
    EXPECT_EQ(Input::PointerDownCount(), 1);

    Input::BeginFrame();
    EXPECT_EQ(Input::GetPointer(1), nullptr);
    EXPECT_EQ(Input::PointerDownCount(), 1);

    // Moves and ups of a pointer that is not down are ignored.
    Input::InjectPointerMove(9, {0, 0});
    Input::InjectPointerUp(9, {0, 0});
    Input::BeginFrame();
    EXPECT_TRUE(Input::frameEvents().empty());

    // Losing focus lifts what is held, as up events.
    Input::InjectKey(Key::A, true);
    Input::BeginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Finger 2 is still down from the start of the test, so it is the one pointer left to lift.
    Input::HandleSdlEvent(focus, Viewport{});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(Key::A));
    ASSERT_EQ(Input::frameEvents().size(), 1u);
    EXPECT_EQ(Input::frameEvents()[0].phase, PointerPhase::Up);
    EXPECT_EQ(Input::frameEvents()[0].id, 2);
    EXPECT_EQ(Input::PointerDownCount(), 0);
}

namespace {

// Takes pointers that go down in the left half of the window.
struct LeftHalfUi : PointerInterceptor {
    // Down, move and up share one list, so it also shows the order in which they came.
    std::vector<PointerEvent> got;
    // Returning true claims the pointer, and its later events then come here; false leaves it to
    // the world. The split at 960 is half of a 1920 pixel window. Only the down is tested against
    // it, since moves and ups are accepted wherever they fall.
    bool PointerDown(const PointerEvent& e) override {
        if (e.window.x >= 960) return false;
        got.push_back(e);
        return true;
    }
    void PointerMove(const PointerEvent& e) override { got.push_back(e); }
    void PointerUp(const PointerEvent& e) override { got.push_back(e); }
};

// Logs whatever reaches the world in one list, in order, so a pointer sent to the wrong layer
// shows up here or is absent from here.
struct WorldLog : IWorldPointerListener {
    std::vector<PointerEvent> got;
    void OnWorldPointerDown(const PointerEvent& e) override { got.push_back(e); }
    void OnWorldPointerDrag(const PointerEvent& e) override { got.push_back(e); }
    void OnWorldPointerUp(const PointerEvent& e) override { got.push_back(e); }
};

}  // namespace

// A pointer belongs to whoever took its down: moves and the up follow it there,
// wherever they happen.
TEST_F(InputTest, PointerStaysWithTheLayerThatTookItsDown) {
    Scene scene;
    InputSystem& input = InputSystem::Of(scene);
    LeftHalfUi ui;
    WorldLog world;
    // With both layers registered, the interceptor is asked first about each press and the world
    // listener gets what it declines.
    input.SetInterceptor(&ui);
    input.AddWorldListener(&world);

    Input::InjectPointerDown(1, {100, 500});   // UI
    Input::InjectPointerDown(2, {1500, 500});  // world
    // The scene's frame takes in the injected events and hands them out, so this test makes no
    // BeginFrame call itself.
    scene.Frame(1 / 60.0f);
    Input::InjectPointerMove(1, {1500, 500});  // into the world half, still the UI's
    Input::InjectPointerMove(2, {100, 500});   // into the UI half, still the world's
    scene.Frame(1 / 60.0f);
    Input::InjectPointerUp(1, {1500, 500});
    Input::InjectPointerUp(2, {100, 500});
    scene.Frame(1 / 60.0f);

    // Picks out one pointer's phases in the order received, because a layer's list could mix
    // several ids.
    auto phases = [](const std::vector<PointerEvent>& list, int64_t id) {
        std::vector<PointerPhase> out;
        for (auto& e : list)
            if (e.id == id) out.push_back(e.phase);
        return out;
    };
    // One of each, in this order: a lost, doubled or misrouted event would make the lists differ.
    const std::vector<PointerPhase> all{PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    EXPECT_EQ(phases(ui.got, 1), all);
    EXPECT_TRUE(phases(ui.got, 2).empty());
    EXPECT_EQ(phases(world.got, 2), all);
    EXPECT_TRUE(phases(world.got, 1).empty());
    // World events carry canvas positions too.
    ASSERT_FALSE(world.got.empty());
    // The canvas counts y from the bottom: 500 from the top of a 1080 high window is 1080 - 500 =
    // 580. Entry 0 is the down of pointer 2.
    ExpectNear(world.got[0].canvas, {1500, 580}, 0.01f);

    input.RemoveWorldListener(&world);
    Input::InjectPointerDown(3, {1500, 500});
    scene.Frame(1 / 60.0f);
    // Still the down, move and up of pointer 2. The new press is in the world half, so it would
    // have been a fourth entry had the listener stayed registered.
    EXPECT_EQ(world.got.size(), 3u);
}

TEST_F(InputTest, PlatformKeysArriveAsEngineKeys) {
    // The keys the game binds, each by its place on the keyboard.
    const struct {
        SDL_Scancode sdl;
        ll::Key key;
    } cases[] = {
        {SDL_SCANCODE_A, Key::A},    {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_5, Key::Num5}, {SDL_SCANCODE_0, Key::Num0},        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_F2, Key::F2},  {SDL_SCANCODE_F4, Key::F4},         {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_UP, Key::Up},  {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_AC_BACK, Key::AcBack}};
    // Each key is pressed and released within its own turn, so no earlier key is held when the
    // next is checked.
    for (const auto& c : cases) {
        Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, c.sdl), Viewport{});
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetScancodeName(c.sdl);
        Input::HandleSdlEvent(KeyEvent(SDL_KEYUP, c.sdl), Viewport{});
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << SDL_GetScancodeName(c.sdl);
    }
    // Out of range or unknown: never held.
    Input::InjectKey(Key::Unknown, true);
    // KEY_COUNT itself is past the last valid key, so this tries the upper limit. Both calls must
    // be ignored without disturbing anything else.
    Input::InjectKey(static_cast<ll::Key>(KEY_COUNT), true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(Key::Unknown));
    EXPECT_FALSE(Input::GetKey(static_cast<ll::Key>(KEY_COUNT)));
}

TEST_F(InputTest, EveryMouseButtonIsKeptButOnlyTheLeftOneIsAPointer) {
    Viewport v;
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 300, 200, 0, SDL_BUTTON_RIGHT), v);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(ll::MouseButton::Right));
    EXPECT_TRUE(Input::GetMouseButton(ll::MouseButton::Right));
    EXPECT_FALSE(Input::GetMouseButton(ll::MouseButton::Left));
    EXPECT_TRUE(Input::frameEvents().empty()) << "a right click presses no control";
    // The position is taken from the press itself, with no motion event, even though this button
    // yields no pointer event.
    ExpectNear(Input::mousePosition(), {300, 200});

    // Right is not released first, so this frame has two buttons held and only one new press.
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 310, 200), v);
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), v);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(ll::MouseButton::Right)) << "held is not pressed again";
    EXPECT_TRUE(Input::GetMouseButtonDown(ll::MouseButton::Left));
    // One event for the left button and one for the finger; the held right button adds none.
    ASSERT_EQ(Input::frameEvents().size(), 2u);
    EXPECT_EQ(Input::frameEvents()[0].id, MOUSE_POINTER_ID);
    EXPECT_EQ(Input::frameEvents()[0].button, ll::MouseButton::Left);
    EXPECT_EQ(Input::frameEvents()[1].button, ll::MouseButton::None) << "a finger has no mouse button";

    // Buttons SDL makes up from touch are not the mouse's.
    Input::HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, 310, 200, SDL_TOUCH_MOUSEID, SDL_BUTTON_RIGHT),
                          v);
    Input::BeginFrame();
    // The made-up release named the right button, yet the real button stays held.
    EXPECT_TRUE(Input::GetMouseButton(ll::MouseButton::Right));

    // Losing focus lets go of the buttons as of the keys.
    Input::ReleaseAll();
    // ReleaseAll shows its effect in the next frame, as up edges, so readers see a normal release.
    // The finger is lifted along with the buttons, which brings the pointer count to 0.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(ll::MouseButton::Right));
    EXPECT_TRUE(Input::GetMouseButtonUp(ll::MouseButton::Left));
    EXPECT_EQ(Input::PointerDownCount(), 0);

    // Injected, as a bot or test clicks: the left button also presses the mouse pointer.
    Input::InjectMouseButton(ll::MouseButton::Left, true);
    Input::BeginFrame();
    ASSERT_NE(Input::GetPointer(MOUSE_POINTER_ID), nullptr);
    // InjectMouseButton takes no position, so the press lands where the mouse was last, at 310,
    // 200. The finger at the window's centre did not move it.
    ExpectNear(Input::GetPointer(MOUSE_POINTER_ID)->window, {310, 200});
    Input::InjectMouseButton(ll::MouseButton::Left, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(ll::MouseButton::Left));
    // The pointer is still listed in the frame of its release, so this lookup finds it; one frame
    // later it would return null.
    EXPECT_TRUE(Input::GetPointer(MOUSE_POINTER_ID)->releasedThisFrame);
}

TEST_F(InputTest, KeysAndInjectedStepsBecomeOneFrameNavigationAndSetTheLastDevice) {
    struct Case {
        Key key;
        NavAction nav;
    };
    // Several keys share a step: three of them accept and two go back. The arrows map one to one.
    const Case cases[] = {{Key::Up, NavAction::Up},         {Key::Down, NavAction::Down},
                          {Key::Left, NavAction::Left},     {Key::Right, NavAction::Right},
                          {Key::Return, NavAction::Accept}, {Key::KeypadEnter, NavAction::Accept},
                          {Key::Space, NavAction::Accept},  {Key::Escape, NavAction::Back},
                          {Key::AcBack, NavAction::Back}};
    for (const Case& c : cases) {
        Input::InjectKey(c.key, true);
        Input::BeginFrame();
        EXPECT_TRUE(Input::NavPressed(c.nav)) << static_cast<int>(c.key);
        EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
        Input::BeginFrame();  // held, not pressed again
        EXPECT_FALSE(Input::NavPressed(c.nav)) << static_cast<int>(c.key);
        Input::InjectKey(c.key, false);
        Input::BeginFrame();
        // Letting go of a key makes no step either, so each press gives exactly one.
        EXPECT_FALSE(Input::NavPressed(c.nav));
    }
    Input::InjectKey(Key::F, true);
    Input::BeginFrame();
    // F has no menu meaning, so every action is checked, not just a likely one.
    for (int a = 0; a < NAV_ACTION_COUNT; ++a) EXPECT_FALSE(Input::NavPressed(static_cast<NavAction>(a)));

    Input::InjectPointerDown(MOUSE_POINTER_ID, {10, 10});
    Input::BeginFrame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
    // A step can be injected without a key behind it, and it too waits for BeginFrame.
    Input::InjectNav(NavAction::Down);
    Input::BeginFrame();
    EXPECT_TRUE(Input::NavPressed(NavAction::Down));
    Input::Reset();
    // Reset clears the step at once, with no BeginFrame needed, and the last device goes back to
    // Pointer.
    EXPECT_FALSE(Input::NavPressed(NavAction::Down));
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
}
