/*
 * Checks an assets folder by loading its JSON files and then playing each level for a few steps.
 * CheckFiles has to run first: it collects the level names, the scenes that load, and their buy
 * zones, stations and component lists, which the later checks read. Each level is started twice,
 * as new and with its buy zones paid, to test walking distances, enemy pools and logged warnings;
 * its component lists are compared with the members they should name. Guids and station IDs are
 * compared across all scenes at the end. Whatever is wrong goes through Problem, and Run succeeds
 * when that list stays empty.
 */
#include "app/DataCheck.h"

#include <unistd.h>

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "app/Game.h"
#include "app/LevelSurvey.h"
#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneManager.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

// Collects what the game's log receives at warning level and above while it
// lives, so a level that loads "fine" but complains is caught.
class WarningSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    // base_sink calls this with its mutex held. The payload is a view that is valid only during
    // the call, so the text is copied. It is the bare message without time or level, which lets
    // CheckLevel recognise the same warning in its second run.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level >= spdlog::level::warn) lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

class CatchWarnings {
public:
    // spdlog does not guard a logger's sink list, so objects of this class should come and go
    // while no other thread is logging.
    CatchWarnings() { platform::LogPtr()->sinks().push_back(sink_); }
    ~CatchWarnings() {
        auto& sinks = platform::LogPtr()->sinks();
        // Removes this object's own sink by pointer, so the logger's other sinks, and those of
        // another CatchWarnings, stay in place.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    // A copy would share sink_, and the first of the two to be destroyed would take it out of the
    // logger for both.
    CatchWarnings(const CatchWarnings&) = delete;
    CatchWarnings& operator=(const CatchWarnings&) = delete;
    /// The lines caught so far, and forgets them.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        out.swap(sink_->lines);
        return out;
    }

private:
    std::mutex mutex_;
    std::shared_ptr<WarningSink> sink_ = std::make_shared<WarningSink>();
};

// A data folder of its own for each level's run, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label) {
        static int count = 0;
        // The process ID keeps two checks running at once apart, and the counter keeps the levels
        // of one check apart, for example "armybase-check-data-4711-2-" and then the label.
        path_ = std::filesystem::temp_directory_path() /
                ("armybase-check-data-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" + label);
        // Process IDs come round again, so a folder left by a run that was cut short could carry
        // this name; its old progress must not leak into the level.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error code form, because a destructor must not throw; a folder that cannot be
        // removed is left behind.
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Quote(const std::string& object) { return "'" + object + "'"; }

// "file: what", unless the message names the file first already (load errors do).
std::string About(const std::string& file, const std::string& what) {
    // rfind with position 0 is a prefix test. With file "scenes/a.json", the message
    // "scenes/a.json: bad value" stays as it is, while "bad value" gets the file put in front.
    return what.rfind(file + ":", 0) == 0 ? what : file + ": " + what;
}

// Where a place can be stepped into: its centre first, then a grid over the
// footprint of its trigger volume (kept a little inside the edges).
std::vector<glm::vec3> Candidates(const SurveyPlace& p) {
    std::vector<glm::vec3> out{p.center};
    // A place without a footprint, such as a bare position, has its centre as the only candidate.
    if (p.halfExtent.x <= 0.0f && p.halfExtent.y <= 0.0f) return out;
    // Gives up to eight more points at 80 percent of the half extents, nine with the centre. For
    // halfExtent (2, 1) the outermost lie 1.6 m off in x and 0.8 m in z; the y of halfExtent is
    // the world's z.
    for (float fx : {-0.8f, 0.0f, 0.8f})
        for (float fz : {-0.8f, 0.0f, 0.8f})
            if (fx != 0.0f || fz != 0.0f) out.push_back(p.center + glm::vec3(fx * p.halfExtent.x, 0, fz * p.halfExtent.y));
    return out;
}

// OffMesh means that no candidate point has walkable ground near it; Unreachable means that at
// least one has, but no complete path leads there.
enum class Reach { Reachable, OffMesh, Unreachable };

