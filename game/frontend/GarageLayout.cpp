// The garage panel's layout: the bike's card on the left (name, level stars, the three stats with
// the next upgrade's gain, the upgrade timer), the paint column on the right, the selection row
// and the lock in the middle over the turntable, the actions along the bottom. The columns are
// pinned to the screen's edges; the middle stays inside the 4:3 width.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UISelectMoto.h"
#include "game/gamedata/GlobalData.h"

#include <algorithm>
#include <string>

namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;

namespace {

const Color INK{0.08f, 0.1f, 0.15f, 0.82f};
const Color INK_BOTTOM{0.05f, 0.06f, 0.1f, 0.86f};
const Color GOLD_TINT{0.45f, 0.85f, 1.f, 1.f};
const Color MONEY_TINT{1.f, 0.8f, 0.28f, 1.f};
const Color GAIN{0.35f, 0.9f, 0.5f, 1.f};
const Color GREEN_BUTTON{0.2f, 0.66f, 0.36f, 1.f};

eng::UILabel* leftLabel(eng::Object* parent, const std::string& name, const std::string& text, int size, Color c, Vec2 pos,
                        int depth, bool bold = false) {
    auto* l = UB::label(parent, name, text, size, c, pos, depth, bold);
    l->pivot = {0.f, 0.5f};
    return l;
}

eng::UILabel* rightLabel(eng::Object* parent, const std::string& name, const std::string& text, int size, Color c, Vec2 pos,
                         int depth, bool bold = false) {
    auto* l = UB::label(parent, name, text, size, c, pos, depth, bold);
    l->pivot = {1.f, 0.5f};
    return l;
}

// A padlock split across its middle, so its halves can part when the bike is bought.
eng::Object* lockHalf(eng::Object* parent, const std::string& name, bool top, float size, int depth) {
    auto* s = UB::sprite(parent, name, {size, size}, {0.93f, 0.95f, 1.f, 1.f}, {0, 0}, depth, eng::UIArt::padlock(256));
    s->type = eng::UISprite::Type::Filled;
    s->fillDirection = eng::UISprite::FillDirection::Vertical;
    s->fillAmount = 0.5f;
    s->invertFill = top;
    return &s->object();
}

// A stat row: name and value above, the bar with the next level's gain showing through it.
void statRow(eng::Object* card, int row, const std::string& title, eng::UILabel*& value, eng::UIProgressBar*& bar,
             eng::UIProgressBar*& nextBar, const std::string& barName, int d) {
    const float y = 62.f - 54.f * static_cast<float>(row);
    leftLabel(card, "stat" + std::to_string(row), title, 17, UB::TEXT_DIM, {-96, y}, d + 2);
    value = rightLabel(card, row == 0 ? "speedValue" : row == 1 ? "speedTimeValue" : "brakeDisValue", "", 18, UB::TEXT, {96, y}, d + 2,
                       true);
    nextBar = UB::progressBar(card, barName + "LevelUp", {192, 12}, {0.02f, 0.03f, 0.05f, 0.9f}, GAIN, {0, y - 22}, d + 1);
    bar = UB::progressBar(card, barName, {192, 12}, Color::white(), UB::ACCENT, {0, y - 22}, d + 3);
    // The current bar draws only its fill, over the gain bar: its track must stay opaque (the
    // fill takes its alpha) but draws nothing.
    if (auto* track = bar->object().getComponent<eng::UISprite>()) {
        track->type = eng::UISprite::Type::Filled;
        track->fillAmount = 0.f;
    }
}

// A bottom-row action: a wide button with a caption, and an icon with its price on the right.
eng::UIButton* action(eng::Object* parent, const std::string& name, const std::string& caption, Color color, eng::TexturePtr icon,
                      Color iconTint, const std::string& priceName, eng::UILabel*& price, std::function<void()> onClick, int d) {
    auto* bt = UB::button(parent, name, "", {230, 54}, color, std::move(onClick), {0, 0}, d);
    bt->pressedScale = 0.95f;
    eng::Object* b = &bt->object();
    leftLabel(b, "caption", caption, 20, UB::TEXT, {-100, 0}, d + 3, true);
    if (icon) UB::sprite(b, "icon", {24, 24}, iconTint, {30, 0}, d + 3, std::move(icon));
    if (!priceName.empty()) price = rightLabel(b, priceName, "0", 20, UB::TEXT, {102, 0}, d + 3, true);
    return bt;
}

} // namespace

