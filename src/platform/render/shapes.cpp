// Track-side and scenery meshes, built from boxes, cylinders, cones and lumpy
// balls with colours chosen for the game's four environments.
#include "platform/render/shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace rf::render::shapes {
namespace {

// Builds the game's props, car parts, ground patches and shadows as plain mesh data, with no
// device involved. Most functions feed coloured primitives to a local MeshBuilder and return what
// finish() gives; the two shadow functions fill the vertex and index arrays by hand. Emission and
// transform are builder state, so they must be set before the shapes they apply to and hold until
// changed. Seeded props draw from a local Rng, so adding or moving a draw changes what every later
// draw in that prop yields. Quad and triangle corners run counter-clockwise seen from the visible
// side.
constexpr float kPi = 3.14159265358979f;

// Small deterministic generator so a seed always builds the same prop.
struct Rng {
  std::uint32_t s;
  explicit Rng(std::uint32_t seed) : s(seed * 747796405u + 2891336453u) {}
  float next() {
    s = s * 747796405u + 2891336453u;
    // The state is scrambled before use because the low bits of a plain linear generator repeat
    // quickly. The top four bits choose the shift, between 4 and 19.
    std::uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
    w = (w >> 22u) ^ w;
    // Keeping 24 bits lets the float hold the value exactly, so the result can be 0 but never
    // reaches 1.
    return static_cast<float>(w & 0xFFFFFFu) / static_cast<float>(0x1000000);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

glm::mat4 tr(glm::vec3 t) { return glm::translate(glm::mat4(1.0f), t); }
glm::mat4 rot(float radians, glm::vec3 axis) { return glm::rotate(glm::mat4(1.0f), radians, axis); }
glm::mat4 sc(glm::vec3 s) { return glm::scale(glm::mat4(1.0f), s); }

// Scales red, green and blue and keeps alpha. Factors above 1 brighten, and the clamp stops a
// bright channel from passing 1, which shifts the hue slightly.
Colour shade(Colour c, float f) { return Colour(glm::clamp(glm::vec3(c) * f, 0.0f, 1.0f), c.a); }

}  // namespace

// The box is centred on the origin, so half of it lies below y = 0, unlike the cylinder, which
// stands on its base point.
MeshData box(glm::vec3 size, Colour colour) {
  MeshBuilder b;
  b.box(glm::vec3(0.0f), size, colour);
  return b.finish();
}

MeshData cylinder(float radius, float height, int sides, Colour colour) {
  MeshBuilder b;
  b.cylinder(glm::vec3(0.0f), radius, radius, height, sides, colour);
  return b.finish();
}

MeshData wheel(float radius, float width, Colour tyre, Colour rim) {
  // Kept lean: a car shows four of these, and a race eight cars.
  MeshBuilder b;
  // Keep this even: the tread alternates two shades, and an odd count would put two equal blocks
  // side by side where the ring closes.
  const int sides = 12;
  const float hw = width * 0.5f;
  const float step = 2.0f * kPi / sides;
  // Axle along X; angle measured in the Y-Z plane.
  auto at = [&](int i, float r, float x) {
    const float a = step * static_cast<float>(i);
    // Angle 0 points along +Z and grows towards +Y. The loop also asks for i = 12, a full turn,
    // which lands back on the first point.
    return glm::vec3(x, std::sin(a) * r, std::cos(a) * r);
  };
  // The rim takes 66% of the radius and the tyre wall the rest: a wheel of radius 0.5 has its rim
  // at 0.33.
  const float inner = radius * 0.66f;
  const Colour dish = shade(rim, 0.35f);
  for (int i = 0; i < sides; ++i) {
    // Tread blocks in two shades so the turning shows from behind too.
    const Colour c = (i % 2) ? tyre : shade(tyre, 1.35f);
    b.quad(at(i, radius, -hw), at(i, radius, hw), at(i + 1, radius, hw), at(i + 1, radius, -hw), c);
    // Side walls down to the rim, then the rim's dish, on both sides.
    b.quad(at(i, inner, hw), at(i + 1, inner, hw), at(i + 1, radius, hw), at(i, radius, hw), tyre);
    b.quad(at(i + 1, inner, -hw), at(i, inner, -hw), at(i, radius, -hw), at(i + 1, radius, -hw), tyre);
    b.triangle(glm::vec3(hw, 0, 0), at(i + 1, inner, hw), at(i, inner, hw), dish);
    b.triangle(glm::vec3(-hw, 0, 0), at(i, inner, -hw), at(i + 1, inner, -hw), dish);
  }
  // Five flat spokes standing just proud of each dish.
  for (float side : {1.0f, -1.0f}) {
    // The small gap keeps the spokes from lying in the same plane as the dish, where the two would
    // flicker.
    const float x = side * (hw + 0.004f);
    for (int s = 0; s < 5; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / 5.0f;
      const glm::vec3 dir(0, std::sin(a), std::cos(a)), across(0, std::cos(a), -std::sin(a));
      const float w = inner * 0.16f;
      // w is half a spoke's width. The far corners lie about 0.963 of the rim radius from the
      // axle, just inside the flat edges of the 12-sided dish at 0.966, so no spoke cuts into the
      // tyre wall.
      const glm::vec3 p0 = glm::vec3(x, 0, 0) - across * w, p1 = glm::vec3(x, 0, 0) + across * w;
      const glm::vec3 p2 = p1 + dir * inner * 0.95f, p3 = p0 + dir * inner * 0.95f;
      // The corner order is reversed on the -X side so that those spokes face outwards too.
      if (side > 0)
        b.quad(p0, p1, p2, p3, rim);
      else
        b.quad(p0, p3, p2, p1, rim);
    }
  }
  return b.finish();
}

// The slope starts at ground level at +Z and climbs to full height at -Z, so a car driving towards
// -Z goes up it. The origin is the middle of the footprint, at ground level.
MeshData ramp(float width, float length, float height) {
  MeshBuilder b;
  const float hw = width * 0.5f, hl = length * 0.5f;
  const Colour yellow = rgb255(250, 200, 20), black = rgb255(25, 25, 25);
  const Colour side = rgb255(70, 70, 74);
  // Bands are about 1.2 units long and stretch to fill the ramp exactly: a length of 6 gives 5
  // bands of 1.2. Short ramps still get 4.
  const int bands = std::max(4, static_cast<int>(std::round(length / 1.2f)));
  for (int i = 0; i < bands; ++i) {
    const float t0 = static_cast<float>(i) / bands, t1 = static_cast<float>(i + 1) / bands;
    const float z0 = hl - length * t0, z1 = hl - length * t1;
    const float y0 = height * t0, y1 = height * t1;
    b.quad(glm::vec3(-hw, y0, z0), glm::vec3(hw, y0, z0), glm::vec3(hw, y1, z1), glm::vec3(-hw, y1, z1),
           (i % 2) ? black : yellow);
  }
  b.triangle(glm::vec3(hw, 0, hl), glm::vec3(hw, 0, -hl), glm::vec3(hw, height, -hl), side);
  b.triangle(glm::vec3(-hw, 0, hl), glm::vec3(-hw, height, -hl), glm::vec3(-hw, 0, -hl), side);
  b.quad(glm::vec3(hw, 0, -hl), glm::vec3(-hw, 0, -hl), glm::vec3(-hw, height, -hl), glm::vec3(hw, height, -hl), side);
  b.quad(glm::vec3(-hw, 0, -hl), glm::vec3(hw, 0, -hl), glm::vec3(hw, 0, hl), glm::vec3(-hw, 0, hl), side);
  return b.finish();
}

MeshData checkpoint_arch(float width, float height) {
  MeshBuilder b;
  // Post centres stand 0.4 outside the road width. With a width of 10 they are at x = 5.4 and
  // -5.4, and the 0.5 thick posts leave their inner faces at 5.15.
  const float px = width * 0.5f + 0.4f;
  const Colour white(1.0f), light = rgb255(220, 220, 220), base = rgb255(90, 90, 95);
  for (float s : {-1.0f, 1.0f}) {
    b.box(glm::vec3(s * px, height * 0.5f, 0), glm::vec3(0.5f, height, 0.5f), light);
    b.box(glm::vec3(s * px, 0.3f, 0), glm::vec3(0.9f, 0.6f, 0.9f), base);
  }
  b.box(glm::vec3(0, height, 0), glm::vec3(2 * px + 0.6f, 1.0f, 0.45f), white);
  // Pale panels on the beam so the tint reads as a lit sign.
  b.set_emission(0.35f);
  // The panel box is 0.5 deep against the beam's 0.45, so it shows 0.025 in front of both faces
  // instead of sharing their plane.
  b.box(glm::vec3(0, height, 0), glm::vec3(2 * px - 0.4f, 0.6f, 0.5f), white);
  b.set_emission(0.0f);
  return b.finish();
}

MeshData finish_arch(float width, float height) {
  MeshBuilder b;
  const float px = width * 0.5f + 0.4f;
  const Colour post = rgb255(200, 200, 205), base = rgb255(60, 60, 66);
  for (float s : {-1.0f, 1.0f}) {
    b.box(glm::vec3(s * px, (height + 0.8f) * 0.5f, 0), glm::vec3(0.55f, height + 0.8f, 0.55f), post);
    b.box(glm::vec3(s * px, 0.3f, 0), glm::vec3(1.0f, 0.6f, 1.0f), base);
  }
  // Columns are sized to keep the checks nearly square: a width of 10 gives 10.8 / 0.9 = 12
  // columns about 0.85 wide, beside rows 0.8 high.
  const int cols = std::max(6, static_cast<int>(std::round(2 * px / 0.9f)));
  const int rows = 2;
  // The banner fills the gap between the posts' inner faces, hence the 0.55 post thickness taken
  // off. It is centred on height, so its top edge meets the post tops at height + 0.8.
  const float bw = 2 * px - 0.55f, bh = 1.6f, y0 = height - bh * 0.5f, dz = 0.12f;
  const float cw = bw / cols, ch = bh / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Colour col = ((r + c) % 2) ? rgb255(20, 20, 20) : Colour(1.0f);
      const float x0 = -bw * 0.5f + cw * c, x1 = x0 + cw;
      const float ya = y0 + ch * r, yb = ya + ch;
      b.quad(glm::vec3(x0, ya, dz), glm::vec3(x1, ya, dz), glm::vec3(x1, yb, dz), glm::vec3(x0, yb, dz), col);
      // The back face repeats the same check colour at the same place with the corners reversed,
      // so the banner reads from both directions.
      b.quad(glm::vec3(x1, ya, -dz), glm::vec3(x0, ya, -dz), glm::vec3(x0, yb, -dz), glm::vec3(x1, yb, -dz), col);
    }
  // Banner frame edges.
  b.box(glm::vec3(0, y0 + bh + 0.08f, 0), glm::vec3(bw, 0.16f, 0.3f), post);
  b.box(glm::vec3(0, y0 - 0.08f, 0), glm::vec3(bw, 0.16f, 0.3f), post);
  return b.finish();
}

MeshData flag(float pole_height, Colour cloth, bool chequered) {
  MeshBuilder b;
  b.cylinder(glm::vec3(0), 0.05f, 0.05f, pole_height, 6, rgb255(180, 180, 185));
  b.ball(glm::vec3(0, pole_height, 0), glm::vec3(0.09f), 0, 0.0f, 1, rgb255(230, 200, 60));
  const float w = pole_height * 0.45f, h = pole_height * 0.3f, top = pole_height - 0.1f;
  // Chequered cloth is 5 by 3 checks and ignores the cloth colour. Plain cloth is a single quad,
  // so the wave below only moves its two ends and the panel between them stays flat.
  const int cols = chequered ? 5 : 1, rows = chequered ? 3 : 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Colour col = chequered ? (((r + c) % 2) ? rgb255(20, 20, 20) : Colour(1.0f)) : cloth;
      const float x0 = 0.05f + w * c / cols, x1 = 0.05f + w * (c + 1) / cols;
      // A gentle wave in z makes the cloth read as cloth.
      const float z0 = 0.08f * std::sin(x0 * 4.0f), z1 = 0.08f * std::sin(x1 * 4.0f);
      const float ya = top - h + h * r / rows, yb = top - h + h * (r + 1) / rows;
      b.quad(glm::vec3(x0, ya, z0), glm::vec3(x1, ya, z1), glm::vec3(x1, yb, z1), glm::vec3(x0, yb, z0), col);
      // The same cell facing the other way, since cloth has no thickness and is seen from both
      // sides.
      b.quad(glm::vec3(x1, ya, z1), glm::vec3(x0, ya, z0), glm::vec3(x0, yb, z0), glm::vec3(x1, yb, z1), col);
    }
  return b.finish();
}

