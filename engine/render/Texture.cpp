/*
 * Stores images as a flat RGBA byte array and hands out the texture that stands for a render
 * target. A pixel starts at (y * width + x) * 4, and colours are converted to and from bytes on
 * the way. resize() raises the version itself, while setPixel() does not, so a batch of writes
 * needs one markChanged() after it to be uploaded.
 */
#include "engine/render/Texture.h"

#include "engine/render/ImageFile.h"

#include <algorithm>

namespace eng {

namespace {
// Any program that uses textures can load them by path ("skyBox/x"), headless runs included.
const bool g_textureLoaderInstalled = (TextureAssets::install(), true);

// Rounds to the nearest byte: 0.5 gives 128. The clamp keeps the cast within 0 to 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
} // namespace

Texture::Texture(int width, int height, Color fill) { resize(width, height, fill); }

void Texture::resize(int width, int height, Color fill) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.resize(static_cast<size_t>(_width) * _height * 4);
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = toByte(fill.r);
        _pixels[i + 1] = toByte(fill.g);
        _pixels[i + 2] = toByte(fill.b);
        _pixels[i + 3] = toByte(fill.a);
    }
    markChanged();
}

void Texture::setPixel(int x, int y, Color c) {
    // Writes outside the image are dropped, whereas getPixel() reads the nearest edge pixel.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    _pixels[i] = toByte(c.r);
    _pixels[i + 1] = toByte(c.g);
    _pixels[i + 2] = toByte(c.b);
    _pixels[i + 3] = toByte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    if (_width == 0 || _height == 0) return Color::clear();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    return Color::fromBytes(_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]);
}

TexturePtr RenderTexture::colorTexture() {
    if (!_colorTexture) {
        _colorTexture = std::make_shared<Texture>();
        _colorTexture->name = "RenderTexture";
        _colorTexture->wrap = TextureWrap::Clamp;
        _colorTexture->filter = TextureFilter::Linear;
    }
    // The link is weak because this target owns the texture; a shared one would keep both alive
    // forever. It stays empty until a shared_ptr owns the target, so later calls try again.
    if (_colorTexture->renderSource.expired()) _colorTexture->renderSource = weak_from_this();
    return _colorTexture;
}

} // namespace eng
