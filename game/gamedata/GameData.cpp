/*
 * Keeps the player's progress in static fields and mirrors it to a key-value store. init() builds
 * the keys, resets some fields and then runs the readers, which check stored values on the way in;
 * after that the fields are the live copy. Setters change the field and the store together, but
 * only saveData() flushes, so a caller that changes something has to follow with a save. Money and
 * gold go to the host's wallet when it accepts them and to the store otherwise. Bikes, colours,
 * tutorial steps and achievements count from 0, while level and rank ids count from 1 and are
 * shifted down for the arrays.
 */
#include "game/gamedata/GameData.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Readers and writers share this one store, so a value written by a setter is what the next read
// gets, even before a flush.
eng::KeyValueStore& store() { return eng::KeyValueStore::shared(); }

// Only exactly 1 is true: a damaged or foreign value must not switch a feature on.
bool switchOn(int raw) { return raw == 1; }
int switchValue(bool on) { return on ? 1 : 0; }

// Keeps the stored number in mirror and its meaning in field: a stored 5 leaves mirror at 5 and
// field false. The public readers ignore the returned number and hand out the bool.
int readSwitch(const std::string& key, int defaultValue, int& mirror, bool& field) {
    mirror = store().getInt(key, defaultValue);
    field = switchOn(mirror);
    return mirror;
}

// Updates the bool and the store but not the raw mirror, which only a read refreshes. After a
// write, field is the one to trust, not the mirror.
void writeSwitch(const std::string& key, bool value, bool& field) {
    field = value;
    store().setInt(key, switchValue(value));
}

// No range check, so this suits only values that index nothing; the two dates use it.
int readInt(const std::string& key, int defaultValue, int& field) {
    field = store().getInt(key, defaultValue);
    return field;
}

// A stored choice that indexes a table (bike, track, colour, level of a bike). A damaged value
// outside its range would index past those tables, so it reads as the first-run default.
int readIndexInt(const std::string& key, int defaultValue, int lo, int hi, int& field) {
    // The bad value is replaced in memory only. The store keeps it until a setter or
    // writeFirstRunValues() writes that key again.
    const int value = store().getInt(key, defaultValue);
    if (value < lo || value > hi) {
        eng::Log::warningf("GameData: stored {} = {} is outside {}-{}; reading it as {}", key, value, lo, hi, defaultValue);
        field = defaultValue;
    } else {
        field = value;
    }
    return field;
}

// A stored quantity with a range (an upgrade level, a counter, the wallet): a value outside it is
// pulled to the nearest end, so what the player earned is kept as far as the range allows.
int readClampedInt(const std::string& key, int defaultValue, int lo, int hi, int& field) {
    // Example: a bike level stored as 0 with the range starting at 1 reads as 1, and a best score
    // stored as -5 reads as 0. Contrast readIndexInt(), which drops a bad value and takes the
    // default instead of the nearest end.
    const int value = store().getInt(key, defaultValue);
    field = std::clamp(value, lo, hi);
    if (field != value) eng::Log::warningf("GameData: stored {} = {} is outside {}-{}; reading it as {}", key, value, lo, hi, field);
    return field;
}

// The highest tier each achievement's rule can reach; a stored tier beyond it is damage.
constexpr std::array<int, GameData::ACHIEVEMENT_COUNT> MAX_ACHIEVEMENT_TIER = {2, 3, 3, 4, 4, 2, 3, 4};

// As the upper bound for counters this is the whole int range, so their clamp has only one effect:
// a negative count becomes 0.
constexpr int COUNT_MAX = std::numeric_limits<int>::max();

// Stores the value as given, without a range check or a flush. Range rules are applied by the
// callers that need them and again by the reader on the next load.
void writeInt(const std::string& key, int value, int& field) {
    field = value;
    store().setInt(key, value);
}

