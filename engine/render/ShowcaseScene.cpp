/*
 * Assembles the showcase scene in code and keeps it moving. Scenery is created under one "track"
 * object and merged by StaticBatcher; the bike is created afterwards outside that object, so it
 * stays free to move. One list of loop points drives the road, kerbs, gate, the clearance for
 * trees and buildings, and the ride itself. Each frame ShowcaseRider moves the bike along those
 * points and then places the chase camera from the bike's new pose. A second camera fills a render
 * texture, which ShowcaseMinimap hands to the UI draw list.
 */
#include "engine/render/ShowcaseScene.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/ShowcaseArt.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/UIDraw.h"

#include <cmath>
#include <random>

namespace eng {

namespace {

// Layers decide more than grouping here: the main camera's cull distances, the shadow projector's
// ignore mask and the minimap's culling mask all depend on them.
constexpr int TREE_LAYER = 9;
constexpr int PROP_LAYER = 10;
constexpr int SKY_LAYER = 11;
constexpr float ROAD_WIDTH = 11.f;

// The mesh and material are shared, not copied. Passing the same MaterialPtr to many objects is
// what lets StaticBatcher group them, since it compares material pointers.
Object* meshObject(Engine& e, const std::string& name, MeshPtr mesh, MaterialPtr mat, Object* parent = nullptr) {
    Object* o = e.createObject(name, parent);
    o->addComponent<MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(mat));
    return o;
}

MaterialPtr lit(Color c, TexturePtr tex = nullptr) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, c);
    if (tex) m->setMainTexture(std::move(tex));
    return m;
}

// The minimap in the top-right corner: the overhead camera's picture in a thin frame.
class ShowcaseMinimap : public Component, public UIDrawSource {
public:
    // Must be set before the first buildDrawList, which dereferences it without a check.
    RenderTexturePtr picture;
    void onEnable() override { UIDrawRegistry::add(this); }
    void onDisable() override { UIDrawRegistry::remove(this); }
    int drawOrder() const override { return 10; }
    void buildDrawList(UIDrawList& out, Vec2 screen) override {
        // Sizes follow the screen height and are rounded to whole pixels: at 1080 the picture is
        // 324 wide with a margin of 32, and the frame adds 3 on every side.
        float side = std::round(screen.y * 0.3f), margin = std::round(screen.y * 0.03f);
        Rect frame{screen.x - side - margin - 3, screen.y - side - margin - 3, side + 6, side + 6};
        out.addRect(frame, {0.05f, 0.05f, 0.08f, 0.75f});
        out.addRect({frame.x + 3, frame.y + 3, side, side}, Color::white(), picture->colorTexture());
    }
};

// Rides the stand-in bike round the loop so that frames differ, as they do in a race.
class ShowcaseRider : public Component {
public:
    // A closed loop without a repeated end point. It needs at least one point before update runs,
    // because pointAt falls back to path.front().
    std::vector<Vec3> path;
    // Borrowed, and may be null, in which case only the bike moves. Its object must outlive this
    // component's updates.
    Transform* chaseCamera = nullptr;
    ParticleSystem* dust = nullptr;
    float speed = 30.f;  // m/s
    float distance = 0.f;

    void update() override {
        distance += speed * Time::deltaTime();
        // A point 4 m further on gives the heading, so the bike turns gradually through the
        // corners of the polyline.
        Vec3 p = pointAt(distance), ahead = pointAt(distance + 4.f);
        Transform& t = transform();
        // Rides 2.5 m to the right of the centre line, inside the 5.5 m half-width of the road.
        t.setPosition(p + Vec3(0, 0.02f, 0) + math::normalizeSafe(glm::cross(math::UP, ahead - p)) * 2.5f);
        t.setRotation(math::lookRotation(math::normalizeSafe(ahead - p)));
        if (chaseCamera) {
            // Uses the pose set just above; computing this first would leave the camera one frame
            // behind the bike.
            Vec3 back = t.position() - t.forward() * 7.f + Vec3(0, 2.6f, 0);
            chaseCamera->setPosition(back);
            chaseCamera->lookAt(t.position() + t.forward() * 6.f + Vec3(0, 0.8f, 0));
        }
    }

private:
    // Walks the segments, subtracting each length until d falls inside one. With segments of 5 m,
    // d = 12 ends 2 m into the third, at 0.4 of its length. Taking d modulo the total first lets
    // distance grow lap after lap.
    Vec3 pointAt(float d) const {
        float total = 0.f;
        for (size_t i = 0; i < path.size(); ++i) total += glm::length(path[(i + 1) % path.size()] - path[i]);
        d = std::fmod(d, total);
        for (size_t i = 0; i < path.size(); ++i) {
            Vec3 a = path[i], b = path[(i + 1) % path.size()];
            float len = glm::length(b - a);
            if (d <= len) return a + (b - a) * (len > 0 ? d / len : 0.f);
            d -= len;
        }
        // Reached when rounding leaves d slightly beyond the last segment; the first point is also
        // where that segment ends.
        return path.front();
    }
};

