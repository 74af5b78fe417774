// A game killed at any moment (the phone's OS does that to apps in the
// background) must find its last committed progress on the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "support/TempFolder.h"
#include "platform/store/SqliteSettingsStore.h"

using platform::SqliteSettingsStore;

namespace {

std::string Blob(int frame) {
    // Large enough that one commit spans several database pages.
    return "{\"_value\":" + std::to_string(frame) + ",\"_pad\":\"" + std::string(3000, 'p') + "\"}";
}

// The child plays "frames" as fast as it can: each frame changes two keys,
// commits, and only then reports the frame number to the parent.
[[noreturn]] void RunChild(const std::filesystem::path& folder, int reportFd) {
    SqliteSettingsStore store(folder);
    for (int frame = store.GetInt("frame") + 1;; ++frame) {
        store.SetInt("frame", frame);
        store.SetString("blob", Blob(frame));
        store.Commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(2);
    }
}

}  // namespace

TEST(SettingsStoreCrash, AKillAtAnyMomentLeavesTheLastCommittedFrameOrTheOneAfter) {
    testsupport::TempFolder dir("armybase-store");
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int stored = 0;  // what the previous round found: where the next child starts

    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunChild(dir.Path(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own in round " << round;

        int reported = stored, frame = 0;
        while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
        close(fds[0]);

        SqliteSettingsStore store(dir.Path());
        const int found = store.GetInt("frame");
        // Committed and reported, or committed with the kill before the report.
        EXPECT_TRUE(found == reported || found == reported + 1)
            << "round " << round << ": found frame " << found << ", last reported " << reported;
        // Both keys of a frame come from the same transaction.
        if (found > 0) {
            EXPECT_EQ(store.GetString("blob"), Blob(found)) << "round " << round;
        }
        EXPECT_TRUE(store.MovedAsidePath().empty());
        stored = found;
    }
    EXPECT_GT(stored, 0);
}
