#pragma once
// A private assets folder whose levels are short real battles, for tests of
// the autoplay bot, --levels and replays: each level is the battle front
// (assets/scenes/Front.json: a barrack, a reload area, ammunition and sandbag
// factories, trenches, two waves, the enemy base) with what a level of the
// game adds: the battleground, a level loader, the finish screen, the
// analytics sender, and a medical factory; soldiers' healing zones take the
// kits. Level k sends 2 + k and 2 + 2k enemies. The game's own folders
// (templates, materials ...) are linked, the soldier templates copied and
// changed.
//
//     testsupport::BattleLevels levels(dir.Path() / "assets", 2);   // Boot, Level_1, Level_2
//     RunArmybase("--levels 2 --assets " + levels.Root().string() + ...);
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

class BattleLevels {
public:
    using Json = nlohmann::ordered_json;

    BattleLevels(const std::filesystem::path& root, int levels) : root_(root) {
        namespace fs = std::filesystem;
        const fs::path game = fs::path(ARMYBASE_SOURCE_DIR) / "assets";
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "templates");
        for (const char* folder : {"materials", "animations", "settings", "sounds", "music"})
            fs::create_directory_symlink(game / folder, root_ / folder);
        for (const auto& entry : fs::directory_iterator(game / "templates"))
            if (entry.path().filename() != "soldiers")
                fs::create_directory_symlink(entry.path(), root_ / "templates" / entry.path().filename());
        fs::create_directories(root_ / "templates/soldiers");
        for (const auto& entry : fs::directory_iterator(game / "templates/soldiers")) {
            Json soldier = Read(entry.path());
            HealWithKits(soldier);
            Write(root_ / "templates/soldiers" / entry.path().filename(), soldier);
        }
        fs::copy_file(game / "scenes/Boot.json", root_ / "scenes/Boot.json");
        Json list = Json::array({"Boot"});
        const Json front = Read(game / "scenes/Front.json");
        for (int k = 1; k <= levels; ++k) {
            const std::string name = "Level_" + std::to_string(k);
            Write(root_ / "scenes" / (name + ".json"), Level(front, k));
            list.push_back(name);
        }
        Write(root_ / "scenes/scenes.json", list);
    }

    const std::filesystem::path& Root() const { return root_; }

    /// The level's scene data (to change and write back with WriteScene).
    Json Scene(const std::string& name) const { return Read(root_ / "scenes" / (name + ".json")); }
    void WriteScene(const std::string& name, const Json& scene) const {
        Write(root_ / "scenes" / (name + ".json"), scene);
    }

    static Json& Object(Json& scene, const std::string& name) {
        for (Json& o : scene["objects"])
            if (o["name"] == name) return o;
        throw std::runtime_error("no object " + name);
    }

private:
    static Json Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return Json::parse(in);
    }
    static void Write(const std::filesystem::path& file, const Json& json) { std::ofstream(file) << json.dump(1); }

    static void HealWithKits(Json& object) {
        if (object.contains("components"))
            for (Json& c : object["components"])
                if (c["type"] == "HealingZone") c["fields"]["_layers"] = {{"_value", 1 << 4}};  // layer 4: MedKit
        if (object.contains("children"))
            for (Json& child : object["children"]) HealWithKits(child);
    }

    static bool Has(const Json& scene, const std::string& name) {
        for (const Json& o : scene["objects"])
            if (o["name"] == name) return true;
        return false;
    }

    static Json Level(Json scene, int k) {
        Json& objects = scene["objects"];
        if (!Has(scene, "Battleground"))
            objects.push_back({{"name", "Battleground"},
                               {"components",
                                {{{"type", "Battleground"},
                                  {"fields",
                                   {{"_enemySpawner", {{"ref", "Enemy Spawner"}}},
                                    {"_friendlyBotSpawners", {{{"ref", "Barrack"}}}}}}}}}});
        objects.push_back({{"name", "Level Loader"}, {"components", {{{"type", "LevelLoader"}}}}});
        objects.push_back(
            {{"template", "templates/flow/FinishScreen.json"},
             {"name", "Finish Screen"},
             {"overrides",
              {{{"path", "Panel"},
                {"type", "FinishScreen"},
                {"fields",
                 {{"_levelLoader", {{"ref", "Level Loader"}}},
                  {"_finishScene", {{"ref", "Finish"}}},
                  {"_input", {{"ref", "Hud/Screen/Joystick"}}},
                  {"_bodyMovement", {{"ref", "Player"}}},
                  {"_currency", {{"ref", "Player"}}}}}}}}});
        objects.push_back({{"template", "templates/flow/Analytics.json"},
                           {"name", "Analytics"},
                           {"overrides",
                            {{{"path", ""},
                              {"type", "QuarlinAnalyticsEventSender"},
                              {"fields", {{"_finishScene", {{"ref", "Finish"}}}}}}}}});
        // A medical factory: the ammunition factory's copy making kits.
        std::string medical = Object(scene, "Ammo Factory").dump();
        Replace(medical, "Ammo Factory/", "Medical Factory/");
        Replace(medical, "templates/items/AmmoBox.json", "templates/items/MedKit.json");
        Replace(medical, "\"_stackableTypes\":{\"_value\":4}", "\"_stackableTypes\":{\"_value\":16}");
        Json factory = Json::parse(medical);
        factory["name"] = "Medical Factory";
        factory["transform"]["position"] = {-2, 0, -20};
        objects.push_back(factory);
        Json& spawner = Object(scene, "Enemy Spawner")["components"][0]["fields"];
        spawner["_enemyWaves"][0]["_enemySquads"][0]["_squadCount"] = 2 + k;
        spawner["_enemyWaves"][1]["_enemySquads"][0]["_squadCount"] = 2 + 2 * k;
        spawner["_allSpawnedEnemies"][0]["_squadCount"] = 2 + 2 * k;
        return scene;
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    std::filesystem::path root_;
};

}  // namespace testsupport
