#include "engine/render/Shaders.h"

namespace engine::shaders {

// World-space lighting: a hemisphere ambient, the sun with its shadow map, a small
// highlight, then linear fog toward the horizon colour. Software rasterisers pay for every
// instruction of every pixel, so the sun's light and the highlight are worked out per vertex
// (exact for the flat ground and road under a directional sun), leaving texture, shadow and
// fog to the pixels; the variants (UNLIT, SHADOWS, SOFT_SHADOWS) are compiled apart rather
// than branched on, and powers are plain multiplications. SKINNED blends up to four bones of
// a palette (the same sum in the depth shader, so shadows bend with the figure).
const char* const litVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
#ifdef SKINNED
in vec4 aBones;
in vec4 aWeights;
uniform mat4 uBones[32];
#endif
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexScale;
uniform float uNormalOffset;
uniform vec3 uSunDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uGloss;
out vec3 vWorld;
out vec2 vUv;
out vec3 vAmbient;
out vec2 vSun; // diffuse, highlight
#ifdef SHADOWS
out vec4 vLight;
#endif
invariant gl_Position;
void main() {
#ifdef SKINNED
    // The bone palette takes bind-pose points straight to the world.
    mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
#endif
    vWorld = world.xyz;
    vUv = aUv * uTexScale;
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + normalize(uCameraPos - world.xyz));
    float s = max(dot(n, h), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s; // the 32nd power
    vSun = vec2(ndl, s * uGloss * ndl);
#ifdef SHADOWS
    // Pushing the lookup out along the normal keeps lit faces free of shadow acne.
    vLight = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const litFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec3 vAmbient;
in vec2 vSun;
#ifdef SHADOWS
in vec4 vLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
#endif
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uSunColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, 1 / (end - start), on
out vec4 fragColor;

#ifdef SHADOWS
float sunVisibility() {
    // Outside the map the comparison reads 1 (lit): the map's border is cleared to far.
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
#ifdef WIDE_PENUMBRA
    // Eight taps on two rings: a wider, smoother edge.
    float t = uShadowTexel * 1.5;
    float w = uShadowTexel * 3.0;
    float s = texture(uShadowMap, p + vec3(-t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(-t, t, 0.0));
    s += texture(uShadowMap, p + vec3(t, t, 0.0));
    s += texture(uShadowMap, p + vec3(-w, 0.0, 0.0));
    s += texture(uShadowMap, p + vec3(w, 0.0, 0.0));
    s += texture(uShadowMap, p + vec3(0.0, -w, 0.0));
    s += texture(uShadowMap, p + vec3(0.0, w, 0.0));
    return s * 0.125;
#elif defined(SOFT_SHADOWS)
    float t = uShadowTexel * 1.5;
    float s = texture(uShadowMap, p + vec3(-t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(-t, t, 0.0));
    s += texture(uShadowMap, p + vec3(t, t, 0.0));
    return s * 0.25;
#else
    // The hardware compare filters 2x2 texels already.
    return texture(uShadowMap, p);
#endif
}
#endif

void main() {
    vec4 base = uColor * texture(uMainTex, vUv);
#ifdef UNLIT
    vec3 c = base.rgb;
#else
    vec2 sun = vSun;
#ifdef SHADOWS
    sun *= 1.0 - uShadowStrength * (1.0 - sunVisibility());
#endif
    vec3 c = base.rgb * (vAmbient + uSunColor * sun.x) + uSunColor * sun.y;
#endif
    vec3 d = vWorld - uCameraPos;
    float f = clamp((sqrt(dot(d, d)) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    fragColor = vec4(mix(c, uFogColor, f), base.a);
}
)";

// Depth only: the sun's shadow map, and the camera's depth pre-pass (whose positions must
// match the lit pass's to the bit, hence the same product and `invariant`).
const char* const depthVertex = R"(
in vec3 aPosition;
#ifdef SKINNED
in vec4 aBones;
in vec4 aWeights;
uniform mat4 uBones[32];
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
#ifdef SKINNED
    mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
    gl_Position = uViewProj * (skin * vec4(aPosition, 1.0));
#else
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
#endif
}
)";

const char* const depthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole screen at the far plane, so only pixels that no geometry
// covered pay for the sky. The far-plane point is interpolated in homogeneous form (exact,
// as the inverse projection is linear), which spares each pixel a matrix product.
const char* const skyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(
in vec4 vFar;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPos);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uSky, sqrt(h)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDir), 0.0);
    float glow = sun * sun; glow *= glow; glow *= glow; // the 8th power
    c += uSunColor * (smoothstep(0.9990, 0.9996, sun) * 1.2 + glow * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Lines: flat colour in the world.
const char* const colorVertex = R"(
in vec3 aPosition;
in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const colorFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Particles: one camera-facing quad per instance (centre and size, colour), corners from
// the vertex number, a round soft-edged droplet in the fragment.
const char* const particleVertex = R"(
in vec4 aPosition;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = corner;
    vColor = aColor;
    vec3 world = aPosition.xyz + (uRight * corner.x + uUp * corner.y) * (aPosition.w * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const particleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// The interface: pixels with the origin bottom left, a texture (or a glyph atlas whose red
// channel is the coverage) times a colour.
const char* const screenVertex = R"(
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

const char* const screenFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uCoverage > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

} // namespace engine::shaders
