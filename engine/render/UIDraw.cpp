/*
 * Gathers UI quads into draw commands and keeps the list of sources that produce them. Only the
 * last command is ever extended, which preserves painting order: quads with textures A, B, A make
 * three commands.
 */
#include "engine/render/UIDraw.h"

#include <algorithm>

namespace eng {

void UIDrawList::addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const TexturePtr& texture,
                         const Rect* clip, bool additive) {
    // No clip matches only a command without one; rectangles must be exactly equal.
    auto sameClip = [&](const UIDrawCommand& c) {
        if (!clip) return !c.hasClip;
        return c.hasClip && c.clip.x == clip->x && c.clip.y == clip->y && c.clip.width == clip->width &&
               c.clip.height == clip->height;
    };
    if (commands.empty() || commands.back().texture != texture || commands.back().additive != additive ||
        !sameClip(commands.back())) {
        UIDrawCommand c;
        c.texture = texture;
        c.additive = additive;
        if (clip) {
            c.hasClip = true;
            c.clip = *clip;
        }
        commands.push_back(std::move(c));
    }
    auto& v = commands.back().vertices;
    // Two triangles share the diagonal from corner 0 to 2, so each quad adds six vertices.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) v.push_back({corners[i], uvs[i], color});
}

void UIDrawList::addRect(Rect p, Color color, const TexturePtr& texture, Rect uv, const Rect* clip) {
    const Vec2 corners[4] = {{p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    addQuad(corners, uvs, color, texture, clip);
}

int UIDrawList::triangleCount() const {
    size_t n = 0;
    for (auto& c : commands) n += c.vertices.size() / 3;
    return static_cast<int>(n);
}

namespace UIDrawRegistry {
namespace {
std::vector<UIDrawSource*>& list() {
    // Built on first use, so sources registering during static initialisation find a constructed
    // list.
    static std::vector<UIDrawSource*> v;
    return v;
}
} // namespace
void add(UIDrawSource* s) {
    if (std::find(list().begin(), list().end(), s) == list().end()) list().push_back(s);
}
// The list holds plain pointers, so a source has to be removed before it is destroyed.
void remove(UIDrawSource* s) { std::erase(list(), s); }
std::vector<UIDrawSource*> sources() {
    // Sorting a copy leaves registration order intact and lets callers add or remove sources while
    // walking the result.
    std::vector<UIDrawSource*> v = list();
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->drawOrder() < b->drawOrder(); });
    return v;
}
} // namespace UIDrawRegistry

} // namespace eng
