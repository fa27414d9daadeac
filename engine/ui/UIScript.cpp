/*
 * Turns a text script into a checked list of steps and plays that list against the running engine.
 * parse feeds the text line by line to Parser, which appends a ScriptStep, skips a blank line or
 * records a fault that ends the parse. The runner registers itself with the engine and works from
 * render: tick looks at the current step, acts through Input or reads the live objects, and moves
 * on once the step is complete. Steps that span frames keep their progress in Impl, which starts
 * afresh for each step apart from the held keys. The first failure ends the run.
 */
#include "engine/ui/UIScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UINames.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace eng {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A '#' at the start of a line or after a blank begins a comment; one inside a word ("a#b") is text.
std::string_view stripComment(std::string_view line) {
    // In "type Rider#1 # name" the first '#' follows '1' and is kept, the second follows a blank,
    // so the result is "type Rider#1 " with its trailing blank left for trim.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
    return line;
}

// Succeeds only when the number uses up the whole text, so "30x" and an empty string fail, as does
// a value too large for int. A minus sign is accepted, so callers check the range themselves.
bool parseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The trailing 's' is optional: "2.5s" and "2.5" both give 2.5, while "s" alone leaves nothing and
// fails.
bool parseSeconds(std::string_view s, double& out) {
    if (!s.empty() && s.back() == 's') s.remove_suffix(1);
    if (s.empty()) return false;
    std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end check rejects leftovers such as "2.5x"; the range check also rejects infinity and
    // NaN, since comparing with NaN gives false.
    return end == copy.c_str() + copy.size() && out >= 0 && out < 1e7;
}

struct Parser {
    ScriptProgram program;
    void fault(int line, std::string why) {
        if (!program.ok()) return;
        program.errorLine = line;
        program.error = std::move(why);
    }

