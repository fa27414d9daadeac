/*
 * Builds UI objects by composition. Apart from root(), the builders create their objects through
 * make(), then add a component and fill in its fields. Composite builders call the simpler ones
 * and put the behaviour component on the background's own object, so a button, toggle, bar or
 * input shares its object with its background, and labels, marks and knobs are children of it.
 * Layers are set by fixed offsets from `depth`: shadows go below it, content one or two above, so
 * neighbours that overlap need depths spaced to match.
 */
#include "engine/ui/UIBuild.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIArt.h"

namespace eng::UIBuild {
namespace {
// Without a parent the object goes to the current engine, which must then exist, since the pointer
// is used unchecked. The position is set after parenting and is local to the parent, with z at 0.
Object* make(Object* parent, const std::string& name, Vec2 position) {
    Engine* e = parent ? &parent->engine() : Engine::current();
    Object* o = e->createObject(name, parent);
    o->transform().setLocalPosition({position.x, position.y, 0.f});
    o->setLayer(5);   // the UI layer
    return o;
}

// Scales the colour only and keeps alpha, so a gradient from c to its shade is equally opaque at
// both ends.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
} // namespace

UIRoot* root(Engine& engine, const std::string& name, int order) {
    // A root has no parent to take the engine or layer from, so the engine is passed in and the
    // layer is set here.
    Object* o = engine.createObject(name);
    o->setLayer(5);
    auto* r = o->addComponent<UIRoot>();
    r->order = order;
    return r;
}

Object* node(Object* parent, const std::string& name, Vec2 position) { return make(parent, name, position); }

UIWidget* widget(Object* parent, const std::string& name, Vec2 size, Vec2 position) {
    auto* w = make(parent, name, position)->addComponent<UIWidget>();
    w->setSize(size);
    return w;
}

UIPanel* panel(Object* parent, const std::string& name, int depth) {
    auto* p = make(parent, name, {0, 0})->addComponent<UIPanel>();
    p->depth = depth;
    return p;
}

UISprite* sprite(Object* parent, const std::string& name, Vec2 size, Color color, Vec2 position, int depth, TexturePtr tex) {
    auto* s = make(parent, name, position)->addComponent<UISprite>();
    s->setSize(size);
    s->color = color;
    s->depth = depth;
    s->texture = std::move(tex);
    return s;
}

// The named object carries the main sprite; shadow and rim are its children and move with it. The
// shadow takes depth - 1 and the rim shares `depth` with the panel, so content belongs above
// `depth`.
UISprite* roundedPanel(Object* parent, const std::string& name, Vec2 size, Color top, Color bottom, Vec2 position, int depth,
                       int radius, bool shadow) {
    Object* o = make(parent, name, position);
    if (shadow) {
        const int blur = 10;
        auto* sh = make(o, "shadow", {0.f, -4.f})->addComponent<UISprite>();
        sh->texture = UIArt::softShadow(radius, blur);
        sh->type = UISprite::Type::Sliced;
        // Half the shadow texture's side: with radius 18 and blur 10 the texture is (18 + 10) * 2
        // + 4 = 60 pixels and the border 30. It must change together with softShadow's size.
        float b = static_cast<float>(radius + blur + 2);
        sh->border = {b, b, b, b};
        // Grows the shadow by the blur on each side, so a 360 by 220 panel gets one of 380 by 240.
        sh->setSize(size + Vec2(2.f * blur));
        // The shadow's strength follows the panel's top alpha: 0.96 gives 0.45 * 0.96 = 0.432, and
        // a fully transparent top gives no shadow.
        sh->color = {0.f, 0.f, 0.f, 0.45f * top.a};
        sh->depth = depth - 1;
    }
    auto* s = o->addComponent<UISprite>();
    s->texture = UIArt::roundedRect(radius);
    s->type = UISprite::Type::Sliced;
    float b = UIArt::roundedBorder(radius);
    s->border = {b, b, b, b};
    s->setSize(size);
    s->color = Color::white();
    s->gradient = true;
    s->gradientTop = top;
    s->gradientBottom = bottom;
    s->depth = depth;
    // A thin light rim along the top edge catches the eye like a bevel.
    auto* rim = make(o, "rim", {0, 0})->addComponent<UISprite>();
    rim->texture = UIArt::roundedOutline(radius, 2);
    rim->type = UISprite::Type::Sliced;
    // The outline texture has the same size as the filled one for a given radius, so the same
    // border fits both.
    rim->border = {b, b, b, b};
    rim->setSize(size);
    rim->gradient = true;
    rim->gradientTop = {1.f, 1.f, 1.f, 0.28f};
    rim->gradientBottom = {1.f, 1.f, 1.f, 0.04f};
    rim->depth = depth;
    return s;
}

UITexture* texture(Object* parent, const std::string& name, TexturePtr tex, Vec2 size, Vec2 position, int depth) {
    auto* t = make(parent, name, position)->addComponent<UITexture>();
    t->setMainTexture(std::move(tex));
    t->setSize(size);
    t->depth = depth;
    return t;
}

UILabel* label(Object* parent, const std::string& name, const std::string& text, int fontSize, Color color, Vec2 position,
               int depth, bool bold) {
    auto* l = make(parent, name, position)->addComponent<UILabel>();
    l->setText(text);
    l->fontSize = fontSize;
    l->color = color;
    l->depth = depth;
    l->bold = bold;
    // Labels get a shadow by default; a caller that wants none resets the effect afterwards, as
    // input() does.
    l->effect = UILabel::Effect::Shadow;
    return l;
}

// The panel's sprite and the UIButton sit on one object, and the caption is its child. The caption
// uses depth + 2, above the panel and rim at `depth`.
UIButton* button(Object* parent, const std::string& name, const std::string& text, Vec2 size, Color color,
                 std::function<void()> onClick, Vec2 position, int depth) {
    UISprite* s = roundedPanel(parent, name, size, color, shade(color, 0.72f), position, depth, 14, true);
    auto* b = s->object().addComponent<UIButton>();
    // An empty function is not registered, because calling an empty std::function throws.
    if (onClick) b->addOnClick(std::move(onClick));
    if (!text.empty()) {
        // The text follows the button's height up to a limit: height 56 gives 25.2, cut to 25,
        // while height 80 would give 36 and is held at 30.
        int fontSize = static_cast<int>(std::min(size.y * 0.45f, 30.f));
        UILabel* l = label(&s->object(), "label", text, fontSize, TEXT, {0, 0}, depth + 2, true);
        l->overflow = UILabel::Overflow::ShrinkContent;
        l->width = size.x - 16;
        l->height = size.y - 8;
    }
    return b;
}

UIButton* iconButton(Object* parent, const std::string& name, TexturePtr icon, float diameter, Color color,
                     std::function<void()> onClick, Vec2 position, int depth) {
    Object* o = make(parent, name, position);
    // The shadow is a glow tinted black, a little wider than the disc and 3 units lower. The
    // textures here have fixed sizes and are scaled, so buttons of different diameters share them.
    sprite(o, "shadow", Vec2(diameter * 1.18f), {0, 0, 0, 0.4f}, {0, -3}, depth - 1, UIArt::radialGlow(128));
    auto* disc = o->addComponent<UISprite>();
    disc->texture = UIArt::circle(128);
    disc->setSize(Vec2(diameter));
    disc->gradient = true;
    disc->gradientTop = color;
    disc->gradientBottom = shade(color, 0.7f);
    disc->depth = depth;
    sprite(o, "rim", Vec2(diameter), {1, 1, 1, 0.25f}, {0, 0}, depth, UIArt::ring(128, 4));
    sprite(o, "icon", Vec2(diameter * 0.56f), TEXT, {0, 0}, depth + 1, std::move(icon));
    auto* b = o->addComponent<UIButton>();
    if (onClick) b->addOnClick(std::move(onClick));
    return b;
}

UISprite* dimmer(Object* parent, const std::string& name, float alpha, int depth) {
    UISprite* d = sprite(parent, name, {4000, 4000}, {0.f, 0.f, 0.02f, alpha}, {0, 0}, depth);
    d->raycastTarget = true;
    return d;
}

// Stacks from depth - 2 up: with depth 10 the dimmer is at 8, the panel's shadow at 9, the panel
// at 10 and the title at 12. The returned panel is a child of the named object, which also holds
// the dimmer, so hiding or removing the whole dialog must act on that parent.
UISprite* dialog(Object* parent, const std::string& name, Vec2 size, const std::string& title, int depth) {
    Object* o = make(parent, name, {0, 0});
    dimmer(o, "dimmer", 0.6f, depth - 2);
    UISprite* p = roundedPanel(o, "panel", size, PANEL_TOP, PANEL_BOTTOM, {0, 0}, depth, 20);
    p->raycastTarget = true;   // taps on the panel's empty parts stay in the dialog
    if (!title.empty()) {
        UILabel* t = label(&p->object(), "title", title, 30, TEXT, {0, size.y / 2 - 36}, depth + 2, true);
        t->overflow = UILabel::Overflow::ShrinkContent;
        t->width = size.x - 40;
        t->height = 40;
    }
    return p;
}

UIToggle* toggle(Object* parent, const std::string& name, const std::string& text, Vec2 position, int depth, int group) {
    UISprite* box = roundedPanel(parent, name, {40, 40}, {0.95f, 0.96f, 1.f, 1.f}, {0.78f, 0.8f, 0.86f, 1.f}, position, depth, 8, false);
    auto* t = box->object().addComponent<UIToggle>();
    t->group = group;
    UISprite* mark = sprite(&box->object(), "checkmark", {34, 34}, ACCENT, {0, 0}, depth + 2, UIArt::checkmark(64));
    t->checkmark = mark;
    // The mark starts invisible, so a new toggle looks unchecked.
    mark->setAlpha(0.f);
    if (!text.empty()) {
        UILabel* l = label(&box->object(), "label", text, 22, TEXT, {32, 0}, depth + 2);
        // With the pivot at its left middle the text grows to the right from x = 32, which is 12
        // units past the box's edge at 20.
        l->pivot = {0.f, 0.5f};
    }
    return t;
}

namespace {
// A bar's track or fill: a block rounded as far as its height allows, sliced so that it stretches
// along its length without bending the corners.
UISprite* barPart(Object* parent, const std::string& name, Vec2 size, Color color, Vec2 position, int depth) {
    // Makes the two borders add up to the height: height 20 gives radius 8 and border 10. The
    // floor of 2 keeps a radius for very thin bars; below height 8 the borders together exceed the
    // height.
    int radius = static_cast<int>(std::max(2.f, size.y / 2 - 2));
    float b = UIArt::roundedBorder(radius);
    UISprite* s = sprite(parent, name, size, color, position, depth, UIArt::roundedRect(radius));
    s->type = UISprite::Type::Sliced;
    s->border = {b, b, b, b};
    return s;
}
} // namespace

UIProgressBar* progressBar(Object* parent, const std::string& name, Vec2 size, Color back, Color fill, Vec2 position, int depth) {
    UISprite* bg = barPart(parent, name, size, back, position, depth);
    UISprite* fg = barPart(&bg->object(), "foreground", size, Color::white(), {0, 0}, depth + 1);
    fg->gradient = true;
    fg->gradientTop = fill;
    fg->gradientBottom = shade(fill, 0.75f);
    // The bar component sits on the track and reaches the fill through `foreground`, which starts
    // at the track's full size.
    auto* bar = bg->object().addComponent<UIProgressBar>();
    bar->foreground = fg;
    return bar;
}

UISlider* slider(Object* parent, const std::string& name, Vec2 size, Color back, Color fill, Vec2 position, int depth) {
    UISprite* bg = barPart(parent, name, size, back, position, depth);
    bg->raycastTarget = true;
    UISprite* fg = barPart(&bg->object(), "foreground", size, fill, {0, 0}, depth + 1);
    // The knob is 1.6 times the track's height and starts at its right end, matching the
    // full-length fill: a 200 by 20 track gets a 32-unit knob at x = 100.
    UISprite* knob = sprite(&bg->object(), "thumb", {size.y * 1.6f, size.y * 1.6f}, Color::white(), {size.x / 2, 0}, depth + 2,
                            UIArt::circle(64));
    auto* s = bg->object().addComponent<UISlider>();
    s->foreground = fg;
    s->thumb = &knob->transform();
    return s;
}

UIScrollView* scrollView(Object* parent, const std::string& name, Vec2 viewportSize, UIScrollView::Movement movement, Vec2 position,
                         int panelDepth) {
    Object* o = make(parent, name, position);
    auto* p = o->addComponent<UIPanel>();
    p->depth = panelDepth;
    auto* sv = o->addComponent<UIScrollView>();
    // The rectangle is centred on the object: a 300 by 200 viewport becomes {-150, -100, 300,
    // 200}.
    sv->viewport = {-viewportSize.x / 2, -viewportSize.y / 2, viewportSize.x, viewportSize.y};
    sv->movement = movement;
    // The clip takes the viewport's rectangle, so this must come after the viewport is set.
    p->clipRect = sv->viewport;
    // The whole viewport takes drags, also between the items.
    auto* area = o->addComponent<UIWidget>();
    area->setSize(viewportSize);
    area->raycastTarget = true;
    // Far below the usual depths, so that items inside the view stay in front of the area that
    // catches drags.
    area->depth = -1000;
    return sv;
}

UIGrid* grid(Object* parent, const std::string& name, Vec2 cellSize, int maxPerLine, UIGrid::Arrangement arrangement, Vec2 position) {
    auto* g = make(parent, name, position)->addComponent<UIGrid>();
    g->cellWidth = cellSize.x;
    g->cellHeight = cellSize.y;
    g->maxPerLine = maxPerLine;
    g->arrangement = arrangement;
    return g;
}

UIInput* input(Object* parent, const std::string& name, Vec2 size, const std::string& placeholder, Vec2 position, int depth) {
    UISprite* box = roundedPanel(parent, name, size, {0.97f, 0.97f, 1.f, 1.f}, {0.86f, 0.88f, 0.93f, 1.f}, position, depth, 10, false);
    auto* in = box->object().addComponent<UIInput>();
    // The text starts 12 units in from the left edge, with the left-middle pivot set below: a
    // field 300 wide puts it at x = -138. The font is half the field's height.
    UILabel* l = label(&box->object(), "label", "", static_cast<int>(size.y * 0.5f), {0.1f, 0.12f, 0.18f, 1.f}, {-size.x / 2 + 12, 0},
                       depth + 2);
    l->effect = UILabel::Effect::None;
    l->pivot = {0.f, 0.5f};
    in->label = l;
    in->placeholder = placeholder;
    in->setValue("");
    return in;
}

} // namespace eng::UIBuild
