/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks by
 * scanning it. An empty string marks a free slot. Both setLayerName() and defineLayer() look the
 * name up first, so no two layers share a name.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"

#include <array>

namespace eng {

namespace {

constexpr int FIRST_USER_LAYER = 8;

// Built on first use, so static initialisers in other files can already call in.
std::array<std::string, LayerMask::LAYER_COUNT>& names() {
    static std::array<std::string, LayerMask::LAYER_COUNT> n = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}

} // namespace

int LayerMask::nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::layerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return names()[size_t(layer)];
}

bool LayerMask::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::errorf("LayerMask: no layer {} (0-31)", layer);
        return false;
    }
    // An empty name is never found here, so setting one passes the check and frees the layer's
    // slot.
    int existing = nameToLayer(name);
    if (existing >= 0 && existing != layer) {
        Log::errorf("LayerMask: name '{}' already belongs to layer {}", name, existing);
        return false;
    }
    names()[size_t(layer)] = std::move(name);
    return true;
}

int LayerMask::defineLayer(std::string_view name) {
    if (name.empty()) return -1;
    if (int l = nameToLayer(name); l >= 0) return l;
    auto& n = names();
    // Starting at 8 leaves the unnamed layers 3, 6 and 7 alone; only setLayerName() can name
    // those.
    for (int i = FIRST_USER_LAYER; i < LAYER_COUNT; ++i)
        if (n[size_t(i)].empty()) {
            n[size_t(i)] = std::string(name);
            return i;
        }
    Log::errorf("LayerMask: no free layer for '{}'", name);
    return -1;
}

std::uint32_t LayerMask::getMask(std::initializer_list<std::string_view> list) {
    std::uint32_t mask = 0;
    for (std::string_view name : list) {
        int l = nameToLayer(name);
        if (l < 0) {
            Log::warningf("LayerMask: unknown layer '{}'", name);
            continue;
        }
        // With the built-in names, "Default" and "Water" give 1 | 16 = 17; an empty list gives 0,
        // which contains no layer.
        mask |= 1u << l;
    }
    return mask;
}

void LayerMask::resetNames() {
    auto& n = names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

} // namespace eng
