/*
 * Keeps each UI root mapped onto the screen in pixels and turns the object tree below it into draw
 * commands. A single walk collects the widgets with their panel and inherited alpha, and a sort
 * puts them bottom first; both the draw list and widgetsInDrawOrder() use that result, so they
 * agree on the order. Enabled roots register in a list shared by all engines, which rootsOf()
 * filters. Layout is applied again at several points in the frame, because widget positions are
 * only right while the root's transform matches the screen size.
 */
#include "engine/ui/UIRoot.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <map>
#include <optional>

namespace eng {
namespace {

std::vector<UIRoot*>& allRoots() {
    static std::vector<UIRoot*> v;
    return v;
}

// A widget with its sort keys. The inherited alpha comes from panels and from widgets on ancestor
// objects, and leaves out the widget's own colour alpha.
struct Item {
    UIWidget* widget;
    int panelDepth;
    int depth;
    int order;
    UIPanel* panel;
    float inheritedAlpha;
};

// One walk gathers the widgets with their panel and the alpha handed down to them.
void collect(Object& o, UIPanel* panel, float carried, std::vector<Item>& out) {
    // An inactive object cuts off its whole subtree.
    if (!o.activeSelf()) return;
    float panelAlpha = 1.f;
    // A nested panel replaces the depth of the outer one but multiplies its alpha. A disabled
    // panel does neither, so widgets below it stay with the outer panel.
    if (auto* p = o.getComponent<UIPanel>(); p && p->enabled()) {
        panel = p;
        panelAlpha = p->alpha;
    }
    float own = 1.f;
    for (UIWidget* w : o.getComponents<UIWidget>()) {
        // Multiplied before the enabled check, so a disabled widget still fades its children.
        // Under a panel of alpha 0.5, a widget of alpha 0.8 is listed with 0.5 and its children
        // get 0.4.
        own *= w->color.a;
        if (w->enabled()) out.push_back({w, panel ? panel->depth : 0, w->depth, static_cast<int>(out.size()), panel, carried * panelAlpha});
    }
    for (Transform* child : o.transform().children()) collect(child->object(), panel, carried * panelAlpha * own, out);
}

std::vector<Item> sortedItems(Object& rootObject) {
    std::vector<Item> items;
    // The walk tests only activeSelf from the root down, so inactive ancestors of the root are
    // caught here.
    if (rootObject.activeInHierarchy()) collect(rootObject, nullptr, 1.f, items);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.depth != b.depth) return a.depth < b.depth;
        // On equal depths, the widget met later in the walk draws on top: children over parents,
        // later siblings over earlier ones.
        return a.order < b.order;
    });
    return items;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool sameClip(const UIDrawCommand& c, const std::optional<Rect>& clip) {
    if (!clip) return !c.hasClip;
    return c.hasClip && c.clip.x == clip->x && c.clip.y == clip->y && c.clip.width == clip->width &&
           c.clip.height == clip->height;
}

void appendQuad(UIDrawList& list, const Vec2 pos[4], const UIQuad& q, float alpha, const std::optional<Rect>& clip) {
    // Quads join only the last command, never an earlier one with the same texture, because that
    // would break the bottom-first order.
    if (list.commands.empty() || list.commands.back().texture != q.texture || list.commands.back().additive ||
        !sameClip(list.commands.back(), clip)) {
        UIDrawCommand c;
        c.texture = q.texture;
        if (clip) {
            c.hasClip = true;
            c.clip = *clip;
        }
        list.commands.push_back(std::move(c));
    }
    auto& v = list.commands.back().vertices;
    // Two triangles share the diagonal from corner 0 to corner 2, so corners must run around the
    // quad in sequence.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        Color c = q.colors[i];
        c.a *= alpha;
        v.push_back({pos[i], q.uvs[i], c});
    }
}

} // namespace

float UIRoot::pixelScale() const {
    Vec2 s = UIScreen::size();
    float scale = fitWidth ? s.x / std::max(1.f, designWidth) : s.y / std::max(1.f, designHeight);
    // A zero-sized screen falls back to 1, since activeWidth() and activeHeight() divide by this.
    // At 1280 × 720 with the default height of 480 the scale is 1.5.
    return scale > 0 ? scale : 1.f;
}

float UIRoot::activeWidth() const { return UIScreen::width() / pixelScale(); }
float UIRoot::activeHeight() const { return UIScreen::height() / pixelScale(); }

Vec2 UIRoot::screenToLocal(Vec2 screen) const {
    Vec3 p = transform().inverseTransformPoint(Vec3(screen, 0.f));
    return {p.x, p.y};
}
Vec2 UIRoot::localToScreen(Vec2 local) const {
    Vec3 p = transform().transformPoint(Vec3(local, 0.f));
    return {p.x, p.y};
}