MeshData marker(float size, Colour colour) {
  MeshBuilder b;
  b.set_emission(0.3f);
  // The centre height equals the vertical radius, so the marker's lowest point rests on y = 0. A
  // size of 2 gives a shape 2 wide and 3 tall.
  b.ball(glm::vec3(0, size * 0.75f, 0), glm::vec3(size * 0.5f, size * 0.75f, size * 0.5f), 0, 0.0f, 1, colour);
  return b.finish();
}

MeshData bullet(float length, Colour colour) {
  MeshBuilder b;
  b.set_emission(1.0f);
  // The matrix on the right acts first: the bullet is built upwards from y = 0, moved down by half
  // its length to centre it, then tipped so its nose points along -Z. Swapping the two would shift
  // it off centre.
  b.set_transform(rot(-kPi * 0.5f, glm::vec3(1, 0, 0)) * tr(glm::vec3(0, -length * 0.5f, 0)));
  b.cylinder(glm::vec3(0), length * 0.12f, length * 0.12f, length * 0.75f, 6, colour, true);
  // The nose takes the last quarter of the length, starting exactly where the body ends and at the
  // same radius.
  b.cylinder(glm::vec3(0, length * 0.75f, 0), length * 0.12f, 0.0f, length * 0.25f, 6, colour, false);
  return b.finish();
}

