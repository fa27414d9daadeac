#pragma once
// The 32 object layers by name, and masks of layers for queries.
// Names are process-wide (like the project's layer table); which layers collide is a per-world
// matrix (PhysicsWorld::ignoreLayerCollision).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr std::uint32_t ALL = 0xFFFFFFFFu;

    std::uint32_t value = ALL;

    bool contains(int layer) const { return layer >= 0 && layer < LAYER_COUNT && (value >> layer) & 1u; }

    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index out of range.
    static std::string layerToName(int layer);
    // Names a layer; false (and a log line) for an index out of range or a name already used by
    // another layer.
    static bool setLayerName(int layer, std::string name);
    // The layer of that name, naming the first free user layer (8 and up) when it has none yet;
    // -1 when all are taken.
    static int defineLayer(std::string_view name);
    // Mask of the named layers; unknown names are logged and skipped.
    static std::uint32_t getMask(std::initializer_list<std::string_view> names);
    // Back to the built-in names only ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
    // "Water" 4, "UI" 5). For tests.
    static void resetNames();
};

// Queries skip layer 2 ("Ignore Raycast") unless asked for it.
inline constexpr std::uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);

} // namespace eng
