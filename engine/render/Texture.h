#pragma once
// An RGBA8 image in memory; generated in code or decoded from a file. The renderer uploads it
// again when its version changes.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Linear, Mipmapped };

class RenderTexture;

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::white());

    std::string name;
    int width() const { return _width; }
    int height() const { return _height; }
    void resize(int width, int height, Color fill = Color::white());
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
    std::vector<std::uint8_t>& pixels() { return _pixels; }   // RGBA, rows from the bottom
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Mipmapped;
    std::uint64_t version() const { return _version; }
    void markChanged() { ++_version; }
    // Set on the texture that stands for a render texture's colour buffer (see
    // RenderTexture::colorTexture): the renderer samples what the camera drew instead of pixels.
    std::weak_ptr<RenderTexture> renderSource;

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

// A texture the GPU draws into (a camera's target). Create it with std::make_shared so that
// colorTexture() can refer back to it.
class RenderTexture : public std::enable_shared_from_this<RenderTexture> {
public:
    RenderTexture(int width, int height, int depthBits = 24)
        : _width(width < 1 ? 1 : width), _height(height < 1 ? 1 : height), _depthBits(depthBits) {}
    int width() const { return _width; }
    int height() const { return _height; }
    // 0 means no depth buffer.
    int depthBits() const { return _depthBits; }
    // A texture that materials and the UI can show: it samples this target's colour buffer.
    TexturePtr colorTexture();
    // The renderer's handle, filled when the target is first used.
    unsigned int glColor = 0, glDepth = 0, glFramebuffer = 0;

private:
    int _width, _height;
    int _depthBits;
    TexturePtr _colorTexture;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

} // namespace eng