// Logs a bad index, so it guards calls where one points to a mistake in the caller. inRange() is
// the silent counterpart.
bool validIndex(int index, int count, const char* what) {
    if (index >= 0 && index < count) return true;
    eng::Log::errorf("GameData: {} index {} is out of range 0-{}", what, index, count - 1);
    return false;
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

// These strings are the names under which progress is saved. Changing one, even just its odd
// spelling or capitals, makes the reader miss the old value and fall back to the default.
const std::string GameData::IS_GRAVITY = "isGravity";
const std::string GameData::CURRENT_PLAYERMOTO = "currentPlayerMoto";
const std::string GameData::CURRENT_TRACK = "currentTrack";
const std::string GameData::REWARDVIDEO_COUNT = "rewardvideo";
const std::string GameData::HAS_LOG_SECOND_DAY_DATA = "haslogsecondday";
const std::string GameData::HAS_SET_FIRST_DATE = "haseetfirstdate";
const std::string GameData::CURRENT_DATE = "currentDate";
const std::string GameData::MONEY = "money";
const std::string GameData::GOLD = "gold";
const std::string GameData::HAS_RATE = "hasrate";
const std::string GameData::HAS_GET_TODAY_BONUS = "hasgetbonus";
const std::string GameData::UPGRADE_NUM = "upgradenum";
const std::string GameData::BRONZE_CUP_NUM = "bronzeCupNum";
const std::string GameData::SILVER_CUP_NUM = "silverCupNum";
const std::string GameData::HAS_SHOW_MORE_GAME = "hasshowmoregame";
const std::string GameData::GOLD_CUP_NUM = "goldCupnum";
const std::string GameData::GAME_LENGTH = "gamelength";
const std::string GameData::COMPLETE_RACE_NUM = "completeraceNum";
const std::string GameData::HAS_CREATE_NAME = "hascreatename";
const std::string GameData::PLAYER_NAME = "playername";
const std::string GameData::BUY_MOTO_COLOR_NUM = "buycolornum";
const std::string GameData::FIRST_DATE = "firstdate";
const std::string GameData::IS_SOUND_ON = "issoundon";
const std::string GameData::IS_MUSIC_ON = "ismusicon";
const std::string GameData::HAS_MOTO_NUM = "hasmotonum";
const std::string GameData::IS_NOTIFICATION_ON = "isnotification";
const std::string GameData::RACE_GET_MONEY = "raceGetmoney";
const std::string GameData::BEST_SPEED = "bestspeed";
const std::string GameData::BEST_SCORE = "bestScore";

// Keys are built at start-up as well as by buildKeys(), so that a writer used before init (a race
// started directly from the command line) never writes under an empty key.
template <size_t N> std::array<std::string, N> indexedKeys(const std::string& prefix, const std::string& suffix,
                                                           int first = 0) {
    // Position i gets prefix, then first + i, then suffix. With "moto" and "startUpgradeTime"
    // position 0 is moto0startUpgradeTime; with "levelrank" and first = 1 position 0 is
    // levelrank1.
    std::array<std::string, N> a;
    for (size_t i = 0; i < N; ++i) a[i] = prefix + std::to_string(first + static_cast<int>(i)) + suffix;
    return a;
}

std::array<std::string, GameData::MOTO_COUNT> GameData::IS_MOTO_BUY = indexedKeys<MOTO_COUNT>("ismotobuy", "");
std::array<std::string, GameData::MOTO_COUNT> GameData::MOTO_LEVEL = indexedKeys<MOTO_COUNT>("motolevel", "");
// Shares the prefix "ismoto" with the colour keys below; only the suffix keeps ismoto0upgrade and
// ismoto0colorbuy apart.
std::array<std::string, GameData::MOTO_COUNT> GameData::IS_MOTO_UPGRADE = indexedKeys<MOTO_COUNT>("ismoto", "upgrade");
std::array<std::string, GameData::MOTO_COUNT> GameData::START_UPGRADE_TIME =
    indexedKeys<MOTO_COUNT>("moto", "startUpgradeTime");
std::array<std::string, GameData::MOTO_COUNT> GameData::MOTO_COLOR_INDEX = indexedKeys<MOTO_COUNT>("motocolorindex", "");
std::array<std::string, GameData::COLOR_COUNT> GameData::IS_MOTO_COLOR_BUY = indexedKeys<COLOR_COUNT>("ismoto", "colorbuy");
std::array<std::string, GameData::LEVEL_COUNT> GameData::IS_LEVEL_UNLOCK = indexedKeys<LEVEL_COUNT>("islevelunlock", "");
// The rank key counts levels from 1, the unlock and top-3 keys from 0.
std::array<std::string, GameData::LEVEL_COUNT> GameData::LEVEL_RANK = indexedKeys<LEVEL_COUNT>("levelrank", "", 1);
// Both numbers in the key count from 0, so the best entry of level id 1 lives under
// level0topScore0.
std::array<std::array<std::string, GameData::TOP_SCORE_COUNT>, GameData::LEVEL_COUNT> GameData::LEVEL_SCORE_AND_NAME = [] {
    std::array<std::array<std::string, TOP_SCORE_COUNT>, LEVEL_COUNT> a;
    for (int n = 0; n < LEVEL_COUNT; ++n) a[n] = indexedKeys<TOP_SCORE_COUNT>("level" + std::to_string(n) + "topScore", "");
    return a;
}();
std::array<std::string, GameData::TUTORIAL_COUNT> GameData::HAS_PASS_TUTORIAL = indexedKeys<TUTORIAL_COUNT>("haspasstutorial", "");
std::array<std::string, GameData::ACHIEVEMENT_COUNT> GameData::NEXT_ACHIEVEMENT_INDEX =
    indexedKeys<ACHIEVEMENT_COUNT>("nextachievementget", "");
std::array<std::string, GameData::ACHIEVEMENT_COUNT> GameData::CAN_GET_ACHIEVEMENT_INDEX =
    indexedKeys<ACHIEVEMENT_COUNT>("cangetachievement", "");

// From here on, a name ending in Switch holds the raw number last read and the bool beside it
// holds the meaning. The starting values match what the readers return for a missing key, apart
// from values such as money, dates and paints that take their default from elsewhere.
int GameData::gravitySwitch = 1;
bool GameData::isGravityControl = true;
int GameData::currentPlayerMoto = 0;
int GameData::currentTrack = 0;
int GameData::currentMoney = 0;
int GameData::currentGold = 0;
int GameData::currentDate = 0;
int GameData::firstDate = 0;
int GameData::setFirstDateSwitch = 0;
bool GameData::hasSetFirstDate = false;
int GameData::logSecondDaySwitch = 0;
bool GameData::hasLogSecondDayData = false;
int GameData::getBonusSwitch = 0;
bool GameData::hasGetDailyBonus = false;
int GameData::rewardVideoCount = 0;
int GameData::rateSwitch = 0;
bool GameData::hasRate = false;
int GameData::showMoreGameSwitch = 0;
bool GameData::hasShowMoreGame = false;
int GameData::createNameSwitch = 0;
bool GameData::hasCreateName = false;
std::string GameData::playerName = GameData::DEFAULT_PLAYER_NAME;
int GameData::soundSwitch = 1;
bool GameData::isSoundOn = true;
int GameData::musicSwitch = 1;
bool GameData::isMusicOn = true;
int GameData::notificationSwitch = 1;
bool GameData::isNotificationOn = true;
// Starts at 1 because bike 0 counts as owned when nothing is stored; see readIsMotoBuy().
int GameData::hasMotoNum = 1;
int GameData::buyColorNum = 0;
int GameData::upgradeNum = 0;
int GameData::completeRaceNum = 0;
int GameData::gameLength = 0;
int GameData::raceGetMoney = 0;
int GameData::bestSpeed = 0;
int GameData::bestScore = 0;
int GameData::goldCupNum = 0;
int GameData::silverCupNum = 0;
int GameData::bronzeCupNum = 0;

std::array<int, GameData::MOTO_COUNT> GameData::motoBuySwitch{};
std::array<bool, GameData::MOTO_COUNT> GameData::isMotoBuy{};
// Level 1 is the lowest a bike can have, and readMotoLevel() clamps to it, so a zero-filled array
// would start below the valid range.
std::array<int, GameData::MOTO_COUNT> GameData::motoLevel = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
std::array<int, GameData::MOTO_COUNT> GameData::motoUpgradeSwitch{};
std::array<bool, GameData::MOTO_COUNT> GameData::isMotoUpgrade{};
std::array<std::int64_t, GameData::MOTO_COUNT> GameData::startUpgradeTime{};
std::array<int, GameData::MOTO_COUNT> GameData::motoColorIndex{};
std::array<int, GameData::COLOR_COUNT> GameData::motoColorBuySwitch{};
std::array<bool, GameData::COLOR_COUNT> GameData::isMotoColorBuy{};
std::array<int, GameData::LEVEL_COUNT> GameData::levelUnlockSwitch{};
std::array<bool, GameData::LEVEL_COUNT> GameData::isLevelUnlock{};
// Filled with LEVEL_RANK_NONE because 0 is not a valid rank; an unread level has to look
// unfinished.
std::array<int, GameData::LEVEL_COUNT> GameData::levelRank = [] {
    std::array<int, LEVEL_COUNT> a{};
    a.fill(LEVEL_RANK_NONE);
    return a;
}();
std::array<std::array<std::string, GameData::TOP_SCORE_COUNT>, GameData::LEVEL_COUNT> GameData::levelTop3ScoreAndName = [] {
    std::array<std::array<std::string, TOP_SCORE_COUNT>, LEVEL_COUNT> a;
    for (auto& level : a) level.fill(EMPTY_TOP_SCORE);
    return a;
}();
std::array<int, GameData::TUTORIAL_COUNT> GameData::hasPassTutorialSwitch{};
std::array<bool, GameData::TUTORIAL_COUNT> GameData::hasPassTutorial{};
std::array<int, GameData::ACHIEVEMENT_COUNT> GameData::nextAchievementGetIndex{};
// -1 means no tier has been reached yet. 0 would already name the first tier.
std::array<int, GameData::ACHIEVEMENT_COUNT> GameData::canGetAchievementIndex = {-1, -1, -1, -1, -1, -1, -1, -1};

// ---------------------------------------------------------------------------------------------
// Load and save

void GameData::buildKeys() {
    IS_MOTO_BUY = indexedKeys<MOTO_COUNT>("ismotobuy", "");
    MOTO_LEVEL = indexedKeys<MOTO_COUNT>("motolevel", "");
    IS_MOTO_UPGRADE = indexedKeys<MOTO_COUNT>("ismoto", "upgrade");
    START_UPGRADE_TIME = indexedKeys<MOTO_COUNT>("moto", "startUpgradeTime");
    MOTO_COLOR_INDEX = indexedKeys<MOTO_COUNT>("motocolorindex", "");
    IS_MOTO_COLOR_BUY = indexedKeys<COLOR_COUNT>("ismoto", "colorbuy");
    IS_LEVEL_UNLOCK = indexedKeys<LEVEL_COUNT>("islevelunlock", "");
    LEVEL_RANK = indexedKeys<LEVEL_COUNT>("levelrank", "", 1);
    for (int n = 0; n < LEVEL_COUNT; ++n)
        LEVEL_SCORE_AND_NAME[n] = indexedKeys<TOP_SCORE_COUNT>("level" + std::to_string(n) + "topScore", "");
    HAS_PASS_TUTORIAL = indexedKeys<TUTORIAL_COUNT>("haspasstutorial", "");
    NEXT_ACHIEVEMENT_INDEX = indexedKeys<ACHIEVEMENT_COUNT>("nextachievementget", "");
    CAN_GET_ACHIEVEMENT_INDEX = indexedKeys<ACHIEVEMENT_COUNT>("cangetachievement", "");
}

// Loads everything from the store. Keys come first since every reader needs them, then starting
// values, then the reads. GlobalData's tables and isGoodDevice must be settled before this call,
// because the paint and music defaults are taken from them. A second call replaces the fields with
// what is stored.
void GameData::init() {
    buildKeys();
    for (int b = 0; b < MOTO_COUNT; ++b) {
        isMotoUpgrade[b] = false;
        startUpgradeTime[b] = 0;
        motoColorIndex[b] = GlobalData::motoDefaultColorIndex[b];
    }
    for (int c = 0; c < COLOR_COUNT; ++c) {
        motoColorBuySwitch[c] = 0;
        isMotoColorBuy[c] = false;
        // Resetting colour c just above can undo a grant made by an earlier pass, and this read
        // restores it. If bike 0's default paint is 3, pass 0 stores 1 for colour 3, and pass 3
        // clears the field and reads that 1 back.
        readIsMotoColorBuy(c);
        // Every bike's default paint is always owned, so the garage can never lock a player out.
        setIsMotoColorBuy(GlobalData::motoDefaultColorIndex[c], true);
    }
    for (int t = 0; t < TUTORIAL_COUNT; ++t) hasPassTutorial[t] = false;

    // The level readers take ids from 1 and subtract 1 themselves, so this loop runs to
    // LEVEL_COUNT inclusive, unlike the bike and achievement loops.
    for (int id = 1; id <= LEVEL_COUNT; ++id) {
        readLevelRank(id);
        readIsLevelUnlock(id);
        for (int r = 1; r <= TOP_SCORE_COUNT; ++r) readLevelTopNameAndScore(id, r);
    }
    for (int b = 0; b < MOTO_COUNT; ++b) {
        readIsMotoUpgrade(b);
        readStartUpgradeTime(b);
        readIsMotoBuy(b);
        // Relies on the default paint table again: a missing or damaged colour falls back to that
        // bike's own default, not to colour 0.
        readMotoColorIndex(b);
        motoLevel[b] = 1;
        readMotoLevel(b);
    }
    for (int a = 0; a < ACHIEVEMENT_COUNT; ++a) {
        readNextAchievementGetIndex(a);
        readCanGetAchievementIndex(a);
    }
    for (int t = 0; t < TUTORIAL_COUNT; ++t) readHadPassTutorial(t);

    readIsGravity();
    readCurrentPlayerMotoID();
    readCurrentTrackID();
    readMoney();
    readGold();
    readCurrentDate();
    readFirstDate();
    readHasSetFirstDate();
    readHasLogSecondDayData();
    readHasGetDailyBonus();
    readRewardVideoCount();
    readHasRate();
    readHasShowMoreGame();
    readHasCrateName();
    readPlayerName();
    readIsSoundOn();
    // Uses isGoodDevice for its default, so a device check that runs after init() comes too late
    // to affect the first run.
    readIsMusicOn();
    readIsNotificationOn();
    readHasMotoNum();
    readBuyColorNum();
    readUpgradeNum();
    readCompleteRaceNum();
    readGameLength();
    readRaceGetMoney();
    readBestSpeed();
    readBestScore();
    // With 4 gold cups in memory and no stored key this gives 4, while the silver and bronze reads
    // below would give 0.
    readGoldCupNum();
    readSilverCupNum();
    readBronzeCupNum();

    // The colour loop has already written the default paints to the store, so loading alone leaves
    // changes to flush.
    saveData();
}

namespace {
// Writes an integer key that is missing, or whose stored value the reader had to pull into range.
// Choices that index a table (bike, track, colour) are left as stored: the reader already
// ignores a bad one, and the player's next choice replaces it.
void keepInt(const std::string& key, int field, bool clampable = true) {
    // Compares in 64 bits, so a stored number too big for an int is not narrowed before the check.
    // Example: bestspeed stored as -5 was read as 0, the two differ, and 0 is written. A key that
    // exists but yields no integer falls back to field, counts as equal and is left alone.
    if (!store().hasKey(key) || (clampable && store().getInt64(key).value_or(field) != field)) store().setInt(key, field);
}
void keepString(const std::string& key, const std::string& field) {
    // Repairs only a missing key; text that exists is kept whatever it says.
    if (!store().hasKey(key)) store().setString(key, field);
}
} // namespace

// Gives every key a stored value. It writes the fields and raw mirrors as they stand, so init()
// must have run first, or the built-in starting values would be stored as if they were the
// player's. It does not flush.
void GameData::writeFirstRunValues() {
    // Switches pass false, so an odd raw value such as 5 stays stored; it still reads as off.
    keepInt(IS_GRAVITY, gravitySwitch, false);
    keepInt(CURRENT_PLAYERMOTO, currentPlayerMoto, false);
    keepInt(CURRENT_TRACK, currentTrack, false);
    // The wallet belongs to the host when there is one.
    if (HostWallet::readMoney() < 0 && store().getInt64(MONEY).value_or(-1) != currentMoney) setMoney(currentMoney);
    if (HostWallet::readCoins() < 0 && store().getInt64(GOLD).value_or(-1) != currentGold) setGold(currentGold);
    keepInt(CURRENT_DATE, currentDate);
    keepInt(FIRST_DATE, firstDate);
    keepInt(HAS_SET_FIRST_DATE, setFirstDateSwitch, false);
    keepInt(HAS_LOG_SECOND_DAY_DATA, logSecondDaySwitch, false);
    keepInt(HAS_GET_TODAY_BONUS, getBonusSwitch, false);
    keepInt(REWARDVIDEO_COUNT, rewardVideoCount);
    keepInt(HAS_RATE, rateSwitch, false);
    keepInt(HAS_SHOW_MORE_GAME, showMoreGameSwitch, false);
    keepInt(HAS_CREATE_NAME, createNameSwitch, false);
    keepString(PLAYER_NAME, playerName);
    keepInt(IS_SOUND_ON, soundSwitch, false);
    keepInt(IS_MUSIC_ON, musicSwitch, false);
    keepInt(IS_NOTIFICATION_ON, notificationSwitch, false);
    keepInt(HAS_MOTO_NUM, hasMotoNum);
    keepInt(BUY_MOTO_COLOR_NUM, buyColorNum);
    keepInt(UPGRADE_NUM, upgradeNum);
    keepInt(COMPLETE_RACE_NUM, completeRaceNum);
    keepInt(GAME_LENGTH, gameLength);
    keepInt(RACE_GET_MONEY, raceGetMoney);
    keepInt(BEST_SPEED, bestSpeed);
    keepInt(BEST_SCORE, bestScore);
    keepInt(GOLD_CUP_NUM, goldCupNum);
    keepInt(SILVER_CUP_NUM, silverCupNum);
    keepInt(BRONZE_CUP_NUM, bronzeCupNum);
    for (int b = 0; b < MOTO_COUNT; ++b) {
        keepInt(IS_MOTO_BUY[b], motoBuySwitch[b], false);
        keepInt(MOTO_LEVEL[b], motoLevel[b]);
        keepInt(IS_MOTO_UPGRADE[b], motoUpgradeSwitch[b], false);
        // Damaged time text stays in the store, and readStartUpgradeTime() turns it into 0 on each
        // load.
        keepString(START_UPGRADE_TIME[b], std::to_string(startUpgradeTime[b]));
        keepInt(MOTO_COLOR_INDEX[b], motoColorIndex[b], false);
    }
    // Must stay false. init() grants default paints through the setter, which stores 1 but can
    // leave the raw mirror at 0; comparing with the mirror here would overwrite that 1 and take
    // the paint away.
    for (int c = 0; c < COLOR_COUNT; ++c) keepInt(IS_MOTO_COLOR_BUY[c], motoColorBuySwitch[c], false);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        keepInt(IS_LEVEL_UNLOCK[n], levelUnlockSwitch[n], false);
        // Unlike the bike and track choices a bad rank is repaired: a stored 9 was read as
        // LEVEL_RANK_NONE, and that value now replaces it.
        keepInt(LEVEL_RANK[n], levelRank[n]);
        for (int r = 0; r < TOP_SCORE_COUNT; ++r) keepString(LEVEL_SCORE_AND_NAME[n][r], levelTop3ScoreAndName[n][r]);
    }
    for (int t = 0; t < TUTORIAL_COUNT; ++t) keepInt(HAS_PASS_TUTORIAL[t], hasPassTutorialSwitch[t], false);
    for (int a = 0; a < ACHIEVEMENT_COUNT; ++a) {
        keepInt(NEXT_ACHIEVEMENT_INDEX[a], nextAchievementGetIndex[a]);
        keepInt(CAN_GET_ACHIEVEMENT_INDEX[a], canGetAchievementIndex[a]);
    }
}

