// veldrane_uipreview OUT.png [WIDTHxHEIGHT]: builds a gallery of the UI toolkit's widgets (a
// dialog with buttons, toggles, a slider, progress bars, a text field and a scrolling list of
// cards), draws it offscreen and writes the picture.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"

#include <cstdio>
#include <string>

using namespace eng;

namespace {

// Fills an empty engine with a camera and one static screen of widgets. Everything hangs below the
// UI root, and a child's position is relative to its parent, so moving a panel moves its contents
// too. Nothing is drawn here; main runs the frames afterwards.
void buildGallery(Engine& engine) {
    Object* cam = engine.createObject("Main Camera");
    auto* camera = cam->addComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.08f, 0.1f, 0.16f, 1.f};

    Object* root = &UIBuild::root(engine)->object();
    // A backdrop: a dark vertical gradient over the whole screen.
    auto* back = UIBuild::sprite(root, "backdrop", {2000, 480}, Color::white(), {0, 0}, -10, UIArt::white());
    back->gradient = true;
    back->gradientTop = {0.2f, 0.32f, 0.55f, 1.f};
    back->gradientBottom = {0.05f, 0.06f, 0.1f, 1.f};
    UIBuild::sprite(root, "glow", {700, 500}, {1.f, 0.6f, 0.25f, 0.25f}, {-250, 150}, -9, UIArt::radialGlow(256));

    auto* title = UIBuild::label(root, "title", "VELDRANE", 44, UIBuild::TEXT, {-190, 200}, 5, true);
    title->gradient = true;
    title->gradientTop = {1.f, 0.9f, 0.6f, 1.f};
    title->gradientBottom = {1.f, 0.55f, 0.15f, 1.f};
    UIBuild::label(root, "subtitle", "UI toolkit gallery", 20, UIBuild::TEXT_DIM, {-190, 165}, 5);

    // A settings dialog.
    auto* dialog = UIBuild::roundedPanel(root, "dialog", {340, 330}, UIBuild::PANEL_TOP, UIBuild::PANEL_BOTTOM, {-200, -30}, 1);
    // Parent for all the dialog's widgets. The heading at y 132 therefore sits at -30 + 132 = 102
    // in the root's coordinates.
    Object* d = &dialog->object();
    UIBuild::label(d, "heading", "Settings", 28, UIBuild::TEXT, {0, 132}, 4, true);
    UIBuild::toggle(d, "music", "Music", {-130, 70}, 3)->setValue(true);
    UIBuild::toggle(d, "sound", "Sound effects", {-130, 22}, 3);
    auto* volume = UIBuild::slider(d, "volume", {220, 14}, {0.1f, 0.12f, 0.18f, 1}, UIBuild::SECONDARY, {20, -26}, 3);
    volume->setValue(0.65f);
    UIBuild::label(d, "volumeLabel", "Volume", 18, UIBuild::TEXT_DIM, {-130, -26}, 4);
    UIBuild::input(d, "inputField", {280, 44}, "Your name", {0, -76}, 3);
    UIBuild::button(d, "btOk", "OK", {130, 50}, UIBuild::ACCENT, nullptr, {-72, -130}, 3);
    UIBuild::button(d, "btCancel", "Cancel", {130, 50}, UIBuild::SECONDARY, nullptr, {72, -130}, 3);

    // Bike stats with progress bars.
    auto* stats = UIBuild::roundedPanel(root, "stats", {360, 150}, {0.12f, 0.15f, 0.22f, 0.9f}, {0.07f, 0.08f, 0.12f, 0.9f}, {200, 150}, 1);
    const char* names[] = {"Speed", "Acceleration", "Brakes"};
    // Paired with names by index. The loop below has a fixed bound of 3, so a new stat needs an
    // entry in both arrays and a higher bound.
    const float values[] = {0.8f, 0.55f, 0.35f};
    for (int i = 0; i < 3; ++i) {
        // Rows are 40 units apart around the panel's centre: i = 0, 1, 2 gives y = 40, 0, -40. The
        // bar below repeats the same expression to stay level with its label.
        auto* l = UIBuild::label(&stats->object(), std::string("stat") + names[i], names[i], 18, UIBuild::TEXT, {-160, 40.f - i * 40.f}, 4);
        // Anchors the text at its left edge, so names of different lengths all start at x = -160.
        l->pivot = {0.f, 0.5f};
        auto* bar = UIBuild::progressBar(&stats->object(), "bar", {180, 16}, {0.05f, 0.06f, 0.09f, 1}, i == 0 ? UIBuild::ACCENT : UIBuild::SECONDARY,
                                         {70, 40.f - i * 40.f}, 3);
        bar->setValue(values[i]);
    }