// Whether the player can walk from `start` into the place; `missing` gets
// how far short the best path ends when it cannot.
Reach CanReach(platform::Navigation& nav, const glm::vec3& start, const SurveyPlace& p, float& missing) {
    bool onMesh = false;
    missing = 1e9f;
    std::vector<glm::vec3> corners;
    for (const glm::vec3& point : Candidates(p)) {
        glm::vec3 near{};
        // Only the answer counts here; the snapped point in `near` is dropped and the path below
        // is asked for the original point.
        if (!nav.SamplePosition(point, nav.DestinationTolerance(), near)) continue;
        onMesh = true;
        float short_ = 0.0f;
        // The first complete path settles the matter, so one reachable point is enough for the
        // whole place. `missing` has a meaning only when the result is Unreachable.
        if (nav.FindPath(start, point, corners, short_) == platform::NavPathStatus::Complete) return Reach::Reachable;
        // Keeps the best attempt: candidates that end 3.0 m and 1.2 m short report 1.2.
        missing = std::min(missing, short_);
    }
    return onMesh ? Reach::Unreachable : Reach::OffMesh;
}

const char* KindName(SurveyPlace::Kind k) {
    switch (k) {
        case SurveyPlace::Kind::Zone: return "zone";
        case SurveyPlace::Kind::Spot: return "spot";
        case SurveyPlace::Kind::Position: return "position";
    }
    return "place";
}

// Builds a scene where nothing runs (no hook, no service), for the fields.
LevelSurvey SurveyStatic(platform::AssetCache& cache, const std::string& path) {
    // This world ends with the call, so the survey handed back must not be used to reach its
    // objects; the checks use the paths and values in it.
    platform::World scratch;
    platform::GameObject* holder = scratch.CreateObject("(survey)");
    // Has to happen before BuildScene: the scene is built below this object, and an inactive
    // parent is what keeps its components from starting.
    holder->SetActive(false);
    const std::vector<platform::GameObject*> tops =
        platform::SceneBuilder(scratch, cache).BuildScene(cache.ReadJson(path), path, holder->GetTransform());
    LevelSurvey survey = SurveyScene(tops);
    // Paths as the scene names them, without the holder.
    const std::string prefix = holder->Name() + "/";
    // Turns "(survey)/Base/Gate" into "Base/Gate"; a path without the prefix stays as it is.
    auto strip = [&](std::string& p) {
        if (p.rfind(prefix, 0) == 0) p.erase(0, prefix.size());
    };
    for (SurveyBuyZone& z : survey.buyZones) strip(z.object);
    for (SurveyStation& st : survey.stations) strip(st.object);
    for (std::string& b : survey.barracks) strip(b);
    for (std::string& c : survey.captures) strip(c);
    // Lists and their targets need the same stripping as the barracks, captures and stations
    // above, because CheckWiring compares them as plain strings. If one side kept the prefix,
    // every member would look unlisted. Places and pools are not stripped, as they are read only
    // from surveys of running levels.
    for (SurveyList& l : survey.lists) {
        strip(l.object);
        for (std::string& t : l.targets) strip(t);
    }
    return survey;
}

}  // namespace

DataCheck::DataCheck(std::filesystem::path assets, Output output)
    : assets_(std::move(assets)), output_(std::move(output)) {}

