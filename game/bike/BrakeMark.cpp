/*
 * Builds flat ribbon meshes on the road, one ribbon per mark, in a ring of reusable slots.
 * createSlots must run before initMesh can open a mark; initMesh takes the next slot and empties
 * the point lists, addPoint appends a pair of edge vertices, and updateMesh turns the lists into
 * the current slot's mesh. The lists hold one mark at a time, so a finished mark lives on only in
 * its slot's mesh.
 */
#include "game/bike/BrakeMark.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

BrakeMark* BrakeMark::instance = nullptr;

namespace {

// Dark rubber with lighter tread lines along the mark; it repeats once per section.
eng::TexturePtr makeRubberTexture() {
    auto tex = std::make_shared<eng::Texture>(32, 16);
    tex->name = "brakeMark";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Texture x runs along the mark and y across it, so rows 1, 5, 9 and 13 become
            // lengthwise lines, fainter than the rubber around them.
            const bool tread = (y % 4) == 1;
            const float edge = (y == 0 || y == 15) ? 0.35f : 1.f;
            const float grain = 0.85f + 0.15f * static_cast<float>((x * 7 + y * 13) % 5) / 4.f;
            tex->setPixel(x, y, {0.05f, 0.05f, 0.05f, (tread ? 0.45f : 0.8f) * edge * grain});
        }
    return tex;
}

} // namespace

void BrakeMark::awake() { instance = this; }

void BrakeMark::onDestroy() {
    // The check keeps a newer instance registered when an older one is destroyed after it.
    if (instance == this) instance = nullptr;
}

void BrakeMark::start() { reset(); }

void BrakeMark::createSlots(int count) {
    eng::TexturePtr tex = makeRubberTexture();
    for (int i = 0; i < count; ++i) {
        eng::Object* slot = object().engine().createObject("brakeMark" + std::to_string(i), &object());
        auto* filter = slot->addComponent<eng::MeshFilter>();
        filter->mesh = std::make_shared<eng::Mesh>();
        filter->mesh->name = slot->name();
        auto* renderer = slot->addComponent<eng::MeshRenderer>();
        // Each slot needs its own material because updateMesh sets a texture scale per mark; only
        // the texture is shared.
        auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Transparent, eng::Color(1, 1, 1, 1));
        mat->name = "brakeMark";
        mat->setMainTexture(tex);
        mat->doubleSided = true;
        renderer->setSharedMaterial(mat);
        renderer->setEnabled(false);
        brakeMark.push_back(slot);
    }
    // A mark rarely passes a few hundred sections; keeping the capacity avoids growth mid-race.
    vertex.reserve(512);
    // Each further pair of points brings 2 vertices and 6 indices, hence three times the vertex
    // capacity.
    trianglesIndex.reserve(1536);
    uvs.reserve(512);
}

void BrakeMark::reset() {
    currentMark = 0;
    for (eng::Object* slot : brakeMark)
        if (slot)
            if (auto* r = slot->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
    hasInitMesh = false;
}

void BrakeMark::initMesh() {
    if (brakeMark.empty()) return;
    // Steps on before use: with 4 slots the first mark after a reset goes to slot 1, and slot 0
    // comes round after slot 3.
    currentMark = (currentMark + 1) % static_cast<int>(brakeMark.size());
    if (eng::Object* slot = brakeMark[static_cast<size_t>(currentMark)])
        if (auto* r = slot->getComponent<eng::MeshRenderer>()) r->setEnabled(true);
    vertex.clear();
    trianglesIndex.clear();
    markSectionCount = 0;
    hasInitMesh = true;
}

void BrakeMark::addPoint(eng::Vec3 pos, eng::Vec3 d) {
    const eng::Vec3 raised = pos + eng::Vec3(0, groundOffset, 0);
    vertex.push_back(raised - d * (wheelWidth * 0.5f));
    vertex.push_back(raised + d * (wheelWidth * 0.5f));
}

void BrakeMark::updateMesh() {
    if (currentMark < 0 || currentMark >= static_cast<int>(brakeMark.size())) return;
    eng::Object* slot = brakeMark[static_cast<size_t>(currentMark)];
    auto* filter = slot ? slot->getComponent<eng::MeshFilter>() : nullptr;
    if (!filter || !filter->mesh) return;
    const int n = static_cast<int>(vertex.size());
    // A quad needs two pairs of points; with fewer, the slot's mesh is left untouched.
    if (n <= 3) return;
    eng::Mesh& mesh = *filter->mesh;
    mesh.clear();
    trianglesIndex.clear();
    // Even vertices lie on one edge and odd ones on the other. With 6 vertices, i takes 0 and 2,
    // giving two quads, or 12 indices.
    for (int i = 0; i < n - 2; i += 2) {
        for (int idx : {i + 2, i + 1, i, i + 2, i + 3, i + 1}) trianglesIndex.push_back(idx);
    }
    uvs.resize(static_cast<size_t>(n));
    for (int k = 0; k < n / 2; ++k) {
        // With 8 vertices t runs 0, 0.25, 0.5, 0.75. The texture scale set below multiplies it by
        // the section count, so a longer mark repeats the tread instead of stretching it.
        const float t = 2.f * static_cast<float>(k) / static_cast<float>(n);
        uvs[static_cast<size_t>(2 * k)] = {t, 1.f};
        uvs[static_cast<size_t>(2 * k + 1)] = {t, 0.f};
    }
    // Vertices are world positions; the slot sits at the world origin.
    mesh.vertices.assign(vertex.begin(), vertex.end());
    mesh.uv.assign(uvs.begin(), uvs.end());
    mesh.indices.resize(trianglesIndex.size());
    std::copy(trianglesIndex.begin(), trianglesIndex.end(), mesh.indices.begin());
    mesh.markChanged();
    if (auto* r = slot->getComponent<eng::MeshRenderer>())
        if (r->sharedMaterial()) r->sharedMaterial()->mainTextureScale = {static_cast<float>(markSectionCount), 1.f};
}
