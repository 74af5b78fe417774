/*
 * Gives the renderer tests a display, a loaded scene world and a way to judge pixels. A global
 * gtest environment, registered during static initialisation, either uses the existing DISPLAY or
 * starts an Xvfb server before the first test and stops it after the last. Its result stays in
 * g_display, from which HaveDisplay and NoDisplayReason answer, so they mean something only once
 * the environment has been set up. SceneWorld registers the component types before a scene file is
 * loaded, and Coverage measures a rectangle of a frame.
 */
#include "RenderTestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/camera/Register.h"
#include "platform/data/SceneFile.h"
#include "platform/present/Register.h"
#include "platform/ui/Register.h"

// Passed to posix_spawn so that the server inherits the test's environment; POSIX leaves this
// declaration to the program.
extern char** environ;

namespace rendertest {
namespace {

/// Starts an Xvfb server for the test run (when no display is set) and stops it at the end.
class XvfbEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // An empty DISPLAY counts as none. With an existing display pid_ stays -1, so TearDown
        // does not stop a server the tests did not start.
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            available_ = true;
            return;
        }
        if (!std::filesystem::exists("/usr/bin/Xvfb")) {
            reason_ = "no DISPLAY and no /usr/bin/Xvfb";
            return;
        }
        // A display number unlikely to collide with parallel test runs.
        for (int attempt = 0; attempt < 8 && !available_; ++attempt) {
            // Gives numbers from 100 to 899, 37 apart from one attempt to the next: process 1234
            // tries 100 + 434 = 534, then 571. A number whose socket exists is skipped.
            int number = 100 + static_cast<int>((getpid() + attempt * 37) % 800);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            Start(number);
        }
        if (!available_) reason_ = "Xvfb could not be started";
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waits for the server to end, so that no zombie process is left behind.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    bool available_ = false;
    std::string reason_;

private:
    // Sets available_ only once the server's socket has appeared; any other way out leaves it
    // false and SetUp tries the next number.
    void Start(int number) {
        std::string display = ":" + std::to_string(number);
        const char* argv[] = {"/usr/bin/Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the server's output and errors to /dev/null, away from the test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // Polls up to 100 times, 50 ms apart, so a server gets about five seconds to come up.
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(socket)) {
                setenv("DISPLAY", display.c_str(), 1);
                pid_ = pid;
                available_ = true;
                return;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;  // it gave up (display taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Too slow to start: end and reap it, so the next attempt does not leave a stray server
        // running.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    pid_t pid_ = -1;
};

// gtest takes ownership of the environment and deletes it; this pointer is only for reading the
// outcome.
XvfbEnvironment* g_display = static_cast<XvfbEnvironment*>(::testing::AddGlobalTestEnvironment(new XvfbEnvironment));

}  // namespace

bool HaveDisplay() { return g_display->available_; }
const std::string& NoDisplayReason() { return g_display->reason_; }

void RegisterTypes() {
    platform::RegisterPresentComponents();
    platform::RegisterUiComponents();
    platform::RegisterCameraComponents();
}

SceneWorld::SceneWorld() { RegisterTypes(); }

// Destroys the objects while ui and presentation are still alive. The members go after this body,
// in reverse order, with the world after both services.
SceneWorld::~SceneWorld() { world.DestroyAll(); }

void SceneWorld::Load(const std::string& sceneName) {
    platform::LoadSceneFile(world, assets, platform::ScenePath(sceneName));
    world.NotifySceneLoaded();
}

double Coverage(const platform::PixelImage& image, int x0, int y0, int x1, int y1, glm::vec3 rgb, int tolerance) {
    int hits = 0, total = 0;
    // Scales colours from 0..1 to 0..255. White with a tolerance of 50 accepts a pixel whose three
    // channels are all at least 205.
    glm::ivec3 want = glm::ivec3(glm::round(rgb * 255.0f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Drops alpha and widens to signed integers, so the difference below can be negative
            // before abs. Coordinates are not clipped here; the caller keeps the rectangle inside
            // the image.
            glm::ivec3 p = glm::ivec3(glm::ivec4(image.AtBottomUp(x, y)));
            ++total;
            glm::ivec3 d = glm::abs(p - want);
            if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) ++hits;
        }
    // An empty rectangle gives 0 instead of dividing by zero.
    return total ? static_cast<double>(hits) / total : 0.0;
}

}  // namespace rendertest
