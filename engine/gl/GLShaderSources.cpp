/*
 * GLSL for four programs: meshes, the gradient sky, projected shadows and the 2D UI, each a vertex
 * and a fragment source. None carries a #version line although all use in and out variables, so
 * the code that compiles them has to put one in front. The C++ side finds uniforms by name, so a
 * rename has to be made in both places.
 */
#include "engine/gl/GLShaderSources.h"

namespace eng::gl::shaders {

// The uv is scaled first, then shifted: 0.5 with scale 2 and offset 0.25 gives 1.25.
const char* MESH_VS = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvST.xy + uUvST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// A fog range of 50 to 200 gives f = 0.5 at distance 125, half object and half fog. The hemisphere
// term is the sky ambient for a normal pointing up, the ground ambient for one pointing down, and
// an even mix for a level one.
const char* MESH_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform int uFlatNormals;
uniform vec3 uLightDir;      // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uFog;            // 0 none, 1 towards the fog colour, 2 towards black (additive)
uniform vec3 uFogColor;
uniform vec2 uFogRange;      // start, end
uniform vec3 uCameraPos;
uniform float uCutoff;       // below this alpha the fragment is dropped; < 0 keeps all
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * uColor * vColor;
    if (c.a < uCutoff) discard;
    if (uLit == 1) {
        vec3 n = uFlatNormals == 1 ? cross(dFdx(vWorld), dFdy(vWorld)) : vNormal;
        n = normalize(n);
        if (uFlatNormals == 1 && dot(n, uCameraPos - vWorld) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        vec3 hemisphere = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c.rgb *= uAmbient + hemisphere + uLightColor * diffuse;
    }
    if (uFog != 0) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(uFog == 1 ? uFogColor : vec3(0.0), c.rgb, f);
    }
    fragColor = c;
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), enough to cover the whole
// -1..1 square.
const char* GRADIENT_VS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// At y = 0.5 the colour is about 66% of the way to uTop; below the horizon it reaches uGround
// already at y = -1/6.
const char* GRADIENT_FS = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// vProj goes out undivided, because dividing by w before interpolation would bend the picture
// across a large triangle.
const char* PROJECTOR_VS = R"(
in vec3 aPosition;
in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uProjector;
uniform mat3 uNormalMatrix;
out vec4 vProj;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vProj = uProjector * world;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * world;
}
)";

// Black with alpha 0.4 gives 0.6, so the frame keeps 60% of its brightness. The range test on p
// includes z, so the projector's near and far planes limit it too.
const char* PROJECTOR_FS = R"(
in vec4 vProj;
in vec3 vNormal;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uProjectorDir;
out vec4 fragColor;
void main() {
    vec3 p = vProj.xyz / vProj.w;
    if (any(greaterThan(abs(p), vec3(1.0)))) discard;
    // Only surfaces that face the projector receive it (no shadow on the far side of a wall).
    if (dot(normalize(vNormal), uProjectorDir) > 0.0) discard;
    vec4 t = texture(uTex, p.xy * 0.5 + 0.5) * uColor;
    // Multiplied onto the frame: white leaves it, darker shades it; alpha fades it out.
    fragColor = vec4(mix(vec3(1.0), t.rgb, t.a), 1.0);
}
)";

// Positions are in pixels from the bottom left: on a 1280 x 720 screen (640, 360) lands at (0, 0),
// the middle. z is dropped, so depth cannot order the elements.
const char* UI_VS = R"(
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* UI_FS = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

} // namespace eng::gl::shaders
