/*
 * Loads the achievement table, raises each ladder's reached tier from the player's counters and
 * pays out the rewards. init() must fetch the text before getAchievementData() parses it into
 * achievementItems. After that two indices in GameData drive everything: the highest tier reached,
 * -1 for none, which the apply methods raise, and the next tier to pay, which claim() moves on.
 * The thresholds that decide a tier are constants in the tier functions, while those in the table
 * only feed the descriptions, so the two must be changed together.
 */
#include "game/gamedata/AchievementData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/TableText.h"
#include "game/gamedata/Util.h"

#include <algorithm>

std::optional<std::string> AchievementData::achievementOriginData;
std::string AchievementData::achievementData;
std::array<AchievementStruct, AchievementData::achievementCount> AchievementData::achievementItems = [] {
    std::array<AchievementStruct, achievementCount> a;
    // Ids count from 1, while the methods here take the index counted from 0.
    for (int i = 0; i < achievementCount; ++i) a[i].id = i + 1;
    return a;
}();

namespace {

bool validAchievement(int a) { return a >= 0 && a < AchievementData::achievementCount; }

// One bad part discards the whole list, because skipping it would shift later values to the wrong
// tier: "10-x-60" gives an empty list, not 10 and 60. As '-' is the separator, negative numbers
// cannot be written.
std::vector<int> numberList(const std::string& field, int achievementID, const char* what) {
    std::vector<int> out;
    for (const std::string& part : Util::split(field, '-')) {
        if (auto v = TableText::toInt(part)) {
            out.push_back(*v);
        } else {
            eng::Log::errorf("AchievementData: achievement {} {} '{}' is not a list of whole numbers", achievementID,
                             what, field);
            return {};
        }
    }
    return out;
}

AchievementStruct parseLine(const std::vector<std::string>& lines, int a) {
    AchievementStruct item;
    item.id = a + 1;
    if (static_cast<size_t>(a + 1) >= lines.size()) {
        eng::Log::errorf("AchievementData: the achievement table has no line for achievement {}", a);
        return item;
    }
    const auto fields = Util::split(lines[a + 1], ',');
    if (fields.size() < 5) {
        eng::Log::errorf("AchievementData: achievement {} has {} fields, expected 5", a, fields.size());
        return item;
    }
    auto num = TableText::toInt(fields[1]);
    // A negative count must stop here, since the resize calls below would turn it into an enormous
    // size.
    if (!num || *num < 0) {
        eng::Log::errorf("AchievementData: achievement {} tier count '{}' is not a number", a, fields[1]);
        return item;
    }
    item.achieveValue = numberList(fields[2], a, "thresholds");
    item.reward = numberList(fields[4], a, "rewards");
    item.content = fields[3];
    item.num = *num;
    // The screens index both lists by tier, so a ladder never claims more tiers than it lists.
    const int listed = static_cast<int>(std::min(item.achieveValue.size(), item.reward.size()));
    if (item.num > listed) {
        eng::Log::errorf("AchievementData: achievement {} claims {} tiers but lists {} thresholds and {} rewards", a,
                         item.num, item.achieveValue.size(), item.reward.size());
        item.num = listed;
    }
    // `num` is by now no larger than either list, so this only cuts off surplus entries. With 4
    // tiers claimed, 3 thresholds and 4 rewards, `num` becomes 3 and the fourth reward is dropped.
    // Both lists then hold exactly `num` entries, which describe() relies on when it indexes by
    // tier.
    item.achieveValue.resize(item.num);
    item.reward.resize(item.num);
    return item;
}

void storeTier(int a, int tier) {
    // Skips the setter when the tier has not changed. The index is not checked, so callers must
    // pass a valid one.
    if (tier != GameData::canGetAchievementIndex[a]) GameData::setCanGetAchievementIndex(a, tier);
}

} // namespace

bool AchievementData::init() {
    auto text = eng::Resources::loadText("gameData/achievementData");
    if (!text) {
        eng::Log::error("AchievementData: the achievement table gameData/achievementData is missing");
        // Drops the text of an earlier load, so a later parse cannot pass it off as the current
        // table.
        achievementData.clear();
        return false;
    }
    achievementData = std::move(*text);
    return true;
}

void AchievementData::getAchievementData() {
    const auto lines = Util::split_data(achievementData);
    for (int a = 0; a < achievementCount; ++a) achievementItems[a] = parseLine(lines, a);
}

// Daily bonus: climbs only from the tier just below the host's day-count band.
int AchievementData::dailyBonusTier(int tier, int c) {
    // The band is picked by the day count alone and lifts just one tier: with a count of 14, tier
    // 1 becomes 2 but tier 0 stays 0.
    if (c >= 14) return tier == 1 ? 2 : tier;
    if (c >= 6) return tier == 0 ? 1 : tier;
    if (c >= 2) return tier == -1 ? 0 : tier;
    return tier;
}

// Speed: tested every frame, and each frame raises the tier by at most one step from the tier
// just below, so a rider already far above a threshold climbs it a frame at a time.
int AchievementData::bestSpeedTier(int tier, int s) {
    // From tier -1 at a speed of 205, four calls in a row return 0, 1, 2 and 3.
    if (s >= 200 && tier == 2) return 3;
    if (s >= 180 && tier == 1) return 2;
    if (s >= 160 && tier == 0) return 1;
    if (s >= 120 && tier == -1) return 0;
    return tier;
}

// Unlike the two rules above, this one and those below take the tier straight from the counter and
// may skip steps: 60 minutes gives tier 2 even from -1. The old tier matters only below the lowest
// threshold. A smaller counter would also give a smaller tier, 30 minutes turning 3 into 1, so the
// rule expects counters that only grow.
int AchievementData::gameLengthTier(int tier, int m) {
    if (m >= 100) return 3;
    if (m >= 60) return 2;
    if (m >= 30) return 1;
    if (m >= 10) return 0;
    return tier;
}