    // Splits at the first dot, so "A.b.c" means panel "A" and field "b.c". The panel is checked
    // before the field so that the message names the part that is wrong. On false, step may be
    // half filled and the caller drops it.
    bool panelField(int line, std::string_view ref, ScriptStep& step) {
        size_t dot = ref.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == ref.size()) {
            // GCC 12 wrongly reports this string copy as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            fault(line, "'" + std::string(ref) + "' is not PANEL.FIELD");
#pragma GCC diagnostic pop
            return false;
        }
        step.panel = std::string(ref.substr(0, dot));
        step.field = std::string(ref.substr(dot + 1));
        if (!UINames::hasPanel(step.panel)) {
            fault(line, "there is no panel " + step.panel);
            return false;
        }
        if (!UINames::hasField(step.panel, step.field)) {
            fault(line, step.panel + " has no field " + step.field);
            return false;
        }
        return true;
    }

    bool panelOnly(int line, std::string_view name, ScriptStep& step) {
        step.panel = std::string(name);
        if (step.panel.empty() || !UINames::hasPanel(step.panel)) {
            fault(line, "there is no panel " + (step.panel.empty() ? std::string("(none given)") : step.panel));
            return false;
        }
        return true;
    }

    void line(int number, std::string_view raw) {
        // The comment goes first, so that blanks in front of '#' are trimmed too. A line holding
        // only a comment becomes empty and adds no step.
        std::string_view text = trim(stripComment(raw));
        if (text.empty()) return;
        size_t sp = text.find_first_of(" \t");
        // For "until UIComplete 900s" word is "until", rest "UIComplete 900s", first "UIComplete"
        // and tail "900s". substr with npos runs to the end, so a word without arguments is taken
        // whole.
        std::string_view word = text.substr(0, sp);
        std::string_view rest = sp == std::string_view::npos ? std::string_view{} : trim(text.substr(sp));
        // The first word of the rest, and what follows it.
        size_t sp2 = rest.find_first_of(" \t");
        std::string_view first = rest.substr(0, sp2);
        std::string_view tail = sp2 == std::string_view::npos ? std::string_view{} : trim(rest.substr(sp2));

        ScriptStep step;
        step.line = number;
        using K = ScriptStep::Kind;
        if (word == "click") {
            step.kind = K::Click;
            if (!tail.empty()) return fault(number, "click takes one PANEL.FIELD");
            if (!panelField(number, first, step)) return;
        } else if (word == "type") {
            step.kind = K::Type;
            if (rest.empty()) return fault(number, "type needs the text to type");
            step.text = std::string(rest);
        } else if (word == "key" || word == "hold" || word == "release") {
            step.kind = word == "key" ? K::Key : word == "hold" ? K::Hold : K::Release;
            if (first.empty() || !tail.empty()) return fault(number, std::string(word) + " takes one key name");
            if (!UIScript::keyByName(first, step.key, step.padButton))
                return fault(number, "unknown key '" + std::string(first) + "'");
        } else if (word == "wait") {
            step.kind = K::Wait;
            if (first.empty() || !tail.empty()) return fault(number, "wait takes frames (30) or seconds (2.5s)");
            // The suffix alone decides the unit: "30" is 30 frames, "30s" is 30 seconds. A frame
            // count leaves seconds at -1, which is how tick tells the two apart.
            if (first.back() == 's') {
                if (!parseSeconds(first, step.seconds)) return fault(number, "bad wait time '" + std::string(first) + "'");
            } else if (!parseInt(first, step.frames) || step.frames < 0) {
                return fault(number, "bad frame count '" + std::string(first) + "'");
            }
        } else if (word == "until") {
            step.kind = K::Until;
            // A dot selects the form that waits for a field. Without one, step.field stays empty
            // and tick tests the panel alone.
            if (first.find('.') != std::string_view::npos) {
                if (!panelField(number, first, step)) return;
            } else if (!panelOnly(number, first, step)) {
                return;
            }
            step.seconds = UIScript::DEFAULT_UNTIL_SECONDS;
            if (!tail.empty() && !parseSeconds(tail, step.seconds))
                return fault(number, "bad time limit '" + std::string(tail) + "'");
        } else if (word == "expect" || word == "expect-closed") {
            step.kind = word == "expect" ? K::Expect : K::ExpectClosed;
            if (!tail.empty()) return fault(number, std::string(word) + " takes one panel name");
            if (!panelOnly(number, first, step)) return;
        } else if (word == "expect-text") {
            step.kind = K::ExpectText;
            if (!panelField(number, first, step)) return;
            // An empty tail is allowed and means that the field must show an empty text.
            step.text = std::string(tail);
        } else if (word == "expect-store") {
            step.kind = K::ExpectStore;
            if (first.empty()) return fault(number, "expect-store takes a key and a value");
            // For this step field carries the store key and text the expected value.
            step.field = std::string(first);
            step.text = std::string(tail);
        } else if (word == "background") {
            step.kind = K::Background;
        } else if (word == "shot") {
            step.kind = K::Shot;
            if (rest.empty()) return fault(number, "shot needs a file name");
            step.text = std::string(rest);
        } else {
            return fault(number, "unknown step '" + std::string(word) + "'");
        }
        program.steps.push_back(std::move(step));
    }
};

// Searches the live objects afresh at each call, so no pointer is carried over to a later frame,
// when the object might be gone. Leaving out inactive objects is what makes a hidden panel count
// as closed.
std::vector<Object*> objectsNamed(const Engine& e, const std::string& name) {
    std::vector<Object*> out;
    for (Object* o : e.allObjects())
        if (!o->isDestroyed() && o->activeInHierarchy() && o->name() == name) out.push_back(o);
    return out;
}

// Goes depth first: a child is tested before its own descendants, and those before its next
// sibling. An inactive child is skipped with everything under it, and o itself is not tested.
Object* descendantNamed(Object* o, const std::string& name) {
    for (Transform* child : o->transform().children()) {
        Object& c = child->object();
        if (c.isDestroyed() || !c.activeInHierarchy()) continue;
        if (c.name() == name) return &c;
        if (Object* hit = descendantNamed(&c, name)) return hit;
    }
    return nullptr;
}

bool isSelfOrBelow(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

bool onScreen(Vec2 p) {
    Vec2 s = UIScreen::size();
    // The upper limits are excluded: on an 800 by 480 screen x = 799.5 is inside and x = 800 is
    // not.
    return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
}

} // namespace

