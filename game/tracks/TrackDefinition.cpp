/*
 * Reads a track's text file into a TrackDefinition and rejects data that a centre line could not
 * be built from. load fetches the text and hands it to parse, which takes one statement per line
 * and checks each value as it arrives. Rules that need the whole file, such as the point count,
 * the closing gap and the lap length, are checked after the last line. The first fault found logs
 * one message and yields no definition, so a caller never sees a half-filled one.
 */
#include "game/tracks/TrackDefinition.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <cmath>
#include <sstream>

namespace {
// The world a track may occupy, and the laps a race can be built on: anything beyond these is a
// damaged file, and building it would hang or allocate without bound.
constexpr float WORLD_LIMIT = 100000.f;  // metres from the origin on each axis
constexpr double MIN_LAP_METRES = 100, MAX_LAP_METRES = 100000;
constexpr float MIN_POINT_SPACING = 0.5f;  // consecutive points closer than this repeat a point
constexpr float MAX_BANK = 60.f, MAX_WIDTH = 100.f;

// The limit itself passes, on either side of zero; NaN and infinities do not.
bool finiteWithin(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

bool fail(const std::string& file, int line, const std::string& why) {
    eng::Log::errorf("TrackDefinition: {} line {}: {}", file, line, why);
    return false;
}
} // namespace

std::optional<TrackDefinition> TrackDefinition::parse(const std::string& text, const std::string& file) {
    TrackDefinition d;
    d.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Grows in step with d.points, so its front and back are the lines of the first and last
    // point.
    std::vector<int> pointLines;  // the file line of each point, for the messages
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut comes before the key is read, so a line holding just a comment ends up blank and
        // is skipped below, though it still counts in lineNo.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string key;
        if (!(line >> key)) continue;
        bool ok = true;
        // Each branch reads just the values it needs and leaves the rest of the line unread. A
        // repeated statement overwrites the earlier value, while point statements add up.
        if (key == "model") ok = static_cast<bool>(line >> d.model);
        else if (key == "waypoints") ok = static_cast<bool>(line >> d.wayPointName);
        else if (key == "origin")
            ok = static_cast<bool>(line >> d.origin.x >> d.origin.y >> d.origin.z) && finiteWithin(d.origin.x, WORLD_LIMIT) &&
                 finiteWithin(d.origin.y, WORLD_LIMIT) && finiteWithin(d.origin.z, WORLD_LIMIT);
        else if (key == "heading") ok = static_cast<bool>(line >> d.heading) && finiteWithin(d.heading, 3600.f);
        else if (key == "runoff") ok = static_cast<bool>(line >> d.runoff) && d.runoff >= 0 && d.runoff <= 1000;
        else if (key == "trees") ok = static_cast<bool>(line >> d.trees) && d.trees >= 0;
        else if (key == "stands") ok = static_cast<bool>(line >> d.stands) && d.stands >= 0;
        else if (key == "buildings") ok = static_cast<bool>(line >> d.buildings) && d.buildings >= 0;
        else if (key == "seed") ok = static_cast<bool>(line >> d.seed);
        else if (key == "sea") ok = static_cast<bool>(line >> d.sea);
        else if (key == "seadistance") ok = static_cast<bool>(line >> d.seaDistance) && finiteWithin(d.seaDistance, WORLD_LIMIT);
        else if (key == "palette") ok = static_cast<bool>(line >> d.palette);
        else if (key == "seaside") {
            std::string side;
            ok = static_cast<bool>(line >> side) && (side == "left" || side == "right");
            d.seaLeft = side == "left";
        } else if (key == "point") {
            TrackControlPoint p;
            std::string surface;
            // If a number or the surface is missing or wrong, ok turns false, the range checks
            // below are passed over and the general "malformed" message is logged instead.
            ok = static_cast<bool>(line >> p.x >> p.z >> p.elevation >> p.bank >> p.width >> surface) &&
                 (surface == "grass" || surface == "sand");
            p.surface = surface == "sand" ? RunOffSurface::Sand : RunOffSurface::Grass;
            if (ok && (!finiteWithin(p.x, WORLD_LIMIT) || !finiteWithin(p.z, WORLD_LIMIT) ||
                       !finiteWithin(p.elevation, WORLD_LIMIT))) {
                fail(file, lineNo, fmt::format("point ({}, {}, {}) is not a finite position within {:.0f} km", p.x, p.z,
                                               p.elevation, WORLD_LIMIT / 1000));
                return std::nullopt;
            }
            // The width test is written as a negated range so that NaN fails it too. The lower
            // bound is exclusive and the upper inclusive: 2 is refused, 100 is accepted.
            if (ok && (!finiteWithin(p.bank, MAX_BANK) || !(p.width > 2.f && p.width <= MAX_WIDTH))) {
                fail(file, lineNo, fmt::format("point banking {} or width {} is outside ±{:.0f} degrees, 2-{:.0f} m", p.bank,
                                               p.width, MAX_BANK, MAX_WIDTH));
                return std::nullopt;
            }
            // Compares ground-plane distance to the previous point alone; elevation does not
            // count. After (0, 0), a point at (0.3, 0.3) is about 0.42 m away and is refused,
            // however much higher it lies.
            if (ok && !d.points.empty() &&
                std::hypot(p.x - d.points.back().x, p.z - d.points.back().z) < MIN_POINT_SPACING) {
                fail(file, lineNo, "the point repeats the one before it");
                return std::nullopt;
            }
            if (ok) {
                d.points.push_back(p);
                pointLines.push_back(lineNo);
            }
        } else {
            fail(file, lineNo, "unknown statement \"" + key + "\"");
            return std::nullopt;
        }
        if (!ok) {
            fail(file, lineNo, "malformed \"" + key + "\" statement");
            return std::nullopt;
        }
    }
    // These two have no default in the struct; other statements may be left out and keep theirs.
    if (d.model.empty() || d.wayPointName.empty()) {
        fail(file, lineNo, "a track needs its model and waypoints names");
        return std::nullopt;
    }
    // Must come before back() and front() below, which need a non-empty list.
    if (d.points.size() < 4) {
        fail(file, lineNo, "a closed centre line needs at least four points");
        return std::nullopt;
    }
    // The centre line wraps from the last point to the first; that pair must differ too, and the
    // lap it closes must be one a race can be built on.
    const TrackControlPoint& last = d.points.back();
    const TrackControlPoint& first = d.points.front();
    if (std::hypot(first.x - last.x, first.z - last.z) < MIN_POINT_SPACING) {
        fail(file, pointLines.back(), "the last point repeats the first one");
        return std::nullopt;
    }
    // Sums the straight ground-plane distances between control points, in double. Four corners of
    // a 100 m square give 400 m and pass; those of a 20 m square give 80 m and are refused.
    double lap = 0;
    for (size_t i = 0; i < d.points.size(); ++i) {
        const TrackControlPoint& a = d.points[i];
        // The modulo closes the loop: with four points, i = 3 pairs the last point with index 0.
        const TrackControlPoint& b = d.points[(i + 1) % d.points.size()];
        lap += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.z - a.z));
    }
    if (lap < MIN_LAP_METRES || lap > MAX_LAP_METRES) {
        fail(file, pointLines.front(),
             fmt::format("a lap of {:.0f} m is outside {:.0f}-{:.0f} m", lap, MIN_LAP_METRES, MAX_LAP_METRES));
        return std::nullopt;
    }
    return d;
}

// The name is passed on without the "tracks/" prefix, so that is what d.file and parse's messages
// show. Only a missing text is logged here, as parse reports its own failures.
std::optional<TrackDefinition> TrackDefinition::load(const std::string& file) {
    auto text = eng::Resources::loadText("tracks/" + file);
    if (!text) {
        eng::Log::errorf("TrackDefinition: no track file \"tracks/{}\"", file);
        return std::nullopt;
    }
    return parse(*text, file);
}
