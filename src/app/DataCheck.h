#pragma once
// The data check (`armybase --check-data [--assets DIR]`): everything the game
// reads from its assets folder, checked before a player meets it.
//
//   1. Every scene, template and asset file loads with no error.
//   2. Every level of the scene list (all but the start-up scene) loads as in
//      play with no warning or error in the log; its navmesh bakes (the time
//      is printed), and every zone, spot and firing position lies on it and
//      can be reached from the player's start: the ones in play at the start
//      on the level as it opens, and all of them on the level with every buy
//      zone paid (loaded from a scratch store in which each zone is paid).
//   3. Every enemy spawner's pool holds, for each troops type, as many
//      enemies as its largest wave sends of that type.
//   4. Every buy zone guid is set and unique across all scenes: a guid is the
//      settings key of the zone's saved price, so two zones with one guid
//      unlock together.
//   5. Every upgrade station ID is listed with the scenes that use it. A
//      shared ID shares the records, which is deliberate where the stations
//      govern the same thing (the player, or barracks of one troops type) with
//      the same tuning asset in different scenes, and an error otherwise (two
//      stations of one scene, or a player station and a barrack's).
//   6. Every level's battleground, wounded indicators and battle sounds know
//      every barrack, its battle sounds every capture point and its upgrade
//      panel every station (a barrack left out fights no one, a station
//      left out opens no panel).
//
// Problems name the file and the object: "scenes/Level_3.json: 'Enemy
// Spawner': wave 2 sends 6 enemies of HeavyInfantry (1), the pool holds 4".
// Nothing is written outside a scratch folder, removed afterwards.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/LevelSurvey.h"

namespace platform {
class Navigation;
}

class DataCheck {
public:
    using Output = std::function<void(const std::string& line)>;

    /// Checks the assets folder `assets`; lines go to `output` (stdout when empty).
    explicit DataCheck(std::filesystem::path assets, Output output = {});

    /// Runs every check and prints what it finds, ending with a verdict line.
    /// True when nothing is wrong.
    bool Run();

    /// Every problem found, one line each ("scenes/Level_2.json: ...").
    const std::vector<std::string>& Problems() const { return problems_; }
    /// Per level of the scene list: milliseconds its navmesh took to bake.
    const std::vector<std::pair<std::string, double>>& BakeTimes() const { return bakeTimes_; }

private:
    void CheckFiles();
    void CheckLevel(const std::string& scene);
    /// Problems of the places not reachable; returns what stops the check
    /// (no player, a start off the walkable area), empty when it went through.
    std::string CheckPlaces(const std::string& file, platform::Navigation& nav, const LevelSurvey& survey,
                            bool allBought, std::set<std::string>& reported, int& reached, int& inactive);
    /// Problems of barracks, stations and capture points that the level's
    /// battleground, wounded indicators, battle sounds or upgrade panel leave out.
    void CheckWiring(const std::string& scene);
    /// Problems of pools too small for a wave; returns the pools' summary.
    std::string CheckPools(const std::string& file, const LevelSurvey& survey);
    void CheckGuids();
    void CheckStations();
    void Say(const std::string& line) const;
    void Problem(const std::string& line);

    std::filesystem::path assets_;
    Output output_;
    std::vector<std::string> problems_;
    std::vector<std::pair<std::string, double>> bakeTimes_;
    std::vector<std::string> scenes_;  ///< every scene file, by name
    std::vector<std::string> levels_;  ///< the scene list after the start-up scene
    struct Owner {
        std::string scene, object;
    };
    std::vector<std::pair<std::string, Owner>> guids_;  ///< (guid, where)
    struct Station {
        std::string scene, object, kind, governs, dataBase;
        int id = 0;
    };
    std::vector<Station> stations_;
    std::vector<std::pair<std::string, LevelSurvey>> wiring_;  ///< each scene's survey, by name
};