void UIRoot::applyLayout() {
    float s = pixelScale();
    Vec2 size = UIScreen::size();
    Transform& t = transform();
    t.setLocalRotation(Quat(1, 0, 0, 0));
    if (Transform* parent = t.parent()) {
        // A root kept under a surviving object (overlays that outlive scenes) still maps onto the
        // screen: its world pose is set through the parent's.
        Vec3 ps = parent->lossyScale();
        // Dividing by the parent's scale cancels it: for s = 1.5 under a parent scaled by 2, the
        // local scale is 0.75. A zero parent scale is not divided by.
        t.setLocalScale({ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1.f});
        t.setRotation(Quat(1, 0, 0, 0));
        t.setPosition({size.x / 2, size.y / 2, 0.f});
        return;
    }
    t.setLocalPosition({size.x / 2, size.y / 2, 0.f});
    t.setLocalScale({s, s, 1.f});
}

void UIRoot::awake() {
    UIScreen::poll(object().engine());
    applyLayout();
}

void UIRoot::onEnable() {
    // Kept unique, as a root listed twice would be returned twice by rootsOf().
    if (std::find(allRoots().begin(), allRoots().end(), this) == allRoots().end()) allRoots().push_back(this);
    UIDrawRegistry::add(this);
}

void UIRoot::onDisable() {
    std::erase(allRoots(), this);
    UIDrawRegistry::remove(this);
}

void UIRoot::onDestroy() {
    // Does nothing if onDisable() already removed the root. It has to come before the loop, or
    // this root would find itself and never count as last.
    std::erase(allRoots(), this);
    UIDrawRegistry::remove(this);
    bool last = true;
    for (UIRoot* r : allRoots())
        if (&r->object().engine() == &object().engine()) last = false;
    if (last) UIEventSystem::forget(object().engine());
}

void UIRoot::update() {
    UIScreen::poll(object().engine());
    // The layout is refreshed before pointer handling so that hits are tested against current
    // positions.
    applyLayout();
    // The first root to update this frame delivers the pointer to the whole UI.
    UIEventSystem::process(object().engine());
}

// Picks up changes that other components made to the root's fields or its parent during update.
void UIRoot::lateUpdate() { applyLayout(); }

std::vector<UIWidget*> UIRoot::widgetsInDrawOrder() const {
    std::vector<UIWidget*> out;
    for (const Item& i : sortedItems(object())) out.push_back(i.widget);
    return out;
}

void UIRoot::buildDrawList(UIDrawList& out, Vec2 screenSize) {
    // The renderer knows the real drawable size; a change reaches the layouts first.
    if (screenSize.x > 0 && screenSize.y > 0) UIScreen::setSize(screenSize);
    applyLayout();
    Rect screen{0.f, 0.f, UIScreen::width(), UIScreen::height()};
    // Many widgets share a panel, and screenClip() climbs all the panels above it, so each result
    // is kept for this build.
    std::map<const UIPanel*, std::optional<Rect>> clips;
    UIGeometry geometry;
    for (const Item& item : sortedItems(object())) {
        UIWidget* w = item.widget;
        float alpha = item.inheritedAlpha;
        if (alpha <= 0.002f) continue;
        std::optional<Rect> clip;
        if (item.panel) {
            auto it = clips.find(item.panel);
            if (it == clips.end()) it = clips.emplace(item.panel, item.panel->screenClip()).first;
            clip = it->second;
        }
        if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
        // Widgets wholly outside the clip (a scrolled-away card) or the screen cost nothing.
        w->prepare();
        Rect bounds = w->screenRect();
        // Zero-width bounds are exempt from the screen test, so such a widget still gets to fill
        // its geometry.
        if ((clip && !overlaps(bounds, *clip)) || (!overlaps(bounds, screen) && bounds.width > 0)) continue;
        geometry.clear();
        w->fill(geometry);
        if (geometry.quads.empty()) continue;
        Mat4 m = w->transform().localToWorldMatrix();
        for (const UIQuad& q : geometry.quads) {
            Vec2 pos[4];
            for (int i = 0; i < 4; ++i) {
                // Corners are in the widget's local units; since the root's scale is in pixels,
                // world positions are already screen pixels.
                Vec4 p = m * Vec4(q.corners[i], 0.f, 1.f);
                pos[i] = {p.x, p.y};
            }
            appendQuad(out, pos, q, alpha, clip);
        }
    }
}

std::vector<UIRoot*> UIRoot::rootsOf(const Engine& engine) {
    std::vector<UIRoot*> v;
    for (UIRoot* r : allRoots())
        if (&r->object().engine() == &engine && r->isActiveAndEnabled()) v.push_back(r);
    // Roots of equal order keep their registration order, so the one enabled last comes out on
    // top.
    std::stable_sort(v.begin(), v.end(), [](UIRoot* a, UIRoot* b) { return a->order < b->order; });
    return v;
}

} // namespace eng