// Adds in long long and then cuts to the int range, so a counter stops at its limit instead of
// wrapping. 2147483000 + 1000 gives 2147483647, with a warning. It only returns the result; the
// caller passes it to a setter.
int GameData::saturatingAdd(int value, long long amount) {
    const long long sum = static_cast<long long>(value) + amount;
    const long long clamped = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (clamped != sum) eng::Log::warningf("GameData: {} + {} passes the counter's range; keeping {}", value, amount, clamped);
    return static_cast<int>(clamped);
}

// The step that makes earlier setter calls lasting. A failure is only logged and the caller is not
// told, so code after this call can't assume the data reached storage.
void GameData::saveData() {
    if (!store().flush()) eng::Log::error("GameData: saving progress failed; the changes stay pending");
}

// Sends the fields through their setters and flushes once at the end. Call it only after init():
// before that the fields hold starting values, which would overwrite the saved progress. The
// top-score texts are not included; saveLevelTopScores() writes those.
void GameData::saveAllData() {
    setBestScore(bestScore);
    setHasGetDailyBonus(hasGetDailyBonus);
    setHasSetFirstDate(hasSetFirstDate);
    setHasLogSecondDayData(hasLogSecondDayData);
    setFirstDate(firstDate);
    // The setter receives a reference to the very field it assigns. Assigning a std::string to
    // itself leaves it unchanged, so this is harmless.
    setPlayerName(playerName);
    setHasCreateName(hasCreateName);
    setHasShowMoreGame(hasShowMoreGame);
    setBestSpeed(bestSpeed);
    setHasMotoNum(hasMotoNum);
    setBuyColorNum(buyColorNum);
    setUpgradeNum(upgradeNum);
    setCompleteRaceNum(completeRaceNum);
    setGameLength(gameLength);
    setRaceGetMoney(raceGetMoney);
    setHasRate(hasRate);
    setIsSoundOn(isSoundOn);
    setIsMusicOn(isMusicOn);
    setIsNotificationOn(isNotificationOn);
    setGoldCupNum(goldCupNum);
    setSilverCupNum(silverCupNum);
    setBronzeCupNum(bronzeCupNum);
    setMoney(currentMoney);
    setGold(currentGold);
    // Writing from the bool also tidies the store: a raw 5 that was read as off goes back as 0.
    setGravity(isGravityControl);
    // Passes the setter's range check because the reader and the setter both keep the field in
    // range. A damaged stored index was read as 0 and is replaced by that 0 here.
    setCurrentPlayerMotoID(currentPlayerMoto);
    setCurrentTrackID(currentTrack);
    setCurrentDate(currentDate);
    setRewardVideoCount(rewardVideoCount);
    for (int b = 0; b < MOTO_COUNT; ++b) {
        setIsMotoUpgrade(b, isMotoUpgrade[b]);
        setStartUpgradeTime(b, startUpgradeTime[b]);
        setMotoLevel(b, motoLevel[b]);
        setIsMotoBuy(b, isMotoBuy[b]);
        setMotoColorIndex(b, motoColorIndex[b]);
    }
    for (int c = 0; c < COLOR_COUNT; ++c) setIsMotoColorBuy(c, isMotoColorBuy[c]);
    for (int t = 0; t < TUTORIAL_COUNT; ++t) setHasPassTutorial(t, hasPassTutorial[t]);
    for (int id = 1; id <= LEVEL_COUNT; ++id) {
        setLevelRank(id, levelRank[id - 1]);
        setIsLevelUnlock(id, isLevelUnlock[id - 1]);
    }
    for (int a = 0; a < ACHIEVEMENT_COUNT; ++a) {
        setNextAchievementGetIndex(a, nextAchievementGetIndex[a]);
        setCanGetAchievementIndex(a, canGetAchievementIndex[a]);
    }
    saveData();
}

