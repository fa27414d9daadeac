/*
 * Runs an ImGui context inside the engine and turns its output into the engine's own 2D draw
 * commands. beginFrame() feeds in screen size, time and pointer and opens an ImGui frame;
 * buildDrawList() runs the panels in it, closes it and converts the triangles. _frameOpen ties the
 * two together, so a frame is closed once, whether it was drawn or not. ImGui measures y downwards
 * and the engine upwards, so pointer, clip rectangles, vertices and texture coordinates are all
 * flipped on the way.
 */
#include "engine/debuggui/DebugGui.h"

#include "engine/core/Log.h"

#include <imgui.h>

#include <algorithm>

namespace eng {

namespace {
DebugGui* g_instance = nullptr;
} // namespace

DebugGui* DebugGui::instance() { return g_instance; }

DebugGui::DebugGui(Engine& engine) : _engine(engine) {
    IMGUI_CHECKVERSION();
    // ImGui's current context is global, so one that was already active is put back once setup is
    // done.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's saves
    io.LogFilename = nullptr;
    io.BackendPlatformName = "veldrane";
    io.BackendRendererName = "veldrane-2d";
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.f;

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    _font = std::make_shared<Texture>(w, h, Color::clear());
    _font->name = "DebugGuiFont";
    _font->filter = TextureFilter::Linear;
    _font->wrap = TextureWrap::Clamp;
    // ImGui's atlas rows run top-down; our textures run bottom-up.
    auto& dst = _font->pixels();
    for (int y = 0; y < h; ++y)
        std::copy(pixels + static_cast<size_t>(y) * w * 4, pixels + static_cast<size_t>(y + 1) * w * 4,
                  dst.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(h - 1 - y) * w * 4));
    _font->markChanged();
    // The raw pointer serves as the texture id that buildDrawList() compares against; _font keeps
    // the texture alive.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(_font.get()));
    if (previous) ImGui::SetCurrentContext(previous);

    _engine.addSystem(this);
    UIDrawRegistry::add(this);
    // The first instance stays the global one; later ones work but aren't returned by instance().
    if (!g_instance) g_instance = this;
}

DebugGui::~DebugGui() {
    UIDrawRegistry::remove(this);
    _engine.removeSystem(this);
    if (g_instance == this) g_instance = nullptr;
    ImGui::DestroyContext(_context);
}

void DebugGui::addPanel(const std::string& name, std::function<void()> draw) {
    // Adding a name again replaces the old panel and moves it to the end of the drawing order.
    removePanel(name);
    _panels.push_back({name, std::move(draw)});
}

void DebugGui::removePanel(const std::string& name) {
    std::erase_if(_panels, [&](const Panel& p) { return p.name == name; });
}

bool DebugGui::wantsPointer() const {
    ImGui::SetCurrentContext(_context);
    return _visible && ImGui::GetIO().WantCaptureMouse;
}

void DebugGui::endFrameIfOpen() {
    if (_frameOpen) {
        ImGui::EndFrame();
        _frameOpen = false;
    }
}

void DebugGui::beginFrame() {
    ImGui::SetCurrentContext(_context);
    // Headless runs never render; close the last frame so ImGui's frame bookkeeping stays sound.
    endFrameIfOpen();
    ImGuiIO& io = ImGui::GetIO();
    const SystemInfo& si = _engine.systemInfo();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, si.screenWidth)), static_cast<float>(std::max(1, si.screenHeight)));
    float dt = _engine.time().unscaledDeltaTime();
    // ImGui requires a positive delta, so a frame with no elapsed time counts as 1/60 s.
    io.DeltaTime = dt > 0.f ? dt : 1.f / 60.f;
    if (_pointer) {
        Pointer p = _pointer();
        // A negative x means there is no pointer, which ImGui expects as -FLT_MAX.
        io.MousePos = p.position.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(p.position.x, io.DisplaySize.y - p.position.y);
        io.MouseDown[0] = p.down;
        io.MouseWheel = p.wheel;
    }
    ImGui::NewFrame();
    _frameOpen = true;
}

void DebugGui::buildDrawList(UIDrawList& out, Vec2 screenSize) {
    ImGui::SetCurrentContext(_context);
    if (!_frameOpen) return;
    if (_visible)
        for (size_t i = 0; i < _panels.size(); ++i) _panels[i].draw();
    // Runs even when hidden, since the open frame must still be ended; it then holds no panels.
    ImGui::Render();
    _frameOpen = false;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    float h = screenSize.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            UIDrawCommand c;
            c.texture = cmd.TextureId == reinterpret_cast<ImTextureID>(_font.get()) ? _font : nullptr;
            c.hasClip = true;
            // ClipRect holds left, top, right and bottom. With h = 600, (10, 20, 110, 70) becomes
            // x 10, y 530, width 100, height 50.
            c.clip = Rect{cmd.ClipRect.x, h - cmd.ClipRect.w, cmd.ClipRect.z - cmd.ClipRect.x, cmd.ClipRect.w - cmd.ClipRect.y};
            c.vertices.reserve(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Indices are relative to the command's VtxOffset. They are expanded here into a
                // plain triangle list, three vertices per triangle, because the engine's command
                // carries no index buffer.
                const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                ImU32 col = v.col;
                Color color = Color::fromBytes(col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF, (col >> 24) & 0xFF);
                // v is flipped to match the atlas rows, which the constructor stored in reverse.
                c.vertices.push_back({Vec2(v.pos.x, h - v.pos.y), Vec2(v.uv.x, 1.f - v.uv.y), color});
            }
            out.commands.push_back(std::move(c));
        }
    }
}

UIDrawList DebugGui::renderNow() {
    UIDrawList list;
    const SystemInfo& si = _engine.systemInfo();
    // Uses up the open frame, so a second call before the next beginFrame() returns an empty list.
    buildDrawList(list, Vec2(static_cast<float>(si.screenWidth), static_cast<float>(si.screenHeight)));
    return list;
}

} // namespace eng
