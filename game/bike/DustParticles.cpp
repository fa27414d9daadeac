#include "game/bike/DustParticles.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace {
// A cheap deterministic spread; dust needs variety, not statistics.
float hashUnit(unsigned& s) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xFFFFu) / 65535.f;
}
// A soft round puff: opaque in the middle, fading to nothing at the rim, a little lumpy.
eng::TexturePtr puffTexture() {
    static eng::TexturePtr tex = [] {
        const int n = 32;
        auto t = std::make_shared<eng::Texture>(n, n);
        t->name = "dustPuff";
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.f - 1.f, dy = (static_cast<float>(y) + 0.5f) / n * 2.f - 1.f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float lump = 0.92f + 0.08f * std::sin(5.f * std::atan2(dy, dx));
                float a = 1.f - r / lump;
                a = a < 0.f ? 0.f : a * a * (3.f - 2.f * a);
                t->setPixel(x, y, {1.f, 1.f, 1.f, a});
            }
        return t;
    }();
    return tex;
}
} // namespace

void DustParticles::awake() {
    auto* filter = object().getComponent<eng::MeshFilter>();
    if (!filter) filter = object().addComponent<eng::MeshFilter>();
    if (!filter->mesh) filter->mesh = std::make_shared<eng::Mesh>();
    _mesh = filter->mesh;
    _mesh->name = "dust";
    auto* renderer = object().getComponent<eng::MeshRenderer>();
    if (!renderer) renderer = object().addComponent<eng::MeshRenderer>();
    if (!renderer->sharedMaterial()) {
        // White: the particles' own colours tint it, fading each puff as it ages.
        auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Transparent, eng::Color::white());
        mat->name = "dust";
        mat->setMainTexture(puffTexture());
        mat->doubleSided = true;
        renderer->setSharedMaterial(mat);
    }
    _mesh->vertices.reserve(MAX_PARTICLES * 8);
    _mesh->colors.reserve(MAX_PARTICLES * 8);
    _mesh->uv.reserve(MAX_PARTICLES * 8);
    _mesh->normals.reserve(MAX_PARTICLES * 8);
    _mesh->indices.reserve(MAX_PARTICLES * 12);
}

void DustParticles::play() {
    _playing = true;
    if (!loop) {
        emit(burstCount);
        _playing = false;  // a puff is one burst, then it only fades
    }
}

void DustParticles::stop() { _playing = false; }

int DustParticles::aliveCount() const {
    int n = 0;
    for (const Particle& p : _particles) n += p.alive ? 1 : 0;
    return n;
}

void DustParticles::emit(int n) {
    const eng::Vec3 origin = transform().position();
    for (Particle& p : _particles) {
        if (n <= 0) break;
        if (p.alive) continue;
        p.alive = true;
        p.age = 0.f;
        p.pos = origin;
        p.vel = {(hashUnit(_seed) - 0.5f) * 1.6f, 0.4f + hashUnit(_seed) * 0.8f, (hashUnit(_seed) - 0.5f) * 1.6f};
        --n;
    }
}

void DustParticles::update() {
    const float dt = eng::Time::deltaTime();
    if (_playing && loop) {
        _emitCarry += emissionRate * dt;
        const int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        emit(n);
    }
    for (Particle& p : _particles) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= lifetime) {
            p.alive = false;
            continue;
        }
        p.vel *= 1.f - 1.5f * dt;  // air drag slows the puff
        p.pos += p.vel * dt;
    }
    rebuildMesh();
}

void DustParticles::rebuildMesh() {
    if (!_mesh) return;
    // Nothing alive and nothing drawn: leave the mesh alone so the renderer has nothing to upload.
    if (_mesh->vertices.empty() && aliveCount() == 0) return;
    _mesh->vertices.clear();
    _mesh->colors.clear();
    _mesh->uv.clear();
    _mesh->normals.clear();
    _mesh->indices.clear();
    const eng::Mat4 toLocal = transform().worldToLocalMatrix();
    for (const Particle& p : _particles) {
        if (!p.alive) continue;
        const float t = p.age / lifetime;
        const float h = 0.5f * (startSize + (endSize - startSize) * t);
        eng::Color c = color;
        c.a *= 1.f - t;
        const eng::Vec3 centre = eng::Vec3(toLocal * eng::Vec4(p.pos, 1.f));
        const auto base = static_cast<std::uint32_t>(_mesh->vertices.size());
        // Two crossed quads read as a puff from any side without knowing the camera.
        const eng::Vec3 ax[2] = {{h, 0, 0}, {0, 0, h}};
        for (int q = 0; q < 2; ++q) {
            const eng::Vec3 up{0, h, 0};
            _mesh->vertices.push_back(centre - ax[q] - up);
            _mesh->vertices.push_back(centre + ax[q] - up);
            _mesh->vertices.push_back(centre + ax[q] + up);
            _mesh->vertices.push_back(centre - ax[q] + up);
            for (int k = 0; k < 4; ++k) _mesh->colors.push_back(c);
            _mesh->uv.insert(_mesh->uv.end(), {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}});
            // A cloud is lit from above whichever way its quads face, never shaded black.
            _mesh->normals.insert(_mesh->normals.end(), 4, eng::Vec3(0.f, 1.f, 0.f));
            const std::uint32_t b = base + static_cast<std::uint32_t>(q * 4);
            for (std::uint32_t idx : {b, b + 2, b + 1, b, b + 3, b + 2}) _mesh->indices.push_back(idx);
        }
    }
    _mesh->markChanged();
}
