/*
 * Decodes image files into textures, writes PNGs, and resolves texture paths for the resource
 * system. install() registers find() as the Texture loader; find() asks the generators first, then
 * looks for a file under the content folder and passes it through load() to decode(). The
 * generator table and the installed flag share one mutex, while generators, file reading and
 * decoding run outside it.
 */
#include "engine/render/ImageFile.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace eng {

namespace ImageFile {

TexturePtr decode(const std::uint8_t* data, size_t size, const std::string& name) {
    // stb_image takes the length as an int, so a larger size would be mangled by the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    // Our textures keep rows from the bottom, the way GL samples them.
    stbi_set_flip_vertically_on_load_thread(1);
    // The last argument forces four channels whatever the file holds; n receives the file's own
    // count and is not used.
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    // The setting lasts for the whole thread, so it is put back at once, before either way out.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!px) {
        Log::warningf("Image '{}' could not be decoded: {}", name, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    tex->name = name;
    // Widened to size_t before multiplying, so the byte count of a large image does not overflow
    // int.
    std::copy(px, px + static_cast<size_t>(w) * h * 4, tex->pixels().begin());
    stbi_image_free(px);
    tex->markChanged();
    return tex;
}

TexturePtr load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::warningf("Image file '{}' cannot be opened", file.string());
        return nullptr;
    }
    // The extra parentheses keep this from being read as a function declaration. An empty file
    // gives no bytes, and decode() then returns null without logging.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes.data(), bytes.size(), file.stem().string());
}

bool writePNG(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::errorf("Screenshot '{}' not written: no picture of {}x{}", file.string(), width, height);
        return false;
    }
    std::error_code ec;
    // An error in ec is not reported here; if the folder is missing, the write below fails and
    // logs.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Start at the last row with a negative stride: the file gets the top row first.
    const std::uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * width * 4;
    // For a 4 by 3 picture a row is 16 bytes, so writing starts at byte 32 and steps back 16 per
    // row.
    int ok = stbi_write_png(file.string().c_str(), width, height, 4, last, -width * 4);
    if (!ok) {
        Log::errorf("Screenshot '{}' could not be written", file.string());
        return false;
    }
    return true;
}

} // namespace ImageFile

namespace TextureAssets {

namespace {
struct State {
    std::mutex mutex;
    // std::less<> lets find() look up a string_view without building a string.
    std::map<std::string, Generator, std::less<>> generators;
    bool installed = false;
};
State& state() {
    static State s;
    return s;
}

// Compares whole path components: "a/../b" is refused, while "a..b" passes.
bool safeRelative(std::string_view path) {
    // Resource paths come from data tables: keep them inside the content folder.
    std::filesystem::path p{std::string(path)};
    if (path.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

void registerGenerated(const std::string& path, Generator generator) {
    std::lock_guard lock(state().mutex);
    state().generators[path] = std::move(generator);
}

TexturePtr find(std::string_view path) {
    Generator gen;
    {
        std::lock_guard lock(state().mutex);
        auto it = state().generators.find(path);
        // Copied so it can run after the lock is released. A generator may itself call find() or
        // registerGenerated(), which would deadlock on this non-recursive mutex.
        if (it != state().generators.end()) gen = it->second;
    }
    if (gen) {
        // Runs on each call, as nothing is cached here. A null result is returned as it is,
        // without trying a file.
        TexturePtr t = gen();
        if (t && t->name.empty()) t->name = std::string(path);
        return t;
    }
    if (!safeRelative(path)) {
        Log::warningf("Texture path '{}' is not a content path", path);
        return nullptr;
    }
    const std::filesystem::path base = Resources::contentDir() / std::string(path);
    // The empty extension comes first, for paths that already carry one. The others are appended,
    // not substituted, so "a.b" becomes "a.b.png".
    for (const char* ext : {"", ".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
        std::filesystem::path f = base;
        f += ext;
        std::error_code ec;
        // The first regular file found settles it: if it fails to decode, the result is null and
        // later extensions are not tried.
        if (std::filesystem::is_regular_file(f, ec)) {
            TexturePtr t = ImageFile::load(f);
            // load() named it after the bare file stem; the full resource path replaces that.
            if (t) t->name = std::string(path);
            return t;
        }
    }
    return nullptr;
}

void install() {
    {
        std::lock_guard lock(state().mutex);
        // The flag is checked and set under one lock, so of several simultaneous callers just one
        // registers the loader.
        if (state().installed) return;
        state().installed = true;
    }
    Resources::registerLoader<Texture>([](std::string_view path) { return find(path); });
}

} // namespace TextureAssets

} // namespace eng
