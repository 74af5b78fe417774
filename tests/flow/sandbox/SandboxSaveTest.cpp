// Money the player pays into a zone is never lost, however the game stops:
// quit at any frame of a payment, or killed at any moment of it, the reopened
// store holds wallet + money paid into zones = what the player had.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "SandboxFixture.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "model/BuyZone.h"
#include "model/SoftCurrency.h"
#include "platform/store/InstallStore.h"

namespace sandbox_tests {
namespace {

using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;

// Money from the table, then into the factory zone (price 100) and stay.
constexpr const char* kCollectThenPay = R"([
    {"press": [-0.78, 0.62], "seconds": 0.77}, {"release": true}, {"wait": 2.0},
    {"press": [1, 0.066], "seconds": 1.2}, {"release": true}, {"wait": 4.0}])";

struct ZoneRecord {
    std::string guid;
    int totalCost = 0;
};

/// What a store holds: the wallet, and the money paid into zones.
struct Ledger {
    int wallet = 0;
    int paid = 0;
    int Sum() const { return wallet + paid; }
};

Ledger ReadLedger(const std::filesystem::path& dataDir, const std::vector<ZoneRecord>& zones) {
    auto store = platform::InstallStore(nullptr, dataDir);
    Ledger ledger;
    Velmor::IdleGame::Model::SoftCurrency wallet;
    wallet.Load();
    ledger.wallet = wallet.Value();
    for (const ZoneRecord& z : zones) {
        Velmor::IdleGame::Model::BuyZone zone(z.totalCost, z.guid);
        zone.Load();
        ledger.paid += zone.TotalCost() - zone.CurrentCost();
    }
    return ledger;
}

class SandboxSaveTest : public SandboxTest {
protected:
    /// Plays the script for `frames` frames from a fresh start.
    void PlayFor(int frames) {
        StartGame();
        script_ = std::make_unique<InputScript>(InputScript::Parse(kCollectThenPay, "collect then pay"));
        Step(frames);
    }
    int FactoryCost() { return Get<BuyZonePresenter>("Factory Buy Zone")->Model()->CurrentCost(); }

    /// One run to see when the payment happens and what the player had then.
    void Probe() {
        StartGame();
        for (BuyZonePresenter* zone : World().FindComponents<BuyZonePresenter>(true))
            zones_.push_back({zone->GUID(), zone->TotalCost()});
        script_ = std::make_unique<InputScript>(InputScript::Parse(kCollectThenPay, "collect then pay"));
        for (int frame = 1; frame < 60 * 12; ++frame) {
            const int before = FactoryCost();
            const int money = Get<SoftCurrencyHolder>("Player")->Value();
            Step();
            if (FactoryCost() == before) continue;
            if (firstPaying_ == 0) {
                firstPaying_ = frame;
                had_ = money;
            }
            lastPaying_ = frame;
        }
        ASSERT_GT(firstPaying_, 0) << "the player never paid";
        ASSERT_EQ(FactoryCost(), 0) << "the script pays the whole zone";
        ASSERT_GE(had_, 100);
        game_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    std::vector<ZoneRecord> zones_;
    int firstPaying_ = 0, lastPaying_ = 0;  ///< frames counted from the start
    int had_ = 0;                           ///< the wallet as payment began
};

TEST_F(SandboxSaveTest, QuittingAtAnyFrameOfAPaymentKeepsWalletPlusPaidIntoZones) {
    Probe();
    for (int quitAt = firstPaying_ - 1; quitAt <= lastPaying_ + 1; ++quitAt) {
        PlayFor(quitAt);
        const int remaining = FactoryCost();
        game_.reset();  // quit: everything is disabled, saved and committed
        const Ledger ledger = ReadLedger(dataDir_, zones_);
        EXPECT_EQ(ledger.Sum(), had_) << "quit after frame " << quitAt << ": wallet " << ledger.wallet << ", paid "
                                      << ledger.paid << ", zone showed " << remaining << " left";
        EXPECT_EQ(ledger.paid, 100 - remaining) << "quit after frame " << quitAt;
        std::filesystem::remove_all(dataDir_);
    }
}

// A child plays the same run and reports every frame it finished; the parent
// kills it during the payment, at a moment of its own choosing.
TEST_F(SandboxSaveTest, AKillAtAnyMomentOfAPaymentKeepsWalletPlusPaidIntoZones) {
    Probe();
    std::mt19937 rng(20240612);
    std::uniform_int_distribution<int> killAfter(firstPaying_ - 1, lastPaying_ + 1);
    int midPayment = 0;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayFor(0);
            for (int frame = 1; frame < 60 * 30; ++frame) {
                Step();
                // Slow enough during the payment that kills land inside it.
                if (frame >= firstPaying_ - 1) usleep(300);
                if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);
        const int target = killAfter(rng);
        int frame = 0;
        while (frame < target && read(fds[0], &frame, sizeof frame) == sizeof frame) {
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended on its own";

        const Ledger ledger = ReadLedger(dataDir_, zones_);
        EXPECT_EQ(ledger.Sum(), had_) << "round " << round << ", killed near frame " << target << ": wallet "
                                      << ledger.wallet << ", paid " << ledger.paid;
        if (ledger.paid > 0 && ledger.paid < 100) ++midPayment;
        std::filesystem::remove_all(dataDir_);
    }
    EXPECT_GT(midPayment, 0) << "no kill landed inside the payment";
}

}  // namespace
}  // namespace sandbox_tests
