#pragma once
// Image files: decoding PNG, JPEG, TGA and BMP into textures, and writing PNG screenshots.
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace ImageFile {
// Null (and a log line) when the file is missing or not an image.
TexturePtr load(const std::filesystem::path& file);
TexturePtr decode(const std::uint8_t* data, size_t size, const std::string& name);
// rgba holds width × height pixels, rows from the bottom (as glReadPixels gives them); the PNG
// is written top row first, as viewers expect.
bool writePNG(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);
} // namespace ImageFile

// Texture resources by path ("UITexture/x", "skyBox/x"): a texture generated in code under that
// path when one is registered, else an image file under the content folder (the path itself or
// with .png, .jpg, .jpeg, .tga or .bmp appended).
namespace TextureAssets {
using Generator = std::function<TexturePtr()>;
void registerGenerated(const std::string& path, Generator generator);
// Installs the loader with eng::Resources (idempotent; the renderer calls it too).
void install();
TexturePtr find(std::string_view path);
} // namespace TextureAssets

} // namespace eng
