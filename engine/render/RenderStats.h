#pragma once
// What the renderer did in its last frame, for the benchmark and the debug overlay.
namespace eng {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int dynamicBatches = 0;      // draw calls that merged small meshes sharing a material
    long long triangles = 0;
    int culledRenderers = 0;     // skipped by layer, distance or frustum
    int particles = 0;
    int meshUploads = 0;         // meshes sent to the GPU again this frame
    int textureUploads = 0;
    double cpuMilliseconds = 0;  // CPU time to build and submit the frame (this thread)
    double uiCpuMilliseconds = 0;  // of which the UI layer: its sources building their lists
};

} // namespace eng
