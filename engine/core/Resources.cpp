/*
 * Serves content by string path: text files found under the content directory, prefabs built by
 * registered builders, and typed assets produced by registered loaders. A single State, created on
 * first use, holds the registrations, both caches and the content directory, which is searched for
 * lazily unless setContentDir ran earlier. Successful loads are cached but failures are not, so a
 * missing item is looked up and logged again on the next request.
 */
#include "engine/core/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace eng::Resources {

namespace {
struct State {
    std::filesystem::path contentDir;
    bool contentDirSet = false;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs;
    std::map<std::type_index, AnyLoader> loaders;
    // Keyed by type as well as path, so one path can hold a separate asset for each type.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::string, std::string, std::less<>> textCache;
};
State& state() {
    static State s;
    return s;
}

std::optional<std::filesystem::path> resolveText(std::string_view path) {
    // Refuse absolute paths and parent references: resource paths name files inside the content folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return std::nullopt;
    const auto& dir = contentDir();
    // The empty extension goes first, so an exact name wins: "a/b" tries a/b, then a/b.txt,
    // a/b.csv and a/b.json.
    for (const char* ext : {"", ".txt", ".csv", ".json"}) {
        std::filesystem::path p = dir / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}
} // namespace

std::filesystem::path findContentDir() {
    // The environment overrides every other choice and is returned without checking that the
    // directory exists.
    if (const char* env = std::getenv("VELDRANE_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
#ifdef VELDRANE_CONTENT_FROM_BIN
    // An installed program finds its content beside it (prefix/bin -> prefix/share/veldrane/content),
    // wherever the prefix was put.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = (exe.parent_path() / VELDRANE_CONTENT_FROM_BIN).lexically_normal();
        // Requiring the gameData subfolder lets a program that is not installed fall through to
        // the choices below.
        if (std::filesystem::is_directory(installed / "gameData", ec)) return installed;
    }
#endif
#ifdef VELDRANE_CONTENT_DIR
    // A program run from its build tree reads the source tree's content.
    return VELDRANE_CONTENT_DIR;
#else
    return "content";
#endif
}

void setContentDir(std::filesystem::path dir) {
    state().contentDir = std::move(dir);
    state().contentDirSet = true;
    // Cached texts are keyed by relative path, so entries read from the previous directory would
    // otherwise still be returned.
    state().textCache.clear();
}

const std::filesystem::path& contentDir() {
    State& s = state();
    if (!s.contentDirSet) {
        s.contentDir = findContentDir();
        s.contentDirSet = true;
    }
    return s.contentDir;
}

std::optional<std::string> loadText(std::string_view path) {
    State& s = state();
    // The key is the path as requested, so "a" and "a.txt" get separate entries; a file edited on
    // disk is not reread until the cache is cleared.
    if (auto it = s.textCache.find(path); it != s.textCache.end()) return it->second;
    auto file = resolveText(path);
    if (!file) {
        Log::warningf("Resources: no text asset '{}'", path);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::warningf("Resources: cannot read text asset '{}'", path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    s.textCache.emplace(std::string(path), text);
    return text;
}

bool textExists(std::string_view path) { return resolveText(path).has_value(); }

void registerPrefab(const std::string& path, PrefabBuilder builder) { state().prefabs[path] = std::move(builder); }
bool hasPrefab(std::string_view path) { return state().prefabs.find(path) != state().prefabs.end(); }

Object* instantiate(std::string_view path, Object* parent) {
    auto it = state().prefabs.find(path);
    if (it == state().prefabs.end()) {
        Log::warningf("Resources: no prefab '{}'", path);
        return nullptr;
    }
    // Without a current engine the builder is not run, and the null result leaves no log line.
    if (!Engine::current()) return nullptr;
    return it->second(parent);
}

void registerLoaderErased(std::type_index type, AnyLoader loader) { state().loaders[type] = std::move(loader); }

std::shared_ptr<void> loadErased(std::type_index type, std::string_view path) {
    State& s = state();
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        Log::warningf("Resources: no loader for '{}' ({})", path, type.name());
        return nullptr;
    }
    std::shared_ptr<void> asset = lit->second(path);
    if (!asset) {
        Log::warningf("Resources: missing resource '{}'", path);
        return nullptr;
    }
    s.cache.emplace(std::move(key), asset);
    return asset;
}

// Drops only the cache's own references: assets still held by callers live on, and registrations
// and the content directory stay.
void clearCache() {
    state().cache.clear();
    state().textCache.clear();
}

void preload(std::string_view path) {
    State& s = state();
    if (resolveText(path)) {
        loadText(path);
        return;
    }
    // The asset's type is unknown here, so loaders are tried in turn until one returns an asset,
    // which is cached under that loader's type for loadErased to find.
    for (auto& [type, loader] : s.loaders) {
        auto key = std::make_pair(type, std::string(path));
        if (s.cache.count(key)) return;
        if (auto asset = loader(path)) {
            s.cache.emplace(std::move(key), asset);
            return;
        }
    }
}

} // namespace eng::Resources
