/*
 * GLSL source strings, paired as vertex and fragment stage for meshes, the floor, particles and UI
 * quads. Within a pair the out names of the first stage must match the in names of the second,
 * flat qualifiers included. Attribute locations and uniform names are the contract with the code
 * that fills the buffers, so a change here needs the same change there. Fragment colours leave
 * with alpha not multiplied into the RGB, which the blend function has to expect. Each literal
 * starts with the version directive directly after the opening bracket, because GLSL ES 3.00
 * accepts nothing before it.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace platform::shaders {

// Instanced primitive meshes: per-vertex position and normal, per-instance
// model matrix (locations 2–5) and colour (6).
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // Inverse transpose keeps normals perpendicular under non-uniform scale.
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The normal is normalised here because the inverse transpose and the interpolation both change
// its length; uToLight is used as given, so it must arrive with length 1. With ambient 0.38, a
// face whose dot product is 0.5 gets 0.38 + 0.62 × 0.5 = 0.69 of its colour, and one turned away
// keeps 0.38. Alpha is not lit.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToLight;
uniform float uAmbient;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // quads are lit from whichever side is seen
    float light = uAmbient + (1.0 - uAmbient) * max(dot(n, uToLight), 0.0);
    oColor = vec4(vColor.rgb * light, vColor.a);
}
)";

// The floor: a square around the camera at a fixed height with grid lines.
inline constexpr const char* kFloorVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform float uExtent;
out vec2 vWorld;
void main() {
    vec3 p = vec3(uCentre.x + aCorner.x * uExtent, uCentre.y, uCentre.z + aCorner.y * uExtent);
    vWorld = p.xz;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kFloorFragment = R"(#version 300 es
precision highp float;
in vec2 vWorld;
uniform vec4 uFloorColor;
uniform vec4 uGridColor;
uniform float uSpacing;
out vec4 oColor;
void main() {
    vec2 g = vWorld / uSpacing;
    vec2 d = abs(fract(g - 0.5) - 0.5) / max(fwidth(g), vec2(1e-4));
    float line = 1.0 - min(min(d.x, d.y), 1.0);
    oColor = mix(uFloorColor, uGridColor, line);
}
)";

// Camera-facing particles: a unit corner per vertex, centre + size and colour per instance.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// A soft round dot: r reaches 1 at 0.5 from the centre, full alpha holds up to r = 0.55 and fades
// to nothing at 1. At r = 0.775, halfway, half the alpha is left. Nearly invisible fragments are
// dropped before blending.
inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    oColor = vec4(vColor.rgb, a);
}
)";

// UI quads. Mode: 16 = glyph (atlas coverage); otherwise shape + 4 × fill,
// shape 0 rectangle, 1 circle, 2 ring, 3 skull (a warning icon); fill 0 none, 1 strip (params = the
// visible box in 0…1 of the rectangle), 2 radial (params.x = start angle,
// params.y = swept angle, degrees counter-clockwise, negative = clockwise).
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
layout(location = 5) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vParams;
flat out int vMode;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vParams = aParams;
    vMode = int(aMode + 0.5);
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Mode 16 is tested first, since the shape and fill split would read it as shape 0 with fill 4.
// Mode 6 is a ring (6 % 4 = 2) cut by a strip (6 / 4 = 1). For a radial fill, start 90 with sweep
// -90 keeps angle 0 (d = 90) and drops angle 180 (d = 270); a sweep of 0 needs its own test,
// because d = 0 would otherwise pass, and 360 or more skips the cut. Edges are softened over about
// one pixel through fwidth.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vParams;
flat in int vMode;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (vMode == 16) {
        c.a *= texture(uAtlas, vUv).r;
    } else {
        int shape = vMode % 4;
        int fill = vMode / 4;
        vec2 p = vLocal;
        if (fill == 1) {
            if (p.x < vParams.x || p.y < vParams.y || p.x >= vParams.z || p.y >= vParams.w) discard;
        } else if (fill == 2) {
            float sweep = vParams.y;
            if (abs(sweep) < 360.0) {
                vec2 q = p - 0.5;
                float angle = degrees(atan(q.y, q.x));
                float d = sweep >= 0.0 ? mod(angle - vParams.x, 360.0) : mod(vParams.x - angle, 360.0);
                if (sweep == 0.0 || d > abs(sweep)) discard;
            }
        }
        if (shape == 3) {
            // Signed distances in −1 … 1 (y up): cranium and jaw, less the
            // eye sockets, the nose and the gaps between the teeth.
            vec2 q = (p - 0.5) * 2.0;
            float cranium = length(q - vec2(0.0, 0.16)) - 0.74;
            vec2 j = abs(q - vec2(0.0, -0.56)) - vec2(0.34, 0.3);
            float jaw = length(max(j, 0.0)) + min(max(j.x, j.y), 0.0) - 0.08;
            float eyes = length(vec2(abs(q.x) - 0.32, q.y - 0.08)) - 0.19;
            float nose = length(vec2(q.x * 1.6, q.y + 0.3)) - 0.1;
            float teeth = max(abs(abs(q.x) - 0.13) - 0.035, q.y + 0.6);
            float d = max(min(cranium, jaw), -min(min(eyes, nose), teeth));
            float aa = max(fwidth(d), 1e-4);
            c.a *= 1.0 - smoothstep(-aa, aa, d);
        } else if (shape != 0) {
            float r = length((p - 0.5) * 2.0);
            float aa = max(fwidth(r), 1e-4);
            float a = 1.0 - smoothstep(1.0 - aa, 1.0, r);
            if (shape == 2) a *= smoothstep(0.7 - aa, 0.7, r);
            c.a *= a;
        }
    }
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

}  // namespace platform::shaders