// Writes the top-score texts but does not flush; follow it with saveData() or saveAllData().
void GameData::saveLevelTopScores() {
    for (int id = 1; id <= LEVEL_COUNT; ++id)
        for (int r = 1; r <= TOP_SCORE_COUNT; ++r) setLevelTopNameAndScore(id, r, levelTop3ScoreAndName[id - 1][r - 1]);
}

// ---------------------------------------------------------------------------------------------
// Single values

bool GameData::readIsGravity() { readSwitch(IS_GRAVITY, 1, gravitySwitch, isGravityControl); return isGravityControl; }
void GameData::setGravity(bool temp) { writeSwitch(IS_GRAVITY, temp, isGravityControl); }

int GameData::readCurrentPlayerMotoID() { return readIndexInt(CURRENT_PLAYERMOTO, 0, 0, MOTO_COUNT - 1, currentPlayerMoto); }
// An id outside the table is ignored without a log entry, and the previous choice stays in memory
// and in the store.
void GameData::setCurrentPlayerMotoID(int id) {
    if (inRange(id, 0, MOTO_COUNT - 1)) writeInt(CURRENT_PLAYERMOTO, id, currentPlayerMoto);
}

int GameData::readCurrentTrackID() {
    // Track ids count from 0 up to maxTrackNum - 1, unlike level ids, which start at 1.
    return readIndexInt(CURRENT_TRACK, 0, 0, GlobalData::maxTrackNum - 1, currentTrack);
}
void GameData::setCurrentTrackID(int id) {
    if (inRange(id, 0, GlobalData::maxTrackNum - 1)) writeInt(CURRENT_TRACK, id, currentTrack);
}

