#pragma once
// The renderer's shaders, GLSL ES 3.0 style bodies (the version line is added per context).
namespace eng::gl::shaders {

// Meshes, particles and the sky dome: colour × texture × vertex colour, optionally lit by the
// directional light and ambient, optionally fogged, optionally cut out below an alpha threshold.
extern const char* MESH_VS;
extern const char* MESH_FS;
// The gradient sky behind everything when no sky material is set: a full-screen triangle.
extern const char* GRADIENT_VS;
extern const char* GRADIENT_FS;
// A projected texture multiplied onto receivers (blob shadows).
extern const char* PROJECTOR_VS;
extern const char* PROJECTOR_FS;
// The 2D UI layer in screen pixels.
extern const char* UI_VS;
extern const char* UI_FS;

} // namespace eng::gl::shaders