namespace UIScript {

ScriptProgram parse(std::string_view text) {
    Parser p;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        p.line(number, line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
        if (!p.program.ok()) break;
    }
    return std::move(p.program);
}

ScriptProgram load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptProgram bad;
        // With no line to blame, errorLine stays 0, and the text in error is what makes ok()
        // false.
        bad.error = "cannot read " + file.string();
        return bad;
    }
    std::ostringstream all;
    all << in.rdbuf();
    return parse(all.str());
}

bool keyByName(std::string_view name, Key& key, int& padButton) {
    struct Named {
        std::string_view name;
        Key key;
        int pad;
    };
    // Names must match exactly, case included. Pad entries carry Key::None and keyboard entries
    // -1, so a match names either a key or a pad button, not both.
    static const Named table[] = {
        {"Escape", Key::Escape, -1},     {"Back", Key::Escape, -1},         {"Return", Key::Return, -1},
        {"Enter", Key::Return, -1},      {"Space", Key::Space, -1},         {"Backspace", Key::Backspace, -1},
        {"Tab", Key::Tab, -1},           {"Delete", Key::Delete, -1},       {"Up", Key::UpArrow, -1},
        {"Down", Key::DownArrow, -1},    {"Left", Key::LeftArrow, -1},      {"Right", Key::RightArrow, -1},
        {"UpArrow", Key::UpArrow, -1},   {"DownArrow", Key::DownArrow, -1}, {"LeftArrow", Key::LeftArrow, -1},
        {"RightArrow", Key::RightArrow, -1},
        {"LeftShift", Key::LeftShift, -1}, {"LeftControl", Key::LeftControl, -1},
        {"PadA", Key::None, static_cast<int>(GamepadButton::A)},
        {"PadB", Key::None, static_cast<int>(GamepadButton::B)},
        {"PadX", Key::None, static_cast<int>(GamepadButton::X)},
        {"PadY", Key::None, static_cast<int>(GamepadButton::Y)},
        {"PadBack", Key::None, static_cast<int>(GamepadButton::Back)},
        {"PadStart", Key::None, static_cast<int>(GamepadButton::Start)},
        {"PadUp", Key::None, static_cast<int>(GamepadButton::DpadUp)},
        {"PadDown", Key::None, static_cast<int>(GamepadButton::DpadDown)},
        {"PadLeft", Key::None, static_cast<int>(GamepadButton::DpadLeft)},
        {"PadRight", Key::None, static_cast<int>(GamepadButton::DpadRight)},
    };
    padButton = -1;
    key = Key::None;
    for (const Named& n : table)
        if (n.name == name) {
            key = n.key;
            padButton = n.pad;
            return true;
        }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // The arithmetic relies on the letters A to Z, and the digits 1 to 9, being consecutive in
        // Key; 0 has its own case. "c" or "C" gives A + 2, "7" gives Alpha1 + 6.
        if (c >= 'A' && c <= 'Z') key = static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        else key = c == '0' ? Key::Alpha0 : static_cast<Key>(static_cast<int>(Key::Alpha1) + (c - '1'));
        return true;
    }
    int f = 0;
    // "F" alone was already taken as the letter above. "F11" gives f = 11 and so F1 + 10; "F0" and
    // "F13" are out of range and fail.
    if (name.size() >= 2 && name[0] == 'F' && parseInt(name.substr(1), f) && f >= 1 && f <= 12) {
        key = static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
        return true;
    }
    return false;
}

} // namespace UIScript

struct UIScriptRunner::Impl {
    // 0 means the step has not acted yet. Click, type and key steps advance it at most once a
    // tick; wait and until set it to 1 so that startTime is not taken again.
    int phase = 0;
    int frames = 0;
    double startTime = 0;
    // These outlive a single step: hold adds, release removes, and the destructor lets go of
    // whatever is left.
    std::set<int> heldKeys, heldPads;
};