MeshData pine_tree(float height, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  const Colour trunk = rgb255(110, 76, 50);
  const Colour green = mix(rgb255(52, 104, 62), rgb255(78, 128, 70), rng.next());
  b.cylinder(glm::vec3(0), height * 0.05f, height * 0.035f, height * 0.3f, 6, trunk);
  // Each row holds base height, radius and cone height as shares of the tree's height. Cones start
  // below the tip of the one before (0.42 against 0.65), so no gap shows, and the last ends at
  // 0.62 + 0.38 = 1, the full height.
  const float tiers[3][3] = {{0.2f, 0.30f, 0.45f}, {0.42f, 0.24f, 0.36f}, {0.62f, 0.17f, 0.38f}};
  for (int i = 0; i < 3; ++i) {
    const float y = height * tiers[i][0], r = height * tiers[i][1], h = height * tiers[i][2];
    b.cylinder(glm::vec3(0, y, 0), r, 0.0f, h, 7, shade(green, 1.0f + 0.08f * i), true,
               rng.range(0.0f, 1.0f));
  }
  return b.finish();
}

MeshData fir(float height, std::uint32_t seed, bool snowy) {
  Rng rng(seed);
  MeshBuilder b;
  const Colour trunk = rgb255(80, 60, 45);
  const Colour green = mix(rgb255(24, 58, 44), rgb255(34, 70, 52), rng.next());
  const Colour snow = rgb255(236, 240, 248);
  b.cylinder(glm::vec3(0), height * 0.04f, height * 0.03f, height * 0.22f, 6, trunk);
  const int tiers = 4;
  for (int i = 0; i < tiers; ++i) {
    const float t = static_cast<float>(i) / tiers;
    // Tiers rise by 0.19 and narrow by 0.04 of the height each. The last starts at 0.72 and is
    // 0.3175 tall, so a fir of height 10 has its green tip at 10.375.
    const float y = height * (0.15f + 0.19f * i), r = height * (0.22f - 0.04f * i);
    const float h = height * (0.34f - 0.03f * t);
    const float a = rng.range(0.0f, 1.0f);
    b.cylinder(glm::vec3(0, y, 0), r, 0.0f, h, 8, green, true, a);
    // Snow caps the upper half of each tier, standing just proud of the needles.
    if (snowy) b.cylinder(glm::vec3(0, y + h * 0.5f, 0), r * 0.54f, 0.0f, h * 0.52f, 8, snow, false, a);
  }
  return b.finish();
}

