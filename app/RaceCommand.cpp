// Races from the command line: `--race TRACK` (a quick or career-rule race with the computer
// riding the player's bike) and `--career-level N` (a career level, settled into the store as the
// results screen settles it), printing the result as a table or one JSON object. Also
// `--write-waypoints DIR`, which rewrites the tracks' waypoint files from their layouts.
#include "app/AppCommand.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "app/DevOverlay.h"
#include "engine/platform/DesktopOptions.h"
#include "engine/platform/GameLoop.h"
#include "game/bike/AIWayPointReader.h"
#include "game/bike/AIControl.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIComplete.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackWaypointFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Gives the same words that --rule accepts, so a printed rule can be typed back in. Methods other
// than KnockOut and TimeTrail come out as "lap".
const char* ruleKey(PlayMethod m) {
    switch (m) {
    case PlayMethod::KnockOut: return "knockout";
    case PlayMethod::TimeTrail: return "timetrial";
    default: return "lap";
    }
}

// configure does the checking: it turns the options into _trackID, _method, _laps and _levelData,
// or rejects them. prepareSettings copies those into the game's global state, which must happen
// before the Racing scene opens, and print reads the outcome from the GameController and the
// SceneLoader.
class RaceCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        app.add_option("--race", _track, "Race on this track (index 0-8 or its short name, e.g. Mountain)");
        // The option pointers for rule, laps and career level are kept because their variables
        // already hold defaults; only count() tells a typed value from a default.
        _ruleOption = app.add_option("--rule", _rule, "Race rule: lap, knockout or timetrial (default lap, or the --level's rule)");
        _lapsOption = app.add_option("--laps", _laps, "Laps of a lap race or time trial (1-9, default 1, or the --level's laps)");
        app.add_option("--level", _level,
                       "Career level 1-40 whose difficulty (and, unless --rule or --laps say otherwise, rule, laps and "
                       "knock-out interval) the --race uses; the race is not settled as that level");
        app.add_option("--bike", _bike, "The player's bike 0-9 (default: the stored current bike)");
        _careerOption = app.add_option("--career-level", _careerLevel, "Play career level 1-40 and settle it into the store");
        app.add_flag("--result-json", _json, "Print the result as one JSON object");
        app.add_flag("--autopilot", _autopilot, "In the window, the computer rides the player's bike (the screens still show)");
        app.add_option("--write-waypoints", _waypointDir, "Rewrite the tracks' waypoint files into DIR and exit");
    }

    int configure(AppContext& ctx) override {
        // No race is run when waypoints are written, so the race options go unchecked. _active
        // stays false and takesOverRun goes by the directory instead.
        if (!_waypointDir.empty()) return 0;
        // Given at all, --career-level must name a level: 0 is not "none".
        if (_careerOption->count() > 0 && (_careerLevel < 1 || _careerLevel > LevelData::levelTotalCount))
            return fail("unknown career level " + std::to_string(_careerLevel) + " (1-40)");
        _active = !_track.empty() || _careerLevel != 0;
        if (!_active) return 0;
        // Both options name a track, so taking both would leave it unclear which one to race.
        if (!_track.empty() && _careerLevel != 0) return fail("use either --race or --career-level, not both");
        if (!MotoData::init() || !LevelData::init()) return fail("the game data tables could not be read");
        LevelData::getLevels();

        if (_careerLevel != 0 || _level != 0) {
            int id = _careerLevel != 0 ? _careerLevel : _level;
            if (id < 1 || id > LevelData::levelTotalCount) return fail("unknown level " + std::to_string(id) + " (1-40)");
            // Levels count from 1 and the array from 0, so level 40 is element 39. The range test
            // has to come before this index.
            _levelData = LevelData::levels[static_cast<size_t>(id - 1)];
        }
        if (_careerLevel != 0) {
            // The level table is data too, so its track and rule are checked before the rule is
            // cast to PlayMethod and the track is used as an index below.
            if (_levelData.trackID < 0 || _levelData.trackID > 8 || _levelData.raceType < 1 || _levelData.raceType > 3)
                return fail("career level " + std::to_string(_careerLevel) + " names track " + std::to_string(_levelData.trackID) +
                            " and rule " + std::to_string(_levelData.raceType) + ", which do not exist (see gameData/levelData)");
            _trackID = _levelData.trackID;
            _method = static_cast<PlayMethod>(_levelData.raceType);
        } else {
            _trackID = parseTrack(_track);
            if (_trackID < 0) return fail("unknown track \"" + _track + "\" (0-8 or a short name)");
            std::string r = lower(_rule);
            // _rule starts as "lap", so its text cannot show whether the user chose it. With
            // --level 5 alone the level's rule wins; with --level 5 --rule lap the race stays a
            // lap race.
            const bool ruleGiven = _ruleOption && _ruleOption->count() > 0;
            if (_level != 0 && !ruleGiven) _method = static_cast<PlayMethod>(_levelData.raceType);
            else if (r == "lap" || r.empty()) _method = PlayMethod::Normal;
            else if (r == "knockout") _method = PlayMethod::KnockOut;
            else if (r == "timetrial") _method = PlayMethod::TimeTrail;
            else return fail("unknown rule \"" + _rule + "\" (lap, knockout or timetrial)");
            // The level's own lap count for its rule, unless the command line names one.
            if (_level != 0 && !(_lapsOption && _lapsOption->count() > 0)) {
                // Goes by the rule settled just above, so --rule timetrial with --level takes that
                // level's time trial laps. A knock-out gives 0, which leaves _laps as it was.
                const int levelLaps = _method == PlayMethod::Normal      ? _levelData.lapsInNormal
                                      : _method == PlayMethod::TimeTrail ? _levelData.lapsInTimeTrail
                                                                         : 0;
                if (levelLaps > 0) _laps = levelLaps;
            }
        }
        // Comes after the level's laps are taken over, so a count from the level table must pass
        // the same limits as one typed by the user.
        if (_laps < GlobalData::MIN_LAPS || _laps > GlobalData::MAX_LAPS) return fail("laps must be 1-9");
        // -1 means that no bike was named and the stored one is ridden, so it passes.
        if (_bike != -1 && (_bike < 0 || _bike > 9)) return fail("unknown bike " + std::to_string(_bike) + " (0-9)");

        // Everything the race loads must be there before anything is written.
        const BuiltTrack* t = TrackCatalog::get(_trackID);
        // A null layout stops the program here with exit code 2, before run is reached.
        if (!t) return fail("the layout of track " + std::to_string(_trackID) + " is missing or damaged");
        const std::string& wp = TrackData::allTrack[static_cast<size_t>(_trackID)].wayPointName;
        int counts[3];
        const char* lanes[3] = {"M", "L", "R"};
        for (int k = 0; k < 3; ++k) {
            // Each track has three waypoint files that differ in their first letter: the prefix M,
            // L or R is put before the track's wayPointName. Each must hold at least MIN_POINTS
            // points.
            counts[k] = static_cast<int>(AIWayPointReader::getWayPoints(lanes[k] + wp).size());
            if (counts[k] < AIWayPointReader::MIN_POINTS)
                return fail("the waypoint file \"AIWayPoints/" + std::string(lanes[k]) + wp + "\" is missing or damaged");
        }
        // Three files that are each long enough can still disagree, so M is compared with L and
        // with R; equality of those two pairs covers the third.
        if (counts[0] != counts[1] || counts[0] != counts[2]) return fail("the waypoint files of track " + std::to_string(_trackID) + " differ in length");
        (void)ctx;
        return 0;
    }

    bool takesOverRun() const override { return _active || !_waypointDir.empty(); }

    // Returns the program's exit code: 0 when done, 1 when the waypoints cannot be written or no
    // window opens, and 3 when a headless race does not finish. Writing waypoints comes first and
    // leaves out any race.
    int run(AppContext& ctx) override {
        if (!_waypointDir.empty()) return TrackWaypointFiles::writeAll(_waypointDir) ? 0 : 1;
        if (!ctx.headless) return runWindowed(ctx);
        eng::Engine& engine = *ctx.engine;
        // Large frames keep the run far faster than real time; physics still steps at its fixed step.
        if (auto* clock = dynamic_cast<eng::ManualClock*>(&engine.clock())) clock->setFrameTime(1.0 / 30.0);
        // The ceiling of 0.1 s lies above the 1/30 s frame set on the manual clock, so those
        // frames are not cut short.
        engine.time().setMaximumDeltaTime(0.1f);
        registerRaceScenes(engine, RaceSceneOptions{true});

        // The settings must be in the globals before the scene is loaded, because the race is set
        // up from them.
        prepareSettings(false);
        engine.loadScene("Racing");
        // Finished once the results screen has settled the race (3 s after the finish).
        const int maxFrames = 30 * 60 * (8 + 6 * _laps);
        // The limit is 30 frames a second for 8 + 6 * laps minutes of game time. One lap allows 14
        // minutes, or 25200 frames; nine laps allow 62 minutes, or 111600 frames. It keeps a stuck
        // race from running forever.
        bool done = engine.runUntil([] { return UIComplete::instance != nullptr; }, maxFrames);
        GameController* gc = GameController::instance;
        // A missing controller counts as unfinished too, since print reads everything from it. The
        // player's distance, laps and position are logged when they can still be reached, to show
        // where the ride stopped.
        if (!done || !gc) {
            if (gc && gc->playerMoto) {
                eng::Vec3 p = gc->playerMoto->transform().position();
                eng::Log::errorf("RaceCommand: the race did not finish; the player rode {:.0f} m, {} lap(s), last at ({:.1f}, {:.1f}, {:.1f})",
                                 gc->playerMoto->distance, gc->playerMoto->hasPassedLaps, p.x, p.y, p.z);
            }
            eng::Log::error("RaceCommand: the race did not finish");
            std::fprintf(stderr, "veldrane: the race did not finish\n");
            return 3;
        }
        print(*gc);
        return 0;
    }

