/*
 * Samples a centre line at even steps into three matching rows of world points and prints a row as
 * text.
 */
#include "game/tracks/TrackWaypoints.h"

#include <fmt/format.h>

#include <cmath>

TrackWaypointLines TrackWaypoints::generate(const CentreLine& line, eng::Vec3 worldOffset) {
    TrackWaypointLines out;
    const float L = line.length();
    // Rounding the count keeps the steps even around the loop: 1234 m gives 123 points about 10.03
    // m apart, while 30 m still gives 8.
    const int n = std::max(8, static_cast<int>(std::lround(L / SPACING)));
    for (int i = 0; i < n; ++i) {
        CentreFrame f = line.at(FIRST_POINT + L * i / n);
        // On a road 10 m wide the lanes lie 2.8 m either side of the centre.
        float lane = LANE_OFFSET * f.width;
        out.middle.push_back(worldOffset + f.position);
        out.left.push_back(worldOffset + f.across(-lane));
        out.right.push_back(worldOffset + f.across(lane));
    }
    return out;
}

std::string TrackWaypoints::toText(const std::vector<eng::Vec3>& points) {
    std::string s = fmt::format("{}\n", points.size());
    for (const eng::Vec3& p : points) {
        // Rounded to the centimetre; "-0.00" would read back the same but looks like noise.
        auto clean = [](float v) { float r = std::round(v * 100.f) / 100.f; return r == 0.f ? 0.f : r; };
        s += fmt::format("{:.2f},{:.2f},{:.2f}\n", clean(p.x), clean(p.y), clean(p.z));
    }
    return s;
}
