#pragma once
// Appends one mesh into another, transformed and tinted, without re-measuring the growing mesh
// after every piece: the scenery merges hundreds of pieces and measures its bounds once at the end.
#include "engine/render/Mesh.h"

namespace MeshMerge {
void append(eng::Mesh& into, const eng::Mesh& piece, const eng::Mat4& m, eng::Color tint = eng::Color::white());
}