private:
    // The race settings the front end would have chosen, from the command line.
    void prepareSettings(bool goodDevice) {
        // Both init calls come first, so that the command line's choices are written last and
        // stand.
        GameData::init();
        GlobalData::init();
        GlobalData::isGoodDevice = goodDevice;
        GlobalData::currentTrackID = _trackID;
        // Without --bike the current bike is left as the init calls set it.
        if (_bike != -1) GlobalData::currentPlayerMotoID = _bike;
        GlobalData::currentPlayMethod = static_cast<int>(_method);
        GlobalData::laps = _laps;
        const bool career = _careerLevel != 0;
        // The career flag drives the race type and game state together. Only --career-level sets
        // it; a --race with --level remains a quick race.
        GlobalData::currentRaceType = static_cast<int>(career ? RaceType::Normal : RaceType::QuickRace);
        GlobalData::currentLevel = _levelData;
        GlobalData::gameState = static_cast<int>(career ? GameState::SelectMoto : GameState::QuickStart);
        GameController::debugMode = false;
        // A --race borrows the --level's difficulty and knock-out interval (a career level
        // carries its own through currentLevel).
        GameController::quickRaceLevel = !career && _level != 0 ? _levelData : LevelStruct{};
        // The run opens Racing directly instead of passing through the Loading scene, so that
        // screen's shared state is put in place by hand.
        Loading::progress = Loading::HandoffProgress;
        Loading::hasGet100 = false;
    }

    // The race in the game window, ridden with the keyboard or a gamepad; leaving it (pause menu,
    // results) goes on to the main menu like any race.
    int runWindowed(AppContext& ctx) {
        RaceSceneOptions scenes;
        scenes.autopilot = _autopilot;
        scenes.drawScreens = true;
        registerRaceScenes(*ctx.engine, scenes);
        // The player's quality choice, as in the menu's races.
        prepareSettings(eng::DesktopOptions::current().goodDevice(
            GlobalData::isGoodDeviceFor(ctx.engine->systemInfo().systemMemoryMB, ctx.engine->systemInfo().graphicsMemoryMB)));
        eng::WindowOptions options;
        // A frame count of -1 leaves the window's own default for maxFrames untouched.
        if (ctx.frames >= 0) options.maxFrames = ctx.frames;
        options.width = ctx.windowWidth;
        options.height = ctx.windowHeight;
        options.eventHandlers.push_back(eng::Input::handleEvent);
        options.firstScene = "Racing";
        // Runs after the size and first scene are filled in, so the hook has the last word, and
        // before the GameLoop is built from these options.
        if (ctx.windowSetup) ctx.windowSetup(options);
        eng::Input::openDevices();
        eng::GameLoop loop(*ctx.engine, options);
        if (!loop.ok()) {
            std::fprintf(stderr, "veldrane: no window could be opened; add --headless for a computer-ridden race\n");
            return 1;
        }
        // Built only once the loop has its window. As the later local it is also destroyed first,
        // so it leaves the engine's systems before the loop goes away.
        DevOverlay overlay(*ctx.engine);
        return loop.run();
    }

    // Returns 2 so that configure can print the reason and stop in one statement; a non-zero
    // result from configure ends the program with that code.
    static int fail(const std::string& why) {
        std::fprintf(stderr, "veldrane: %s\n", why.c_str());
        return 2;
    }

    // Returns the track index or -1. Text made only of digits is read as an index, anything else
    // as a name, so "-1" is looked up as a name and not found.
    static int parseTrack(const std::string& s) {
        if (!s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); })) {
            // More than three digits become 99, which is out of range, so std::stoi cannot
            // overflow on a long number. "007" still gives 7, and "12" gives -1.
            int v = std::stoi(s.size() > 3 ? std::string("99") : s);
            return v >= 0 && v <= 8 ? v : -1;
        }
        std::string want = lower(s);
        for (size_t i = 0; i < UIComplete::trackNameStr.size(); ++i) {
            std::string name = lower(UIComplete::trackNameStr[i]);
            std::string compact;
            for (char c : name)
                if (c != ' ') compact += c;
            // Case is ignored, and a name with spaces matches with or without them. The position
            // in trackNameStr is returned as the track index, so that list must stay in track
            // order.
            if (want == name || want == compact) return static_cast<int>(i);
        }
        return -1;
    }

    // Gathers one row per entrant, sorts by rank, then writes either one JSON line or a table from
    // the same rows.
    void print(const GameController& gc) const {
        struct Row {
            int slot, rank;
            std::string name, country;
            bool isPlayer, out;
            float time, distance;
            int laps, crashes, falls;
        };
        std::vector<Row> rows;
        for (int i = 0; i < 6; ++i) {
            // A slot may have no controller; its row is still listed, with zero time, distance and
            // laps, so six entrants are printed in every case.
            const MotorController* c = gc.motoCtrl[static_cast<size_t>(i)];
            const AiInfo& info = SceneLoader::aiInfo[static_cast<size_t>(i)];
            rows.push_back({i, gc.rank[static_cast<size_t>(i)], info.name, info.country, i == gc.playerLoadID,
                            gc.hasKnockOut[static_cast<size_t>(i)], c ? c->hasPassedTime : 0.f, c ? c->distance : 0.f,
                            c ? c->hasPassedLaps : 0, 0, 0});
            if (c) {
                // Crash and fall counts come from optional components on the bike's object. Where
                // one is absent the count stays at the 0 given above.
                if (const auto* mm = c->object().getComponent<MotoManager>()) rows.back().crashes = mm->crashCount();
                if (const auto* ai = c->object().getComponent<AIControl>()) rows.back().falls = ai->fallCount();
            }
        }
        // The sort is stable, so entrants with equal rank stay in slot order and the output is
        // repeatable.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
        // A knock-out is reported with 0 laps, as it is not run over a set lap count. Other rules
        // report the global value rather than _laps.
        const int laps = _method == PlayMethod::KnockOut ? 0 : GlobalData::laps;
        if (_json) {
            nlohmann::ordered_json j;
            j["track"] = _trackID;
            j["trackName"] = UIComplete::trackNameStr[static_cast<size_t>(_trackID)];
            j["rule"] = ruleKey(_method);
            j["laps"] = laps;
            // Holds the career level, else the level whose difficulty was borrowed, else 0.
            j["level"] = _careerLevel != 0 ? _careerLevel : _level;
            j["difficulty"] = gc.difficulty;
            j["raceTime"] = gc.levelTime;
            j["entrants"] = nlohmann::ordered_json::array();
            for (const Row& r : rows)
                j["entrants"].push_back({{"slot", r.slot}, {"rank", r.rank}, {"name", r.name}, {"country", r.country},
                                         {"isPlayer", r.isPlayer}, {"raceTime", r.time}, {"distance", r.distance},
                                         {"laps", r.laps}, {"knockedOut", r.out}, {"crashes", r.crashes},
                                         {"falls", r.falls}});
            // The key is present only when the player failed, so a reader must treat its absence
            // as false.
            if (gc.isFailed) j["failed"] = true;
            std::cout << j.dump() << std::endl;
            return;
        }
        std::printf("%s, %s, %d lap(s)%s: race time %.1f s\n", UIComplete::trackNameStr[static_cast<size_t>(_trackID)].c_str(),
                    ruleKey(_method), laps, gc.isFailed ? " (player failed)" : "", gc.levelTime);
        std::printf("%-4s %-16s %-12s %10s %10s %4s\n", "rank", "entrant", "country", "time", "distance", "laps");
        // The player's row is marked with " *" after the name, and knocked-out entrants end in
        // "out".
        for (const Row& r : rows)
            std::printf("%-4d %-16s %-12s %9.1fs %9.0fm %4d%s%s\n", r.rank, (r.name + (r.isPlayer ? " *" : "")).c_str(),
                        r.country.c_str(), r.time, r.distance, r.laps, r.out ? "  out" : "", "");
    }

    std::string _track, _rule = "lap", _waypointDir;
    CLI::Option* _ruleOption = nullptr;
    CLI::Option* _lapsOption = nullptr;
    // Here 0 means no level and -1 means no bike was named; a career level typed as 0 is caught
    // through its option's count.
    int _laps = 1, _level = 0, _bike = -1, _careerLevel = 0;
    bool _json = false, _active = false, _autopilot = false;
    CLI::Option* _careerOption = nullptr;
    int _trackID = 0;
    PlayMethod _method = PlayMethod::Normal;
    // Stays default-constructed for a --race without --level, and is copied to the game's
    // currentLevel in either case.
    LevelStruct _levelData;
};

} // namespace

VELDRANE_APP_COMMAND(RaceCommand);
