#pragma once
// Resources by path ("gameData/motoData", "UI/UIHomePage", "moto/moto3").
//  - Text assets are files under the content folder: the path itself, or the path with ".txt",
//    ".csv" or ".json" appended.
//  - Prefabs are builder functions registered under a path; instantiate() builds a new copy.
//  - Other kinds (textures, meshes, sounds) come from loaders that their modules register per type;
//    load<T>() caches one shared copy per path.
// A missing resource is a null result and a warning, never a crash.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

class Object;

namespace Resources {

// The content folder: $VELDRANE_CONTENT_DIR, else the installed one beside the program
// (../share/veldrane/content from its bin folder), else the one the build was configured with.
std::filesystem::path findContentDir();
void setContentDir(std::filesystem::path dir);
const std::filesystem::path& contentDir();

std::optional<std::string> loadText(std::string_view path);
bool textExists(std::string_view path);

using PrefabBuilder = std::function<Object*(Object* parent)>;
void registerPrefab(const std::string& path, PrefabBuilder builder);
bool hasPrefab(std::string_view path);
Object* instantiate(std::string_view path, Object* parent = nullptr);

using AnyLoader = std::function<std::shared_ptr<void>(std::string_view path)>;
void registerLoaderErased(std::type_index type, AnyLoader loader);
std::shared_ptr<void> loadErased(std::type_index type, std::string_view path);
void clearCache();

template <class T> void registerLoader(std::function<std::shared_ptr<T>(std::string_view)> loader) {
    registerLoaderErased(std::type_index(typeid(T)),
                         [loader](std::string_view p) -> std::shared_ptr<void> { return loader(p); });
}
template <class T> std::shared_ptr<T> load(std::string_view path) {
    return std::static_pointer_cast<T>(loadErased(std::type_index(typeid(T)), path));
}

// Warms whatever the path names (text, or a typed asset of any registered loader), for
// background scene loads. Unknown paths are skipped quietly.
void preload(std::string_view path);

} // namespace Resources
} // namespace eng
