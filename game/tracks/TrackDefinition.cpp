#include "game/tracks/TrackDefinition.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <sstream>

namespace {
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
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string key;
        if (!(line >> key)) continue;
        bool ok = true;
        if (key == "model") ok = static_cast<bool>(line >> d.model);
        else if (key == "waypoints") ok = static_cast<bool>(line >> d.wayPointName);
        else if (key == "origin") ok = static_cast<bool>(line >> d.origin.x >> d.origin.y >> d.origin.z);
        else if (key == "heading") ok = static_cast<bool>(line >> d.heading);
        else if (key == "runoff") ok = static_cast<bool>(line >> d.runoff) && d.runoff >= 0;
        else if (key == "trees") ok = static_cast<bool>(line >> d.trees) && d.trees >= 0;
        else if (key == "stands") ok = static_cast<bool>(line >> d.stands) && d.stands >= 0;
        else if (key == "buildings") ok = static_cast<bool>(line >> d.buildings) && d.buildings >= 0;
        else if (key == "seed") ok = static_cast<bool>(line >> d.seed);
        else if (key == "sea") ok = static_cast<bool>(line >> d.sea);
        else if (key == "seadistance") ok = static_cast<bool>(line >> d.seaDistance);
        else if (key == "palette") ok = static_cast<bool>(line >> d.palette);
        else if (key == "seaside") {
            std::string side;
            ok = static_cast<bool>(line >> side) && (side == "left" || side == "right");
            d.seaLeft = side == "left";
        } else if (key == "point") {
            TrackControlPoint p;
            std::string surface;
            ok = static_cast<bool>(line >> p.x >> p.z >> p.elevation >> p.bank >> p.width >> surface) &&
                 p.width > 2.f && (surface == "grass" || surface == "sand");
            p.surface = surface == "sand" ? RunOffSurface::Sand : RunOffSurface::Grass;
            if (ok) d.points.push_back(p);
        } else {
            fail(file, lineNo, "unknown statement \"" + key + "\"");
            return std::nullopt;
        }
        if (!ok) {
            fail(file, lineNo, "malformed \"" + key + "\" statement");
            return std::nullopt;
        }
    }
    if (d.model.empty() || d.wayPointName.empty()) {
        fail(file, lineNo, "a track needs its model and waypoints names");
        return std::nullopt;
    }
    if (d.points.size() < 4) {
        fail(file, lineNo, "a closed centre line needs at least four points");
        return std::nullopt;
    }
    return d;
}

std::optional<TrackDefinition> TrackDefinition::load(const std::string& file) {
    auto text = eng::Resources::loadText("tracks/" + file);
    if (!text) {
        eng::Log::errorf("TrackDefinition: no track file \"tracks/{}\"", file);
        return std::nullopt;
    }
    return parse(*text, file);
}