MeshData rock(float size, std::uint32_t seed, Colour colour) {
  Rng rng(seed);
  MeshBuilder b;
  const glm::vec3 radii(size * rng.range(0.8f, 1.1f), size * rng.range(0.5f, 0.7f), size * rng.range(0.7f, 1.0f));
  // The centre sits at only 0.35 of the vertical radius, so the rock is partly sunk and shows no
  // gap on uneven ground. The seed also goes to the ball itself, for its lumps.
  b.ball(glm::vec3(0, radii.y * 0.35f, 0), radii, 1, 0.3f, seed, shade(colour, rng.range(0.9f, 1.1f)));
  return b.finish();
}

MeshData cactus(float height, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  const Colour green = mix(rgb255(70, 120, 60), rgb255(96, 140, 70), rng.next());
  const float r = height * 0.09f;
  // The trunk takes 90% of the height and the cone above it the last 10%, starting at the trunk's
  // narrowed top radius.
  b.cylinder(glm::vec3(0), r, r * 0.9f, height * 0.9f, 8, green, false);
  b.cylinder(glm::vec3(0, height * 0.9f, 0), r * 0.9f, 0.0f, height * 0.1f, 8, green, false);
  for (float side : {-1.0f, 1.0f}) {
    const float ay = height * rng.range(0.35f, 0.55f);
    const float reach = height * 0.22f, ar = r * 0.7f;
    // Turns the upright cylinder to lie along side * X, then lifts it to the arm's height, so the
    // arm starts inside the trunk.
    b.set_transform(tr(glm::vec3(0, ay, 0)) * rot(-side * kPi * 0.5f, glm::vec3(0, 0, 1)));
    b.cylinder(glm::vec3(0), ar, ar, reach, 6, green, false);
    // The upright part is placed in the prop's own coordinates, so the arm's transform must be
    // cleared first.
    b.set_transform(glm::mat4(1.0f));
    const float up = height * rng.range(0.2f, 0.35f);
    // Starting one arm radius lower fills the elbow, and adding ar to the length still ends the
    // tube at ay + up, where its tip begins. Even at the largest draws the tip stays below the
    // trunk's top: 0.55 + 0.35 + 0.0756 = 0.9756 of the height.
    b.cylinder(glm::vec3(side * reach, ay - ar, 0), ar, ar * 0.85f, up + ar, 6, green, false);
    b.cylinder(glm::vec3(side * reach, ay + up, 0), ar * 0.85f, 0.0f, ar * 1.2f, 6, green, false);
  }
  return b.finish();
}