// The test is >= 0 because an empty host wallet, balance 0, is still a real answer. Only a
// negative result falls through to the local store, where a missing key gives DEFAULT_MONEY.
int GameData::readMoney() {
    int host = HostWallet::readMoney();
    if (host >= 0) currentMoney = host;
    else readClampedInt(MONEY, DEFAULT_MONEY, 0, COUNT_MAX, currentMoney);
    return currentMoney;
}
// Takes the new balance, not an amount to add. The field changes at once; the local store is
// written only when the host does not take the save, so the two are never both written by one
// call. The value is not clamped here, but a negative one read back from the store becomes 0.
void GameData::setMoney(int money) {
    currentMoney = money;
    if (!HostWallet::saveMoney(money)) store().setInt(MONEY, money);
}

int GameData::readGold() {
    int host = HostWallet::readCoins();
    if (host >= 0) currentGold = host;
    else readClampedInt(GOLD, 0, 0, COUNT_MAX, currentGold);
    return currentGold;
}
// Same path as setMoney(), with the host's coins as the counterpart of gold.
void GameData::setGold(int gold) {
    currentGold = gold;
    if (!HostWallet::saveCoins(gold)) store().setInt(GOLD, gold);
}

int GameData::readCurrentDate() { return readInt(CURRENT_DATE, DEFAULT_CURRENT_DATE, currentDate); }
void GameData::setCurrentDate(int date) { writeInt(CURRENT_DATE, date, currentDate); }