int AchievementData::completeRaceTier(int tier, int r) {
    if (r >= 100) return 4;
    if (r >= 50) return 3;
    if (r >= 20) return 2;
    if (r >= 10) return 1;
    if (r >= 3) return 0;
    return tier;
}

int AchievementData::raceMoneyTier(int tier, int m) {
    // The comparisons are strict against one less than a round figure: 10000 is the first amount
    // to reach tier 0, and 9999 leaves the tier alone.
    if (m > 999999) return 4;
    if (m > 499999) return 3;
    if (m > 99999) return 2;
    if (m > 49999) return 1;
    if (m > 9999) return 0;
    return tier;
}

int AchievementData::motoNumTier(int tier, int b) {
    if (b >= 10) return 2;
    if (b >= 5) return 1;
    if (b >= 2) return 0;
    return tier;
}

int AchievementData::colorNumTier(int tier, int c) {
    if (c > 3) return 3;
    if (c > 2) return 2;
    if (c > 1) return 1;
    if (c > 0) return 0;
    return tier;
}

int AchievementData::upgradeNumTier(int tier, int u) {
    if (u >= 50) return 4;
    if (u >= 40) return 3;
    if (u >= 20) return 2;
    // For whole numbers this is the same as 10 or more, and the next test the same as 5 or more.
    if (u > 9) return 1;
    if (u > 4) return 0;
    return tier;
}

void AchievementData::applyDailyBonus(int hostDayCount) {
    storeTier(DAILY_BONUS, dailyBonusTier(GameData::canGetAchievementIndex[DAILY_BONUS], hostDayCount));
}
void AchievementData::applyBestSpeed(int shownSpeed) {
    // Field only: this runs every frame, and the full save at the race's end stores it.
    GameData::canGetAchievementIndex[BEST_SPEED] = bestSpeedTier(GameData::canGetAchievementIndex[BEST_SPEED], shownSpeed);
}
// Reads the counter from GameData, so the caller must update it first; the same goes for the apply
// methods that follow.
void AchievementData::applyGameLength() {
    storeTier(GAME_LENGTH, gameLengthTier(GameData::canGetAchievementIndex[GAME_LENGTH], GameData::gameLength));
}
void AchievementData::applyCompleteRace() {
    storeTier(COMPLETE_RACE, completeRaceTier(GameData::canGetAchievementIndex[COMPLETE_RACE], GameData::completeRaceNum));
}
void AchievementData::applyRaceMoney() {
    storeTier(RACE_MONEY, raceMoneyTier(GameData::canGetAchievementIndex[RACE_MONEY], GameData::raceGetMoney));
}
void AchievementData::applyMotoNum() {
    storeTier(MOTO_NUM, motoNumTier(GameData::canGetAchievementIndex[MOTO_NUM], GameData::hasMotoNum));
}
void AchievementData::applyColorNum() {
    storeTier(COLOR_NUM, colorNumTier(GameData::canGetAchievementIndex[COLOR_NUM], GameData::buyColorNum));
}
void AchievementData::applyUpgradeNum() {
    storeTier(UPGRADE_NUM, upgradeNumTier(GameData::canGetAchievementIndex[UPGRADE_NUM], GameData::upgradeNum));
}

bool AchievementData::isComplete(int a) {
    if (!validAchievement(a)) return false;
    // A ladder whose lists could not be parsed has 0 tiers and counts as complete from the start,
    // so it never offers a reward.
    return GameData::nextAchievementGetIndex[a] >= achievementItems[a].num;
}

bool AchievementData::canClaim(int a) {
    if (!validAchievement(a) || isComplete(a)) return false;
    // Tiers are paid one at a time from the lowest. With tier 2 reached and tier 1 next, two
    // claims succeed, and then next is 3 and the third is refused.
    return GameData::canGetAchievementIndex[a] >= GameData::nextAchievementGetIndex[a];
}

bool AchievementData::anyClaimable() {
    for (int a = 0; a < achievementCount; ++a)
        if (canClaim(a)) return true;
    return false;
}

bool AchievementData::claim(int a) {
    if (!canClaim(a)) return false;
    const int n = GameData::nextAchievementGetIndex[a];
    // A negative next tier can get past canClaim(), for instance -1 with a reached tier of -1, and
    // must be caught before the cast to size_t below.
    if (n < 0) {
        eng::Log::errorf("AchievementData: achievement {} has a damaged next tier {}", a, n);
        return false;
    }
    if (n >= static_cast<int>(achievementItems[a].reward.size())) return false;
    // The saturating sum keeps a very large balance from wrapping round. Raising the next tier
    // right afterwards is what stops the same reward from being paid twice.
    GameData::setGold(GameData::saturatingAdd(GameData::currentGold, achievementItems[a].reward[static_cast<size_t>(n)]));
    GameData::setNextAchievementGetIndex(a, n + 1);
    return true;
}

std::string AchievementData::describe(int a, int tier) {
    if (!validAchievement(a)) return {};
    const AchievementStruct& item = achievementItems[a];
    const size_t mark = item.content.find('(');
    // The bound on `num` also protects the index into achieveValue, as parseLine() makes their
    // sizes equal.
    if (mark == std::string::npos || tier < 0 || tier >= item.num) return item.content;
    // Only the first "(" is replaced: "Ride ( minutes" with a threshold of 30 becomes "Ride 30
    // minutes".
    return item.content.substr(0, mark) + std::to_string(item.achieveValue[tier]) + item.content.substr(mark + 1);
}
