#pragma once
// A small battle scene built in code (the item-flow scene with the battle's
// and the weapons' components registered), and an assets folder that holds
// the game's templates and materials next to this folder's test templates
// ("test/templates/TestEnemy.json": an enemy of troops type 0 with 10 hit
// points; "TestHeavyEnemy.json": the same of troops type 1).
//
// Enemies are killed with a hit of 1000 and hidden by hand, as their death
// presentation will do in the game.
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "battle/Register.h"
#include "platform/camera/Register.h"
#include "stacks/zones/ItemFlowScene.h"
#include "units/Enemy.h"
#include "units/Health.h"
#include "weapons/Register.h"

namespace battle_testing {

using namespace itemflow_testing;

/// assets/ of the game plus "test" → tests/battle/support/data, in the build tree.
inline std::filesystem::path BattleAssets() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(ARMYBASE_BINARY_DIR) / "tests" / "battle" / "assets";
    fs::create_directories(root);
    const fs::path source(ARMYBASE_SOURCE_DIR);
    for (auto [link, target] : {std::pair{"templates", source / "assets/templates"},
                                std::pair{"materials", source / "assets/materials"},
                                std::pair{"sounds", source / "assets/sounds"},
                                std::pair{"settings", source / "assets/settings"},
                                std::pair{"test", source / "tests/battle/support/data"}}) {
        // CTest runs cases as parallel processes: a link another one made is kept.
        std::error_code ignored;
        if (fs::read_symlink(root / link, ignored) != target) {
            fs::remove(root / link, ignored);
            fs::create_directory_symlink(target, root / link, ignored);
        }
    }
    return root;
}

class BattleScene : public ItemFlowScene {
public:
    BattleScene() : ItemFlowScene(BattleAssets()) {
        platform::RegisterCameraComponents();
        RegisterBattleComponents();
        RegisterWeaponsComponents();
    }

    /// Health to 0: the enemy dies at once (Died is raised).
    static void Kill(Velmor::IdleGame::Enemy* enemy) { enemy->HealthPublic()->TakeDamage(1000.0f); }
    /// Kill, then switch the body off so the pool can send it again.
    static void KillAndHide(Velmor::IdleGame::Enemy* enemy) {
        Kill(enemy);
        enemy->GetGameObject()->SetActive(false);
    }
};

}  // namespace battle_testing
