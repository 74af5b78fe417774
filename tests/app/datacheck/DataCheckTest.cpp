// The data check on copies of the real assets folder: a sound copy passes,
// and each deliberately broken copy fails with a message that names the file
// and the object. The copies play Front and Sandbox as their levels, so the
// cases do not depend on what the five levels hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataCheck.h"
#include "support/CaseNames.h"
#include "support/RunArmybase.h"
#include "support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;
const std::filesystem::path kAssets = std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets";

class AssetsCopy {
public:
    explicit AssetsCopy(const std::vector<std::string>& sceneList) {
        std::filesystem::copy(kAssets, Root(), std::filesystem::copy_options::recursive);
        Json list = Json::array();
        for (const std::string& s : sceneList) list.push_back(s);
        std::ofstream(Root() / "scenes/scenes.json") << list.dump();
    }
    std::filesystem::path Root() const { return dir_.Path() / "assets"; }

    Json Read(const std::string& path) const {
        std::ifstream in(Root() / path);
        return Json::parse(in);
    }
    void Write(const std::string& path, const Json& doc) const { std::ofstream(Root() / path) << doc.dump(1); }
    /// The top-level object `name` of a scene.
    static Json& Top(Json& scene, const std::string& name) {
        for (Json& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no object " + name);
    }
    static Json& ComponentOf(Json& object, const std::string& type) {
        for (Json& c : object["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error("no component " + type);
    }
    void Edit(const std::string& scene, const std::function<void(Json&)>& change) const {
        const std::string path = "scenes/" + scene + ".json";
        Json doc = Read(path);
        change(doc);
        Write(path, doc);
    }

private:
    testsupport::TempFolder dir_{"armybase-datacheck"};
};

struct CheckRun {
    bool passed = false;
    std::string output;
    std::vector<std::string> problems;
};

CheckRun Check(const std::filesystem::path& assets) {
    CheckRun run;
    DataCheck check(assets, [&](const std::string& line) { run.output += line + "\n"; });
    run.passed = check.Run();
    run.problems = check.Problems();
    return run;
}

const std::vector<std::string> kTryOuts = {"Boot", "Front", "Sandbox"};

}  // namespace

TEST(DataCheck, ASoundCopyPassesAndPrintsTheBakeTimesAndTheStationsByID) {
    AssetsCopy copy(kTryOuts);
    const CheckRun run = Check(copy.Root());
    EXPECT_TRUE(run.passed) << run.output;
    for (const char* part : {"Front: navmesh baked in ", "Sandbox: navmesh baked in ", "data check passed",
                             "ID 100: Front 'Player Upgrade Station', ", "Sandbox 'Player Upgrade Station': shared on purpose"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing from\n" << run.output;
}

struct Breakage {
    std::string name;
    std::string scene;                      ///< the scene edited
    std::function<void(Json&)> change;
    std::vector<std::string> expected;      ///< parts of one problem line
};

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenCopy, FailsWithAMessageNamingTheFileAndTheObject) {
    AssetsCopy copy(kTryOuts);
    copy.Edit(GetParam().scene, GetParam().change);
    const CheckRun run = Check(copy.Root());
    EXPECT_FALSE(run.passed) << run.output;
    bool found = false;
    for (const std::string& problem : run.problems) {
        bool all = true;
        for (const std::string& part : GetParam().expected) all = all && problem.find(part) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << "no problem line holds all of the expected parts; the check said:\n" << run.output;
    EXPECT_NE(run.output.find("data check failed"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCopy,
    ::testing::Values(
        Breakage{"UnreachableZone", "Sandbox",
                 [](Json& scene) {
                     // An island of ground of its own, with the watchtower's zone on it.
                     scene["objects"].push_back(Json::parse(R"({"name": "Island", "transform": {"position": [60, 0, 0]},
                         "components": [{"type": "NavMeshSurface", "fields": {"size": [6, 0, 6]}}]})"));
                     AssetsCopy::Top(scene, "Watchtower Buy Zone")["transform"]["position"] = {60, 0, 0};
                 },
                 {"scenes/Sandbox.json: 'Watchtower Buy Zone' (NormalBuyZonePresenter, a zone) cannot be reached from "
                  "the player's start as the level opens"}},
        Breakage{"ZoneOffTheGround", "Front",
                 [](Json& scene) { AssetsCopy::Top(scene, "Player Upgrade Station")["transform"]["position"] = {80, 0, 0}; },
                 {"scenes/Front.json: 'Player Upgrade Station' (PlayerUpgrader, a zone) lies off the walkable area"}},
        Breakage{"PoolTooSmall", "Front",
                 [](Json& scene) {
                     AssetsCopy::ComponentOf(AssetsCopy::Top(scene, "Enemy Spawner"), "EnemySpawner")["fields"]
                                            ["_allSpawnedEnemies"][0]["_squadCount"] = 2;
                 },
                 {"scenes/Front.json: 'Enemy Spawner': wave 0 sends 3 enemies of Infantry (0), the pool "
                  "(_allSpawnedEnemies) holds 2"}},
        Breakage{"DuplicateGuid", "Sandbox",
                 [](Json& scene) {
                     AssetsCopy::ComponentOf(AssetsCopy::Top(scene, "Watchtower Buy Zone"),
                                             "NormalBuyZonePresenter")["fields"]["_guid"] = "sandbox-factory-zone";
                 },
                 {"buy zone guid \"sandbox-factory-zone\" is used by 2 zones",
                  "scenes/Sandbox.json 'Factory Buy Zone'", "scenes/Sandbox.json 'Watchtower Buy Zone'"}},
        Breakage{"StationIdOfThePlayerOnABarrack", "Front",
                 [](Json& scene) {
                     for (Json& o : AssetsCopy::Top(scene, "Barrack")["overrides"])
                         if (o["type"] == "BarrackUpgrader") o["fields"]["ID"] = 100;
                 },
                 {"upgrade station ID 100 is shared by", "Front 'Barrack/Upgrade Station'", "an error",
                  "governs the player", "governs a barrack of Infantry (0)"}},
        Breakage{"UnknownComponent", "Front",
                 [](Json& scene) { AssetsCopy::Top(scene, "Offensive")["components"].push_back({{"type", "NoSuchThing"}}); },
                 {"scenes/Front.json:", "'Offensive'", "NoSuchThing"}}),
    [](const auto& p) { return testsupport::CaseName(p.param.name); });

TEST(DataCheckCommand, ExitsOneAndPrintsTheProblemsOfABrokenCopy) {
    AssetsCopy copy(kTryOuts);
    copy.Edit("Front", [](Json& scene) {
        AssetsCopy::ComponentOf(AssetsCopy::Top(scene, "Enemy Spawner"), "EnemySpawner")["fields"]["_allSpawnedEnemies"][0]
                               ["_squadCount"] = 1;
    });
    const testsupport::RunResult run = testsupport::RunArmybase("--check-data --assets '" + copy.Root().string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("problem: scenes/Front.json: 'Enemy Spawner': wave 0 sends 3 enemies"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("data check failed"), std::string::npos) << run.output;
}