MeshData building(glm::vec3 size, Colour wall, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  b.box(glm::vec3(0, size.y * 0.5f, 0), size, wall);
  b.box(glm::vec3(0, size.y + 0.15f, 0), glm::vec3(size.x + 0.3f, 0.3f, size.z + 0.3f), shade(wall, 0.7f));
  // The roof block stands on the 0.3 slab. Its centre moves by at most 0.2 of the size and its
  // half width is 0.125, so it stays clear of the roof's edge.
  b.box(glm::vec3(size.x * rng.range(-0.2f, 0.2f), size.y + 0.9f, size.z * rng.range(-0.2f, 0.2f)),
        glm::vec3(size.x * 0.25f, 1.2f, size.z * 0.25f), shade(wall, 0.85f));
  const Colour lit = rgb255(255, 214, 140), lit2 = rgb255(255, 240, 200), dark = rgb255(40, 46, 62);
  const float floor_h = 3.0f, col_w = 2.6f, win_w = 1.3f, win_h = 1.5f, eps = 0.03f;
  // One unit is held back at the top: a height of 10 gives 3 floors, the highest windows ending at
  // y = 8.7. Low buildings still get one floor.
  const int floors = std::max(1, static_cast<int>((size.y - 1.0f) / floor_h));
  // Four walls: origin offset, along-wall axis, outward normal, wall width.
  struct Wall {
    glm::vec3 origin, along, out;
    float width;
  };
  const glm::vec3 h = size * 0.5f;
  // Each origin is the wall's lower left corner seen from outside, and along crossed with up must
  // equal out; otherwise the windows face into the building.
  const Wall walls[4] = {{{-h.x, 0, h.z}, {1, 0, 0}, {0, 0, 1}, size.x},
                         {{h.x, 0, -h.z}, {-1, 0, 0}, {0, 0, -1}, size.x},
                         {{h.x, 0, h.z}, {0, 0, -1}, {1, 0, 0}, size.z},
                         {{-h.x, 0, -h.z}, {0, 0, 1}, {-1, 0, 0}, size.z}};
  for (const Wall& w : walls) {
    const int cols = std::max(1, static_cast<int>(w.width / col_w));
    // Splits the leftover width evenly: a wall 12 wide holds 4 columns of 2.6 and leaves 0.8 at
    // each end. On walls narrower than one column the margin is negative, which still centres the
    // single window.
    const float margin = (w.width - cols * col_w) * 0.5f;
    for (int f = 0; f < floors; ++f)
      for (int c = 0; c < cols; ++c) {
        const bool on = rng.next() < 0.45f;
        const float u0 = margin + col_w * c + (col_w - win_w) * 0.5f;
        const float y0 = 1.2f + floor_h * f;
        // The eps offset holds the window just in front of the wall so the two surfaces do not
        // fight for the same depth.
        const glm::vec3 p0 = w.origin + w.along * u0 + w.out * eps + glm::vec3(0, y0, 0);
        const glm::vec3 p1 = p0 + w.along * win_w;
        const glm::vec3 up(0, win_h, 0);
        b.set_emission(on ? 1.0f : 0.0f);
        // A lit window draws a second number for its shade and a dark one does not, so changing
        // the 0.45 share also reshuffles the windows that follow.
        b.quad(p0, p1, p1 + up, p0 + up, on ? (rng.next() < 0.5f ? lit : lit2) : dark);
      }
  }
  b.set_emission(0.0f);
  return b.finish();
}

