// Measures the bikes on the flat test loop: the 0->100 km/h time with the throttle open and the
// 100->0 km/h distance with the brake (throttle fully back), as TempCountTime reads them.
//
//   bikemeasure              every bike at every upgrade level next to the bike table (CSV)
//   bikemeasure --calibrate  fits the tyre grips (BikeTuning) so the figures follow the table's
//                            conversions: time = (475 - torque) * 3 / 155, distance = (900 - brake torque) / 10
#include "engine/core/Log.h"
#include "game/bike/BikeMeasure.h"
#include "game/bike/BikeModels.h"
#include "game/bike/BikeTuning.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Figures = BikeMeasure::Figures;
Figures measure(int model, float top, float torque, float brake) { return BikeMeasure::measure(model, top, torque, brake); }

// The grip that makes `figure(grip)` reach `target`, by bisection (the figure falls as grip rises).
float solve(const std::function<float(float)>& figure, float target) {
    float lo = 0.3f, hi = 4.f;
    for (int i = 0; i < 22; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (figure(mid) > target) lo = mid;
        else hi = mid;
    }
    return 0.5f * (lo + hi);
}

// Least-squares quadratic a + b x + c x².
void fit(const std::vector<float>& x, const std::vector<float>& y, float& a, float& b, float& c) {
    double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
    for (size_t i = 0; i < x.size(); ++i) {
        double p = 1;
        for (int k = 0; k < 5; ++k) {
            s[k] += p;
            if (k < 3) t[k] += p * y[i];
            p *= x[i];
        }
    }
    double m[3][4] = {{s[0], s[1], s[2], t[0]}, {s[1], s[2], s[3], t[1]}, {s[2], s[3], s[4], t[2]}};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const double f = m[j][i] / m[i][i];
            for (int k = i; k < 4; ++k) m[j][k] -= f * m[i][k];
        }
    double r[3];
    for (int i = 2; i >= 0; --i) {
        r[i] = m[i][3];
        for (int k = i + 1; k < 3; ++k) r[i] -= m[i][k] * r[k];
        r[i] /= m[i][i];
    }
    a = static_cast<float>(r[0]);
    b = static_cast<float>(r[1]);
    c = static_cast<float>(r[2]);
}

int calibrate() {
    const int model = 4;  // a mid-range frame; every model is checked by the table run
    std::vector<float> tq, dg, bt, bg;
    for (float torque = 185.f; torque <= 350.f; torque += 15.f) {
        const float target = (475.f - torque) * 3.f / 155.f;
        const float g = solve(
            [&](float grip) {
                BikeTuning::driveGripA = grip;
                BikeTuning::driveGripB = BikeTuning::driveGripC = 0.f;
                return measure(model, 250.f, torque, 500.f).accelerationTime;
            },
            target);
        tq.push_back(torque);
        dg.push_back(g);
        std::printf("torque %.0f -> drive grip %.3f (target %.2f s)\n", torque, g, target);
    }
    for (float brake = 440.f; brake <= 590.f; brake += 15.f) {
        const float target = (900.f - brake) / 10.f;
        const float g = solve(
            [&](float grip) {
                BikeTuning::brakeGripA = grip;
                BikeTuning::brakeGripB = BikeTuning::brakeGripC = 0.f;
                return measure(model, 250.f, 300.f, brake).brakingDistance;
            },
            target);
        bt.push_back(brake);
        bg.push_back(g);
        std::printf("brake torque %.0f -> brake grip %.3f (target %.1f m)\n", brake, g, target);
    }
    float a, b, c;
    fit(tq, dg, a, b, c);
    std::printf("drive grip = %.6gf + %.6gf * t + %.6gf * t * t\n", a, b, c);
    fit(bt, bg, a, b, c);
    std::printf("brake grip = %.6gf + %.6gf * t + %.6gf * t * t\n", a, b, c);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    eng::Log::setStderrEnabled(false);
    GlobalData::isGoodDevice = true;
    if (argc > 1 && std::strcmp(argv[1], "--calibrate") == 0) return calibrate();
    if (!MotoData::init()) {
        std::fprintf(stderr, "bikemeasure: the bike table gameData/motoData is missing\n");
        return 1;
    }
    std::printf("bike,level,tableAccelerationTime,measuredAccelerationTime,tableBrakingDistance,measuredBrakingDistance\n");
    int outside = 0;
    for (int bike = 0; bike < BikeModels::COUNT; ++bike)
        for (int level = 1; level <= 6; ++level) {
            const float t = MotoData::getCurrentMotoValue(bike, 1, level);
            const float d = MotoData::getCurrentMotoValue(bike, 3, level);
            const Figures f = BikeMeasure::measureTableBike(bike, level);
            if (std::fabs(f.accelerationTime - t) > 0.1f * t || std::fabs(f.brakingDistance - d) > 0.1f * d) ++outside;
            std::printf("moto%d,%d,%.2f,%.2f,%.1f,%.1f\n", bike + 1, level, t, f.accelerationTime, d, f.brakingDistance);
        }
    std::fprintf(stderr, "bikemeasure: %d of 60 outside 10%% of the table\n", outside);
    return 0;
}
