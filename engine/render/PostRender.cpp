/*
 * Turns ordinary scene cameras into a stereo pair seen through a bent grid. start() settles the
 * physical size, has layoutEyes() make the shared image and the grid, and then lets createScene()
 * build the cameras that use them, so that order matters. The eye cameras draw into stereoScreen,
 * and meshMaterial puts its colour texture on the grid that the final camera shows. lateUpdate()
 * runs the layout again when the window size changes, without building the scene again.
 */
#include "engine/render/PostRender.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Eye.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"

#include <cmath>

namespace eng {

std::pair<float, float> PostRender::saneScreenSize(float widthCm, float heightCm) {
    auto sane = [](float v) { return std::isfinite(v) && v >= 2.f && v <= 300.f; };
    // One bad side discards both: 15 x 0 gives 15.24 x 7.62, while 7 x 15 is only turned to 15 x
    // 7.
    if (sane(widthCm) && sane(heightCm)) {
        // Landscape: the longer side is the width the eyes share.
        return {std::max(widthCm, heightCm), std::min(widthCm, heightCm)};
    }
    Log::warningf("PostRender: the screen size {} x {} cm makes no sense; using a {} x {} cm phone", widthCm, heightCm,
                  DEFAULT_WIDTH_CM, DEFAULT_HEIGHT_CM);
    return {DEFAULT_WIDTH_CM, DEFAULT_HEIGHT_CM};
}

void PostRender::start() {
    auto [w, h] = saneScreenSize(screenWidthCm, screenHeightCm);
    screenWidthCm = w;
    screenHeightCm = h;
    const SystemInfo& info = object().engine().systemInfo();
    // Has to exist before layoutEyes(), which sets its texture.
    meshMaterial = std::make_shared<Material>(_shader);
    meshMaterial->doubleSided = true;
    layoutEyes(info.screenWidth, info.screenHeight);
    createScene();
    Log::infof("PostRender: {} x {} pixels on a {:.1f} x {:.1f} cm screen, lenses {} pixels apart", screenWidth, screenHeight,
               screenWidthCm, screenHeightCm, eyeSeperation);
}

void PostRender::layoutEyes(int widthPixels, int heightPixels) {
    StereoDistortion::Layout l = StereoDistortion::layout(widthPixels, heightPixels, screenWidthCm, screenHeightCm, coef);
    screenWidth = l.screenWidth;
    screenHeight = l.screenHeight;
    eyeSeperationRange = l.eyeSeperationRange;
    eyeHeightRange = l.eyeHeightRange;
    eyeSeperation = l.eyeSeperation;
    eyeHeight = l.eyeHeight;
    distortedFOV = l.distortedFOV;
    realFOV = l.realFOV;

    // postRenderCamDepth is used twice, as the last argument here and as the screen camera's depth
    // in createScene(), so changing it affects both.
    stereoScreen = std::make_shared<RenderTexture>(screenWidth, screenHeight, postRenderCamDepth);
    meshMaterial->setMainTexture(stereoScreen->colorTexture());
    // On the first call _eyes is still empty and createScene() hands out the image. After a resize
    // the cameras and their Eye components must be pointed at the new image, or they would go on
    // using the old one.
    for (Camera* eye : _eyes) {
        eye->targetTexture = stereoScreen;
        if (Eye* e = eye->object().getComponent<Eye>()) e->stereoScreen = stereoScreen;
    }

    StereoDistortion::Grid g = StereoDistortion::buildGrid(l, coef, meshWidth, meshHeight);
    // The same mesh object is refilled on each layout because meshFilter holds a pointer to it; a
    // new object would leave the old grid on screen.
    if (!distortionMesh) distortionMesh = std::make_shared<Mesh>();
    distortionMesh->name = "StereoDistortion";
    distortionMesh->vertices = std::move(g.vertices);
    distortionMesh->uv = std::move(g.uv);
    distortionMesh->indices = std::move(g.indices);
    distortionMesh->normals.assign(distortionMesh->vertices.size(), Vec3(0.f, 0.f, -1.f));
    distortionMesh->recalculateBounds();
    distortionMesh->markChanged();
}

void PostRender::createScene() {
    Camera* self = object().getComponent<Camera>();
    if (!self) self = object().addComponent<Camera>();
    self->clearFlags = CameraClearFlags::SolidColor;
    self->backgroundColor = Color(0.f, 0.f, 0.f, 1.f);
    self->depth = static_cast<float>(postRenderCamDepth);
    // The screen camera sees the grid's layer alone, and the eye masks below clear that bit, so
    // the grid is not drawn into the very image it displays.
    self->cullingMask = 1u << STEREO_LAYER;
    self->orthographic = true;
    self->orthographicSize = 0.5f;
    self->nearClipPlane = 0.1f;
    self->farClipPlane = 10.f;
    self->allowFog = false;

    Object* mesh = object().engine().createObject("RenderMesh", &object());
    mesh->setLayer(STEREO_LAYER);
    meshFilter = mesh->addComponent<MeshFilter>();
    meshFilter->mesh = distortionMesh;
    mesh->addComponent<MeshRenderer>()->setSharedMaterial(meshMaterial);

    for (Camera* parent : arrCamera) {
        if (!parent) continue;
        for (int side = 0; side < 2; ++side) {
            Object* o = object().engine().createObject(side == 0 ? "LeftEye" : "RightEye", &parent->object());
            Camera* c = o->addComponent<Camera>();
            // The parent's settings are copied once; this class does not pass later changes on to
            // the eyes.
            c->fieldOfView = parent->fieldOfView;
            c->nearClipPlane = parent->nearClipPlane;
            c->farClipPlane = parent->farClipPlane;
            c->orthographic = parent->orthographic;
            c->orthographicSize = parent->orthographicSize;
            c->depth = parent->depth;
            c->clearFlags = parent->clearFlags;
            c->backgroundColor = parent->backgroundColor;
            c->layerCullDistances = parent->layerCullDistances;
            c->allowFog = parent->allowFog;
            c->cullingMask = parent->cullingMask & ~(1u << STEREO_LAYER);
            // The left eye fills the left half of the shared image and the right eye the other
            // half.
            c->rect = side == 0 ? Rect{0.f, 0.f, 0.5f, 1.f} : Rect{0.5f, 0.f, 0.5f, 1.f};
            if (Skybox* sky = parent->object().getComponent<Skybox>()) {
                Skybox* copy = o->addComponent<Skybox>();
                copy->material = sky->material;
                copy->setEnabled(sky->enabled());
            }
            o->addComponent<Eye>()->stereoScreen = stereoScreen;
            c->targetTexture = stereoScreen;
            // Each eye moves half the spacing sideways: 0.064 puts them at -0.032 and +0.032 in
            // the parent's space.
            o->transform().setLocalPosition({(side == 0 ? -0.5f : 0.5f) * eyeRealSeperation, 0.f, 0.f});
            // The first component is w, so this is no rotation: both eyes look straight along the
            // parent's view.
            o->transform().setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
            _eyes.push_back(c);
        }
        // Switched off only after both eyes have copied it, so that the scene is not drawn a
        // further time. Its object stays as the parent that moves the eyes.
        parent->setEnabled(false);
    }
}

void PostRender::lateUpdate() {
    // A resized window gets an image and a grid of its own size.
    const SystemInfo& info = object().engine().systemInfo();
    // The longer side counts as the width, so a 1080 x 1920 window compares as 1920 x 1080. The
    // stored layout size must keep that order, or the image and grid would be rebuilt every frame.
    const int w = std::max(info.screenWidth, info.screenHeight), h = std::min(info.screenWidth, info.screenHeight);
    if (w != screenWidth || h != screenHeight) layoutEyes(info.screenWidth, info.screenHeight);
    meshMaterial->setMainTexture(stereoScreen->colorTexture());
}

} // namespace eng
