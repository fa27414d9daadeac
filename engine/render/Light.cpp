#include "engine/render/Light.h"

namespace eng {

RenderSettings& RenderSettings::current() {
    static RenderSettings s;
    return s;
}

} // namespace eng
