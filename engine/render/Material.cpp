/*
 * Keeps named properties in three separate maps, one per value type, and answers a missing name
 * with a default instead of adding an entry: white, the caller's fallback or null.
 */
#include "engine/render/Material.h"

namespace eng {

bool Material::hasProperty(const std::string& n) const {
    return _colors.count(n) || _floats.count(n) || _textures.count(n);
}
Color Material::getColor(const std::string& n) const {
    auto it = _colors.find(n);
    return it == _colors.end() ? Color::white() : it->second;
}
float Material::getFloat(const std::string& n, float fallback) const {
    auto it = _floats.find(n);
    return it == _floats.end() ? fallback : it->second;
}
TexturePtr Material::getTexture(const std::string& n) const {
    auto it = _textures.find(n);
    return it == _textures.end() ? nullptr : it->second;
}

} // namespace eng