// The pole stands at the origin and the arm reaches along +X. Height must be above 0.4, the part
// taken by the foot.
MeshData street_lamp(float height) {
  MeshBuilder b;
  const Colour metal = rgb255(58, 60, 66);
  b.cylinder(glm::vec3(0), 0.18f, 0.14f, 0.4f, 6, metal);
  b.cylinder(glm::vec3(0, 0.4f, 0), 0.08f, 0.06f, height - 0.4f, 6, metal);
  b.box(glm::vec3(0.6f, height - 0.05f, 0), glm::vec3(1.3f, 0.1f, 0.12f), metal);
  b.box(glm::vec3(1.2f, height - 0.12f, 0), glm::vec3(0.6f, 0.16f, 0.3f), metal);
  b.set_emission(1.0f);
  // The glowing pane faces down, 0.01 below the lamp head's underside, and is the only part added
  // after emission is turned on.
  b.quad(glm::vec3(0.95f, height - 0.21f, 0.12f), glm::vec3(0.95f, height - 0.21f, -0.12f),
         glm::vec3(1.45f, height - 0.21f, -0.12f), glm::vec3(1.45f, height - 0.21f, 0.12f),
         rgb255(255, 236, 180));
  return b.finish();
}

MeshData snow_bank(float length, std::uint32_t seed) {
  MeshBuilder b;
  // The bank runs along X with its centre slightly below ground, so a little less than the upper
  // half shows, about 0.7 high before the lumps.
  b.ball(glm::vec3(0, -0.1f, 0), glm::vec3(length * 0.5f, 0.8f, 1.1f), 1, 0.22f, seed, rgb255(236, 240, 250));
  return b.finish();
}

