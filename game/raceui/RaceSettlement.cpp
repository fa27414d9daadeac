/*
 * Turns the standings of a finished race into pay, cups, unlocks and table entries in the progress
 * store, and into the texts the results screen shows. settle drives it: for a career race it first
 * works out the player's cup, best rank, unlock and reward, then for any race it gathers, adjusts
 * and formats the top three, and it raises the play counters last. The earlier best rank has to be
 * read before the new one is stored, since cups and unlocks are judged against it. Settling the
 * same career race twice pays twice.
 */
#include "game/raceui/RaceSettlement.h"

#include "engine/core/Log.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {
// One slot of the stored table; it counts as empty until a value has been read from it.
struct StoredEntry {
    bool empty = true;
    float value = 0;
};

// Splits "d,Ann,1234" at the commas and takes the third field, here 1234, as the value. Fewer than
// three fields, or "N/A" in the third, means a free slot.
StoredEntry parseEntry(const std::string& s) {
    StoredEntry e;
    std::vector<std::string> f;
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
    if (f.size() < 3 || f[2] == "N/A") return e;
    try {
        // stof throws on text that is no number, so empty is cleared after it has succeeded.
        e.value = std::stof(f[2]);
        e.empty = false;
    } catch (...) {
        // A damaged slot is treated as free rather than blocking the table for good.
        eng::Log::warningf("RaceSettlement: damaged top-3 entry \"{}\" treated as empty", s);
    }
    return e;
}
} // namespace