eng::Object* UISelectMoto::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UISelectMoto", parent);
    auto* g = o->addComponent<UISelectMoto>();
    const int d = MenuLayout::DEPTH_PANEL + 2;

    // The bike's card, pinned to the left edge.
    eng::Object* left = UB::node(o, "statsColumn");
    MenuLayout::anchor(left, {0.f, 0.5f}, {122.f, 0.f});
    auto* card = UB::roundedPanel(left, "statsCard", {224, 304}, INK, INK_BOTTOM, {0, 18}, d, 18);
    eng::Object* c = &card->object();
    g->motoName = UB::label(c, "motoName", "", 26, UB::TEXT, {0, 126}, d + 2, true);
    g->showLevels = UB::node(c, "showLevels", {0, 97});
    for (int k = 0; k < 5; ++k) {
        const Vec2 at{-52.f + 26.f * static_cast<float>(k), 0.f};
        UB::sprite(g->showLevels, "levelSlot" + std::to_string(k), {22, 22}, {1.f, 1.f, 1.f, 0.18f}, at, d + 2, eng::UIArt::star(64));
        g->showLevelItem[static_cast<size_t>(k)] =
            &UB::sprite(g->showLevels, "showLevelItem[" + std::to_string(k) + "]", {22, 22}, UB::ACCENT, at, d + 3, eng::UIArt::star(64))
                 ->object();
    }
    statRow(c, 0, "Top speed", g->speedValue, g->progressBarSpeed, g->progressBarSpeedLevelUp, "progressBarSpeed", d);
    statRow(c, 1, "0-100 km/h", g->speedTimeValue, g->progressBarSpeedTime, g->progressBarSpeedTimeLevelUp,
            "progressBarSpeedTime", d);
    statRow(c, 2, "Braking", g->brakeDisValue, g->progressBarBrakeDis, g->progressBarBrakeDisLevelUp, "progressBarBrakeDis", d);
    auto* glare = UB::sprite(c, "upgradeGlare", {220, 70}, {0.35f, 0.9f, 0.5f, 0.35f}, {0, -104}, d + 1, eng::UIArt::radialGlow(128));
    g->upgradeGlare = &glare->object();
    g->upgradeTime = UB::label(c, "upgradeTime", "00:00:00", 26, GAIN, {0, -112}, d + 3, true);
    leftLabel(&g->upgradeTime->object(), "upgradingCaption", "UPGRADING", 13, UB::TEXT_DIM, {-44, 22}, d + 3, true);
    g->nextGain = UB::label(c, "nextGain", "", 16, GAIN, {0, -112}, d + 2, true);
    UB::label(&g->nextGain->object(), "nextCaption", "NEXT LEVEL", 13, UB::TEXT_DIM, {0, 22}, d + 2, true);
    auto* hint = UB::label(c, "hintUpgradePrevious", "Upgrade the bike before this one to level 6 to unlock it", 15, UB::TEXT_DIM,
                           {0, -110}, d + 2);
    hint->overflow = eng::UILabel::Overflow::ResizeHeight;
    hint->width = 196;
    g->hintUpgradePrevious = &hint->object();

    // The paint column, pinned to the right edge.
    eng::Object* right = UB::node(o, "paintColumn");
    MenuLayout::anchor(right, {1.f, 0.5f}, {-78.f, 0.f});
    auto* paint = UB::roundedPanel(right, "paintCard", {138, 304}, INK, INK_BOTTOM, {0, 18}, d, 18);
    eng::Object* p = &paint->object();
    UB::label(p, "paintTitle", "PAINT", 18, UB::TEXT, {0, 128}, d + 2, true);
    for (int k = 0; k < 5; ++k) {
        const float y = 86.f - 50.f * static_cast<float>(k);
        const Color paintColor = GlobalData::motoColor[static_cast<size_t>(k)];
        auto* bt = UB::iconButton(p, "btColor[" + std::to_string(k) + "]", eng::UIArt::circle(64), 42, paintColor,
                                  [g, k] { g->changeColor(k); }, {34, y}, d + 2);
        // The swatch's inner disc in the paint itself, a shade lighter: the colour the bike gets.
        if (eng::Object* icon = bt->object().find("icon"))
            if (auto* disc = icon->getComponent<eng::UISprite>())
                disc->color = {std::min(1.f, paintColor.r * 1.15f), std::min(1.f, paintColor.g * 1.15f), std::min(1.f, paintColor.b * 1.15f), 1.f};
        g->btColor[static_cast<size_t>(k)] = bt;
        g->btBuyPos[static_cast<size_t>(k)] = {-26.f, y};
    }
    g->colorHighLight = &UB::sprite(p, "colorHighLight", {54, 54}, UB::TEXT, {34, 86}, d + 4, eng::UIArt::ring(128, 10))->object();
    g->btBuyColor = UB::button(p, "btBuyColor", "", {72, 34}, UB::SECONDARY, [g] { g->buyColor(); }, {-26, 86}, d + 2);
    UB::label(&g->btBuyColor->object(), "colorCost", std::to_string(colorCost), 17, UB::TEXT, {-10, 0}, d + 5, true);
    UB::sprite(&g->btBuyColor->object(), "gem", {18, 18}, GOLD_TINT, {18, 0}, d + 5, eng::UIArt::gem(64));

    // The middle: the lock over a bike not yet owned, the spot under an owned one, the row of ten
    // bikes with its marker, and the arrows that browse them.
    eng::Object* mid = UB::node(o, "middle", {0, 20});
    g->overBike = mid;
    g->motoBack = &UB::sprite(mid, "motoBack", {320, 90}, {1.f, 0.78f, 0.45f, 0.22f}, {0, -112}, d, eng::UIArt::radialGlow(256))->object();
    g->unlockObj = UB::node(mid, "unlockObj");
    UB::sprite(g->unlockObj, "lockShade", {190, 190}, {0.f, 0.f, 0.f, 0.45f}, {0, 0}, d, eng::UIArt::radialGlow(256));
    g->unlockGlare = UB::sprite(g->unlockObj, "unlockGlare", {210, 210}, {1.f, 0.85f, 0.45f, 0.95f}, {0, 0}, d + 1,
                                eng::UIArt::radialGlow(256));
    g->unlockGlare->type = eng::UISprite::Type::Filled;
    g->unlockGlare->fillDirection = eng::UISprite::FillDirection::Radial360;
    g->unlockGlare->fillAmount = 0.f;
    g->unlock1 = lockHalf(g->unlockObj, "unlock1", true, 110, d + 2);
    g->unlock2 = lockHalf(g->unlockObj, "unlock2", false, 110, d + 2);
    g->lock1OriginPos = g->unlock1->transform().localPosition();
    g->lock2OriginPos = g->unlock2->transform().localPosition();

    eng::Object* row = UB::node(o, "motoRow");
    MenuLayout::anchor(row, {0.5f, 0.f}, {0.f, 86.f});
    for (int k = 0; k < 10; ++k)
        g->shadow[static_cast<size_t>(k)] =
            &UB::sprite(row, "shadow[" + std::to_string(k) + "]", {10, 10}, {1.f, 1.f, 1.f, 0.35f}, {-81.f + 18.f * static_cast<float>(k), 0},
                        d + 1, eng::UIArt::circle(32))
                 ->object();
    g->highLight = &UB::sprite(row, "highLight", {16, 16}, UB::ACCENT, {-81, 0}, d + 2, eng::UIArt::circle(32))->object();

    // The arrows sit at the ends of the row, clear of the bike and of both columns.
    g->btPrevious = UB::iconButton(row, "btPrevious", eng::UIArt::chevron(64), 38, UB::SECONDARY, [g] { g->changeMoto(false); },
                                   {-108, 0}, d + 2);
    // The chevron points right; the previous arrow turns it round.
    if (eng::Object* icon = g->btPrevious->object().find("icon")) icon->transform().setLocalEulerAngles({0, 0, 180});
    g->btNext = UB::iconButton(row, "btNext", eng::UIArt::chevron(64), 38, UB::SECONDARY, [g] { g->changeMoto(true); }, {108, 0}, d + 2);

    auto* quick = UB::roundedPanel(o, "hintUnlockQuick", {210, 40}, UB::ACCENT, {0.85f, 0.4f, 0.08f, 1.f}, {45, 124}, d + 6, 14);
    UB::label(&quick->object(), "text", "Quick race open!", 19, UB::TEXT, {0, 0}, d + 8, true);
    g->hintUnlockQuick = &quick->object();

    // The actions along the bottom.
    eng::Object* bottom = UB::node(o, "actions");
    MenuLayout::anchor(bottom, {0.5f, 0.f}, {0.f, 34.f});
    g->btBuy = action(bottom, "btBuy", "BUY", GREEN_BUTTON, eng::UIArt::coin(64), MONEY_TINT, "motoBuyValue", g->motoBuyValue,
                      [g] { g->buyMoto(); }, d + 2);
    g->btUpgrade = action(bottom, "btUpgrade", "UPGRADE", UB::SECONDARY, eng::UIArt::coin(64), MONEY_TINT, "motoUpgradeCostTXT",
                          g->motoUpgradeCostTXT, [g] { g->upgrade(); }, d + 2);
    g->btFinish = action(bottom, "btFinish", "FINISH", UB::SECONDARY, eng::UIArt::gem(64), GOLD_TINT, "finishCostTXT", g->finishCostTXT,
                         [g] { g->finishUpgrade(); }, d + 2);

    eng::Object* start = UB::node(o, "startCorner");
    MenuLayout::anchor(start, {1.f, 0.f}, {-98.f, 34.f});
    g->btStart = UB::button(start, "btStart", "START", {172, 58}, UB::ACCENT, [g] { g->startGame(); }, {0, 0}, d + 2);
    g->btStart->pressedScale = 0.95f;

    eng::Object* video = UB::node(o, "videoCorner");
    MenuLayout::anchor(video, {0.f, 0.f}, {84.f, 34.f});
    g->btRewardVideo = UB::button(video, "btRewardVideo", "", {148, 54}, {0.3f, 0.33f, 0.42f, 1.f}, [g] { g->playVideo(); }, {0, 0}, d + 2);
    eng::Object* vb = &g->btRewardVideo->object();
    const struct {
        const char* text;
        Color back;
        bool gold;
    } backs[4] = {{"+1", {0.16f, 0.55f, 0.86f, 1.f}, true},
                  {"+1", {0.3f, 0.33f, 0.42f, 1.f}, true},
                  {"+100", {0.2f, 0.66f, 0.36f, 1.f}, false},
                  {"+100", {0.3f, 0.33f, 0.42f, 1.f}, false}};
    for (int k = 0; k < 4; ++k) {
        auto* back = UB::sprite(vb, "videoBack" + std::to_string(k), {148, 54}, backs[k].back, {0, 0}, d + 3, eng::UIArt::roundedRect(16));
        back->type = eng::UISprite::Type::Sliced;
        back->border = eng::Vec4(eng::UIArt::roundedBorder(16));
        eng::Object* b = &back->object();
        UB::sprite(b, "play", {22, 22}, UB::TEXT, {-50, 0}, d + 4, eng::UIArt::playIcon(64));
        UB::label(b, "reward", backs[k].text, 20, UB::TEXT, {4, 0}, d + 4, true);
        UB::sprite(b, "currency", {22, 22}, backs[k].gold ? GOLD_TINT : MONEY_TINT, {48, 0}, d + 4,
                   backs[k].gold ? eng::UIArt::gem(64) : eng::UIArt::coin(64));
        g->videoBack[static_cast<size_t>(k)] = b;
    }
    return o;
}