    // A list of career cards.
    auto* list = UIBuild::scrollView(root, "scrollView", {420, 190}, UIScrollView::Movement::Horizontal, {200, -90}, 2);
    // Six cells of 130 make a row 780 wide, more than the 420 of the view, so the list has
    // something to scroll.
    auto* grid = UIBuild::grid(list->content(), "grid", {130, 190}, 0, UIGrid::Arrangement::Horizontal, {-145, 0});
    for (int i = 0; i < 6; ++i) {
        // A card is 116 wide in a 130 cell, which leaves a gap of 14 between neighbours. The names
        // run from item01 to item06; the zero is a fixed prefix, not padding, so a tenth card
        // would become item010.
        auto* card = UIBuild::roundedPanel(&grid->object(), "item0" + std::to_string(i + 1), {116, 170}, {0.95f, 0.96f, 1.f, 1.f},
                                           {0.75f, 0.8f, 0.9f, 1.f}, {0, 0}, 1, 14);
        auto* n = UIBuild::label(&card->object(), "level", std::to_string(i + 1), 40, {0.15f, 0.2f, 0.32f, 1}, {0, 30}, 4, true);
        n->effect = UILabel::Effect::None;
        // Splits the list in half to show both states: cards 1 to 3 get a disc, cards 4 to 6 a
        // padlock.
        if (i >= 3) {
            UIBuild::sprite(&card->object(), "lock", {48, 48}, {0.2f, 0.24f, 0.35f, 0.9f}, {0, -40}, 4, UIArt::padlock(96));
        } else {
            // Only the first card's disc is yellow; the second and third are grey.
            UIBuild::sprite(&card->object(), "cup", {44, 44}, i == 0 ? Color{1.f, 0.8f, 0.2f, 1} : Color{0.8f, 0.82f, 0.86f, 1}, {0, -40}, 4,
                            UIArt::circle(64));
        }
    }
    // The icon set along the bottom.
    const TexturePtr icons[] = {UIArt::star(128), UIArt::trophy(128), UIArt::coin(128), UIArt::gem(128), UIArt::pauseIcon(128),
                                UIArt::playIcon(128), UIArt::gear(128), UIArt::home(128), UIArt::speaker(128), UIArt::musicNote(128),
                                UIArt::padlock(128), UIArt::checkmark(128), UIArt::cross(128)};
    // Covers just the first four icons. The i < 4 test in the loop keeps the index inside this
    // array, and the remaining icons use the plain text colour.
    const Color tints[] = {{1.f, 0.8f, 0.2f, 1}, {1.f, 0.75f, 0.25f, 1}, {1.f, 0.82f, 0.3f, 1}, {0.4f, 0.85f, 1.f, 1}};
    // The bound must match the number of entries in icons. The centres run from x = -360 to -360 +
    // 12 * 50 = 240, and at y = -222 the 36-unit icons end at -240, level with the bottom of the
    // 480-high backdrop.
    for (int i = 0; i < 13; ++i)
        UIBuild::sprite(root, "icon" + std::to_string(i), {36, 36}, i < 4 ? tints[i] : UIBuild::TEXT, {-360.f + i * 50.f, -222}, 6, icons[i]);
    UIBuild::button(root, "btPrevious", "", {50, 50}, UIBuild::SECONDARY, nullptr, {-30, -90}, 3);
    // A sibling of the button rather than its child, so both carry the same position and have to
    // be moved together.
    auto* chev = UIBuild::sprite(root, "chevron", {40, 40}, UIBuild::TEXT, {-30, -90}, 6, UIArt::chevron(64));
    // The half turn points the arrow the opposite way and leaves the button itself unrotated.
    chev->transform().setLocalEulerAngles({0, 0, 180});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    int w = 1280, h = 720;
    // Both numbers must be read: "640x" converts only one and is rejected. Without a second
    // argument sscanf is never called and 1280x720 stands.
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "size must be WIDTHxHEIGHT\n");
        return 2;
    }
    Engine engine({std::make_shared<ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    OffscreenRenderer offscreen(engine, w, h);
    // Checked before any widget is built, so a failed setup exits with 1 and writes no picture.
    if (!offscreen.ok()) return 1;
    buildGallery(engine);
    // The frames have to run between building and saving, because buildGallery only creates
    // objects.
    engine.runFrames(3);
    // The exit status separates the outcomes: 0 for a saved picture, 1 for a failed renderer setup
    // or save, 2 for bad arguments.
    return offscreen.savePNG(argv[1]) ? 0 : 1;
}