int GameData::readFirstDate() { return readInt(FIRST_DATE, 0, firstDate); }
// Does not raise hasSetFirstDate, which has its own key and setter; a caller that uses the flag
// sets both.
void GameData::setFirstDate(int temp) { writeInt(FIRST_DATE, temp, firstDate); }

bool GameData::readHasSetFirstDate() { readSwitch(HAS_SET_FIRST_DATE, 0, setFirstDateSwitch, hasSetFirstDate); return hasSetFirstDate; }
void GameData::setHasSetFirstDate(bool temp) { writeSwitch(HAS_SET_FIRST_DATE, temp, hasSetFirstDate); }

bool GameData::readHasLogSecondDayData() { readSwitch(HAS_LOG_SECOND_DAY_DATA, 0, logSecondDaySwitch, hasLogSecondDayData); return hasLogSecondDayData; }
void GameData::setHasLogSecondDayData(bool temp) { writeSwitch(HAS_LOG_SECOND_DAY_DATA, temp, hasLogSecondDayData); }

bool GameData::readHasGetDailyBonus() { readSwitch(HAS_GET_TODAY_BONUS, 0, getBonusSwitch, hasGetDailyBonus); return hasGetDailyBonus; }
// Nothing in this class ties the flag to the date: setCurrentDate() leaves it as it is, so the
// caller clears it when a new day begins.
void GameData::setHasGetDailyBonus(bool temp) { writeSwitch(HAS_GET_TODAY_BONUS, temp, hasGetDailyBonus); }

int GameData::readRewardVideoCount() { return readClampedInt(REWARDVIDEO_COUNT, 0, 0, COUNT_MAX, rewardVideoCount); }
void GameData::setRewardVideoCount(int count) { writeInt(REWARDVIDEO_COUNT, count, rewardVideoCount); }

bool GameData::readHasRate() { readSwitch(HAS_RATE, 0, rateSwitch, hasRate); return hasRate; }
void GameData::setHasRate(bool temp) { writeSwitch(HAS_RATE, temp, hasRate); }

bool GameData::readHasShowMoreGame() { readSwitch(HAS_SHOW_MORE_GAME, 0, showMoreGameSwitch, hasShowMoreGame); return hasShowMoreGame; }
void GameData::setHasShowMoreGame(bool temp) { writeSwitch(HAS_SHOW_MORE_GAME, temp, hasShowMoreGame); }

bool GameData::readHasCrateName() { readSwitch(HAS_CREATE_NAME, 0, createNameSwitch, hasCreateName); return hasCreateName; }
void GameData::setHasCreateName(bool temp) { writeSwitch(HAS_CREATE_NAME, temp, hasCreateName); }

// Returns a copy, so changing the result does not rename the player; setPlayerName() does that.
std::string GameData::readPlayerName() {
    playerName = store().getString(PLAYER_NAME, DEFAULT_PLAYER_NAME);
    return playerName;
}
// Stores the name without checking it and leaves hasCreateName alone, which has its own setter.
void GameData::setPlayerName(const std::string& name) {
    playerName = name;
    store().setString(PLAYER_NAME, name);
}

bool GameData::readIsSoundOn() { readSwitch(IS_SOUND_ON, 1, soundSwitch, isSoundOn); return isSoundOn; }
void GameData::setIsSoundOn(bool temp) { writeSwitch(IS_SOUND_ON, temp, isSoundOn); }

bool GameData::readIsMusicOn() {
    // Music is off by default on low-end devices, where it costs the most.
    readSwitch(IS_MUSIC_ON, GlobalData::isGoodDevice ? 1 : 0, musicSwitch, isMusicOn);
    // The device default counts only while the key is missing. Once the player has chosen, the
    // stored choice wins on any device.
    return isMusicOn;
}
void GameData::setIsMusicOn(bool temp) { writeSwitch(IS_MUSIC_ON, temp, isMusicOn); }

bool GameData::readIsNotificationOn() { readSwitch(IS_NOTIFICATION_ON, 1, notificationSwitch, isNotificationOn); return isNotificationOn; }
void GameData::setIsNotificationOn(bool temp) { writeSwitch(IS_NOTIFICATION_ON, temp, isNotificationOn); }

int GameData::readHasMotoNum() { return readClampedInt(HAS_MOTO_NUM, 1, 0, COUNT_MAX, hasMotoNum); }
// Like the counter setters below, this takes the new total, not an increment, and does not clamp
// it. Build totals with saturatingAdd() so that they can't wrap into negatives, which the next
// read would turn into 0.
void GameData::setHasMotoNum(int num) { writeInt(HAS_MOTO_NUM, num, hasMotoNum); }
int GameData::readBuyColorNum() { return readClampedInt(BUY_MOTO_COLOR_NUM, 0, 0, COUNT_MAX, buyColorNum); }
void GameData::setBuyColorNum(int num) { writeInt(BUY_MOTO_COLOR_NUM, num, buyColorNum); }
int GameData::readUpgradeNum() { return readClampedInt(UPGRADE_NUM, 0, 0, COUNT_MAX, upgradeNum); }
void GameData::setUpgradeNum(int num) { writeInt(UPGRADE_NUM, num, upgradeNum); }
int GameData::readCompleteRaceNum() { return readClampedInt(COMPLETE_RACE_NUM, 0, 0, COUNT_MAX, completeRaceNum); }
void GameData::setCompleteRaceNum(int num) { writeInt(COMPLETE_RACE_NUM, num, completeRaceNum); }
int GameData::readGameLength() { return readClampedInt(GAME_LENGTH, 0, 0, COUNT_MAX, gameLength); }
void GameData::setGameLength(int tempMinute) { writeInt(GAME_LENGTH, tempMinute, gameLength); }
int GameData::readRaceGetMoney() { return readClampedInt(RACE_GET_MONEY, 0, 0, COUNT_MAX, raceGetMoney); }
void GameData::setRaceGetMoney(int money) { writeInt(RACE_GET_MONEY, money, raceGetMoney); }
int GameData::readBestSpeed() { return readClampedInt(BEST_SPEED, 0, 0, COUNT_MAX, bestSpeed); }
// Replaces the record without comparing, so a lower speed would overwrite a higher one. The caller
// checks first; the same goes for setBestScore().
void GameData::setBestSpeed(int speed) { writeInt(BEST_SPEED, speed, bestSpeed); }
int GameData::readBestScore() { return readClampedInt(BEST_SCORE, 0, 0, COUNT_MAX, bestScore); }
void GameData::setBestScore(int score) { writeInt(BEST_SCORE, score, bestScore); }
// The gold-cup count falls back to what is already counted, never to 0 over a live value.
int GameData::readGoldCupNum() { return readClampedInt(GOLD_CUP_NUM, goldCupNum, 0, COUNT_MAX, goldCupNum); }
void GameData::setGoldCupNum(int num) { writeInt(GOLD_CUP_NUM, num, goldCupNum); }
int GameData::readSilverCupNum() { return readClampedInt(SILVER_CUP_NUM, 0, 0, COUNT_MAX, silverCupNum); }
void GameData::setSilverCupNum(int num) { writeInt(SILVER_CUP_NUM, num, silverCupNum); }
int GameData::readBronzeCupNum() { return readClampedInt(BRONZE_CUP_NUM, 0, 0, COUNT_MAX, bronzeCupNum); }
void GameData::setBronzeCupNum(int num) { writeInt(BRONZE_CUP_NUM, num, bronzeCupNum); }

