// The nine layouts: the committed waypoint files are what the layouts generate, the circuits are
// rideable (length, corner radius, no part of the lap folding back onto another), and the grid
// of every track sits on its road facing along it.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/CentreLine.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackLayout.h"
#include "game/tracks/TrackWaypointFiles.h"
#include "game/tracks/TrackWaypoints.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Generates the three lane files of each track again and compares them with the stored ones as
// whole texts, so a change of layout that was not written out fails here.
TEST(TrackLayout, CommittedWaypointFilesMatchTheLayouts) {
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        auto files = TrackWaypointFiles::generate(id);
        ASSERT_EQ(files.size(), 3u) << "track " << id;
        // -1 means no file has been read yet; the first lane sets the count that the other two
        // must match.
        int count = -1;
        for (const WaypointFile& f : files) {
            // The assertion has to come before the comparison, which dereferences the optional.
            auto committed = eng::Resources::loadText("AIWayPoints/" + f.name);
            ASSERT_TRUE(committed.has_value()) << f.name << " is not committed";
            EXPECT_EQ(*committed, f.text) << f.name << " is stale: run veldrane --write-waypoints content/AIWayPoints";
            // The first line of a waypoint file holds its number of points.
            int n = std::stoi(f.text.substr(0, f.text.find('\n')));
            if (count < 0) count = n;
            EXPECT_EQ(n, count) << f.name << ": the three lanes must have equal point counts";
        }
    }
}

TEST(TrackLayout, LanesLieAcrossTheRoadFromTheCentre) {
    const BuiltTrack* t = TrackCatalog::get(0);
    ASSERT_NE(t, nullptr);
    // A zero origin leaves the waypoints in the model space of the centre line, so they can be
    // looked up on it directly.
    TrackWaypointLines lines = TrackWaypoints::generate(t->line, eng::Vec3(0.f));
    ASSERT_EQ(lines.middle.size(), lines.left.size());
    // Every 17th point is enough of a sample, as the lanes are generated the same way all along.
    for (size_t i = 0; i < lines.middle.size(); i += 17) {
        eng::Vec3 toLeft = lines.left[i] - lines.middle[i], toRight = lines.right[i] - lines.middle[i];
        // nearest() turns a position into a distance along the lap, and at() turns that distance
        // into the frame there.
        CentreFrame f = t->line.at(t->line.nearest(lines.middle[i]));
        // The sign of the dot product with the frame's right vector tells the side: negative is
        // left, positive is right.
        EXPECT_LT(glm::dot(toLeft, f.right), 0.f) << "left lane on the wrong side at point " << i;
        EXPECT_GT(glm::dot(toRight, f.right), 0.f) << "right lane on the wrong side at point " << i;
        EXPECT_NEAR(glm::length(toLeft), TrackWaypoints::LANE_OFFSET * f.width, 0.3f);
    }
}

TEST(TrackLayout, EveryCircuitIsRideable) {
    float shortest = 1e9f, longest = 0.f;
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        const BuiltTrack* t = TrackCatalog::get(id);
        ASSERT_NE(t, nullptr) << "track " << id;
        const float L = t->line.length();
        shortest = std::min(shortest, L);
        longest = std::max(longest, L);
        EXPECT_GE(L, 1200.f) << t->definition.file;
        EXPECT_LE(L, 4000.f) << t->definition.file;
        float minRadius = 1e9f;
        // The radius is sampled every 4 m, so a tighter spot between two samples would go
        // unnoticed.
        for (float s = 0; s < L; s += 4.f) minRadius = std::min(minRadius, t->line.radiusAt(s));
        EXPECT_GE(minRadius, 28.f) << t->definition.file << ": a corner too tight for the computer riders";
        // Parts of the lap more than 150 m apart along the road keep clear of each other.
        float closest = 1e9f;
        // Starting b at a + 150 visits each pair once. The second condition measures the other way
        // round the lap, so the stretches just after and just before the start don't count as a
        // fold: on a 1200 m lap with a = 0, b stops short of 1050.
        for (float a = 0; a < L; a += 8.f)
            for (float b = a + 150.f; b < L && L - (b - a) > 150.f; b += 8.f) {
                // Height is left out, so a road passing over another would count as touching it.
                eng::Vec2 d = eng::math::groundPlane(t->line.at(a).position - t->line.at(b).position);
                closest = std::min(closest, glm::length(d));
            }
        // The limit grows with the runoff on both sides: 5 m of runoff asks for more than 36 m
        // between centre lines.
        EXPECT_GT(closest, 2.f * 13.f + 2.f * t->definition.runoff) << t->definition.file << ": the lap folds onto itself";
    }
    EXPECT_GT(longest - shortest, 1500.f) << "the tracks should differ in length";
}

TEST(TrackLayout, GridSlotsSitOnTheRoadFacingAlongIt) {
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        const BuiltTrack* t = TrackCatalog::get(id);
        ASSERT_NE(t, nullptr);
        const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(id)];
        for (int slot = 0; slot < 6; ++slot) {
            // The grid is stored in world space while the centre line is in model space; without
            // subtracting the track's position the lookup would find the wrong stretch.
            eng::Vec3 p = info.motoPos[static_cast<size_t>(slot)] - info.pos;  // into model space
            float dist = 0;
            // Besides the distance along the lap, nearest() writes how far the point lies from the
            // line into dist.
            CentreFrame f = t->line.at(t->line.nearest(p, &dist));
            // On a road 12 m wide a slot must lie less than 5.4 m from the centre, which keeps 0.6
            // m clear of the edge.
            EXPECT_LT(dist, 0.5f * f.width - 0.6f) << "track " << id << " slot " << slot << " is off the road";
            // Allows a slot from 0.1 m below the centre line to 1.1 m above it.
            EXPECT_NEAR(p.y - f.position.y, 0.5f, 0.6f) << "track " << id << " slot " << slot << " height";
            // deltaAngle compares across the wrap at 360 degrees, so headings of 359 and 1 differ
            // by 2, not 358.
            EXPECT_LT(std::fabs(eng::math::deltaAngle(f.heading(), info.motoAngle[static_cast<size_t>(slot)].y)), 3.f)
                << "track " << id << " slot " << slot << " faces off the road";
            // Behind the start line, so the first finish-line pass is the start itself.
            EXPECT_GT(t->line.nearest(p), t->line.length() - 40.f) << "track " << id << " slot " << slot;
        }
    }
}

