#include "engine/render/Shaders.h"

namespace engine::shaders {

// World-space lighting: a hemisphere ambient, the sun with its shadow map, a small
// highlight, then linear fog toward the horizon colour.
const char* const litVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexScale;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv * uTexScale;
    // Pushing the lookup out along the normal keeps lit faces free of shadow acne.
    vLight = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* const litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, end, on
uniform float uUnlit;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uSoftShadows;
uniform float uGloss;
out vec4 fragColor;

float sunVisibility() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // The hardware compare filters 2x2 texels already; soft shadows add four offset taps.
    if (uSoftShadows < 0.5) return texture(uShadowMap, p);
    float t = uShadowTexel * 1.5;
    float s = texture(uShadowMap, p + vec3(-t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(t, -t, 0.0));
    s += texture(uShadowMap, p + vec3(-t, t, 0.0));
    s += texture(uShadowMap, p + vec3(t, t, 0.0));
    return s * 0.25;
}

void main() {
    vec4 base = uColor * texture(uMainTex, vUv);
    vec3 c;
    if (uUnlit > 0.5) {
        c = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        vec3 l = -uSunDir;
        float ndl = max(dot(n, l), 0.0);
        float visible = 1.0;
        if (uShadowOn > 0.5 && ndl > 0.0) visible = mix(1.0, sunVisibility(), uShadowStrength);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * ndl * visible;
        c = base.rgb * (ambient + uSunColor * ndl * visible) + uSunColor * spec;
    }
    float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    fragColor = vec4(mix(c, uFogColor, f), base.a);
}
)";

const char* const depthVertex = R"(
in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* const depthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole screen at the far plane, so only pixels that no geometry
// covered pay for the sky.
const char* const skyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPos);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uSky, pow(clamp(h, 0.0, 1.0), 0.5))
                      : mix(uHorizon, uGround, pow(clamp(-h * 6.0, 0.0, 1.0), 0.6));
    float sun = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(sun, 800.0) * 1.2 + pow(sun, 10.0) * 0.15);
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