MeshData fence(float length) {
  MeshBuilder b;
  const Colour wood = rgb255(130, 96, 64), dark = rgb255(104, 76, 52);
  // Posts are at least 2 so that the division by posts - 1 is valid. A length of 7 gives 4 posts
  // 2.33 apart, with the outer ones centred exactly on the ends.
  const int posts = std::max(2, static_cast<int>(length / 2.0f) + 1);
  for (int i = 0; i < posts; ++i) {
    const float x = -length * 0.5f + length * i / (posts - 1);
    b.box(glm::vec3(x, 0.55f, 0), glm::vec3(0.14f, 1.1f, 0.14f), dark);
  }
  b.box(glm::vec3(0, 0.45f, 0.09f), glm::vec3(length, 0.12f, 0.05f), wood);
  b.box(glm::vec3(0, 0.85f, 0.09f), glm::vec3(length, 0.12f, 0.05f), wood);
  return b.finish();
}

MeshData mesa(glm::vec3 size, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  const Colour bands[3] = {rgb255(168, 92, 58), rgb255(196, 130, 76), rgb255(150, 78, 50)};
  const int layers = 4;
  float y = 0.0f;
  for (int i = 0; i < layers; ++i) {
    const float lh = size.y / layers;
    // The random part is smaller than the 0.06 step, so a layer's base is always narrower than the
    // base below it: the second is at most 0.94, the first more than 0.96.
    const float shrink = 1.0f - 0.06f * i - rng.range(0.0f, 0.04f);
    const int sides = 7;
    // Turns a cylinder of radius 1 into an oval filling the footprint. Y keeps scale 1 because y
    // and lh are already in real units.
    b.set_transform(sc(glm::vec3(size.x * 0.5f * shrink, 1.0f, size.z * 0.5f * shrink)));
    b.cylinder(glm::vec3(0, y, 0), 1.0f, 0.97f, lh, sides, bands[i % 3], i == layers - 1, 0.3f * i);
    y += lh;
  }
  return b.finish();
}

MeshData ground(float size, int cells, Colour a, Colour c2, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  // Must come before the division below; zero or negative counts become one cell.
  cells = std::max(1, cells);
  const float cs = size / cells, o = -size * 0.5f;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const float x0 = o + cs * i, z0 = o + cs * j;
      // One draw per cell gives each square a single flat tone between the two colours.
      b.quad(glm::vec3(x0, 0, z0 + cs), glm::vec3(x0 + cs, 0, z0 + cs), glm::vec3(x0 + cs, 0, z0),
             glm::vec3(x0, 0, z0), mix(a, c2, rng.next()));
    }
  return b.finish();
}

MeshData pool(glm::vec2 size, bool lava, std::uint32_t seed) {
  Rng rng(seed);
  MeshBuilder b;
  const Colour a = lava ? rgb255(255, 96, 16) : rgb255(28, 74, 120);
  const Colour c = lava ? rgb255(255, 190, 40) : rgb255(44, 104, 150);
  b.set_emission(lava ? 1.0f : 0.0f);
  // Tiles are about 2 units wide and stretch to fit: 7 units give 3 tiles of 2.33. size.y is the
  // extent along Z.
  const int nx = std::max(1, static_cast<int>(size.x / 2.0f)), nz = std::max(1, static_cast<int>(size.y / 2.0f));
  const float cx = size.x / nx, cz = size.y / nz;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      const float x0 = -size.x * 0.5f + cx * i, z0 = -size.y * 0.5f + cz * j;
      // The product of two draws averages a quarter, so most tiles stay near the base colour and
      // few come close to the brighter one.
      const Colour col = mix(a, c, rng.next() * rng.next());
      b.quad(glm::vec3(x0, 0, z0 + cz), glm::vec3(x0 + cx, 0, z0 + cz), glm::vec3(x0 + cx, 0, z0), glm::vec3(x0, 0, z0), col);
    }
  return b.finish();
}