// Parts are children of the bike with local poses, front towards +Z, so moving the bike moves them
// all. They go on PROP_LAYER, which the shadow projector ignores.
void buildBike(Engine& e, Object* bike) {
    auto body = lit({0.78f, 0.08f, 0.06f}), dark = lit({0.08f, 0.08f, 0.09f}), chrome = lit({0.75f, 0.76f, 0.8f});
    auto rider = lit({0.12f, 0.2f, 0.45f}), helmet = lit({0.95f, 0.95f, 0.95f});
    auto part = [&](const char* name, MeshPtr mesh, MaterialPtr m, Vec3 pos, Vec3 euler = Vec3(0.f)) {
        Object* o = meshObject(e, name, std::move(mesh), std::move(m), bike);
        o->transform().setLocalPosition(pos);
        o->transform().setLocalEulerAngles(euler);
        o->setLayer(PROP_LAYER);
    };
    // Each wheel's height equals its radius, so it touches the ground at local y = 0.
    part("wheelFront", Primitives::cylinder(0.32f, 0.14f, 16), dark, {-0.07f, 0.32f, 0.72f}, {0, 0, 90});
    part("wheelRear", Primitives::cylinder(0.34f, 0.18f, 16), dark, {-0.09f, 0.34f, -0.68f}, {0, 0, 90});
    part("tank", Primitives::cube({0.36f, 0.3f, 0.7f}), body, {0, 0.82f, 0.1f});
    part("fairing", Primitives::cube({0.4f, 0.45f, 0.4f}), body, {0, 0.78f, 0.58f}, {-25, 0, 0});
    part("seat", Primitives::cube({0.3f, 0.12f, 0.55f}), dark, {0, 0.86f, -0.4f});
    part("engine", Primitives::cube({0.34f, 0.32f, 0.5f}), chrome, {0, 0.5f, 0.0f});
    part("fork", Primitives::cube({0.08f, 0.6f, 0.08f}), chrome, {0, 0.62f, 0.66f}, {-24, 0, 0});
    part("riderBody", Primitives::cube({0.42f, 0.62f, 0.32f}), rider, {0, 1.22f, -0.12f}, {35, 0, 0});
    part("riderLegs", Primitives::cube({0.5f, 0.22f, 0.6f}), rider, {0, 0.86f, -0.18f});
    part("helmet", Primitives::sphere(0.16f, 12, 8), helmet, {0, 1.55f, 0.14f});
}

} // namespace

