#pragma once
// The names of the boolean parameters of the soldiers' animator graphs
// (assets/animations/Soldier.json), one per looping animation; the soldier
// animation components keep exactly one of them true at a time.
class BotAmimationsConstants {
public:
    virtual ~BotAmimationsConstants() = 0;

    static constexpr const char* Idle = "Idle";
    static constexpr const char* Walk = "Walk";
    static constexpr const char* Shoot = "Shoot";
    static constexpr const char* Death = "Death";
    /// Played by the graph on its way up from Death; never set by the game.
    static constexpr const char* Heal = "Heal";
    static constexpr const char* Waiting = "Waiting";
};
