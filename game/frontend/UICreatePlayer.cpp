/*
 * Asks for the rider's name, cleans it and stores it, then starts the career tutorial. Text from
 * the field passes through sanitize on each change and once more through nameFrom on creation,
 * which falls back to a default when nothing visible is left. The cleaning works on whole code
 * points, decoded from UTF-8 and encoded again at the end. The Enter key and the button both lead
 * to createPlayer, which saves and then closes the dialog through hide.
 */
#include "game/frontend/UICreatePlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIHomePage.h"
#include "game/gamedata/GameData.h"

namespace UB = eng::UIBuild;

UICreatePlayer* UICreatePlayer::instance = nullptr;

namespace {
// Appends code point c to out as UTF-8.
void appendUtf8(std::string& out, char32_t c) {
    // The first byte carries the length mark and the top bits, each further byte six more bits.
    // For 0xE9: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes UTF-8, dropping malformed bytes (counted in `broken`).
std::u32string decode(const std::string& s, int& broken) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Checks that the whole sequence fits before its bytes are read, so text ending in a lone
        // 0xC3 does not run past the end.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            ++broken;
            // Skips one byte, not the supposed length, so a good character after a broken lead
            // survives: 0xC3 followed by "A" loses only 0xC3. An overlong pair such as 0xC0 0x80
            // counts as two broken bytes.
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(len);
    }
    return out;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// The rider's name is drawn with the UI font, which has no pictures for emoji: those (everything
// beyond the basic plane, and the joiners and selectors that build emoji) are left out.
bool isEmojiPart(char32_t c) { return c > 0xFFFF || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }
} // namespace

std::string UICreatePlayer::nameFrom(const std::string& typed) {
    const std::string name = sanitize(typed);
    int broken = 0;
    // One visible character is enough to keep the name, and spaces around it are not trimmed. An
    // empty or all-blank name leaves the loop without a hit and becomes DEFAULT_NAME.
    for (char32_t c : decode(name, broken))
        if (!isBlank(c)) return name;
    return DEFAULT_NAME;
}

std::string UICreatePlayer::sanitize(const std::string& typed) {
    int broken = 0, controls = 0, emoji = 0;
    std::u32string kept;
    for (char32_t c : decode(typed, broken)) {
        if (isControl(c)) ++controls;
        else if (isEmojiPart(c)) ++emoji;
        else kept += c;
    }
    if (broken > 0) eng::Log::warning("UICreatePlayer: dropped " + std::to_string(broken) + " malformed bytes from the name");
    if (controls > 0) eng::Log::warning("UICreatePlayer: removed " + std::to_string(controls) + " control characters from the name");
    if (emoji > 0) eng::Log::warning("UICreatePlayer: removed " + std::to_string(emoji) + " emoji characters from the name");
    // The limit counts code points, after the filtering: removed emoji use up none of it, and the
    // cut cannot split a UTF-8 sequence.
    if (kept.size() > static_cast<size_t>(MAX_NAME_LENGTH)) {
        eng::Log::warning("UICreatePlayer: the name of " + std::to_string(kept.size()) + " characters is cut to " +
                          std::to_string(MAX_NAME_LENGTH));
        kept.resize(static_cast<size_t>(MAX_NAME_LENGTH));
    }
    std::string out;
    for (char32_t c : kept) appendUtf8(out, c);
    return out;
}

eng::Object* UICreatePlayer::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UICreatePlayer", parent);
    auto* p = o->addComponent<UICreatePlayer>();
    const int d = MenuLayout::DEPTH_DIALOG;
    eng::Object* card = &UB::dialog(o, "dialog", {440, 270}, "NAME YOUR RIDER", d)->object();
    UB::label(card, "hint", "The name your rivals will see on the grid", 17, UB::TEXT_DIM, {0, 56}, d + 3);
    p->inputField = UB::input(card, "inputField", {360, 54}, "Type a name", {0, 4}, d + 3);
    // Sixteen of the widest letters still fit the box.
    if (p->inputField->label) p->inputField->label->fontSize = 21;
    // The field takes anything and shows what will be kept: a long paste is cut with a log line
    // rather than silently, emoji (which the font cannot draw) are left out as they arrive.
    p->inputField->characterLimit = 0;
    p->inputField->onChange = [p](const std::string& value) {
        const std::string kept = sanitize(value);
        // Cleaning a cleaned name changes nothing, so the comparison ends any repeat of this
        // handler that setValue might cause.
        if (kept != value) p->inputField->setValue(kept);
    };
    p->inputField->onSubmit = [p](const std::string&) { p->createPlayer(); };
    p->btCreate = UB::button(card, "btCreate", "CREATE", {200, 56}, UB::ACCENT, [p] { p->createPlayer(); }, {0, -80}, d + 3);
    return o;
}

void UICreatePlayer::awake() { instance = this; }

void UICreatePlayer::onDestroy() {
    // hide() has already cleared instance, and a newer dialog may have set it since; the check
    // keeps that one registered.
    if (instance == this) instance = nullptr;
}

void UICreatePlayer::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // The keyboard goes straight into the field.
    if (inputField) inputField->setSelected(true);
}

void UICreatePlayer::createPlayer() {
    // The object lives on until the frame's end, so Enter and a click could both arrive. Without
    // this guard the name would be saved and the tutorial started twice.
    if (_created) return;
    _created = true;
    MenuLayout::pressSound();
    const std::string name = nameFrom(inputField ? inputField->value() : std::string());
    GameData::setPlayerName(name);
    GameData::setHasCreateName(true);
    GameData::saveData();
    if (UIHomePage::instance) UIHomePage::instance->enableControl();
    hide();
}

void UICreatePlayer::hide() {
    // Cleared ahead of the deferred destruction, so that whatever runs next, the tutorial's start
    // included, already sees the dialog as closed.
    if (instance == this) instance = nullptr;
    TurtorialManager::ensure()->startTurtorial(TurtorialType::StartCareer);
    if (UIHomePage::instance) UIHomePage::instance->ResumeMainAd();
    eng::destroy(&object());
}