void buildRenderShowcase(Engine& e) {
    RenderSettings& rs = RenderSettings::current();
    rs.ambientLight = {0.12f, 0.13f, 0.15f, 1.f};  // on top of the sky and ground light
    rs.fog = true;
    rs.fogColor = {0.70f, 0.78f, 0.88f, 1.f};
    rs.fogStartDistance = 120.f;
    rs.fogEndDistance = 650.f;

    Object* sun = e.createObject("Directional Light");
    sun->transform().setEulerAngles({50.f, -35.f, 0.f});
    Light* light = sun->addComponent<Light>();
    light->color = {1.f, 0.95f, 0.85f, 1.f};
    light->intensity = 0.75f;

    Object* sky = meshObject(e, "sky", Primitives::skyDome(900.f), std::make_shared<Material>(ShaderKind::Sky));
    sky->getComponent<MeshRenderer>()->sharedMaterial()->setMainTexture(ShowcaseArt::skyTexture());
    // A layer of its own keeps the dome out of the minimap camera's mask.
    sky->setLayer(SKY_LAYER);

    Object* track = e.createObject("track");
    auto grass = lit(Color::white(), ShowcaseArt::grassTexture());
    grass->mainTextureScale = {90.f, 90.f};
    meshObject(e, "ground", Primitives::plane(1400, 1400, 8, 8), grass, track);
    std::vector<Vec3> loop = ShowcaseArt::roadLoop(256);
    auto asphalt = lit(Color::white(), ShowcaseArt::asphaltTexture());
    Object* road = meshObject(e, "road", ShowcaseArt::roadMesh(loop, ROAD_WIDTH), asphalt, track);
    road->getComponent<MeshRenderer>()->receiveShadows = true;
    // Red and white kerbs just outside the asphalt on both sides.
    auto kerbRed = lit({0.8f, 0.12f, 0.1f}), kerbWhite = lit({0.92f, 0.92f, 0.9f});
    // Each kerb block spans two samples, so 256 points give 128 blocks a side. That count is even,
    // so red and white still alternate where the loop closes.
    for (size_t i = 0; i < loop.size(); i += 2) {
        Vec3 a = loop[i], b = loop[(i + 2) % loop.size()];
        Vec3 fwd = math::normalizeSafe(b - a), right = math::normalizeSafe(glm::cross(math::UP, fwd));
        float len = glm::length(b - a);
        for (float side : {-1.f, 1.f}) {
            Object* k = meshObject(e, "kerb", Primitives::cube({0.9f, 0.12f, len}), (i / 2) % 2 ? kerbRed : kerbWhite, track);
            // The offset is 5.5 + 0.45 = 5.95, half a kerb beyond the road's half-width, so the
            // inner face meets the asphalt edge.
            k->transform().setPosition((a + b) * 0.5f + right * side * (ROAD_WIDTH * 0.5f + 0.45f));
            k->transform().setRotation(math::lookRotation(fwd));
        }
    }

    // The fixed seed repeats the same layout on each run with the same standard library. Adding,
    // removing or reordering a rnd call shifts everything placed after it.
    std::minstd_rand rng(20240611u);
    auto rnd = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto treeMat = lit(Color::white());
    MeshPtr trees[3] = {ShowcaseArt::treeMesh(7.f), ShowcaseArt::treeMesh(9.f), ShowcaseArt::treeMesh(12.f)};
    int placed = 0;
    // The attempt limit guarantees an end when many spots are rejected, so fewer than 420 trees is
    // a possible result.
    for (int attempt = 0; attempt < 3000 && placed < 420; ++attempt) {
        Vec3 p{rnd(-560, 560), 0.f, rnd(-520, 520)};
        // Keeps trunks at least 17 m from the centre line, 11.5 m beyond the asphalt.
        if (ShowcaseArt::distanceToLoop(loop, p) < ROAD_WIDTH + 6.f) continue;
        Object* t = meshObject(e, "tree", trees[placed % 3], treeMat, track);
        t->setLayer(TREE_LAYER);
        t->transform().setPosition(p);
        t->transform().setEulerAngles({0, rnd(0, 360), 0});
        float s = rnd(0.8f, 1.3f);
        t->transform().setLocalScale(Vec3(s));
        ++placed;
    }
    MaterialPtr walls[4] = {lit({0.82f, 0.78f, 0.7f}), lit({0.65f, 0.68f, 0.72f}), lit({0.72f, 0.52f, 0.4f}),
                            lit({0.55f, 0.6f, 0.5f})};
    auto roof = lit({0.35f, 0.22f, 0.18f});
    for (int i = 0, made = 0; i < 400 && made < 36; ++i) {
        Vec3 p{rnd(-480, 480), 0.f, rnd(-440, 440)};
        // The widest roof is 23 by 21, with a half-diagonal of about 15.6, so even at the worst
        // yaw a building stays over 14 m from the centre line.
        if (ShowcaseArt::distanceToLoop(loop, p) < 30.f) continue;
        Vec3 size{rnd(8, 22), rnd(5, 16), rnd(8, 20)};
        float yaw = rnd(0, 90);
        Object* b = meshObject(e, "building", Primitives::cube(size), walls[made % 4], track);
        b->setLayer(PROP_LAYER);
        // Cubes are centred on their origin, so the walls rise by half their height; the roof, 0.8
        // thick, rises by a further 0.4 to rest on top.
        b->transform().setPosition(p + Vec3(0, size.y * 0.5f, 0));
        b->transform().setEulerAngles({0, yaw, 0});
        Object* r = meshObject(e, "roof", Primitives::cube({size.x + 1.f, 0.8f, size.z + 1.f}), roof, track);
        r->setLayer(PROP_LAYER);
        r->transform().setPosition(p + Vec3(0, size.y + 0.4f, 0));
        r->transform().setEulerAngles({0, yaw, 0});
        ++made;
    }
    // The start gate across the road.
    {
        Vec3 a = loop[0], fwd = math::normalizeSafe(loop[1] - loop[0]);
        Vec3 right = math::normalizeSafe(glm::cross(math::UP, fwd));
        auto gateMat = lit({0.15f, 0.15f, 0.18f}), banner = lit({0.95f, 0.75f, 0.1f});
        for (float side : {-1.f, 1.f}) {
            Object* pillar = meshObject(e, "gatePillar", Primitives::cube({0.6f, 6.f, 0.6f}), gateMat, track);
            pillar->transform().setPosition(a + right * side * (ROAD_WIDTH * 0.5f + 1.5f) + Vec3(0, 3, 0));
        }
        // Pillar centres are 7 m either side, so a length of 14.6 reaches exactly to their outer
        // faces.
        Object* top = meshObject(e, "gateBanner", Primitives::cube({ROAD_WIDTH + 3.6f, 1.2f, 0.3f}), banner, track);
        top->transform().setPosition(a + Vec3(0, 5.6f, 0));
        top->transform().setRotation(math::lookRotation(fwd));
    }
    // Has to follow the placing of all track pieces, since their transforms are baked into the
    // merged meshes; moving a piece afterwards no longer shows.
    StaticBatcher::combine(*track, 160.f);

    // The bike, its shadow and its dust.
    Object* bike = e.createObject("playerMoto");
    buildBike(e, bike);
    Object* shadow = e.createObject("motoShadow", bike);
    // Sits 3 above the bike looking straight down, so the far plane at 4 reaches 1 below the
    // bike's origin. The half-height of 1.2 and aspect of 0.6 give a shadow 2.4 long and 1.44
    // wide.
    shadow->transform().setLocalPosition({0, 3, 0});
    shadow->transform().setLocalEulerAngles({90, 0, 0});
    auto* projector = shadow->addComponent<Projector>();
    projector->orthographicSize = 1.2f;
    projector->aspectRatio = 0.6f;
    projector->farClipPlane = 4.f;
    // The bike's own parts lie between projector and ground; without PROP_LAYER here they would be
    // darkened too.
    projector->ignoreLayers = (1u << PROP_LAYER) | (1u << TREE_LAYER);
    projector->material = Projector::blobShadowMaterial(0.65f);
    Object* dustObj = e.createObject("dust", bike);
    dustObj->transform().setLocalPosition({0, 0.15f, -0.9f});
    dustObj->transform().setLocalEulerAngles({-20, 180, 0});
    auto* dust = dustObj->addComponent<ParticleSystem>();
    dust->emissionRate = 40.f;
    dust->startLifetimeMin = 0.5f;
    dust->startLifetimeMax = 0.9f;
    dust->startSpeedMin = 1.f;
    dust->startSpeedMax = 3.f;
    dust->startSizeMin = 0.4f;
    dust->startSizeMax = 0.8f;
    dust->endSizeFactor = 3.f;
    dust->gravity = {0, 0.4f, 0};
    dust->startColor = {0.75f, 0.7f, 0.62f, 0.55f};
    dust->endColor = {0.8f, 0.76f, 0.7f, 0.f};
    dust->material = std::make_shared<Material>(ShaderKind::Transparent);
    dust->playOnAwake = true;

    Object* camObj = e.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 62.f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 900.f;
    // These distances still work after batching because each merged piece keeps the layer of its
    // sources.
    cam->layerCullDistances[TREE_LAYER] = 420.f;
    cam->layerCullDistances[PROP_LAYER] = 520.f;
    auto* rider = bike->addComponent<ShowcaseRider>();
    // path and chaseCamera are assigned before the manual update below, which reads both.
    rider->path = loop;
    rider->chaseCamera = &camObj->transform();
    rider->dust = dust;
    rider->update();  // placed before the first frame is drawn

    // The minimap: an overhead orthographic camera that sees the ground and the road only.
    auto minimap = std::make_shared<RenderTexture>(256, 256);
    Object* mapCam = e.createObject("miniMapCamera");
    mapCam->transform().setPosition({0, 400, 0});
    mapCam->transform().setEulerAngles({90, 0, 0});
    auto* mc = mapCam->addComponent<Camera>();
    mc->orthographic = true;
    // Shows 600 units from top to bottom. The loop reaches at most about 296 from the centre, so
    // it fits the square picture.
    mc->orthographicSize = 300.f;
    mc->farClipPlane = 800.f;
    mc->clearFlags = CameraClearFlags::SolidColor;
    mc->backgroundColor = {0.1f, 0.2f, 0.1f, 1.f};
    // Layer 0 plus the props: buildings and the bike appear on the map, while trees and the sky
    // dome do not.
    mc->cullingMask = (1u << 0) | (1u << PROP_LAYER);
    mc->targetTexture = minimap;
    mc->allowFog = false;
    mapCam->addComponent<ShowcaseMinimap>()->picture = minimap;
}

void registerRenderShowcase(Engine& engine) {
    // The check makes repeated calls harmless.
    if (!engine.hasScene(SHOWCASE_SCENE)) engine.registerScene(SHOWCASE_SCENE, buildRenderShowcase);
}

} // namespace eng