void DataCheck::Say(const std::string& line) const {
    // Without an output function the lines go to stdout, flushed one by one so that they appear
    // while a long check is still going on.
    if (output_) {
        output_(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

// Both prints and records. Run's result depends on the recorded list, so a check that only calls
// Say does not make the run fail.
void DataCheck::Problem(const std::string& line) {
    problems_.push_back(line);
    Say("  problem: " + line);
}

bool DataCheck::Run() {
    // Comes before CheckFiles, which already builds scenes although no Game has been created yet.
    Game::RegisterAllTypes();
    Say("data check of " + assets_.string());
    // Most of what this collects is appended and not cleared, so one DataCheck object is meant for
    // one Run; a second would count each buy zone twice.
    CheckFiles();
    for (const std::string& level : levels_) {
        CheckLevel(level);
        CheckWiring(level);
    }
    CheckGuids();
    CheckStations();
    if (problems_.empty())
        Say("data check passed");
    else
        Say("data check failed: " + std::to_string(problems_.size()) +
            (problems_.size() == 1 ? " problem" : " problems"));
    return problems_.empty();
}

void DataCheck::CheckFiles() {
    platform::AssetCache cache(assets_);
    CatchWarnings warnings;
    try {
        const std::vector<std::string> list = platform::SceneManager::ReadSceneList(cache);
        // The first entry is the scene that opens at start and is not checked as a level: a list
        // of Start, A and B gives A and B. The min keeps an empty list from stepping past its end.
        levels_.assign(list.begin() + std::min<std::size_t>(1, list.size()), list.end());
    } catch (const platform::DataError& e) {
        Problem(std::string(platform::SceneManager::kSceneListPath) + ": " + e.what());
    }
    std::vector<std::string> files;
    std::error_code ec;
    // The error code forms do not throw: a folder that cannot be opened gives an empty walk, and a
    // failing step ends the loop with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(assets_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(std::filesystem::relative(it->path(), assets_).generic_string());
    }
    // Sorted because the walk has no defined order; the order of the report and of the collected
    // zones and stations follows from it.
    std::sort(files.begin(), files.end());
    int scenes = 0, others = 0, broken = 0;
    for (const std::string& file : files) {
        if (file == platform::SceneManager::kSceneListPath) continue;
        // The folder alone decides: what lies under scenes/ is built and surveyed, any other JSON
        // file is only loaded.
        const bool scene = file.rfind("scenes/", 0) == 0;
        try {
            if (scene) {
                const LevelSurvey survey = SurveyStatic(cache, file);
                const std::string name = std::filesystem::path(file).stem().string();
                // Reached only when SurveyStatic did not throw. A broken scene therefore stays out
                // of scenes_ and wiring_, and CheckLevel and CheckWiring pass over it without a
                // second report.
                scenes_.push_back(name);
                for (const SurveyBuyZone& z : survey.buyZones) guids_.push_back({z.guid, {name, z.object}});
                for (const SurveyStation& s : survey.stations)
                    stations_.push_back({name, s.object, s.kind, s.governs, s.dataBase, s.id});
                wiring_.emplace_back(name, survey);
                ++scenes;
            } else {
                // The result is not needed; an exception is the sign of a broken file.
                cache.Load(file);
                ++others;
            }
        } catch (const std::exception& e) {
            ++broken;
            Problem(About(file, e.what()));
        }
        // Stands outside the try so that the lines of a file that failed are taken as well;
        // otherwise they would be blamed on the next file.
        for (const std::string& w : warnings.Take()) Problem(file + ": the log said while loading it: " + w);
    }
    // A listed scene whose file exists but did not load has been reported above, so only a file
    // that is really absent is named here.
    for (const std::string& level : levels_)
        if (std::find(scenes_.begin(), scenes_.end(), level) == scenes_.end() &&
            !std::filesystem::exists(assets_ / platform::ScenePath(level)))
            Problem(std::string(platform::SceneManager::kSceneListPath) + ": lists " + level + ", which has no file");
    Say("files: " + std::to_string(scenes) + " scenes and " + std::to_string(others) +
        " templates and assets load" + (broken ? ", " + std::to_string(broken) + " do not" : ""));
}

namespace {

// One run of a level as in play, on the scratch data folder.
std::unique_ptr<Game> StartLevel(const std::filesystem::path& assets, const std::filesystem::path& data,
                                 const std::string& scene, const std::vector<std::string>& paidGuids) {
    GameOptions options;
    options.assets = assets;
    options.dataDir = data;
    options.startScene = scene;
    // A fixed seed, so that repeated checks start each level from the same random state.
    options.seed = 1;
    options.printSceneLoads = false;
    // The order matters: the paid prices are written once the Game exists and before Start loads
    // the scene, because a zone looks at its stored price while loading.
    auto game = std::make_unique<Game>(options);
    // A zone found paid at load unlocks what it guards, as for a returning player.
    for (const std::string& guid : paidGuids)
        platform::ISettingsStore::Current()->SetString(guid, R"({"_dynamicCost":{"_currentCost":0}})");
    game->Start();
    for (int i = 0; i < 3; ++i) game->Step();  // before-first-frame steps: loads, unlocks, a re-bake
    return game;
}

double BakeMilliseconds(platform::Navigation& nav) {
    const auto t0 = std::chrono::steady_clock::now();
    // This is more than a measurement: the fresh mesh stays in `nav`, and the path checks that
    // follow run on it.
    nav.Bake();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

std::string DataCheck::CheckPlaces(const std::string& file, platform::Navigation& nav, const LevelSurvey& s,
                                   bool allBought, std::set<std::string>& reported, int& reached, int& inactive) {
    // Problems of single places are reported directly and the check goes on. A non-empty return
    // value is for what makes all places uncheckable, such as a missing player, and the caller
    // reports it.
    auto complain = [&](const std::string& what) { Problem(file + ": " + what); };
    if (!s.hasPlayer) return "no player (an object with BodyMovement)";
    glm::vec3 start{};
    // Paths start from the nearest walkable point, not from the raw player position, which may lie
    // slightly beside the mesh.
    if (!nav.SamplePosition(s.playerStart, nav.DestinationTolerance(), start))
        return "'" + s.player + "': the player's start lies off the walkable area";
    for (const SurveyPlace& p : s.places) {
        if (!p.active) {
            // Counted only in the run with all zones paid; as the level opens, a place that is off
            // may still be switched on by a purchase.
            if (allBought) ++inactive;
            continue;
        }
        float missing = 0.0f;
        const Reach r = CanReach(nav, start, p, missing);
        if (r == Reach::Reachable) {
            if (allBought) ++reached;
            continue;
        }
        // `reported` is shared by both runs of a level, so a place that already failed at the
        // opening is not named again with the zones paid.
        if (!reported.insert(p.object).second) continue;
        const std::string when = allBought ? " once every buy zone is paid" : " as the level opens";
        complain(Quote(p.object) + " (" + p.what + ", a " + KindName(p.kind) + ") " +
                 (r == Reach::OffMesh ? "lies off the walkable area" + when
                                      : "cannot be reached from the player's start" + when + " (the nearest path ends " +
                                            Fixed(missing, 1) + " m short)"));
    }
    return {};
}

std::string DataCheck::CheckPools(const std::string& file, const LevelSurvey& s) {
    std::string note;
    for (const SurveyPool& pool : s.pools) {
        // For each soldier type, the most that a single wave sends and the index of that wave,
        // counted from 0. Waves of 3 and then 5 give 5 in wave 1. The comparison is strict, so
        // among equal waves the earliest is named.
        std::map<int, int> largest, largestWave;
        for (std::size_t w = 0; w < pool.waves.size(); ++w)
            for (const auto& [type, count] : pool.waves[w])
                if (count > largest[type]) {
                    largest[type] = count;
                    largestWave[type] = static_cast<int>(w);
                }
        for (const auto& [type, count] : largest) {
            const std::string where = file + ": " + Quote(pool.object) + ": wave " + std::to_string(largestWave[type]);
            // A negative type marks a squad without a soldier; it has neither a pool entry nor a
            // type name, so it is left before both are looked up.
            if (type < 0) {
                Problem(where + " has a squad whose template is no soldier");
                continue;
            }
            auto it = pool.pool.find(type);
            // A type the pool does not know counts as none held, which reports a shortage as soon
            // as a wave sends one.
            const int have = it == pool.pool.end() ? 0 : it->second;
            if (have < count)
                Problem(where + " sends " + std::to_string(count) + " enemies of " + TroopsTypeName(type) +
                        ", the pool (_allSpawnedEnemies) holds " + std::to_string(have));
            note += (note.empty() ? "" : ", ") + TroopsTypeName(type) + " " + std::to_string(have) + " for " +
                    std::to_string(count);
        }
    }
    return note;
}

void DataCheck::CheckLevel(const std::string& scene) {
    if (std::find(scenes_.begin(), scenes_.end(), scene) == scenes_.end()) return;  // broken file, reported
    const std::string file = platform::ScenePath(scene);
    // The folder and the warning sink are created outside the try block, so both outlive the Game
    // even when an exception ends it: its files can still be written and its last warnings are
    // still caught. Both runs use this one folder.
    ScratchFolder data(scene);
    CatchWarnings warnings;
    std::set<std::string> heard;  // the second run repeats the first one's lines
    auto logged = [&](const char* when) {
        for (const std::string& w : warnings.Take())
            if (heard.insert(w).second) Problem(file + ": the log said " + when + ": " + w);
    };
    try {
        // As the level opens.
        std::unique_ptr<Game> game = StartLevel(assets_, data.Path(), scene, {});
        logged("at load");
        auto* nav = game->GetWorld().Get<platform::Navigation>();
        const double ms = BakeMilliseconds(*nav);
        bakeTimes_.emplace_back(scene, ms);
        if (!nav->HasNavMesh()) {
            Problem(file + ": no navmesh baked (no active NavMeshSurface?)");
            return;
        }
        // Surveyed in the running level, so the active flags are those of play; the static survey
        // from CheckFiles sits under an inactive holder and cannot tell.
        const LevelSurvey opening = SurveyScene(game->GetWorld().Roots());
        std::set<std::string> reported;
        int reached = 0, inactive = 0;
        if (std::string e = CheckPlaces(file, *nav, opening, false, reported, reached, inactive); !e.empty()) {
            Problem(file + ": " + e);
            return;
        }
        const std::string poolNote = CheckPools(file, opening);
        // A zone without a guid has no key to store a price under, so it stays unpaid in the
        // second run; CheckGuids reports it.
        std::vector<std::string> guids;
        for (const SurveyBuyZone& z : opening.buyZones)
            if (!z.guid.empty()) guids.push_back(z.guid);
        // The first Game must be gone before the second starts, as both work on the same data
        // folder. Its closing warnings are taken on the next line, before new ones mix in.
        game.reset();
        logged("while it ran");

        // Every zone paid, as a returning player who bought them all.
        game = StartLevel(assets_, data.Path(), scene, guids);
        logged("with every buy zone paid");
        // Fetched again, because the earlier pointer belonged to the world of the Game that was
        // just destroyed.
        nav = game->GetWorld().Get<platform::Navigation>();
        const double msAll = BakeMilliseconds(*nav);
        const LevelSurvey bought = SurveyScene(game->GetWorld().Roots());
        if (std::string e = CheckPlaces(file, *nav, bought, true, reported, reached, inactive); !e.empty())
            Problem(file + ": " + e);
        Say(scene + ": navmesh baked in " + Fixed(ms, 1) + " ms (" + Fixed(msAll, 1) + " ms with every zone paid); " +
            std::to_string(reached) + " zones, spots and positions reachable" +
            (inactive ? " (" + std::to_string(inactive) + " switched off in play, not checked)" : "") + "; " +
            std::to_string(opening.buyZones.size()) + " buy zones" +
            (poolNote.empty() ? "" : "; pool for the largest wave: " + poolNote));
        game.reset();
    } catch (const std::exception& e) {
        Problem(About(file, e.what()));
    }
    // Also reached after an exception, so warnings that led up to it are still reported.
    logged("while it ran");
}

namespace {

// What a level-wide component must list, and what goes wrong without it.
struct Wiring {
    // Both names must match the type and field in SurveyList letter for letter; a misspelt row
    // finds no list and reports the component as absent, or stays silent when `absent` is null.
    const char* type;
    const char* field;
    enum class Of { Barracks, Stations, Captures } of;
    const char* missing;  ///< what happens to a member left out
    const char* absent;   ///< what happens when the level has no such component
};
// BattleSounds has two rows, one for each list it holds. The second has no `absent` text, so a
// level with barracks but without the component gets a single report, from the first row.
constexpr Wiring kWiring[] = {
    {"Battleground", "_friendlyBotSpawners", Wiring::Of::Barracks, "its soldiers are never given targets",
     "no soldier is ever given a target"},
    {"WoundedIndicator", "_friendlyBotSpawners", Wiring::Of::Barracks,
     "its wounded soldiers out of view get no pointer at the screen's edge",
     "wounded soldiers out of view get no pointer at the screen's edge"},
    {"BattleSounds", "_friendlySpawners", Wiring::Of::Barracks, "its soldiers fall and are healed in silence",
     "the battle has no music or sounds of its own"},
    {"BattleSounds", "_captures", Wiring::Of::Captures, "its capture makes no sound", nullptr},
    {"BarackUpgraderUi", "_upgraders", Wiring::Of::Stations, "standing on it opens no upgrade panel",
     "no upgrade station opens a panel"},
};

}  // namespace

void DataCheck::CheckWiring(const std::string& scene) {
    auto it = std::find_if(wiring_.begin(), wiring_.end(), [&](const auto& w) { return w.first == scene; });
    if (it == wiring_.end()) return;
    // The static survey is used here, so the lists are compared as the scene file fills them,
    // before play can change anything.
    const LevelSurvey& s = it->second;
    const std::string file = platform::ScenePath(scene);
    std::vector<std::string> stations;
    for (const SurveyStation& st : s.stations) stations.push_back(st.object);
    for (const Wiring& w : kWiring) {
        const std::vector<std::string>& members =
            w.of == Wiring::Of::Barracks ? s.barracks : w.of == Wiring::Of::Captures ? s.captures : stations;
        // A level without barracks, for example, needs no component that lists them.
        if (members.empty()) continue;
        std::vector<const SurveyList*> lists;
        for (const SurveyList& l : s.lists)
            if (l.type == w.type && l.field == w.field) lists.push_back(&l);
        if (lists.empty()) {
            // One line for the whole component; reporting each member would repeat the same cause.
            if (w.absent) Problem(file + ": no " + w.type + " in the level: " + w.absent);
            continue;
        }
        for (const std::string& member : members) {
            // With several components of the type, it is enough when one of them lists the member.
            const bool listed = std::any_of(lists.begin(), lists.end(), [&](const SurveyList* l) {
                return std::find(l->targets.begin(), l->targets.end(), member) != l->targets.end();
            });
            if (!listed)
                Problem(file + ": " + Quote(member) + " is not in " + Quote(lists.front()->object) + " (" + w.type +
                        "." + w.field + "): " + w.missing);
        }
    }
}

void DataCheck::CheckGuids() {
    std::map<std::string, std::vector<Owner>> byGuid;
    for (const auto& [guid, owner] : guids_) {
        if (guid.empty()) {
            Problem(platform::ScenePath(owner.scene) + ": " + Quote(owner.object) +
                    " is a buy zone without a guid (_guid): its price is never saved");
            continue;
        }
        // Zones with an empty guid have been left out by now, so they are not mistaken for sharing
        // one.
        byGuid[guid].push_back(owner);
    }
    int duplicates = 0;
    for (const auto& [guid, owners] : byGuid) {
        if (owners.size() < 2) continue;
        ++duplicates;
        std::string where;
        for (const Owner& o : owners) where += (where.empty() ? "" : ", ") + platform::ScenePath(o.scene) + " " + Quote(o.object);
        Problem("buy zone guid \"" + guid + "\" is used by " + std::to_string(owners.size()) + " zones (" + where +
                "): they share one saved price and unlock together");
    }
    // For the guids "", a, a, b and c this says 5 buy zones and 3 guids, and leaves out "each used
    // once" because a is shared.
    Say("buy zones: " + std::to_string(guids_.size()) + " in all scenes, " + std::to_string(byGuid.size()) +
        " guids" + (duplicates ? "" : ", each used once"));
}

void DataCheck::CheckStations() {
    std::map<int, std::vector<const Station*>> byId;
    // The pointers refer into stations_, which must not grow while byId is in use.
    for (const Station& s : stations_) byId[s.id].push_back(&s);
    Say("upgrade stations by ID (settings keys SpeedSaveKey<ID>, CapacitySaveKey<ID>):");
    for (const auto& [id, list] : byId) {
        std::string where;
        for (const Station* s : list) where += (where.empty() ? "" : ", ") + s->scene + " " + Quote(s->object);
        // The other stations are compared with this one only; if all equal the first, they equal
        // one another.
        const Station& first = *list.front();
        std::vector<std::string> errors;
        std::map<std::string, int> perScene;
        // An ID may be shared between scenes, but not within one: the count per scene finds the
        // second case.
        for (const Station* s : list) ++perScene[s->scene];
        for (const auto& [scene, n] : perScene)
            if (n > 1) errors.push_back(std::to_string(n) + " stations of " + scene + " share it");
        for (const Station* s : list)
            if (s->kind != first.kind || s->governs != first.governs) {
                errors.push_back(first.scene + " " + Quote(first.object) + " governs " + first.governs + ", " +
                                 s->scene + " " + Quote(s->object) + " governs " + s->governs);
                // One mismatch is enough to show the conflict; further stations would only
                // lengthen the message.
                break;
            }
        for (const Station* s : list)
            if (s->dataBase != first.dataBase) {
                errors.push_back("they start from different tuning assets (" + first.dataBase + ", " + s->dataBase +
                                 "), so the records depend on which scene is played first");
                break;
            }
        std::string verdict;
        // Two errors become "an error: A; B", and an empty verdict means that the sharing is in
        // order.
        for (const std::string& e : errors) verdict += (verdict.empty() ? "an error: " : "; ") + e;
        const std::string line = "  ID " + std::to_string(id) + ": " + where;
        if (list.size() == 1) {
            Say(line + " (" + first.governs + ")");
        } else if (verdict.empty()) {
            Say(line + ": shared on purpose (each " + first.kind + " governs " + first.governs +
                " with one tuning asset, so the upgrades carry over from scene to scene)");
        } else {
            Say(line);
            // Repeats the stations although the line above has just shown them, because the
            // recorded problem has to be understood by itself.
            Problem("upgrade station ID " + std::to_string(id) + " is shared by " + where + ", " + verdict);
        }
    }
}
