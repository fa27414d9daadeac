/*
 * Keeps the player's settings as a "name = value" text file and pushes them into input and audio.
 * load() reads the file and parse() turns it into an object that starts from the defaults, so a
 * missing or ignored line costs nothing; serialize() and save() go the other way. parse() settles
 * key conflicts only after the last line is read, because a default key may be given up to a
 * binding further down. Changing fields has no effect on input or audio until apply() is called.
 * current() and file() are the shared object and path that saveCurrent() puts together.
 */
#include "engine/platform/DesktopOptions.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace eng {

namespace {

// '\r' goes only from the back, so that a file with Windows line ends, read in binary mode, parses
// the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool parseInt(std::string_view v, int& out) {
    // The whole view has to be used up, so "12a" fails, as does a number too large for int. `out`
    // may already hold 12 by then, which is why callers parse into a local and copy it only on
    // success.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

bool parseFloat(std::string_view v, float& out) {
    // from_chars for floats is locale-free, which a hand-edited file needs.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars accepts "nan" and "inf". A NaN would slip through the callers' range checks, as
    // both v < 0 and v > MAX are false for it.
    return ec == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

bool parseBool(std::string_view v, bool& out) {
    const std::string l = lower(v);
    if (l == "on" || l == "true" || l == "yes" || l == "1") return out = true, true;
    if (l == "off" || l == "false" || l == "no" || l == "0") return out = false, true;
    return false;
}

bool parseSize(std::string_view v, int& w, int& h) {
    // Each side is trimmed, so "1280 x 720" gives 1280 and 720; a second 'x' stays in the right
    // half and makes parseInt fail.
    const size_t x = v.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseInt(trim(v.substr(0, x)), w) && parseInt(trim(v.substr(x + 1)), h);
}

std::string formatDeadZone(float v) {
    char buf[16];
    // to_chars ignores the locale, as parseFloat does, so a decimal comma is never written that
    // could not be read back. Two decimals are kept: 0.256 is saved as 0.26.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void bad(std::string_view source, int line, std::string_view key, std::string_view value, std::string_view why) {
    Log::warningf("Options: {}:{}: {} = \"{}\" {}; the default is kept", source, line, key, value, why);
}

} // namespace

const std::array<RaceActionInfo, RACE_ACTION_COUNT>& DesktopOptions::actions() {
    // The rows are indexed by the value of RaceAction, so their order must match the enum. The
    // first string is the name after "key." in the options file; changing it orphans the bindings
    // players have saved.
    static const std::array<RaceActionInfo, RACE_ACTION_COUNT> a = {{
        {"accelerate", "Accelerate", {Key::UpArrow, Key::W}},
        {"reverse", "Slow / reverse", {Key::DownArrow, Key::S}},
        {"steer_left", "Steer left", {Key::LeftArrow, Key::A}},
        {"steer_right", "Steer right", {Key::RightArrow, Key::D}},
        {"brake", "Brake", {Key::Space}},
        {"rear_view", "Rear view", {Key::C}},
        {"restart", "Restart", {Key::R}},
        {"leave", "Leave race", {Key::Q}},
        {"pause", "Pause", {Key::Escape}},
    }};
    return a;
}

DesktopOptions::DesktopOptions() {
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) keys[static_cast<size_t>(i)] = actions()[static_cast<size_t>(i)].defaults;
}

std::string keyName(Key key) {
    if (key == Key::None) return "";
    // Key values are SDL scancodes, so the cast needs no table. keyFromName() relies on the same
    // numbering in the other direction.
    const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    return n ? n : "";
}

Key keyFromName(std::string_view name) {
    name = trim(name);
    if (name.empty()) return Key::None;
    // The copy supplies the terminating NUL that SDL needs and a string_view lacks.
    const std::string s(name);
    const SDL_Scancode code = SDL_GetScancodeFromName(s.c_str());
    // KEY_COUNT bounds the keys the engine knows, so a scancode SDL can name but that lies beyond
    // it counts as unknown.
    if (code == SDL_SCANCODE_UNKNOWN || static_cast<int>(code) >= KEY_COUNT) return Key::None;
    return static_cast<Key>(code);
}

const char* qualityName(Quality q) {
    switch (q) {
    case Quality::Low: return "low";
    case Quality::High: return "high";
    case Quality::Auto: break;
    }
    // Auto leaves the switch to end up here, and so would a value outside the enum. The three
    // words are the ones parse() accepts.
    return "auto";
}

bool DesktopOptions::actionOf(Key key, RaceAction* action) const {
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
        const auto& k = keys[static_cast<size_t>(i)];
        if (std::find(k.begin(), k.end(), key) != k.end()) {
            // `action` may be null when the caller only wants to know whether the key is in use.
            if (action) *action = static_cast<RaceAction>(i);
            return true;
        }
    }
    return false;
}