// ---------------------------------------------------------------------------------------------
// Per bike, colour, level, tutorial step and achievement

bool GameData::readIsMotoBuy(int motoID) {
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return false;
    // With no stored key only bike 0 is owned, so a new player has something to ride.
    readSwitch(IS_MOTO_BUY[motoID], motoID == 0 ? 1 : 0, motoBuySwitch[motoID], isMotoBuy[motoID]);
    return isMotoBuy[motoID];
}
// Changes ownership only. The count in hasMotoNum is separate and has to be updated by the caller.
void GameData::setIsMotoBuy(int motoID, bool temp) {
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return;
    writeSwitch(IS_MOTO_BUY[motoID], temp, isMotoBuy[motoID]);
}

int GameData::readMotoLevel(int motoID) {
    // A bad id yields level 1, the lowest valid level, so the result still falls within the levels
    // a caller expects.
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return 1;
    return readClampedInt(MOTO_LEVEL[motoID], 1, 1, GlobalData::motoMaxLevel, motoLevel[motoID]);
}
// The upper limit is not enforced here; finishMotoUpgrade() caps the level before calling, and the
// reader clamps on the next load.
void GameData::setMotoLevel(int motoID, int level) {
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return;
    writeInt(MOTO_LEVEL[motoID], level, motoLevel[motoID]);
}

bool GameData::readIsMotoUpgrade(int motoID) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1)) return false;
    readSwitch(IS_MOTO_UPGRADE[motoID], 0, motoUpgradeSwitch[motoID], isMotoUpgrade[motoID]);
    return isMotoUpgrade[motoID];
}
void GameData::setIsMotoUpgrade(int motoID, bool temp) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1)) return;
    writeSwitch(IS_MOTO_UPGRADE[motoID], temp, isMotoUpgrade[motoID]);
}

// Times are kept as decimal text, and a missing key reads as "0". The whole text has to be a
// number: empty text, a leading space or trailing characters are rejected.
std::int64_t GameData::readStartUpgradeTime(int motoID) {
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return 0;
    const std::string text = store().getString(START_UPGRADE_TIME[motoID], "0");
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed. For "12x" the parse succeeds with 12 but stops at the x, so only the
    // end position shows the damage; a number too big for 64 bits shows up only in ec.
    if (ec != std::errc() || end != text.data() + text.size()) {
        // A damaged time must not stop the load; 0 finishes the upgrade at the next look.
        eng::Log::warningf("GameData: upgrade start time '{}' of bike {} is not a number; reading it as 0", text, motoID);
        // Needed for the "12x" case, where value already holds 12.
        value = 0;
    }
    startUpgradeTime[motoID] = value;
    return value;
}
void GameData::setStartUpgradeTime(int motoID, std::int64_t temp) {
    if (!validIndex(motoID, MOTO_COUNT, "bike")) return;
    startUpgradeTime[motoID] = temp;
    store().setString(START_UPGRADE_TIME[motoID], std::to_string(temp));
}

int GameData::readMotoColorIndex(int motoID) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1)) return 0;
    return readIndexInt(MOTO_COLOR_INDEX[motoID], GlobalData::motoDefaultColorIndex[motoID], 0, COLOR_COUNT - 1,
                        motoColorIndex[motoID]);
}
// Checks both ids but not whether the colour is owned; that check belongs to the caller.
void GameData::setMotoColorIndex(int motoID, int colorID) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1) || !inRange(colorID, 0, COLOR_COUNT - 1)) return;
    writeInt(MOTO_COLOR_INDEX[motoID], colorID, motoColorIndex[motoID]);
}

bool GameData::readIsMotoColorBuy(int colorID) {
    if (!inRange(colorID, 0, COLOR_COUNT - 1)) return false;
    readSwitch(IS_MOTO_COLOR_BUY[colorID], 0, motoColorBuySwitch[colorID], isMotoColorBuy[colorID]);
    return isMotoColorBuy[colorID];
}
// Ownership is stored per colour and not per bike, so a colour bought once is owned for every
// bike. buyColorNum is left alone, which lets init() grant default paints without counting them as
// purchases.
void GameData::setIsMotoColorBuy(int colorID, bool temp) {
    if (!inRange(colorID, 0, COLOR_COUNT - 1)) return;
    writeSwitch(IS_MOTO_COLOR_BUY[colorID], temp, isMotoColorBuy[colorID]);
}

bool GameData::readIsLevelUnlock(int levelID) {
    if (!inRange(levelID, 1, LEVEL_COUNT)) return false;
    // Level id 3 becomes index 2 and reads islevelunlock2, while its rank sits under levelrank3.
    // Only the first level is open when nothing is stored.
    const int n = levelID - 1;
    readSwitch(IS_LEVEL_UNLOCK[n], n == 0 ? 1 : 0, levelUnlockSwitch[n], isLevelUnlock[n]);
    return isLevelUnlock[n];
}
void GameData::setIsLevelUnlock(int levelID, bool temp) {
    if (!inRange(levelID, 1, LEVEL_COUNT)) return;
    writeSwitch(IS_LEVEL_UNLOCK[levelID - 1], temp, isLevelUnlock[levelID - 1]);
}