UIScriptRunner::UIScriptRunner(Engine& engine, ScriptProgram program, ScriptHooks hooks)
    : _engine(engine), _program(std::move(program)), _hooks(std::move(hooks)), _impl(std::make_unique<Impl>()) {
    if (!_program.ok()) {
        _done = true;
        _failLine = _program.errorLine > 0 ? _program.errorLine : -1;
        _why = _program.error;
    }
    _engine.addSystem(this);
}

UIScriptRunner::~UIScriptRunner() {
    _engine.removeSystem(this);
    // Nothing stays held once the script is gone.
    for (int k : _impl->heldKeys) Input::injectKey(static_cast<Key>(k), false);
    for (int b : _impl->heldPads) Input::injectGamepadButton(static_cast<GamepadButton>(b), false);
}

int UIScriptRunner::exitCode() const {
    if (!_done) return -1;
    return _failLine != 0 ? 4 : 0;
}

std::string UIScriptRunner::failure() const {
    if (_failLine == 0) return {};
    return "script:" + std::to_string(_failLine < 0 ? 0 : _failLine) + ": " + _why;
}

void UIScriptRunner::fail(const ScriptStep& step, std::string why) {
    _done = true;
    _failLine = step.line;
    _why = std::move(why);
}

void UIScriptRunner::abort(const std::string& why) {
    // A script that has ended keeps its result, so a quit in the frame that completes it is no
    // failure.
    if (_done) return;
    _done = true;
    // The step that was due gets the blame; when none is left, -1 marks a failure without a line.
    _failLine = _next < _program.steps.size() ? _program.steps[_next].line : -1;
    _why = why;
}

int UIScriptRunner::runToEnd(long long maxFrames) {
    for (long long i = 0; !_done && i < maxFrames; ++i) {
        _engine.frame();
        if (_engine.quitRequested() && !_done) abort("the game quit before the script ended");
    }
    if (!_done) abort("the script ran out of frames");
    return exitCode();
}

void UIScriptRunner::render() { tick(); }