bool DesktopOptions::bindKey(RaceAction action, Key key, RaceAction* owner) {
    if (key == Key::None) return false;
    RaceAction other;
    // A key another action holds is refused, not moved, and `owner` is written only in this case,
    // so a caller can tell it apart from Key::None.
    if (actionOf(key, &other) && other != action) {
        if (owner) *owner = other;
        return false;
    }
    // The new key replaces the whole list: binding W to accelerate, which has Up and W by default,
    // leaves W alone.
    keysOf(action) = {key};
    return true;
}

DesktopOptions DesktopOptions::parse(std::string_view text, std::string_view source) {
    DesktopOptions o;
    const DesktopOptions defaults;
    // Bindings are gathered first and checked together, so that a conflict is decided by the
    // order of the file and not by which action happens to be read first.
    std::vector<std::pair<int, std::vector<Key>>> bindings;
    std::vector<int> bindingLines;
    std::map<std::string, int> seen;
    int lineNo = 0;
    size_t pos = 0;
    // The last line sets pos to size + 1, which ends the loop. Text that ends in a newline
    // therefore yields one more empty line, which is skipped.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Splitting at the first '=' leaves later ones in the value, so "key.brake = =" binds the
        // equals key.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            Log::warningf("Options: {}:{}: \"{}\" is not a \"name = value\" line; ignored", source, lineNo, line);
            continue;
        }
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        // emplace leaves an existing entry alone, so a third line with the same name still points
        // to the first.
        if (auto [it, fresh] = seen.emplace(key, lineNo); !fresh)
            Log::warningf("Options: {}:{}: {} was already set on line {}; the later line wins", source, lineNo, key, it->second);

        auto percent = [&](int& field) {
            int v = 0;
            if (!parseInt(value, v) || v < 0 || v > 100) bad(source, lineNo, key, value, "is not a percentage 0-100");
            else field = v;
        };
        auto deadZone = [&](float& field, float fallback) {
            float v = 0;
            if (!parseFloat(value, v) || v < 0.f || v > MAX_DEAD_ZONE) {
                bad(source, lineNo, key, value, "is not a dead zone from 0 to 0.9");
                field = fallback;
            } else {
                field = v;
            }
        };
        if (key == "master_volume") percent(o.masterVolume);
        else if (key == "music_volume") percent(o.musicVolume);
        else if (key == "effects_volume") percent(o.effectsVolume);
        else if (key == "fullscreen" || key == "camera_shake") {
            bool v = false;
            if (!parseBool(value, v)) bad(source, lineNo, key, value, "is not on or off");
            else (key == "fullscreen" ? o.fullscreen : o.cameraShake) = v;
        } else if (key == "window_size") {
            int w = 0, h = 0;
            // Both sides are checked before either is stored, so a bad height cannot leave a new
            // width paired with an old height.
            if (!parseSize(value, w, h) || w < MIN_WINDOW || h < MIN_WINDOW || w > MAX_WINDOW || h > MAX_WINDOW) {
                bad(source, lineNo, key, value, "is not WIDTHxHEIGHT from 320 to 16384");
                o.windowWidth = defaults.windowWidth;
                o.windowHeight = defaults.windowHeight;
            } else {
                o.windowWidth = w;
                o.windowHeight = h;
            }
        } else if (key == "quality") {
            const std::string l = lower(value);
            if (l == "auto") o.quality = Quality::Auto;
            else if (l == "low") o.quality = Quality::Low;
            else if (l == "high") o.quality = Quality::High;
            else bad(source, lineNo, key, value, "is not auto, low or high");
        } else if (key == "stick_dead_zone") deadZone(o.stickDeadZone, defaults.stickDeadZone);
        else if (key == "trigger_dead_zone") deadZone(o.triggerDeadZone, defaults.triggerDeadZone);
        else if (key.starts_with("key.")) {
            int action = -1;
            for (int i = 0; i < RACE_ACTION_COUNT; ++i)
                if (key.substr(4) == actions()[static_cast<size_t>(i)].name) action = i;
            if (action < 0) {
                Log::warningf("Options: {}:{}: there is no race action \"{}\"; ignored", source, lineNo, key.substr(4));
                continue;
            }
            std::vector<Key> ks;
            bool ok = true;
            std::string_view rest = value;
            // Splits at commas and stops at the first name SDL does not know. An empty name counts
            // as unknown, so "Space," is refused as a whole. Repeats are dropped before the count
            // below: "W, W, Up" is two keys and passes.
            while (ok) {
                const size_t comma = rest.find(',');
                const std::string_view name = trim(rest.substr(0, comma));
                const Key k = keyFromName(name);
                if (k == Key::None) {
                    bad(source, lineNo, key, value, fmt::format("names a key \"{}\" there is not", name));
                    ok = false;
                } else if (std::find(ks.begin(), ks.end(), k) == ks.end()) {
                    ks.push_back(k);
                }
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
            if (ok && ks.size() > static_cast<size_t>(MAX_KEYS_PER_ACTION)) {
                bad(source, lineNo, key, value, "has more than two keys");
                ok = false;
            }
            if (!ok) continue;
            // A repeated action loses its earlier entry and goes to the end of the list, so the
            // later line also takes the later place when two actions want the same key.
            std::erase_if(bindings, [&](const auto& b) { return b.first == action; });
            bindings.emplace_back(action, std::move(ks));
            bindingLines.push_back(lineNo);
        } else {
            Log::warningf("Options: {}:{}: unknown option \"{}\"; ignored", source, lineNo, key);
        }
    }

    // The file's own bindings take their keys in the file's order; an action the file leaves
    // alone keeps those of its default keys that no binding took. Taking the last key of such an
    // action is refused: every action keeps a key.
    std::array<bool, RACE_ACTION_COUNT> fromFile{};
    // The constructor filled in the defaults, and left there they would look like owners in the
    // conflict check. With them cleared, "key.brake = W" succeeds, and accelerate later keeps only
    // Up.
    for (auto& k : o.keys) k.clear();
    auto name = [](int a) { return actions()[static_cast<size_t>(a)].name; };
    for (auto& [action, ks] : bindings) {
        std::vector<Key> kept;
        for (Key k : ks) {
            RaceAction owner;
            // At this point o.keys holds nothing but bindings from earlier entries, so an owner
            // found here comes from the file. Only the clashing key is dropped; the action keeps
            // its others.
            if (o.actionOf(k, &owner)) {
                Log::warningf("Options: {}: key.{} = {} is refused: {} is already bound to {}", source, name(action), keyName(k),
                              keyName(k), info(owner).name);
                continue;
            }
            kept.push_back(k);
        }
        if (kept.empty()) continue;   // falls back to its defaults below
        o.keys[static_cast<size_t>(action)] = kept;
        fromFile[static_cast<size_t>(action)] = true;
    }
    // Looks only at actions bound by the file, because the loop below is filling in the rest while
    // it calls this. Gives the action's index, or -1 when the key is free.
    auto takenByFile = [&](Key k) {
        for (int a = 0; a < RACE_ACTION_COUNT; ++a)
            if (fromFile[static_cast<size_t>(a)]) {
                const auto& v = o.keys[static_cast<size_t>(a)];
                if (std::find(v.begin(), v.end(), k) != v.end()) return a;
            }
        return -1;
    };
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
        if (fromFile[static_cast<size_t>(i)]) continue;
        const auto& defaults = actions()[static_cast<size_t>(i)].defaults;
        std::vector<Key> kept;
        for (Key k : defaults)
            if (takenByFile(k) < 0) kept.push_back(k);
        // With "key.rear_view = Space", brake has no default left. Space is taken back from
        // rear_view and given to brake, and the last loop then gives rear_view its own default C.
        // Each default that was taken comes back, not just the first.
        if (kept.empty()) {
            // Its every default went to bindings in the file: those are refused instead.
            for (Key k : defaults) {
                const int a = takenByFile(k);
                if (a < 0) continue;
                Log::warningf("Options: {}: key.{} = {} is refused: {} is the only key of {}", source, name(a), keyName(k),
                              keyName(k), name(i));
                std::erase(o.keys[static_cast<size_t>(a)], k);
                kept.push_back(k);
            }
        }
        o.keys[static_cast<size_t>(i)] = kept;
    }
    // A binding emptied that way goes back to whichever of its own defaults are free.
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
        auto& ks = o.keys[static_cast<size_t>(i)];
        if (!ks.empty()) continue;
        for (Key k : actions()[static_cast<size_t>(i)].defaults)
            if (!o.actionOf(k, nullptr)) ks.push_back(k);
        // Reached when the defaults are gone as well: add "key.restart = C" to the example above
        // and rear_view ends up with no key.
        if (ks.empty()) Log::warningf("Options: {}: {} has no key left", source, name(i));
    }
    return o;
}

