#pragma once
// Rides one bike on the flat test loop, as TempCountTime times it: 0->100 km/h with the throttle
// open, then 100->0 km/h with the throttle fully back (both brakes). Each run builds its own
// headless engine, so runs do not disturb each other.
class BikeMeasure {
public:
    struct Figures {
        float accelerationTime = -1.f;   // s; negative when 100 km/h was not reached
        float brakingDistance = -1.f;    // m; negative when the bike did not stop
    };
    static Figures measure(int model, float topSpeed, float motoTorque, float brakeTorque);
    // The figures of bike `motoID` (0-9) at upgrade `level` (1-6) from the loaded bike table.
    static Figures measureTableBike(int motoID, int level);
};
