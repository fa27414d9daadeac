#pragma once
// Sends one camera's picture into a shared off-screen image (one half of the stereo pair).
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace eng {

class Eye : public Component {
public:
    RenderTexturePtr stereoScreen;
    void start() override;
};

} // namespace eng
