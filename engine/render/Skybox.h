#pragma once
// A camera's own sky: a camera that clears to the sky and carries an enabled Skybox draws this
// material instead of the scene's RenderSettings sky (eye cameras copy their parent's).
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class Skybox : public Component {
public:
    MaterialPtr material;
};

} // namespace eng
