/*
 * Turns a text resource of comma-separated coordinates into a list of points. getOriginData loads
 * the whole text into originData, then parse checks the count on the first line and converts that
 * many of the lines after it, giving up at the first bad one. Both getWayPointsCount and
 * getWayPoints run these two steps, so each call loads the text again and replaces the shared
 * originData.
 */
#include "game/bike/AIWayPointReader.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gamedata/Util.h"

#include <charconv>
#include <cmath>

std::string AIWayPointReader::originData;
std::vector<eng::Vec3> AIWayPointReader::wayPoints;

namespace {

// Carriage returns count as blanks, so one left at the end of a line does not spoil its last
// number. Text of blanks alone becomes empty, which both parsers refuse.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading plus, so one is removed first. The whole field must be used up:
// "+1.5" gives 1.5, while "1.5m" fails. The finite test is needed because from_chars also accepts
// "inf" and "nan".
bool parseFloat(std::string_view s, float& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// "12.5" fails here because parsing stops at the dot. A negative count passes and is refused by
// the MIN_POINTS check in parse.
bool parseCount(std::string_view s, int& out) {
    s = trim(s);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::optional<std::vector<eng::Vec3>> AIWayPointReader::parse(const std::string& text, const std::string& fileName) {
    const std::vector<std::string> lines = Util::split_data(text);
    int count = 0;
    if (lines.empty() || !parseCount(lines[0], count)) {
        eng::Log::errorf("AIWayPointReader: \"{}\" has no point count on its first line", fileName);
        return std::nullopt;
    }
    if (count < MIN_POINTS) {
        eng::Log::errorf("AIWayPointReader: \"{}\" has {} points, at least {} are needed", fileName, count, MIN_POINTS);
        return std::nullopt;
    }
    if (static_cast<int>(lines.size()) - 1 < count) {
        eng::Log::errorf("AIWayPointReader: \"{}\" announces {} points but holds {}", fileName, count,
                         lines.size() - 1);
        return std::nullopt;
    }
    std::vector<eng::Vec3> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const std::vector<std::string> f = Util::split(lines[static_cast<size_t>(i)], ',');
        eng::Vec3 p;
        // The size test comes first, so short lines never reach f[1] or f[2].
        if (f.size() < 3 || !parseFloat(f[0], p.x) || !parseFloat(f[1], p.y) || !parseFloat(f[2], p.z)) {
            eng::Log::errorf("AIWayPointReader: \"{}\" line {} is not a point \"x,y,z\": \"{}\"", fileName, i,
                             lines[static_cast<size_t>(i)]);
            return std::nullopt;
        }
        points.push_back(p);
    }
    return points;
}

bool AIWayPointReader::getOriginData(const std::string& fileName) {
    std::optional<std::string> text = eng::Resources::loadText("AIWayPoints/" + fileName);
    if (!text) {
        originData.clear();
        eng::Log::errorf("AIWayPointReader: waypoint file \"AIWayPoints/{}\" is missing", fileName);
        return false;
    }
    originData = std::move(*text);
    return true;
}

void AIWayPointReader::releaseOriginData() { originData.clear(); }

int AIWayPointReader::getWayPointsCount(const std::string& fileName) {
    if (!getOriginData(fileName)) return 0;
    // The points are parsed too, so one bad point makes the count 0 even when the first line is
    // valid.
    std::optional<std::vector<eng::Vec3>> points = parse(originData, fileName);
    return points ? static_cast<int>(points->size()) : 0;
}

std::vector<eng::Vec3> AIWayPointReader::getWayPoints(const std::string& fileName) {
    wayPoints.clear();
    if (!getOriginData(fileName)) return {};
    // When parsing fails, wayPoints stays empty from the clear above. The caller gets its own
    // copy.
    if (std::optional<std::vector<eng::Vec3>> points = parse(originData, fileName)) wayPoints = std::move(*points);
    return wayPoints;
}
