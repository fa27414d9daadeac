/*
 * Builds the widgets of a loading screen once and then copies a LoadingScreenState into them every
 * frame. The state is only read through a pointer, so the loading component decides what is shown
 * and this one how it looks. The same view serves the loading scene and the continuation screen,
 * which is created here with its own state.
 */
#include "game/frontend/LoadingView.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/Loading.h"
#include "game/tracks/TrackPictures.h"

namespace UB = eng::UIBuild;

FakeLoading* LoadingView::createContinuation(bool drawn) {
    eng::Object* o = eng::createObject("FakeLoading");
    FakeLoading* f = o->addComponent<FakeLoading>();
    // The state lives inside the FakeLoading on the same object, which keeps the pointer valid for
    // as long as both components exist. Undrawn, the component still runs and is still returned.
    if (drawn) o->addComponent<LoadingView>()->state = &f->screen;
    return f;
}

void LoadingView::start() {
    // The track pictures are generated; make sure they can be loaded whichever scene came first.
    TrackPictures::registerAll();
    eng::UIRoot* root = UB::root(object().engine(), "Loading UI", 100);
    // Hangs the UI under this object, so it belongs to the loading screen and not to the scene
    // around it.
    root->object().transform().setParent(&transform(), false);
    _root = &root->object();
    // A full-screen backdrop: the loading screen covers the scene being built behind it.
    UB::sprite(_root, "backdrop", {4000, 4000}, eng::Color(0.06f, 0.07f, 0.1f, 1), {0, 0}, 0);
    UB::label(_root, "title", "VELDRANE", 40, UB::ACCENT, {0, 195}, 2, true);
    _frame = UB::roundedPanel(_root, "pictureFrame", {450, 250}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 40}, 1, 16);
    _picture = UB::texture(_root, "currentTrack", nullptr, {426, 230}, {0, 40}, 3);
    _description = UB::label(_root, "description", "", 22, UB::TEXT, {0, -120}, 3);
    _spinner = UB::sprite(_root, "circleSprite", {56, 56}, UB::ACCENT, {-60, -185}, 3, eng::UIArt::chevron(64));
    _progress = UB::label(_root, "progressTXT", "0%", 30, UB::TEXT, {20, -185}, 3, true);
    _built = true;
}

void LoadingView::lateUpdate() {
    // Nothing can be drawn until start() has made the widgets and someone has supplied a state;
    // the widget pointers below are used without further checks.
    if (!_built || !state) return;
    const bool picture = state->trackShown;
    _frame->object().setActive(picture);
    _picture->object().setActive(picture);
    if (picture) {
        // A missing picture leaves the frame empty at the table's size.
        _picture->width = static_cast<float>(state->trackWidth);
        _picture->height = static_cast<float>(state->trackHeight);
        // The frame follows the picture with 24 extra units in width and 20 in height: a 426 by
        // 230 picture gets a 450 by 250 frame, the size it was built with.
        _frame->width = _picture->width + 24.f;
        _frame->height = _picture->height + 20.f;
        // Comparing names avoids a fresh load every frame once the right picture is in place, yet
        // still picks up a change of track.
        if (!_picture->mainTexture() || _picture->mainTexture()->name != state->trackTexture)
            _picture->setMainTexture(eng::Resources::load<eng::Texture>(state->trackTexture));
    }
    _description->object().setActive(state->descriptionShown);
    _description->setText(state->description);
    _progress->setText(state->progressText);
    _spinner->transform().setLocalEulerAngles(eng::Vec3(0, 0, state->spinnerAngle));
}
