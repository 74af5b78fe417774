// SDL input reaching the game: mouse and touch through the UI event system,
// keys as input axes, Escape as a clean quit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "RenderTestSupport.h"
#include "platform/render/WindowedApp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "support/CaseNames.h"

using namespace platform;

namespace {

// The helpers only push synthetic events onto SDL's queue. The game sees nothing until PollInput
// runs, so each test pushes first, polls, and then checks.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the skip returns from SetUp, and gtest then leaves out the test body,
        // which would otherwise use a null app_.
        REQUIRE_DISPLAY();
        WindowOptions options;
        options.hidden = true;
        app_ = std::make_unique<WindowedApp>(scene_.world, options);
        scene_.Load("Gallery");
        // Polls once so that events queued while the window opened are not mixed with those the
        // test pushes.
        app_->PollInput();
        scene_.world.Step(1.0f / 60.0f);
        windowId_ = SDL_GetWindowID(app_->GetWindow().Handle());
    }

    // The event type decides which part of the SDL_Event union is filled, so pass only motion,
    // button down or button up.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId_;
            e.motion.x = x;
            e.motion.y = y;
            // Marks the left button as held during the move, as in a real drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = windowId_;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1 with y down, not in points
    // as for the mouse. The fixed finger id ties the down and up events into one touch.
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId_;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    // The lookup result is used unchecked, so the loaded scene must contain an object named
    // "Joystick" with that component.
    Joystick* GetJoystick() { return scene_.world.FindObject("Joystick")->GetComponent<Joystick>(); }

    rendertest::SceneWorld scene_;
    // Built on scene_.world and declared after scene_, so it is destroyed first, while the world
    // still exists.
    std::unique_ptr<WindowedApp> app_;
    Uint32 windowId_ = 0;
};

TEST_F(InputTest, MouseDragSteersTheJoystickAndShowsItsRingUnderThePress) {
    // Window points have y down: (150, 900) is low on the screen, inside the joystick strip.
    Mouse(SDL_MOUSEBUTTONDOWN, 150, 900);
    // Moves 100 points to the right at the same height, hence a horizontal value near 1 and a
    // vertical one near 0.
    Mouse(SDL_MOUSEMOTION, 250, 900);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_TRUE(GetJoystick()->IsHeld());
    EXPECT_GT(GetJoystick()->Horizontal(), 0.9f);
    EXPECT_NEAR(GetJoystick()->Vertical(), 0.0f, 0.05f);

    app_->Render();
    PixelImage frame = app_->ReadFrame();
    // The ring (radius 60 px on screen) is centred on the press at (150, 60) bottom-up.
    double ring = rendertest::Coverage(frame, 150 - 60, 60 - 5, 150 - 45, 60 + 5, {1, 1, 1}, 50);
    // The box covers x 90 to 105 and y 55 to 65, 150 pixels around the ring's left edge at 150 -
    // 60 = 90. More than 45 of them must be near white.
    EXPECT_GT(ring, 0.3);

    Mouse(SDL_MOUSEBUTTONUP, 250, 900);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_FALSE(GetJoystick()->IsHeld());
    EXPECT_EQ(GetJoystick()->Direction(), glm::vec2(0.0f));
}

TEST_F(InputTest, FingerTapOnTheButtonClicksItOnce) {
    Button* button = scene_.world.FindObject("Button")->GetComponent<Button>();
    int clicks = 0;
    // The handler captures a local by reference and is keyed by this fixture, so it has to be
    // removed before the test returns.
    button->OnClick.Add(this, [&] { ++clicks; });
    // The button's centre: x = half the width, 130 px up from the bottom of 960.
    Finger(SDL_FINGERDOWN, 0.5f, 1.0f - 130.0f / 960.0f);
    // Released where it was pressed, at 1 - 130/960 = 0.865 of the height, which is 830 points
    // from the top. One poll handles both events.
    Finger(SDL_FINGERUP, 0.5f, 1.0f - 130.0f / 960.0f);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_EQ(clicks, 1);
    button->OnClick.RemoveAll(this);
}

struct KeyCase {
    SDL_Keycode key;
    float horizontal, vertical;
};

class KeyAxisTest : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

// Both axes are checked exactly, so a key must give its full value at once and leave the other
// axis at 0.
TEST_P(KeyAxisTest, HeldKeySetsItsAxisAndReleaseClearsIt) {
    Input& input = scene_.ui.GetInput();
    Key(SDL_KEYDOWN, GetParam().key);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_EQ(input.GetAxis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(input.GetAxis("Vertical"), GetParam().vertical);
    Key(SDL_KEYUP, GetParam().key);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(ArrowsAndWasd, KeyAxisTest,
                         ::testing::Values(KeyCase{SDLK_LEFT, -1, 0}, KeyCase{SDLK_RIGHT, 1, 0}, KeyCase{SDLK_UP, 0, 1},
                                           KeyCase{SDLK_DOWN, 0, -1}, KeyCase{SDLK_a, -1, 0}, KeyCase{SDLK_d, 1, 0},
                                           KeyCase{SDLK_w, 0, 1}, KeyCase{SDLK_s, 0, -1}),
                         [](const auto& p) { return testsupport::CaseName(SDL_GetKeyName(p.param.key)); });

// Left gives -1 and D gives +1, which sum to 0. Up has no opposite key held and stays at 1, which
// shows that the keys did arrive.
TEST_F(InputTest, OppositeKeysCancelAndLosingFocusReleasesEverything) {
    Input& input = scene_.ui.GetInput();
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_d);
    Key(SDL_KEYDOWN, SDLK_UP);
    Mouse(SDL_MOUSEBUTTONDOWN, 150, 900);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(GetJoystick()->IsHeld());

    // No key or button release is pushed, so the focus event alone must clear the held state.
    // Otherwise a key let go while another window has the focus would stay down.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = windowId_;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    ASSERT_TRUE(app_->PollInput());
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(GetJoystick()->IsHeld());
}

TEST_F(InputTest, EscapeAsksToQuit) {
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    // A false result is what tells the caller to end its loop; the request can still be read from
    // Input() afterwards.
    EXPECT_FALSE(app_->PollInput());
    EXPECT_TRUE(app_->Input().QuitRequested());
}

}  // namespace
