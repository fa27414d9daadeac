#pragma once
// The 2D layer the UI toolkit hands to the renderer: textured, coloured triangles in screen
// pixels (origin bottom-left, y up, the same as Camera::worldToScreenPoint), drawn after every 3D
// camera in the order of the sources' drawOrder, each command clipped to its rectangle.
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

#include <vector>

namespace eng {

struct UIVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct UIDrawCommand {
    TexturePtr texture;            // null: plain colour
    bool hasClip = false;
    Rect clip;                     // pixels, when hasClip
    bool additive = false;
    std::vector<UIVertex> vertices;  // a triangle list
};

struct UIDrawList {
    std::vector<UIDrawCommand> commands;
    // Adds a quad (corners bottom-left, bottom-right, top-right, top-left) to the last command when
    // it has the same texture, clip and blending, else to a new command.
    void addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const TexturePtr& texture,
                 const Rect* clip = nullptr, bool additive = false);
    void addRect(Rect pixels, Color color, const TexturePtr& texture = nullptr, Rect uv = {0, 0, 1, 1},
                 const Rect* clip = nullptr);
    int triangleCount() const;
};

class UIDrawSource {
public:
    virtual ~UIDrawSource() = default;
    virtual int drawOrder() const { return 0; }
    virtual void buildDrawList(UIDrawList& out, Vec2 screenSize) = 0;
};

namespace UIDrawRegistry {
void add(UIDrawSource* source);
void remove(UIDrawSource* source);
// Sorted by drawOrder (stable for equal orders).
std::vector<UIDrawSource*> sources();
} // namespace UIDrawRegistry

} // namespace eng
