// Shader sources: lit/unlit meshes with per-pixel fog, the gradient sky,
// camera-facing particles and the 2D layer.
#include "platform/render/gl_shaders.h"

namespace rf::render::glsl {

// Meshes are instanced: locations 5 to 12 carry one instance's model columns, normal matrix
// columns and tint. The ambient factor runs from 0.64 on a face pointing down to 1.0 on one
// pointing up. glow is the share of the base colour that skips lighting: u_lit = 0 makes it 1
// whatever the emission, while a lit mesh uses its per-vertex emission.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in float a_emission;
layout(location = 5) in vec4 i_model0;
layout(location = 6) in vec4 i_model1;
layout(location = 7) in vec4 i_model2;
layout(location = 8) in vec4 i_model3;
layout(location = 9) in vec4 i_normal0;
layout(location = 10) in vec4 i_normal1;
layout(location = 11) in vec4 i_normal2;
layout(location = 12) in vec4 i_tint;

uniform mat4 u_view_proj;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform vec4 u_colour;
uniform vec4 u_texture_st;
uniform float u_lit;

out vec4 v_colour;
out vec2 v_uv;
out vec3 v_world;

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  gl_Position = u_view_proj * world;
  vec3 n = normalize(mat3(i_normal0.xyz, i_normal1.xyz, i_normal2.xyz) * a_normal);
  float diffuse = max(dot(n, u_to_light), 0.0);
  // A little sky/ground split in the ambient keeps unlit faces from going flat.
  vec3 light = u_ambient * (0.82 + 0.18 * n.y) + u_light * diffuse;
  vec4 base = a_colour * u_colour * i_tint;
  float glow = max(a_emission, 1.0 - u_lit);
  v_colour = vec4(mix(base.rgb * light, base.rgb, glow), base.a);
  v_uv = a_uv * u_texture_st.xy + u_texture_st.zw;
}
)";

// f is the share of the surface's own colour that survives the fog. In linear mode with start 50
// and end 150, a point 100 away gets (150 - 100) / 100 = 0.5; the 0.0001 floor avoids dividing by
// zero when start equals end. The flash is mixed in before the fog, so a flashing object far away
// still fades into the fog colour. Fog leaves alpha alone.
const char* const kMeshFragment = R"(
in vec4 v_colour;
in vec2 v_uv;
in vec3 v_world;

uniform sampler2D u_texture;
uniform vec3 u_camera;
uniform vec4 u_fog;  // mode (0 off, 1 linear, 2 exponential), start, end, density
uniform vec3 u_fog_colour;
uniform float u_flash;
uniform float u_alpha;
uniform float u_textured;  // 0: no picture, the white texture would change nothing

layout(location = 0) out vec4 o_colour;

void main() {
  // Most of a race is vertex-coloured: a software rasteriser skips the
  // sampling when the whole draw takes the same branch.
  vec4 c = v_colour;
  if (u_textured > 0.5) c *= texture(u_texture, v_uv);
  c.rgb = mix(c.rgb, vec3(1.0), u_flash);
  float f = 1.0;
  if (u_fog.x > 0.5) {
    float d = length(v_world - u_camera);
    f = u_fog.x < 1.5 ? clamp((u_fog.z - d) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0) : exp(-u_fog.w * d);
  }
  o_colour = vec4(mix(u_fog_colour, c.rgb, f), c.a * u_alpha);
}
)";

// Each corner gets a view ray: forward plus right and up scaled by the half-angle tangents, so p =
// (1, 1) is the window's top right. The ray is left unnormalised because it has to interpolate
// linearly over the triangle; the fragment shader normalises it. With z = w = 1 the sky lands on
// the far plane.
const char* const kSkyVertex = R"(
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_tan;

out vec3 v_direction;

void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_direction = u_forward + u_right * (p.x * u_tan.x) + u_up * (p.y * u_tan.y);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// e is the sine of the height above the horizon; below it the ground colour is fully reached at e
// = -0.2. The cosine of 0.7 of the sun's radius is larger than that of the full radius, so
// smoothstep rises from the rim inward. More cloud cover lowers the noise threshold, from 1.1 at 0
// to -0.8 at 1. The 0.06 floor stops the cloud plane stretching without limit near the horizon,
// where the clouds fade out as well. Fog covers 80% at the horizon and is gone at |e| = 0.2.
const char* const kSkyFragment = R"(
in vec3 v_direction;

uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_colour;
uniform vec3 u_cloud_colour;
uniform vec3 u_sun_direction;
uniform vec3 u_sky;  // clouds 0..1, sun radius in radians, rotation in radians
// Worked out once per draw, not per pixel (a software rasteriser pays for
// every transcendental at every pixel): cos of the sun's radius and of 0.7 of
// it, then cos and sin of the rotation.
uniform vec4 u_sky_trig;
uniform vec4 u_fog;
uniform vec3 u_fog_colour;

layout(location = 0) out vec4 o_colour;

