#pragma once
// Sources of the renderer's two programs, in the GLSL that 3.30 core and ES 3.00 share. Each
// is compiled after the prefix of the context's language (ShaderPrefix). Internal to the renderer.

namespace platform::render::shaders {

/// The first lines of every shader for a context: the language version and, for ES, the
/// default precisions (an ES fragment shader has none for floats).
inline const char* ShaderPrefix(bool openGlEs) {
  return openGlEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                  : "#version 330 core\n";
}

/// Meshes: Lambert from DIRECTIONAL_LIGHTS directional lights (the first of the arrays: xyz
/// is the direction the light travels) and POINT_LIGHTS point lights after them (xyz is the
/// position; colour alpha is one over the range), plus ambient. The counts are compiled in
/// (LitPrograms.h): loops of a known length unroll and read their lights at fixed places,
/// which halves the cost of a pixel on a software rasteriser against a loop to a uniform
/// count. TEXTURED, for materials with a picture, samples it (times the colour) and discards
/// texels under the cutoff; plain colours skip both, which is cheaper still.
///
/// FLAT_FACES is for meshes whose every triangle has one normal at its three corners (boxes,
/// floors, quads): the normal is the same all over a face, so it is normalised once a
/// vertex and passed flat (no interpolation), and ambient plus the directional lights, the
/// same all over the face too, are summed at the vertices, as is how squarely each point
/// light faces the plane (dot(n, light - p) is one number over a plane). What is left to each
/// pixel is a point light's distance. Round meshes interpolate their normals and light every
/// pixel.
///
/// Back faces are culled for every lit draw, so a pixel always sees the front of its face.
inline constexpr const char* kLitCommon = R"(uniform vec3 uAmbient;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
// Ambient and the directional lights on a surface of unit normal n.
vec3 AmbientAndDirectional(vec3 n) {
  vec3 light = uAmbient;
  for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i) {
    light += uLightColor[i].rgb * max(dot(n, -uLightPosition[i].xyz), 0.0);
  }
  return light;
}
)";

inline constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
#ifdef FLAT_FACES
flat out vec3 vNormal;
flat out vec3 vLight;
#if POINT_LIGHTS > 0
flat out float vLampFacing[POINT_LIGHTS];
#endif
#else
out vec3 vNormal;
#endif
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
#ifdef FLAT_FACES
  vNormal = normalize(mat3(uNormalMatrix) * aNormal);
  vLight = AmbientAndDirectional(vNormal);
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vLampFacing[i] = dot(vNormal, uLightPosition[DIRECTIONAL_LIGHTS + i].xyz - world.xyz);
  }
#endif
#else
  vNormal = mat3(uNormalMatrix) * aNormal;
#endif
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(in vec3 vWorld;
#ifdef FLAT_FACES
flat in vec3 vNormal;
flat in vec3 vLight;
#if POINT_LIGHTS > 0
flat in float vLampFacing[POINT_LIGHTS];
#endif
#else
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
#endif
uniform vec4 uColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 base = texture(uTexture, vUv) * uColor;
  // Opaque surfaces keep only the texels of their picture that are mostly solid, so the
  // transparent parts of a sprite show what lies behind instead of their (black) colour.
  if (base.a < uAlphaCutoff) discard;
#else
  vec4 base = uColor;
#endif
#ifdef FLAT_FACES
  vec3 n = vNormal;
  vec3 light = vLight;
#else
  vec3 n = normalize(vNormal);
  vec3 light = AmbientAndDirectional(n);
#endif
#if POINT_LIGHTS > 0
  for (int i = DIRECTIONAL_LIGHTS; i < DIRECTIONAL_LIGHTS + POINT_LIGHTS; ++i) {
    vec3 d = uLightPosition[i].xyz - vWorld;
    float inverseDistance = inversesqrt(max(dot(d, d), 1e-8));
    float fade = max(1.0 - dot(d, d) * inverseDistance * uLightColor[i].a, 0.0);
#ifdef FLAT_FACES
    float facing = vLampFacing[i - DIRECTIONAL_LIGHTS];
#else
    float facing = dot(n, d);
#endif
    light += uLightColor[i].rgb * max(facing * inverseDistance, 0.0) * (fade * fade);
  }
#endif
  fragColor = vec4(base.rgb * light, base.a);
}
)";

/// Everything flat: UI, texts, debug shapes. Texture times vertex colour.
inline constexpr const char* kFlatVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

/// Flat without a picture: the vertex colour alone (plain rectangles, backings, debug lines),
/// which spares a software rasteriser the texture lookup of every pixel.
inline constexpr const char* kFlatPlainFragment = R"(in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

}  // namespace platform::render::shaders