// A fan of 16 triangles around a dark centre; blending alpha from 0.55 to 0 at the rim makes the
// soft edge without a texture. It lies at y = 0.02 to stay above the ground it darkens.
MeshData blob_shadow(float radius_x, float radius_z) {
  MeshData m;
  const int n = 16;
  m.positions.push_back(glm::vec3(0, 0.02f, 0));
  m.colours.push_back(Colour(0, 0, 0, 0.55f));
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * i / n;
    // The minus on Z makes the points run counter-clockwise seen from above, so the fan faces up.
    m.positions.push_back(glm::vec3(std::cos(a) * radius_x, 0.02f, -std::sin(a) * radius_z));
    m.colours.push_back(Colour(0, 0, 0, 0.0f));
  }
  for (int i = 0; i < n; ++i)
    m.indices.insert(m.indices.end(), {0u, static_cast<std::uint32_t>(1 + i),
                                       static_cast<std::uint32_t>(1 + (i + 1) % n)});
  m.normals.assign(m.positions.size(), glm::vec3(0, 1, 0));
  return m;
}

MeshData soft_shadow(float half_width, float half_length) {
  MeshData m;
  // A superellipse (exponent 4): a car's outline with rounded corners, not an egg.
  const int n = 40;
  // Ring positions and their alphas pair up by index, and the loops below rely on there being
  // five. Alpha stays near full to 0.55 of the outline, then falls to 0 at the edge.
  const float rings[] = {0.0f, 0.55f, 0.75f, 0.88f, 1.0f};
  const float alpha[] = {1.0f, 0.95f, 0.7f, 0.35f, 0.0f};
  auto outline = [&](float a) {
    const float c = std::cos(a), s = std::sin(a);
    // The square roots give x^4 + z^4 = 1: at 45 degrees both are 0.84 rather than an ellipse's
    // 0.71, which fills out the corners. copysign restores the sign that abs removes.
    const float x = std::copysign(std::sqrt(std::abs(c)), c), z = std::copysign(std::sqrt(std::abs(s)), s);
    return glm::vec2(x * half_width, -z * half_length);
  };
  m.positions.push_back(glm::vec3(0, 0.02f, 0));
  // White vertices leave the shadow's tint to the material colour that multiplies them.
  m.colours.push_back(Colour(1, 1, 1, alpha[0]));
  for (int r = 1; r < 5; ++r)
    for (int i = 0; i < n; ++i) {
      const glm::vec2 p = outline(2.0f * kPi * i / n) * rings[r];
      m.positions.push_back(glm::vec3(p.x, 0.02f, p.y));
      m.colours.push_back(Colour(1, 1, 1, alpha[r]));
    }
  // Valid from ring 1, since the centre is the single vertex 0. The modulo wraps the seam: at(2,
  // 40) and at(2, 0) are both vertex 41.
  auto at = [&](int ring, int i) { return static_cast<std::uint32_t>(1 + (ring - 1) * n + (i % n)); };
  for (int i = 0; i < n; ++i) m.indices.insert(m.indices.end(), {0u, at(1, i), at(1, i + 1)});
  for (int r = 1; r < 4; ++r)
    for (int i = 0; i < n; ++i)
      m.indices.insert(m.indices.end(), {at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i), at(r + 1, i + 1), at(r, i + 1)});
  m.normals.assign(m.positions.size(), glm::vec3(0, 1, 0));
  return m;
}

}  // namespace rf::render::shapes