void main() {
  vec3 d = normalize(v_direction);
  float e = d.y;
  vec3 c = e >= 0.0 ? mix(u_horizon, u_top, pow(e, 0.55)) : mix(u_horizon, u_ground, clamp(-e * 5.0, 0.0, 1.0));

  float s = max(dot(d, u_sun_direction), 0.0);
  if (u_sky.y > 0.0) {
    float s4 = (s * s) * (s * s);
    c += u_sun_colour * (s4 * s4 * s4 * 0.3);
    c = mix(c, u_sun_colour, smoothstep(u_sky_trig.x, u_sky_trig.y, s));
  }

  // Flat clouds on a plane overhead, turned with the sky.
  if (u_sky.x > 0.0 && e > 0.0) {
    float cr = u_sky_trig.z, sr = u_sky_trig.w;
    vec2 q = d.xz / max(e, 0.06);
    q = vec2(q.x * cr - q.y * sr, q.x * sr + q.y * cr) * 0.7;
    float n = sin(q.x) * sin(q.y * 1.3 + 1.0) + 0.5 * sin(q.x * 2.3 + 2.0) * sin(q.y * 2.1 + 0.5) +
              0.25 * sin(q.x * 4.7 + 0.3) * sin(q.y * 5.3 + 3.0);
    float threshold = 1.1 - 1.9 * u_sky.x;
    float cloud = smoothstep(threshold, threshold + 0.35, n) * smoothstep(0.02, 0.2, e);
    c = mix(c, u_cloud_colour, cloud * 0.85);
  }

  if (u_fog.x > 0.5) c = mix(c, u_fog_colour, (1.0 - smoothstep(0.0, 0.2, abs(e))) * 0.8);
  o_colour = vec4(c, 1.0);
}
)";

// The corner is rotated and scaled in the camera's plane, then added along its right and up
// vectors, so the quad faces the camera. The size is a full width: with size 2 and no rotation,
// corner (1, 0) lies 1 unit from the centre. v_corner is passed on unrotated, which does not
// matter to a fade that depends on its length alone.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 a_centre;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec2 a_size_rotation;
layout(location = 3) in vec4 a_colour;

uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;

out vec2 v_corner;
out vec4 v_colour;
out vec3 v_world;

void main() {
  float c = cos(a_size_rotation.y), s = sin(a_size_rotation.y);
  vec2 k = vec2(a_corner.x * c - a_corner.y * s, a_corner.x * s + a_corner.y * c) * (a_size_rotation.x * 0.5);
  vec3 w = a_centre + u_right * k.x + u_up * k.y;
  v_world = w;
  v_corner = a_corner;
  v_colour = a_colour;
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// The fade is 1 at the centre and reaches 0 at distance 1, so the quad's corners, about 1.41 out,
// are invisible. Additive particles lose alpha in fog instead of taking its colour, since adding
// the fog colour would brighten the scene behind them.
const char* const kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_colour;
in vec3 v_world;

uniform vec3 u_camera;
uniform vec4 u_fog;
uniform vec3 u_fog_colour;
uniform float u_additive;

layout(location = 0) out vec4 o_colour;

void main() {
  float r = clamp(1.0 - length(v_corner), 0.0, 1.0);
  float a = r * r * (3.0 - 2.0 * r);
  vec4 c = v_colour;
  c.a *= a;
  float f = 1.0;
  if (u_fog.x > 0.5) {
    float d = length(v_world - u_camera);
    f = u_fog.x < 1.5 ? clamp((u_fog.z - d) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0) : exp(-u_fog.w * d);
  }
  if (u_additive > 0.5)
    c.a *= f;
  else
    c.rgb = mix(u_fog_colour, c.rgb, f);
  o_colour = c;
}
)";

// Positions are in canvas units with y growing downward, while clip space grows upward, hence the
// flipped y: (0, 0) maps to (-1, 1), the top left.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_half;
layout(location = 5) in vec4 a_shape;

uniform vec2 u_canvas;

out vec2 v_uv;
out vec4 v_colour;
out vec2 v_local;
out vec2 v_half;
out vec4 v_shape;

void main() {
  gl_Position = vec4(a_position.x / u_canvas.x * 2.0 - 1.0, 1.0 - a_position.y / u_canvas.y * 2.0, 0.0, 1.0);
  v_uv = a_uv;
  v_colour = a_colour;
  v_local = a_local;
  v_half = a_half;
  v_shape = a_shape;
}
)";

// d is the signed distance to the rounded box's edge, negative inside, and fwidth turns it into an
// edge about one pixel wide. A radius of 0 skips this and leaves the quad's own edges. For radial
// fills the angle is counted in turns from the start: with amount 0.25, start 0 and direction 1, a
// point straight below the centre is at 0.5 turns and is discarded.
const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
in vec2 v_local;
in vec2 v_half;
in vec4 v_shape;  // corner radius, radial amount (>= 1 none), start angle, direction

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_colour;

void main() {
  vec4 c = texture(u_texture, v_uv) * v_colour;
  float r = v_shape.x;
  if (r > 0.0) {
    vec2 q = abs(v_local) - v_half + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 0.001);
    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (v_shape.y < 1.0) {
    // Angle clockwise from the top of the screen (y grows downward).
    float a = v_shape.w * (atan(v_local.x, -v_local.y) - v_shape.z);
    if (fract(a / 6.28318530718) > v_shape.y) discard;
  }
  o_colour = c;
}
)";

}  // namespace rf::render::glsl
