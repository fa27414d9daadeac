#pragma once
// A material: a shader kind, the main colour "_Color", the main texture "_MainTex" with offset and
// scale, and named extra properties. Renderers share materials by pointer; MeshRenderer::material()
// gives a renderer its own copy the first time it is asked, so tinting one bike leaves the others.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

enum class ShaderKind {
    Lit,          // diffuse with the directional light, ambient and fog
    Unlit,        // colour × texture, no lighting (UI, sky, glares)
    Transparent,  // lit, alpha blended, drawn after opaque
    Additive,     // unlit, added onto the frame (glows, particles)
    Sky           // drawn behind everything, follows the camera
};

class Material {
public:
    Material() = default;
    explicit Material(ShaderKind kind, Color color = Color::white()) : shader(kind) { setColor("_Color", color); }

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    int renderQueue = 0;       // larger draws later within its pass
    bool doubleSided = false;

    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    TexturePtr mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(TexturePtr t) { setTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset{0.f};
    Vec2 mainTextureScale{1.f};

    bool hasProperty(const std::string& name) const;
    Color getColor(const std::string& name) const;
    void setColor(const std::string& name, Color c) { _colors[name] = c; }
    float getFloat(const std::string& name, float fallback = 0.f) const;
    void setFloat(const std::string& name, float v) { _floats[name] = v; }
    TexturePtr getTexture(const std::string& name) const;
    void setTexture(const std::string& name, TexturePtr t) { _textures[name] = std::move(t); }

private:
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, TexturePtr> _textures;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace eng