void UIScriptRunner::tick() {
    // A step that completes at once lets the next one start in the same frame, so a list of
    // checks costs no frames; steps that act on the game take effect from the next frame.
    while (!_done) {
        if (_next >= _program.steps.size()) {
            _done = true;
            return;
        }
        const ScriptStep& step = _program.steps[_next];
        Impl& st = *_impl;
        const double now = _engine.time().unscaledTime();
        // Both still zero means the step has not waited yet, so its clock starts here. A step that
        // stays unfinished must change phase or frames, or its clock would restart on the next
        // tick.
        if (st.phase == 0 && st.frames == 0) {
            st.startTime = now;
            Log::infof("Script: line {} (step {}) at {:.2f} s", step.line, _next + 1, now);
        }
        using K = ScriptStep::Kind;

        auto panelOpen = [&](const std::string& panel) { return !objectsNamed(_engine, panel).empty(); };
        // Searches from narrow to wide: below the panel's objects, then below its declared views,
        // then by name anywhere. The order matters when several objects share the field's name.
        auto findField = [&](const ScriptStep& s) -> Object* {
            for (Object* p : objectsNamed(_engine, s.panel))
                if (Object* o = descendantNamed(p, s.field)) return o;
            for (const std::string& view : UINames::views(s.panel))
                for (Object* v : objectsNamed(_engine, view))
                    if (Object* o = descendantNamed(v, s.field)) return o;
            // Some screens put a widget where it must draw (a highlight inside another screen's
            // list): while the panel is open its field may be found anywhere.
            if (!panelOpen(s.panel)) return nullptr;
            auto anywhere = objectsNamed(_engine, s.field);
            return anywhere.empty() ? nullptr : anywhere.front();
        };
        auto fieldOrFail = [&](const ScriptStep& s) -> Object* {
            if (!panelOpen(s.panel)) {
                fail(s, s.panel + " is not open");
                return nullptr;
            }
            Object* o = findField(s);
            if (!o) fail(s, s.panel + "." + s.field + " is not on the screen");
            return o;
        };
        bool finishedStep = true;
        // Set when this step acted on the game and completes at once: the next step then waits
        // for the frame that sees what it did.
        bool actedNow = false;

        switch (step.kind) {
        case K::Click: {
            // A click through the pointer takes three ticks: press, release, then phase 2, where
            // neither branch applies and the step completes. The game thus gets a frame with the
            // button down and another with it up.
            if (st.phase == 0) {
                Object* o = fieldOrFail(step);
                if (!o) return;
                auto* button = o->getComponent<UIButton>();
                if (button && !button->isEnabled()) return fail(step, step.panel + "." + step.field + " is disabled");
                auto* w = o->getComponent<UIWidget>();
                bool receives = false;
                for (auto& c : o->components())
                    if (!c->isDestroyed() && dynamic_cast<UIEventReceiver*>(c.get())) receives = true;
                if (!w || !receives) return fail(step, step.panel + "." + step.field + " cannot be pressed");
                Vec2 at = w->screenCenter();
                bool clipped = false;
                if (UIPanel* p = w->panel())
                    if (auto clip = p->screenClip(); clip && !clip->contains(at)) clipped = true;
                UIWidget* hit = UIEventSystem::raycast(_engine, at);
                if (onScreen(at) && !clipped) {
                    // A widget below the field counts as the field itself. Anything else on top
                    // would catch a player's tap, so the step fails instead of pressing through
                    // it.
                    if (!hit || !isSelfOrBelow(&hit->object(), o))
                        return fail(step, step.panel + "." + step.field + " is covered by " +
                                              (hit ? hit->object().name() : std::string("nothing that takes a tap")));
                    // Through the pointer, as a tap: pressed now, released on the next frame.
                    Input::injectMousePosition(at);
                    Input::injectMouseButton(0, true);
                    st.phase = 1;
                    finishedStep = false;
                } else {
                    // Scrolled out of view or off the screen: a player would scroll to it first;
                    // the script taps it where it is.
                    std::vector<UIEventReceiver*> rs;
                    // The list is complete before any handler runs, so a handler that changes the
                    // object's components does not disturb this loop. The receivers all get the
                    // press before the first gets the release, and the clicks come last.
                    for (auto& c : o->components())
                        if (!c->isDestroyed() && c->isActiveAndEnabled())
                            if (auto* r = dynamic_cast<UIEventReceiver*>(c.get())) rs.push_back(r);
                    for (auto* r : rs) r->onPress(true);
                    for (auto* r : rs) r->onPress(false);
                    for (auto* r : rs) r->onClick();
                    actedNow = true;
                }
            } else if (st.phase == 1) {
                Input::injectMouseButton(0, false);
                st.phase = 2;
                finishedStep = false;
            }
            break;
        }
        case K::Type: {
            if (st.phase == 0) {
                // The selected field wins; otherwise the first active one the engine lists is
                // used. It is selected before the text is injected, and the step stays open until
                // the next tick, so a frame passes before a later step checks the result.
                UIInput* field = UIInput::selection();
                if (!field)
                    for (UIInput* in : _engine.findObjectsOfType<UIInput>())
                        if (in->isActiveAndEnabled()) {
                            field = in;
                            break;
                        }
                if (!field) return fail(step, "no input field is open");
                field->setSelected(true);
                Input::injectText(step.text);
                st.phase = 1;
                finishedStep = false;
            }
            break;
        }
        // Takes the same three ticks as a pointer click: down, up, complete. padButton decides the
        // device, because key is None for the pad names.
        case K::Key: {
            if (st.phase == 0) {
                if (step.padButton >= 0) Input::injectGamepadButton(static_cast<GamepadButton>(step.padButton), true);
                else Input::injectKey(step.key, true);
                st.phase = 1;
                finishedStep = false;
            } else if (st.phase == 1) {
                if (step.padButton >= 0) Input::injectGamepadButton(static_cast<GamepadButton>(step.padButton), false);
                else Input::injectKey(step.key, false);
                st.phase = 2;
                finishedStep = false;
            }
            break;
        }
        case K::Hold:
        case K::Release: {
            bool down = step.kind == K::Hold;
            // Taken before the sets change, so that the hook hears only of changes between nothing
            // held and something held. Holding Up and then Left calls it once with true; releasing
            // both calls it once with false, at the second release.
            bool wasHeld = !st.heldKeys.empty() || !st.heldPads.empty();
            if (step.padButton >= 0) {
                Input::injectGamepadButton(static_cast<GamepadButton>(step.padButton), down);
                if (down) st.heldPads.insert(step.padButton);
                else st.heldPads.erase(step.padButton);
            } else {
                Input::injectKey(step.key, down);
                if (down) st.heldKeys.insert(static_cast<int>(step.key));
                else st.heldKeys.erase(static_cast<int>(step.key));
            }
            bool held = !st.heldKeys.empty() || !st.heldPads.empty();
            if (held != wasHeld && _hooks.keysHeld) _hooks.keysHeld(held);
            actedNow = true;
            break;
        }
        // For "wait 2" the frame counter reads 0, 1 and 2 on three ticks, so two frames pass
        // before the step completes; "wait 0" completes at once.
        case K::Wait:
            // The 1e-9 absorbs rounding in the subtraction, which could otherwise cost an extra
            // frame.
            if (step.seconds >= 0) finishedStep = now - st.startTime >= step.seconds - 1e-9;
            else finishedStep = st.frames++ >= step.frames;
            if (!finishedStep) st.phase = 1;
            break;
        case K::Until:
            // The condition is tested before the time limit, so a panel that appears on the very
            // tick the time runs out still passes.
            if (!panelOpen(step.panel) || (!step.field.empty() && !findField(step))) {
                const std::string what = step.field.empty() ? step.panel + " did not open" : step.panel + "." + step.field + " did not show";
                if (now - st.startTime >= step.seconds)
                    return fail(step, what + " within " + std::to_string(static_cast<long long>(step.seconds)) + " s");
                st.phase = 1;
                finishedStep = false;
            }
            break;
        case K::Expect:
            if (!panelOpen(step.panel)) return fail(step, step.panel + " is not open");
            break;
        case K::ExpectClosed:
            if (panelOpen(step.panel)) return fail(step, step.panel + " is open");
            break;
        case K::ExpectText: {
            Object* o = fieldOrFail(step);
            if (!o) return;
            std::string shown;
            bool any = false;
            // An input's own value comes first; a label is looked for only when the object has no
            // UIInput. The any flag tells an empty text, which can be a valid match, from having
            // nothing that shows text.
            if (auto* in = o->getComponent<UIInput>()) shown = in->value(), any = true;
            else if (auto* l = o->getComponentInChildren<UILabel>()) shown = l->text(), any = true;
            if (!any) return fail(step, step.panel + "." + step.field + " shows no text");
            if (shown != step.text)
                return fail(step, step.panel + "." + step.field + " shows '" + shown + "', not '" + step.text + "'");
            break;
        }
        case K::ExpectStore: {
            // A missing hook is treated like a missing key, so the step fails, whereas a shot
            // without its hook is skipped.
            std::optional<std::string> v = _hooks.readStore ? _hooks.readStore(step.field) : std::nullopt;
            if (!v) return fail(step, "the store holds no " + step.field);
            if (*v != step.text) return fail(step, "the store holds " + step.field + " = '" + *v + "', not '" + step.text + "'");
            break;
        }
        case K::Background:
            // The app leaves for the background and comes straight back, as a phone's home
            // button and the return to the game do.
            _engine.sendApplicationFocus(false);
            _engine.sendApplicationPause(true);
            _engine.sendApplicationPause(false);
            _engine.sendApplicationFocus(true);
            break;
        case K::Shot:
            if (!_hooks.shot) {
                Log::infof("Script: line {}: shot {} skipped, nothing is drawn in a headless run", step.line, step.text);
            } else if (!_hooks.shot(step.text)) {
                return fail(step, "could not write " + step.text);
            }
            break;
        }
        if (_done) return;
        if (!finishedStep) return;
        // Cleared so that the next step begins at phase 0 and takes its own start time.
        st.phase = 0;
        st.frames = 0;
        ++_next;
        if (actedNow) return;
    }
}

} // namespace eng
