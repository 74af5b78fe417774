// The data check on the game's assets folder, which passes, and on copies of
// it with one level deliberately broken, each of which fails with a message
// that names the file and the object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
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
// Runs the data check in this process through Check, and once through the program for its exit
// status. Broken data is made by AssetsCopy, which copies the whole assets folder and changes one
// scene in the copy, so the game's own files are only read. BrokenCopy does this for each Breakage
// and looks for a problem line that fits. The changes address objects by name and list position in
// the real levels, so reworking a level can mean adapting a case here.
const std::filesystem::path kAssets = std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets";

class AssetsCopy {
public:
    // The folder member is initialised before this body runs, although it is declared at the end
    // of the class. The copy throws if the assets are not there.
    AssetsCopy() { std::filesystem::copy(kAssets, Root(), std::filesystem::copy_options::recursive); }
    std::filesystem::path Root() const { return dir_.Path() / "assets"; }

    // The JSON type keeps keys in file order, so a scene read and written back differs only in the
    // change made and in spacing.
    Json Read(const std::string& path) const {
        std::ifstream in(Root() / path);
        return Json::parse(in);
    }
    // The temporary stream closes with the statement, so the file is complete when the check opens
    // it.
    void Write(const std::string& path, const Json& doc) const { std::ofstream(Root() / path) << doc.dump(1); }
    /// The top-level object `name` of a scene.
    static Json& Top(Json& scene, const std::string& name) {
        // Objects without a name are passed over, and children are not searched. A missing name
        // throws, so a case whose target was renamed fails there and doesn't check an unbroken
        // copy.
        for (Json& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no object " + name);
    }
    // Gives the first component of the type; a second one of the same type is out of reach.
    static Json& ComponentOf(Json& object, const std::string& type) {
        for (Json& c : object["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error("no component " + type);
    }
    void Edit(const std::string& scene, const std::function<void(Json&)>& change) const {
        const std::string path = "scenes/" + scene + ".json";
        // The change works on the parsed scene in memory. If it throws, the file in the copy stays
        // as it was.
        Json doc = Read(path);
        change(doc);
        Write(path, doc);
    }

private:
    testsupport::TempFolder dir_{"armybase-datacheck"};
};

// output is everything the check printed, one line after another; problems keeps each finding
// apart, so a test can demand that one single finding says it all.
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

}  // namespace

TEST(DataCheck, TheGamesAssetsPassAndEachLevelsBakeTimeIsPrinted) {
    const CheckRun run = Check(kAssets);
    EXPECT_TRUE(run.passed) << run.output;
    // Looks for one bake line for each of the five levels, so a level the check passed over is
    // noticed.
    for (int level = 1; level <= 5; ++level) {
        const std::string part = "Level_" + std::to_string(level) + ": navmesh baked in ";
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing from\n" << run.output;
    }
    // Stations sharing this ID are reported without failing the check; the case that gives it to a
    // barrack below shows when sharing is an error.
    EXPECT_NE(run.output.find("ID 100: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("shared on purpose"), std::string::npos) << run.output;
    // Shows the bake times in the test log even when everything passes.
    std::printf("%s", run.output.c_str());
}

namespace {

struct Breakage {
    std::string name;
    std::string scene;                      ///< the scene edited
    std::function<void(Json&)> change;
    std::vector<std::string> expected;      ///< parts of one problem line
};

// The test framework finds this by its name and prints it for the parameter; without it a failing
// case would show the struct's raw bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

}  // namespace

TEST_P(BrokenCopy, FailsWithAMessageNamingTheFileAndTheObject) {
    AssetsCopy copy;
    copy.Edit(GetParam().scene, GetParam().change);
    const CheckRun run = Check(copy.Root());
    EXPECT_FALSE(run.passed) << run.output;
    bool found = false;
    for (const std::string& problem : run.problems) {
        // All parts must be in the same line; parts spread over two problems don't count. Further
        // problems caused by the same change are allowed.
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
        Breakage{"UnreachableZone", "Level_2",
                 [](Json& scene) {
                     // An island of ground of its own, with the medic's zone on it.
                     scene["objects"].push_back(Json::parse(R"({"name": "Island", "transform": {"position": [70, 0, 0]},
                         "components": [{"type": "NavMeshSurface", "fields": {"size": [6, 0, 6]}}]})"));
                     // Zone and island share x = 70, so the zone does stand on walkable ground,
                     // but none that connects to the player's. The next case moves a zone to x =
                     // 90, where there is no ground.
                     AssetsCopy::Top(scene, "Medic Zone")["transform"]["position"] = {70, 0, 0};
                 },
                 {"scenes/Level_2.json: 'Medic Zone' (NormalBuyZonePresenter, a zone) cannot be reached from the "
                  "player's start"}},
        Breakage{"ZoneOffTheGround", "Level_3",
                 [](Json& scene) { AssetsCopy::Top(scene, "Reload Area")["transform"]["position"] = {90, 0, 0}; },
                 {"scenes/Level_3.json: 'Reload Area/Drop' (ObjectConsumerZone, a zone) lies off the walkable area"}},
        Breakage{"PoolTooSmall", "Level_4",
                 [](Json& scene) {
                     // Index 2 is the Grenadier entry of the pool. Wave 3 sends 2 of them, so a
                     // pool of 1 is one short.
                     AssetsCopy::ComponentOf(AssetsCopy::Top(scene, "Enemy Spawner"), "EnemySpawner")["fields"]
                                            ["_allSpawnedEnemies"][2]["_squadCount"] = 1;
                 },
                 {"scenes/Level_4.json: 'Enemy Spawner': wave 3 sends 2 enemies of Grenadier (2), the pool "
                  "(_allSpawnedEnemies) holds 1"}},
        Breakage{"DuplicateGuid", "Level_5",
                 [](Json& scene) {
                     // This id already belongs to the medic zone of Level_2, so the clash lies
                     // between two files and the message has to name both places.
                     for (Json& o : AssetsCopy::Top(scene, "Medic Zone")["overrides"])
                         if (o.value("type", "") == "NormalBuyZonePresenter") o["fields"]["_guid"] = "level2-medical-post";
                 },
                 {"buy zone guid \"level2-medical-post\" is used by 2 zones", "scenes/Level_2.json 'Medic Zone'",
                  "scenes/Level_5.json 'Medic Zone'"}},
        Breakage{"StationIdOfThePlayerOnABarrack", "Level_2",
                 [](Json& scene) {
                     // 100 is the ID of the player's upgrades, which stations may share among
                     // themselves; a barrack's station using it mixes two kinds of upgrade.
                     for (Json& o : AssetsCopy::Top(scene, "Rifle Barrack")["children"][0]["overrides"])
                         if (o.value("type", "") == "BarrackUpgrader") o["fields"]["ID"] = 100;
                 },
                 {"upgrade station ID 100 is shared by", "Level_2 'Rifle Barrack/Barrack/Upgrade Station'",
                  "an error", "governs the player", "governs a barrack of Infantry (0)"}},
        Breakage{"BarrackLeftOutOfTheWoundedIndicators", "Level_3",
                 [](Json& scene) {
                     Json& overrides = AssetsCopy::Top(scene, "Level UI")["overrides"];
                     for (auto it = overrides.begin(); it != overrides.end(); ++it)
                         if (it->value("path", "") == "Hud/Wounded Indicators") {
                             // Erasing invalidates the iterator, so the loop has to end right
                             // after.
                             overrides.erase(it);
                             break;
                         }
                 },
                 {"scenes/Level_3.json: 'SMG Barrack/Barrack' is not in 'Level UI/Hud/Wounded Indicators' "
                  "(WoundedIndicator._friendlyBotSpawners): its wounded soldiers out of view get no pointer"}},
        Breakage{"NoBattleground", "Level_4",
                 [](Json& scene) {
                     auto& objects = scene["objects"];
                     // The level has to contain a Battleground, because erase needs a real
                     // position and not the end of the list.
                     objects.erase(std::find_if(objects.begin(), objects.end(),
                                                [](const Json& o) { return o.value("name", "") == "Battleground"; }));
                 },
                 {"scenes/Level_4.json: no Battleground in the level: no soldier is ever given a target"}},
        Breakage{"UnknownComponent", "Level_3",
                 [](Json& scene) { AssetsCopy::Top(scene, "Offensive")["components"].push_back({{"type", "NoSuchThing"}}); },
                 {"scenes/Level_3.json:", "'Offensive'", "NoSuchThing"}}),
    [](const auto& p) { return testsupport::CaseName(p.param.name); });

TEST(DataCheckCommand, ExitsOneAndPrintsTheProblemsOfABrokenCopy) {
    AssetsCopy copy;
    copy.Edit("Level_2", [](Json& scene) {
        AssetsCopy::ComponentOf(AssetsCopy::Top(scene, "Enemy Spawner"), "EnemySpawner")["fields"]["_allSpawnedEnemies"][0]
                               ["_squadCount"] = 1;
    });
    const testsupport::RunResult run = testsupport::RunArmybase("--check-data --assets '" + copy.Root().string() + "'");
    // Exactly 1, the status for problems found, so a crash or another failure doesn't pass as a
    // broken level.
    EXPECT_EQ(run.status, 1) << run.output;
    // The text is checked in two pieces around the wave number and the count sent, so the level's
    // waves can be retuned without touching this test.
    EXPECT_NE(run.output.find("problem: scenes/Level_2.json: 'Enemy Spawner': wave "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("enemies of Infantry (0), the pool (_allSpawnedEnemies) holds 1"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("data check failed"), std::string::npos) << run.output;
}