// Writes from the fields alone, so comments a player added and lines parse() ignored are lost at
// the next save. Option names and value words must stay in step with parse().
std::string DesktopOptions::serialize() const {
    std::ostringstream out;
    out << "# Veldrane options. One \"name = value\" a line; a bad value is logged and its default used.\n"
        << "# Volumes are percentages 0-100.\n"
        << "master_volume = " << masterVolume << "\n"
        << "music_volume = " << musicVolume << "\n"
        << "effects_volume = " << effectsVolume << "\n"
        << "# on or off; window_size is WIDTHxHEIGHT of the window when not fullscreen.\n"
        << "fullscreen = " << (fullscreen ? "on" : "off") << "\n"
        << "window_size = " << windowWidth << "x" << windowHeight << "\n"
        << "# auto (decided from the machine's memory), low or high.\n"
        << "quality = " << qualityName(quality) << "\n"
        << "camera_shake = " << (cameraShake ? "on" : "off") << "\n"
        << "# Gamepad dead zones, 0 to 0.9 of full travel; the stick's is round.\n"
        << "stick_dead_zone = " << formatDeadZone(stickDeadZone) << "\n"
        << "trigger_dead_zone = " << formatDeadZone(triggerDeadZone) << "\n"
        << "# Race keys: one or two key names each, separated by a comma; a key does one thing.\n";
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
        out << "key." << actions()[static_cast<size_t>(i)].name << " =";
        const auto& ks = keys[static_cast<size_t>(i)];
        for (size_t j = 0; j < ks.size(); ++j) out << (j ? ", " : " ") << keyName(ks[j]);
        out << "\n";
    }
    return out.str();
}