int GameData::readLevelRank(int levelID) {
    if (!inRange(levelID, 1, LEVEL_COUNT)) return LEVEL_RANK_NONE;
    // Any rank outside 1-7 is damage: read as never finished, so it unlocks nothing.
    return readIndexInt(LEVEL_RANK[levelID - 1], LEVEL_RANK_NONE, 1, LEVEL_RANK_NONE, levelRank[levelID - 1]);
}
// Stores the rank as given: it neither keeps a better earlier result nor unlocks the next level.
// Both are up to the caller.
void GameData::setLevelRank(int levelID, int rank) {
    if (!inRange(levelID, 1, LEVEL_COUNT)) return;
    writeInt(LEVEL_RANK[levelID - 1], rank, levelRank[levelID - 1]);
}

// Tells two empty cases apart: nullopt means the ids themselves are invalid, while a valid place
// with nothing stored gives EMPTY_TOP_SCORE.
std::optional<std::string> GameData::readLevelTopNameAndScore(int levelID, int rankID) {
    if (!inRange(levelID, 1, LEVEL_COUNT) || !inRange(rankID, 1, TOP_SCORE_COUNT)) return std::nullopt;
    std::string& field = levelTop3ScoreAndName[levelID - 1][rankID - 1];
    field = store().getString(LEVEL_SCORE_AND_NAME[levelID - 1][rankID - 1], EMPTY_TOP_SCORE);
    return field;
}
// Overwrites one place only. Moving lower entries down when a new score comes in is the caller's
// work.
void GameData::setLevelTopNameAndScore(int levelID, int rankID, const std::string& temp) {
    if (!inRange(levelID, 1, LEVEL_COUNT) || !inRange(rankID, 1, TOP_SCORE_COUNT)) return;
    levelTop3ScoreAndName[levelID - 1][rankID - 1] = temp;
    store().setString(LEVEL_SCORE_AND_NAME[levelID - 1][rankID - 1], temp);
}

bool GameData::readHadPassTutorial(int tutorialID) {
    if (!validIndex(tutorialID, TUTORIAL_COUNT, "tutorial step")) return false;
    readSwitch(HAS_PASS_TUTORIAL[tutorialID], 0, hasPassTutorialSwitch[tutorialID], hasPassTutorial[tutorialID]);
    return hasPassTutorial[tutorialID];
}
void GameData::setHasPassTutorial(int tutorialID, bool temp) {
    if (!validIndex(tutorialID, TUTORIAL_COUNT, "tutorial step")) return;
    writeSwitch(HAS_PASS_TUTORIAL[tutorialID], temp, hasPassTutorial[tutorialID]);
}

// The upper bound is one past the last tier. Achievement 0 has highest tier 2, so 0-2 are tiers
// and 3 means complete; a stored 9 reads as 3.
int GameData::readNextAchievementGetIndex(int achievementID) {
    if (!validIndex(achievementID, ACHIEVEMENT_COUNT, "achievement")) return 0;
    // Past the last tier means complete: clamping never pays a tier twice.
    return readClampedInt(NEXT_ACHIEVEMENT_INDEX[achievementID], 0, 0,
                          MAX_ACHIEVEMENT_TIER[static_cast<size_t>(achievementID)] + 1, nextAchievementGetIndex[achievementID]);
}
void GameData::setNextAchievementGetIndex(int achievementID, int nextIndex) {
    if (!validIndex(achievementID, ACHIEVEMENT_COUNT, "achievement")) return;
    writeInt(NEXT_ACHIEVEMENT_INDEX[achievementID], nextIndex, nextAchievementGetIndex[achievementID]);
}
// Falls back to -1 rather than clamping: for achievement 0 a stored 5 clamped to 2 would offer a
// tier the player may not have earned.
int GameData::readCanGetAchievementIndex(int achievementID) {
    if (!validIndex(achievementID, ACHIEVEMENT_COUNT, "achievement")) return -1;
    // A tier no rule can reach reads as none; the rules raise it again from the counter.
    return readIndexInt(CAN_GET_ACHIEVEMENT_INDEX[achievementID], -1, -1, MAX_ACHIEVEMENT_TIER[static_cast<size_t>(achievementID)],
                        canGetAchievementIndex[achievementID]);
}
void GameData::setCanGetAchievementIndex(int achievementID, int canGetIndex) {
    if (!validIndex(achievementID, ACHIEVEMENT_COUNT, "achievement")) return;
    writeInt(CAN_GET_ACHIEVEMENT_INDEX[achievementID], canGetIndex, canGetAchievementIndex[achievementID]);
}

// ---------------------------------------------------------------------------------------------
// Upgrade timer

std::int64_t GameData::upgradeTimeLeft(std::int64_t duration, std::int64_t start, std::int64_t now) {
    // If the clock was set back, now - start is negative and counts as 0. In the example above now
    // = 900 leaves the full 600, never more than the duration.
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - start);
    return std::max<std::int64_t>(0, duration - elapsed);
}

// Marks the bike as upgrading and records the start. It does not look at ownership, level or an
// upgrade already running, so calling it again restarts the wait. Both changes need a later
// saveData().
void GameData::startMotoUpgrade(int motoID, std::int64_t now) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1)) return;
    setIsMotoUpgrade(motoID, true);
    setStartUpgradeTime(motoID, now);
}

// Does not check the remaining time or the upgrade flag, so call it once per upgrade, after
// upgradeTimeLeft() has reached 0; a second call would add another level. The old start time stays
// stored and is replaced by the next startMotoUpgrade().
void GameData::finishMotoUpgrade(int motoID) {
    if (!inRange(motoID, 0, MOTO_COUNT - 1)) return;
    // Counts up from the level in memory, so init() must have loaded it. A bike already at
    // motoMaxLevel stays there.
    setMotoLevel(motoID, std::min(motoLevel[motoID] + 1, GlobalData::motoMaxLevel));
    setIsMotoUpgrade(motoID, false);
}
