#pragma once
// The small vocabulary every game subsystem shares. The numbers are part of the saved and
// exchanged data (the level table stores PlayMethod values, GlobalData keeps states as ints),
// so they never change.
//
// `NULL` is a macro in C and C++, so the "nothing chosen yet" member is spelled `Null`.
#include <cstdint>

enum class GameState : std::int32_t {
    Null = 0,
    HomePage = 1,
    CareerUI = 2,
    QuickStart = 3,
    SelectMoto = 4,
    Play = 5,
    Pause = 6,
    Complete = 7,
    END = 8,
};

enum class RaceType : std::int32_t {
    QuickRace = 0,
    Normal = 1,
};

// The race rule. TimeTrail is a checkpoint race against the clock.
enum class PlayMethod : std::int32_t {
    Null = 0,
    Normal = 1,
    KnockOut = 2,
    TimeTrail = 3,
};

// Sound slots of the sound player; Null_Start and Null_End bracket the valid range.
enum class AudioType : std::int32_t {
    Null_Start = -1,
    Menu = 0,
    Button_Press = 1,
    Coin = 2,
    Collider = 3,
    CountDown321 = 4,
    CountDownGo = 5,
    Money = 6,
    Shatu = 7,
    Shuaidao = 8,
    BackGroundMusicInPlay = 9,
    Null_End = 10,
};

// The lane an AI rider starts in.
enum class CurrentRoad : std::int32_t {
    Right = 0,
    Mid = 1,
    Left = 2,
};