TEST(TrackLayout, GatesFollowTheLap) {
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        const TrackLayout& l = TrackCatalog::get(id)->layout;
        const float L = TrackCatalog::get(id)->line.length();
        EXPECT_EQ(l.finish.name, "colliderTerminal");
        EXPECT_NEAR(l.half.s, 0.5f * L, 1.f);
        ASSERT_EQ(l.checkpoints.size(), 4u);
        // Strictly increasing: two checkpoints at the same distance fail as well.
        for (size_t i = 1; i < l.checkpoints.size(); ++i) EXPECT_GT(l.checkpoints[i].s, l.checkpoints[i - 1].s);
        // The first level's temporary finish comes after the half-way gate arms the finish.
        EXPECT_GT(l.tempFinish.s, l.half.s);
        // Along the lap the braking zone has to open, close, and only then reach the temporary
        // finish.
        EXPECT_LT(l.startBrake.s, l.endBrake.s);
        EXPECT_LT(l.endBrake.s, l.tempFinish.s);
    }
}

TEST(TrackDefinition, MalformedFilesAreRejectedWithAReason) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"model m\nwaypoints w\npoint 0 0 0 0 12 grass\npoint 0 100 0 0 12 grass\npoint 100 100 0 0 12 grass\n", "four points"},
        {"waypoints w\npoint 0 0 0 0 12 grass\n", "model and waypoints"},
        {"model m\nwaypoints w\npoint 0 zero 0 0 12 grass\n", "malformed \"point\""},
        {"model m\nwaypoints w\npoint 0 0 0 0 12 mud\n", "malformed \"point\""},
        {"model m\nwaypoints w\nbogus 1\n", "unknown statement"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // check.
        eng::LogCapture log;
        EXPECT_FALSE(TrackDefinition::parse(c.text, "broken").has_value()) << c.text;
        EXPECT_TRUE(log.contains(c.why)) << c.text;
    }
    eng::LogCapture log;
    // A missing file gives an empty result like a malformed one, and the log must name the path
    // that was tried.
    EXPECT_FALSE(TrackDefinition::load("no_such_track").has_value());
    EXPECT_TRUE(log.contains("tracks/no_such_track"));
}

} // namespace

// Files damaged the way an edited content folder damages them: each is refused at parse time
// with the file and the line, instead of hanging the layout build, allocating gigabytes or
// dividing by a zero-length lap.
TEST(TrackDefinition, HostileLayoutsAreRefusedNamingTheFileAndLine) {
    auto square = [](double side) {
        std::string t = "model m\nwaypoints w\n";
        const double pts[4][2] = {{0, 0}, {0, side}, {side, side}, {side, 0}};
        for (auto& p : pts) t += fmt::format("point {} {} 0 0 12 grass\n", p[0], p[1]);
        return t;
    };
    std::string zigzag = "model m\nwaypoints w\n";  // 10^7 m of lap inside the world box
    // Each point is acceptable by itself; only the sum is not: 120 legs of about 180 km, counting
    // the one that closes the lap.
    for (int i = 0; i < 120; ++i) zigzag += fmt::format("point {} {} 0 0 12 grass\n", i % 2 ? 90000 : -90000, i * 10);
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"a lap of 3e9 m", square(7.5e8), "broken line 4: point (0, 750000000, 0) is not a finite position"},
        {"a lap of 1e7 m", zigzag, "broken line 3: a lap of"},
        {"four coincident points", square(0), "broken line 4: the point repeats the one before it"},
        {"the last point closes on the first", square(200) + "point 0.1 0 0 0 12 grass\n", "the last point repeats the first one"},
        {"a lap under 100 m", square(10), "is outside 100-100000 m"},
        {"an infinite elevation", "model m\nwaypoints w\npoint 0 0 1e39 0 12 grass\n", "malformed \"point\""},
        {"a road 1 km wide", "model m\nwaypoints w\npoint 0 0 0 0 1000 grass\n", "width 1000"},
        {"an origin out of the world", "model m\nwaypoints w\norigin 0 0 1e6\n", "broken line 3: malformed \"origin\""},
    };
    // All of these must fail inside parse(), before a centre line or layout is built from them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        EXPECT_FALSE(TrackDefinition::parse(c.text, "broken").has_value());
        EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.why));
    }
    // The smallest lap still accepted builds its layout (the braking search has no steps to take).
    auto small = TrackDefinition::parse(square(40), "small");
    ASSERT_TRUE(small.has_value());
    CentreLine line(*small);
    TrackLayout layout = TrackLayout::build(line, 10.f);
    // A division by zero or a search that found nothing would show up here as a NaN or infinite
    // position.
    EXPECT_TRUE(std::isfinite(layout.endBrake.position.x));
    EXPECT_GT(line.length(), 100.f);
}
