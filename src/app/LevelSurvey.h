#pragma once
// What a scene holds, read from its built objects for the data check
// (DataCheck.h): the places the player and the soldiers must reach, the buy
// zones with their settings keys, the upgrade stations with their IDs, and
// each enemy spawner's pool against its waves.
//
//     LevelSurvey s = SurveyScene(roots);           // any built scene
//     for (const SurveyPlace& p : s.places) ...     // zones, spots, positions
//
// The survey only reads: designer fields through the same reflection visitor
// the loader uses (so it needs no accessor on the components it looks at), and
// the spawners' pools once the level has woken. Soldiers are not surveyed:
// their zones (healing) walk with them.
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {
class Component;
class GameObject;
}  // namespace platform

/// A place that must lie on the walkable area and be reachable.
struct SurveyPlace {
    enum class Kind { Zone, Spot, Position };
    Kind kind = Kind::Zone;
    std::string object;      ///< path of the object, "Base/Ammo Factory/Transfer Zone"
    std::string what;        ///< "ObjectTransferZone", "reload queue waiting spot", ...
    glm::vec3 center{0.0f};  ///< world position on the ground
    /// Half the trigger volume's footprint (world x, z); 0 for a point.
    glm::vec2 halfExtent{0.0f};
    bool active = true;      ///< active in the hierarchy when surveyed
};

struct SurveyBuyZone {
    std::string object;
    std::string guid;
    int totalCost = 0;
    bool free = false;  ///< unlocked by a button, not paid
};

struct SurveyStation {
    std::string object;
    std::string kind;     ///< "PlayerUpgrader", "BarrackUpgrader"
    int id = 0;
    /// What its records govern: "the player", "a barrack of troops type 1".
    std::string governs;
    std::string dataBase;  ///< path of its tuning asset
};

/// One enemy spawner: enemies per troops type in its pool and in each wave.
struct SurveyPool {
    std::string object;
    std::map<int, int> pool;               ///< troops type → enemies in the pool
    std::vector<std::map<int, int>> waves;  ///< per wave: troops type → enemies sent
    bool woken = false;                    ///< the pool was made (the level ran Awake)
};

/// A list of references a level-wide component keeps of the level's barracks,
/// stations or capture points ("Battleground"._friendlyBotSpawners).
struct SurveyList {
    std::string object;  ///< path of the component's object
    std::string type;    ///< registered type, "Battleground"
    std::string field;   ///< "_friendlyBotSpawners"
    std::vector<std::string> targets;  ///< paths of the objects listed (empty entries for unset ones)
};

struct LevelSurvey {
    bool hasPlayer = false;
    std::string player;       ///< path of the player's object
    glm::vec3 playerStart{0.0f};
    std::vector<SurveyPlace> places;
    std::vector<SurveyBuyZone> buyZones;
    std::vector<SurveyStation> stations;
    std::vector<SurveyPool> pools;
    std::vector<std::string> barracks;  ///< objects with a FriendlyBotSpawner
    std::vector<std::string> captures;  ///< objects with a TranchCapture
    std::vector<SurveyList> lists;
};

/// Surveys the objects below `roots` (every one, active or not).
LevelSurvey SurveyScene(const std::vector<platform::GameObject*>& roots);

/// The name of a troops type for messages ("Infantry (0)").
std::string TroopsTypeName(int type);