// The rank is held to 1-6 to stay inside the ratio table: 0 is paid as first, 9 as sixth.
int RaceSettlement::rewardFor(int rank, int rewardMoney) {
    int r = std::clamp(rank, 1, 6);
    // Multiplied in float as the table's ratios are written, then held to the int range: a large
    // table reward must not overflow the pay.
    const float reward = GlobalData::rewardRatioWithRank[static_cast<size_t>(r - 1)] * static_cast<float>(rewardMoney);
    // The limits are compared as doubles because a float can't hold 2147483647; it would round up
    // to 2147483648 and the cast to int would overflow.
    return static_cast<int>(std::clamp(static_cast<double>(std::trunc(reward)), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// The fraction is dropped and a negative time becomes zero: 3725.9 gives 3725 s, shown as
// "01:02:05".
std::string RaceSettlement::formatTime(float seconds) {
    int s = std::max(0, static_cast<int>(seconds));
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

std::string RaceSettlement::formatDistance(float metres) { return fmt::format("{}m", std::max(0, static_cast<int>(metres))); }

// Walks from the best slot down and takes the first one that is free or beaten. For 'd' the larger
// value wins, for any other metric the smaller. With times 80, 95 and 110 stored, a new 90 fails
// against 80 and beats 95, so the table becomes 80, 90, 95. A value that beats none of three
// filled slots changes nothing, and on a tie the older entry stays ahead.
void RaceSettlement::insertTop3(int levelID, char metric, const std::string& name, float value) {
    const bool larger = metric == 'd';
    const std::string entry = fmt::format("{},{},{}", metric, name, static_cast<long>(std::lround(value)));
    // Compared as it will be stored, in whole units: a time of 89.6 counts as 90 and doesn't beat
    // a stored 90.
    const float rounded = static_cast<float>(std::lround(value));
    for (int slot = 1; slot <= 3; ++slot) {
        std::string stored = GameData::readLevelTopNameAndScore(levelID, slot).value_or(GameData::EMPTY_TOP_SCORE);
        StoredEntry e = parseEntry(stored);
        if (e.empty) {
            GameData::setLevelTopNameAndScore(levelID, slot, entry);
            return;
        }
        bool beats = larger ? rounded > e.value : rounded < e.value;
        if (!beats) continue;
        // Move this slot and those below it down one, from the bottom, so the last drops out.
        for (int k = 3; k > slot; --k) {
            std::string above = GameData::readLevelTopNameAndScore(levelID, k - 1).value_or(GameData::EMPTY_TOP_SCORE);
            GameData::setLevelTopNameAndScore(levelID, k, above);
        }
        GameData::setLevelTopNameAndScore(levelID, slot, entry);
        return;
    }
}

SettlementResult RaceSettlement::settle(const SettlementInput& in) {
    SettlementResult out;
    const SettlementEntrant& player = in.entrants[static_cast<size_t>(std::clamp(in.playerSlot, 0, 5))];
    const int R = std::clamp(player.rank, 1, 6);
    out.rank = R;
    out.rankText = GlobalData::rankString[static_cast<size_t>(R - 1)];
    const int levelID = in.level.levelID;

    // The player's result.
    if (in.career) {
        const int B = GameData::readLevelRank(levelID);
        out.rewardShown = true;
        auto cupOf = [](int r) { return r == 1 ? CupShown::Gold : r == 2 ? CupShown::Silver : CupShown::Bronze; };
        if (!in.failed) {
            if (R <= 3) {
                out.cup = cupOf(R);
                out.winParticle = GlobalData::isGoodDevice;
            } else {
                out.loseMark = true;
            }
        } else if (in.rule == PlayMethod::KnockOut && R <= 3) {
            // A player knocked out in third place or better still gets the cup, but without the
            // confetti.
            out.cup = cupOf(R);
        } else {
            out.loseMark = true;
        }
        // Cups count the first time each is reached on a level.
        if (out.cup == CupShown::Gold && B > 1) GameData::setGoldCupNum(GameData::saturatingAdd(GameData::goldCupNum, 1));
        // The rank must better the earlier best: from a best of 4, second place counts a silver,
        // while with a best of 1 or 2 it adds nothing.
        if (out.cup == CupShown::Silver && B > 2) GameData::setSilverCupNum(GameData::saturatingAdd(GameData::silverCupNum, 1));
        if (out.cup == CupShown::Bronze && B > 3) GameData::setBronzeCupNum(GameData::saturatingAdd(GameData::bronzeCupNum, 1));
        if (R < B) GameData::setLevelRank(levelID, R);
        const int best = std::min(R, B);
        // best includes earlier races, so a finished race in fifth place still opens the next
        // level if the player once came third. The upper limit of 39 makes 40 the last level
        // opened here.
        if ((!in.failed || in.rule == PlayMethod::KnockOut) && best <= 3 && levelID <= 39 && levelID >= 1) {
            // Read before the unlock is written, so the news of a new level is given just for the
            // race that opened it.
            bool wasLocked = !GameData::readIsLevelUnlock(levelID + 1);
            GameData::setIsLevelUnlock(levelID + 1, true);
            if (wasLocked) {
                GlobalData::unlockNextLevelSuccess = true;
                out.unlockedNext = true;
            }
        }
        // The reward is paid whatever the outcome.
        out.reward = rewardFor(R, in.level.rewardMoney);
        GameData::setMoney(GameData::saturatingAdd(GameData::currentMoney, out.reward));
        GameData::setRaceGetMoney(GameData::saturatingAdd(GameData::raceGetMoney, out.reward));
        // Comes after the counter is raised, so that this race's pay counts towards the
        // achievement.
        AchievementData::applyRaceMoney();
        GameData::saveData();
    }

    // The top three.
    const bool byDistance = in.rule == PlayMethod::TimeTrail || in.rule == PlayMethod::KnockOut;
    for (const SettlementEntrant& e : in.entrants) {
        if (e.rank < 1 || e.rank > 3 || e.name.empty()) continue;
        size_t r = static_cast<size_t>(e.rank - 1);
        out.top3Name[r] = e.name;
        out.top3IsPlayer[r] = e.isPlayer;
        // The player's flag is left empty; the others get a texture path from their country, held
        // to 0-5.
        out.top3Flag[r] = e.isPlayer ? std::string() : "UITexture/" + BikerData::countryFlagName[static_cast<size_t>(std::clamp(e.countryID, 0, 5))];
        out.top3Time[r] = e.time;
        out.top3Dis[r] = e.distance;
    }
    // Keep the shown order consistent with the ranks.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        if (out.top3Name[static_cast<size_t>(a)].empty() || out.top3Name[static_cast<size_t>(b)].empty()) continue;
        if (out.top3Dis[static_cast<size_t>(a)] < out.top3Dis[static_cast<size_t>(b)])
            out.top3Dis[static_cast<size_t>(a)] = out.top3Dis[static_cast<size_t>(b)] + 66.f;
        // Times are corrected by raising the worse rank: with 95 s for first and 90 s for second,
        // second becomes 101 s.
        if (out.top3Time[static_cast<size_t>(b)] < out.top3Time[static_cast<size_t>(a)])
            out.top3Time[static_cast<size_t>(b)] = out.top3Time[static_cast<size_t>(a)] + 6.f;
    }
    for (size_t r = 0; r < 3; ++r) {
        if (out.top3Name[r].empty()) continue;
        out.top3Value[r] = byDistance ? std::to_string(static_cast<int>(out.top3Dis[r])) : formatTime(out.top3Time[r]);
    }
    // The stored table receives the adjusted figures, for computer riders as well as the player.
    if (in.career)
        for (size_t r = 0; r < 3; ++r)
            if (!out.top3Name[r].empty())
                insertTop3(levelID, byDistance ? 'd' : 't', out.top3Name[r], byDistance ? out.top3Dis[r] : out.top3Time[r]);

    // Minutes played and races completed, for every race.
    const double seconds = std::isfinite(in.secondsPlayed) ? std::clamp(in.secondsPlayed, 0.0, 1e15) : 0.0;
    // Whole minutes of this race alone: 119 s adds 1, and the other 59 s aren't carried over.
    const long long minutes = static_cast<long long>(std::trunc(seconds)) / 60;
    GameData::setGameLength(GameData::saturatingAdd(GameData::gameLength, minutes));
    AchievementData::applyGameLength();
    GameData::saveData();
    GameData::setCompleteRaceNum(GameData::saturatingAdd(GameData::completeRaceNum, 1));
    AchievementData::applyCompleteRace();
    GameData::saveData();
    return out;
}
