#pragma once
// The eight one-time tutorial steps, in the order the store keeps them.
enum class TurtorialType {
    Null = -1,
    StartCareer = 0,      // home page: the career button
    FirstCity = 1,        // career screen: the first level card
    HintStart = 2,        // garage: start
    HintAddSpeed = 3,     // race, after the countdown: accelerate
    HintUpgrade = 4,      // garage: upgrade
    HintNextMoto = 5,     // garage: the next-bike arrow
    HintBuySecondMoto = 6,// garage: buy the second bike
    HintBrake = 7,        // race, at speed: brake
    Null_End = 8,
};

inline constexpr int TurtorialCount = 8;