DesktopOptions DesktopOptions::load(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal on a first start and gives the defaults without a warning. The
    // error_code overload keeps a failed lookup from throwing.
    if (!std::filesystem::exists(file, ec)) return DesktopOptions{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::warningf("Options: cannot read '{}'; the defaults are used", file.string());
        return DesktopOptions{};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string());
}

bool DesktopOptions::save(const std::filesystem::path& file) const {
    std::error_code ec;
    // An error here is not checked, because opening the file below then fails and is reported
    // there.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The text goes to a neighbour of the real file first and is renamed over it once complete, so
    // a full disk or a crash halfway leaves the old options in place. Being in the same directory
    // keeps both on one file system, which rename needs.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << serialize();
        // Buffered text may fail only when it is written out, so the flush has to come before the
        // test. The inner scope then closes the stream before the rename.
        out.flush();
        if (!out) {
            Log::warningf("Options: cannot write '{}'", tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // Logged before the clean-up, since remove() overwrites `ec`.
        Log::warningf("Options: cannot replace '{}': {}", file.string(), ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool DesktopOptions::goodDevice(bool measured) const {
    if (quality == Quality::Low) return false;
    if (quality == Quality::High) return true;
    // Only Auto listens to the caller's measurement; Low and High overrule it.
    return measured;
}

void DesktopOptions::apply() const {
    Input::setDeadZones(stickDeadZone, triggerDeadZone);
    std::vector<Input::KeyBinding> bindings;
    std::vector<Key> managed;
    for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
        const auto& defaults = actions()[static_cast<size_t>(i)].defaults;
        managed.insert(managed.end(), defaults.begin(), defaults.end());
        // Each bound key is paired with all the default keys of its action: brake moved to B gives
        // {B, [Space]}. The defaults go into `managed` whether or not they are still bound, so
        // Space is listed there too.
        for (Key k : keys[static_cast<size_t>(i)]) bindings.push_back({k, defaults});
    }
    // A bound key that is not one of the usual ones must not also do its own thing.
    for (const auto& b : bindings) managed.push_back(b.physical);
    // Both lists are moved away here, so the loop above has to finish reading `bindings` first.
    Input::setKeyBindings(std::move(bindings), std::move(managed));
    // Without a current audio system the volumes are skipped and only the input settings take
    // effect. Dividing by 100.f keeps the fraction: 80 becomes 0.8, where integer division would
    // give 0.
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->masterVolume = masterVolume / 100.f;
        audio->setGroupVolume(AudioGroup::Music, musicVolume / 100.f);
        audio->setGroupVolume(AudioGroup::Effects, effectsVolume / 100.f);
    }
}

DesktopOptions& DesktopOptions::current() {
    // Starts with the defaults; the options file is not read here, so whoever starts the program
    // has to assign the result of load().
    static DesktopOptions o;
    return o;
}

std::filesystem::path& DesktopOptions::file() {
    // The default path is worked out once, at the first call, so later changes to the environment
    // do not move it. The reference lets a caller point it elsewhere.
    static std::filesystem::path f = defaultFile();
    return f;
}

bool DesktopOptions::saveCurrent() { return current().save(file()); }

std::filesystem::path DesktopOptions::defaultFile() {
    std::filesystem::path dir;
    // An empty variable counts as unset. With neither variable the path is relative, so the file
    // lands under the working directory as "veldrane-config/veldrane/options.txt".
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = std::filesystem::path(xdg);
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    else dir = "veldrane-config";
    return dir / "veldrane" / "options.txt";
}

} // namespace eng
