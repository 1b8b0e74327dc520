// Vehicle meshes: a lofted lower body, a tapered glasshouse with inset
// windows, wheel wells, lights and the parts that tell the cars apart.
#include "platform/render/car_meshes.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace rf::render::cars {
namespace {

// Builds vehicle geometry by pushing lofts, quads, boxes and cylinders into a MeshBuilder and
// recording where moving parts attach. For cars, a BodyShape of plain numbers goes through
// build_body, which makes the shared shell and fills a CarModel; car then collects style-specific
// parts in a second builder and add merges them into the finished body. The player and opponent
// functions only choose a style and colours for car, while the helicopter and its rotors are built
// directly. Faces depend on their corner order to point outward, and the builder's emission and
// transform stay in force until set back, so call order matters.
constexpr float kPi = 3.14159265358979f;

const Colour kBlackTrim = rgb255(28, 28, 30);
const Colour kUnderside = rgb255(20, 20, 22);
const Colour kHeadlight = rgb255(255, 248, 215);
const Colour kTaillight = rgb255(230, 30, 26);

// Scales red, green and blue, and leaves alpha as it was. The clamp matters for factors above 1: a
// channel at 0.95 shaded by 1.08 would reach 1.026 and is held at 1.
Colour shade(Colour c, float f) { return Colour(glm::clamp(glm::vec3(c) * f, 0.0f, 1.0f), c.a); }

// Everything that shapes one body; lengths in metres.
struct BodyShape {
  // Widths here are full widths that build_body halves, since the car is symmetric about x = 0.
  // The defaults stand for any field a style leaves unset, so changing one changes each style that
  // relies on it.
  float width = 1.8f;
  float clearance = 0.28f;
  // An upper limit rather than a fixed size: section() shrinks it where the body is low.
  float chamfer = 0.12f;
  float stripe = 0.0f;  // half width of a centre stripe on the top, 0 = none
  // In these pairs .x holds z and .y holds height. The order is relied on: the first entry is
  // taken as the rear and the last as the front, the length is their difference, and the section
  // winding assumes the loft runs toward -Z. At least one entry is required, because front() and
  // back() are read unchecked.
  std::vector<glm::vec2> stations;  // (z, top y), rear (+z) to front (-z)
  // Glasshouse side profile (z, y) and its widths at the bottom and the roof.
  glm::vec2 cab_rear_bottom, cab_rear_top, cab_front_top, cab_front_bottom;
  // The roof is narrower than the base in each style, which is what leans the side windows inward.
  float cab_width_bottom = 1.6f, cab_width_top = 1.3f;
  float wheel_radius = 0.33f, wheel_width = 0.24f;
  float front_axle = -1.25f, rear_axle = 1.2f;
  Colour glass = rgb255(44, 58, 78);
};

// Cross-section at one station, counter-clockwise seen from the front (-Z),
// which is the side the loft runs toward.
std::vector<glm::vec3> section(const BodyShape& s, float z, float top) {
  // The chamfer is capped at 40% of the section's height so that the side keeps some height below
  // it. At the supercar's nose the top is 0.44 and the clearance 0.18, so the cap is 0.26 * 0.4 =
  // 0.104 and replaces the wanted 0.16.
  const float hw = s.width * 0.5f, yb = s.clearance, c = std::min(s.chamfer, (top - yb) * 0.4f);
  std::vector<glm::vec2> p = {{-hw, yb}, {hw, yb}, {hw, top - c}, {hw - c, top}};
  // A stripe adds two points on the top edge, making eight instead of six. The choice depends on
  // the shape alone, so all sections of one body have equal point counts, and build_body must list
  // one strip colour per edge in this same order.
  if (s.stripe > 0.0f) {
    p.push_back({s.stripe, top});
    p.push_back({-s.stripe, top});
  }
  p.push_back({-hw + c, top});
  p.push_back({-hw, top - c});
  std::vector<glm::vec3> out;
  // Mirrored in x: counter-clockwise seen from +Z becomes counter-clockwise seen from -Z.
  for (auto q : p) out.push_back(glm::vec3(-q.x, q.y, z));
  return out;
}

// Polygon on both flanks of the car; `zy` is convex, any winding.
void flank_polygon(MeshBuilder& b, std::vector<glm::vec2> zy, float x, Colour colour) {
  // Seen from +X, screen right is -Z: make the list counter-clockwise there.
  float area = 0.0f;
  // Shoelace sum over the outline with z negated, giving twice the signed area as seen from +X. A
  // negative sum means clockwise, so the list is turned round before either flank is made. The
  // wheel arches arrive this way and do get reversed.
  for (std::size_t i = 0; i < zy.size(); ++i) {
    const glm::vec2 a = zy[i], c = zy[(i + 1) % zy.size()];
    area += (-a.x) * c.y - (-c.x) * a.y;
  }
  if (area < 0.0f) std::reverse(zy.begin(), zy.end());
  std::vector<glm::vec3> right, left;
  for (auto q : zy) right.push_back(glm::vec3(x, q.y, q.x));
  // The left flank is a mirror image, which flips the winding, so its points are taken in reverse
  // to keep the face pointing outward.
  for (auto it = zy.rbegin(); it != zy.rend(); ++it) left.push_back(glm::vec3(-x, it->y, it->x));
  b.polygon(right, colour);
  b.polygon(left, colour);
}

// A face with a slightly raised inner panel (a window in its frame).
void framed(MeshBuilder& b, glm::vec3 a, glm::vec3 c1, glm::vec3 c2, glm::vec3 d, Colour frame,
            Colour panel, float inset) {
  // Corners must run counter-clockwise seen from outside. The cross product of the two diagonals
  // then points outward, and the panel is lifted that way by 0.012 m; the opposite order would
  // sink it behind the frame. A quad with no area has no normal to lift along.
  b.quad(a, c1, c2, d, frame);
  const glm::vec3 n = glm::normalize(glm::cross(c2 - a, d - c1));
  const glm::vec3 mid = (a + c1 + c2 + d) * 0.25f;
  // Each corner moves toward the middle by the inset share: with 0.10, a corner 1 m from the
  // centre ends up 0.9 m from it.
  auto in = [&](glm::vec3 p) { return p + (mid - p) * inset + n * 0.012f; };
  b.quad(in(a), in(c1), in(c2), in(d), panel);
}

// Finds the roofline height at z by linear interpolation between the two stations around it,
// whichever way they are ordered. For the hatchback's nose, z = -1.9 falls in the last span, t is
// 1 and the result is 0.64. A z outside the stations gives the last station's height, and the z1
// == z0 test avoids dividing by zero.
float top_at(const BodyShape& s, float z) {
  const auto& st = s.stations;
  for (std::size_t i = 0; i + 1 < st.size(); ++i) {
    const float z0 = st[i].x, z1 = st[i + 1].x;
    if ((z <= z0 && z >= z1) || (z >= z0 && z <= z1)) {
      const float t = (z1 == z0) ? 0.0f : (z - z0) / (z1 - z0);
      return st[i].y + (st[i + 1].y - st[i].y) * t;
    }
  }
  return st.back().y;
}

// Makes the shell common to all car styles and fills in every field of the model. Extras are the
// caller's job, as is moving the muzzle when there is a gun. The stripe colour has no effect while
// the shape's stripe is 0.
CarModel build_body(const BodyShape& s, Colour paint, Colour accent, Colour stripe_colour) {
  MeshBuilder b;
  CarModel m;
  const float hw = s.width * 0.5f;
  const float rear = s.stations.front().x, front = s.stations.back().x;

  // Lower body: strips are bottom, side, chamfer, top (split for a stripe), chamfer, side.
  std::vector<std::vector<glm::vec3>> sections;
  for (auto st : s.stations) sections.push_back(section(s, st.x, st.y));
  // One colour per section edge, starting with the underside. Without a stripe this comes to six
  // entries; with one, the top splits into paint, stripe, paint and it comes to eight, matching
  // the points section() emits.
  std::vector<Colour> strips = {kUnderside, paint, shade(paint, 1.08f), paint};
  if (s.stripe > 0.0f) strips.insert(strips.end(), {stripe_colour, paint});
  strips.insert(strips.end(), {shade(paint, 1.08f), paint});
  b.loft(sections, strips, true, true, paint);

  // Glasshouse.
  const float wb = s.cab_width_bottom * 0.5f, wt = s.cab_width_top * 0.5f;
  // Lifts a (z, y) profile point to 3D at a given x. In the names below, the letters are rear or
  // front, top or bottom, left (-X) or right (+X).
  auto P = [](float x, glm::vec2 zy) { return glm::vec3(x, zy.y, zy.x); };
  const glm::vec3 rbl = P(-wb, s.cab_rear_bottom), rbr = P(wb, s.cab_rear_bottom);
  const glm::vec3 rtl = P(-wt, s.cab_rear_top), rtr = P(wt, s.cab_rear_top);
  const glm::vec3 ftl = P(-wt, s.cab_front_top), ftr = P(wt, s.cab_front_top);
  const glm::vec3 fbl = P(-wb, s.cab_front_bottom), fbr = P(wb, s.cab_front_bottom);
  b.quad(rtl, rtr, ftr, ftl, paint);                              // roof
  framed(b, fbr, fbl, ftl, ftr, paint, s.glass, 0.10f);           // windscreen
  framed(b, rbl, rbr, rtr, rtl, paint, s.glass, 0.14f);           // rear window
  framed(b, rbr, fbr, ftr, rtr, paint, s.glass, 0.12f);           // right windows
  framed(b, fbl, rbl, rtl, ftl, paint, s.glass, 0.12f);           // left windows
  if (s.stripe > 0.0f) {
    const float sw = s.stripe;
    // Raised 1 cm above the roof quad, since two faces in the same plane would flicker against
    // each other. It uses the same half width as the stripe on the lower body, so the two line up.
    b.quad(P(-sw, s.cab_rear_top) + glm::vec3(0, 0.01f, 0), P(sw, s.cab_rear_top) + glm::vec3(0, 0.01f, 0),
           P(sw, s.cab_front_top) + glm::vec3(0, 0.01f, 0), P(-sw, s.cab_front_top) + glm::vec3(0, 0.01f, 0),
           stripe_colour);
  }

  // Wheel wells: dark arches on both flanks behind the wheels.
  const float wr = s.wheel_radius, arch = wr + 0.07f;
  // Each outline is a half circle in 30 degree steps around the wheel centre, closed by two points
  // at the clearance height. It stands 4 mm off the flank to stay visible, yet inside the wheel's
  // outer face, which is 3 cm out.
  for (float az : {s.front_axle, s.rear_axle}) {
    std::vector<glm::vec2> zy;
    for (int i = 0; i <= 6; ++i) {
      const float a = kPi * static_cast<float>(i) / 6.0f;
      zy.push_back({az + std::cos(a) * arch, wr + std::sin(a) * arch});
    }
    zy.push_back({az - arch, s.clearance});
    zy.push_back({az + arch, s.clearance});
    flank_polygon(b, zy, hw + 0.004f, kUnderside);
  }

  // Lights, grille and bumpers.
  const float nose_top = top_at(s, front);
  const float tail_top = top_at(s, rear);
  // Emission applies to whatever is added next, so it is switched on for the lamps only and must
  // return to 0 before the grille and bumpers.
  b.set_emission(1.0f);
  for (float sx : {-1.0f, 1.0f}) {
    b.box(glm::vec3(sx * (hw - 0.28f), nose_top - 0.1f, front - 0.01f), glm::vec3(0.34f, 0.1f, 0.06f), kHeadlight);
    b.box(glm::vec3(sx * (hw - 0.22f), tail_top - 0.14f, rear + 0.01f), glm::vec3(0.3f, 0.1f, 0.06f), kTaillight);
  }
  b.set_emission(0.0f);
  // Position and height follow the nose. For the hatchback, with the nose at 0.64 and clearance
  // 0.28, the centre is at 0.44 and the height is 0.126.
  b.box(glm::vec3(0, (nose_top + s.clearance) * 0.5f - 0.02f, front - 0.015f),
        glm::vec3(s.width * 0.4f, (nose_top - s.clearance) * 0.35f, 0.05f), kBlackTrim);
  b.box(glm::vec3(0, s.clearance + 0.08f, front - 0.03f), glm::vec3(s.width * 0.96f, 0.14f, 0.12f), shade(accent, 0.5f));
  b.box(glm::vec3(0, s.clearance + 0.08f, rear + 0.03f), glm::vec3(s.width * 0.96f, 0.14f, 0.12f), shade(accent, 0.5f));
  // Mirrors.
  for (float sx : {-1.0f, 1.0f})
    b.box(glm::vec3(sx * (hw + 0.06f), s.cab_front_bottom.y + 0.08f, s.cab_front_bottom.x + 0.15f),
          glm::vec3(0.12f, 0.09f, 0.16f), paint);

  // Puts the wheel's outer face 3 cm beyond the body side. For the hatchback that is 0.86 - 0.12 +
  // 0.03 = 0.77, and half a wheel width further out gives 0.89. The centre height equals the
  // radius, so the tyre just touches y = 0.
  const float wx = hw - s.wheel_width * 0.5f + 0.03f;
  m.wheel_centres = {glm::vec3(-wx, wr, s.front_axle), glm::vec3(wx, wr, s.front_axle),
                     glm::vec3(-wx, wr, s.rear_axle), glm::vec3(wx, wr, s.rear_axle)};
  m.wheel_radius = wr;
  m.wheel_width = s.wheel_width;
  m.exhaust = glm::vec3(0.35f, s.clearance + 0.05f, rear + 0.05f);
  // Default muzzle: the middle of the roof. An armed style overwrites it after this function
  // returns.
  m.muzzle = glm::vec3(0, s.cab_front_top.y, (s.cab_front_top.x + s.cab_rear_top.x) * 0.5f);
  // Positive because the rear station has the larger z: the hatchback gives 1.9 - (-1.9) = 3.8.
  // Length, width and height come from the shape alone, so bumpers, mirrors and later extras do
  // not change them.
  m.length = rear - front;
  m.width = s.width;
  m.height = s.cab_front_top.y;
  m.body = b.finish();
  return m;
}

// Extra parts are appended to a finished model.
void add(CarModel& m, const MeshData& part) {
  // The body is moved out, extended and put back, so the existing geometry is not duplicated.
  // Wheel places, muzzle and dimensions are left as build_body set them.
  MeshBuilder b;
  b.data() = std::move(m.body);
  b.append(part);
  m.body = b.finish();
}

BodyShape hatchback_shape() {
  BodyShape s;
  s.width = 1.72f;
  s.stations = {{1.9f, 0.95f}, {1.78f, 1.02f}, {-1.15f, 0.93f}, {-1.78f, 0.8f}, {-1.9f, 0.64f}};
  s.cab_rear_bottom = {1.76f, 1.02f};
  s.cab_rear_top = {1.5f, 1.52f};
  s.cab_front_top = {-0.15f, 1.56f};
  s.cab_front_bottom = {-0.95f, 0.95f};
  s.cab_width_bottom = 1.6f;
  s.cab_width_top = 1.28f;
  s.front_axle = -1.22f;
  s.rear_axle = 1.2f;
  return s;
}

}  // namespace

// Each case first assigns the whole model from build_body, so any change to a field of m has to
// come after that call. Extras use the same body space and are merged once, after the switch.
CarModel car(CarStyle style, Colour paint, Colour accent) {
  MeshBuilder extra;
  CarModel m;
  switch (style) {
    case CarStyle::hatchback: {
      m = build_body(hatchback_shape(), paint, accent, paint);
      // Small roof spoiler over the hatch.
      extra.box(glm::vec3(0, 1.5f, 1.56f), glm::vec3(1.2f, 0.06f, 0.3f), shade(paint, 0.9f));
      break;
    }
    case CarStyle::muscle: {
      BodyShape s;
      s.width = 1.9f;
      s.stripe = 0.16f;
      s.wheel_radius = 0.35f;
      s.wheel_width = 0.3f;
      s.stations = {{2.3f, 0.92f}, {2.2f, 1.0f}, {0.9f, 1.0f}, {-1.75f, 0.96f}, {-2.22f, 0.84f}, {-2.3f, 0.64f}};
      s.cab_rear_bottom = {1.25f, 1.0f};
      s.cab_rear_top = {0.55f, 1.4f};
      s.cab_front_top = {-0.2f, 1.42f};
      s.cab_front_bottom = {-0.95f, 0.98f};
      s.cab_width_bottom = 1.7f;
      s.cab_width_top = 1.36f;
      s.front_axle = -1.45f;
      s.rear_axle = 1.45f;
      m = build_body(s, paint, accent, accent);
      // Hood scoop and a ducktail.
      extra.box(glm::vec3(0, 1.03f, -1.45f), glm::vec3(0.6f, 0.1f, 0.8f), kBlackTrim);
      extra.box(glm::vec3(0, 1.05f, 2.15f), glm::vec3(1.7f, 0.08f, 0.22f), paint);
      break;
    }
    case CarStyle::rally: {
      BodyShape s = hatchback_shape();
      s.width = 1.78f;
      s.clearance = 0.34f;
      s.wheel_radius = 0.36f;
      s.wheel_width = 0.26f;
      // The stations and all four cab points rise by the same 0.06 m as the clearance (0.28 to
      // 0.34), so the body keeps its proportions. Raising only some of them would sink the
      // glasshouse or leave it floating.
      for (auto& st : s.stations) st.y += 0.06f;
      s.cab_rear_bottom.y += 0.06f;
      s.cab_front_bottom.y += 0.06f;
      s.cab_rear_top.y += 0.06f;
      s.cab_front_top.y += 0.06f;
      m = build_body(s, paint, accent, paint);
      // Roof scoop, rear wing, side stripe, mud flaps and a light pod.
      const float roof = s.cab_front_top.y;
      // The scoop is 0.18 m high and centred 0.09 m above the roof's front edge height, so its
      // base sits level with that edge.
      extra.box(glm::vec3(0, roof + 0.09f, 0.15f), glm::vec3(0.5f, 0.18f, 0.7f), paint);
      extra.box(glm::vec3(0, roof + 0.1f, -0.21f), glm::vec3(0.4f, 0.12f, 0.03f), kUnderside);
      extra.box(glm::vec3(0, roof - 0.02f, 1.62f), glm::vec3(1.5f, 0.06f, 0.35f), accent);
      for (float sx : {-1.0f, 1.0f}) {
        extra.box(glm::vec3(sx * 0.6f, roof - 0.15f, 1.7f), glm::vec3(0.05f, 0.2f, 0.15f), accent);
        extra.box(glm::vec3(sx * (s.width * 0.5f + 0.008f), 0.72f, 0.0f), glm::vec3(0.02f, 0.16f, 2.6f), accent);
        extra.box(glm::vec3(sx * 0.7f, 0.3f, 1.55f), glm::vec3(0.3f, 0.3f, 0.03f), kBlackTrim);
      }
      extra.box(glm::vec3(0, 0.98f, -1.62f), glm::vec3(1.1f, 0.16f, 0.1f), kBlackTrim);
      extra.set_emission(1.0f);
      // Centres fall at -0.39, -0.13, 0.13 and 0.39, symmetric about the middle, with 0.08 m gaps
      // between the 0.18 m wide lamps.
      for (int i = 0; i < 4; ++i)
        extra.box(glm::vec3(-0.39f + 0.26f * i, 0.98f, -1.68f), glm::vec3(0.18f, 0.12f, 0.04f), kHeadlight);
      extra.set_emission(0.0f);
      break;
    }
    case CarStyle::supercar: {
      BodyShape s;
      s.width = 1.95f;
      s.clearance = 0.18f;
      s.chamfer = 0.16f;
      s.wheel_radius = 0.34f;
      s.wheel_width = 0.3f;
      s.stations = {{2.2f, 0.86f}, {2.1f, 0.94f}, {0.8f, 0.9f}, {-1.0f, 0.74f}, {-1.9f, 0.58f}, {-2.2f, 0.44f}};
      s.cab_rear_bottom = {1.55f, 0.92f};
      s.cab_rear_top = {0.55f, 1.17f};
      s.cab_front_top = {0.05f, 1.19f};
      s.cab_front_bottom = {-1.05f, 0.76f};
      s.cab_width_bottom = 1.62f;
      s.cab_width_top = 1.16f;
      s.front_axle = -1.4f;
      s.rear_axle = 1.35f;
      s.stripe = 0.1f;
      s.glass = rgb255(30, 40, 44);
      m = build_body(s, paint, accent, accent);
      // Rear wing on two struts, side intakes with a bright lip.
      extra.box(glm::vec3(0, 1.22f, 1.95f), glm::vec3(1.9f, 0.05f, 0.42f), accent);
      for (float sx : {-1.0f, 1.0f}) {
        extra.box(glm::vec3(sx * 0.55f, 1.06f, 1.95f), glm::vec3(0.06f, 0.3f, 0.2f), kBlackTrim);
        extra.box(glm::vec3(sx * 0.98f, 1.22f, 1.95f), glm::vec3(0.05f, 0.22f, 0.5f), accent);
        extra.box(glm::vec3(sx * (s.width * 0.5f + 0.01f), 0.55f, 0.65f), glm::vec3(0.02f, 0.22f, 0.8f), kUnderside);
        extra.box(glm::vec3(sx * (s.width * 0.5f + 0.012f), 0.28f, 0.0f), glm::vec3(0.02f, 0.05f, 3.0f), accent);
      }
      break;
    }
    case CarStyle::opponent: {
      BodyShape s;
      s.width = 1.86f;
      s.clearance = 0.3f;
      s.wheel_radius = 0.36f;
      s.wheel_width = 0.28f;
      s.stations = {{2.1f, 0.98f}, {2.0f, 1.06f}, {-1.45f, 1.02f}, {-2.02f, 0.88f}, {-2.1f, 0.7f}};
      s.cab_rear_bottom = {1.6f, 1.05f};
      s.cab_rear_top = {1.3f, 1.56f};
      s.cab_front_top = {-0.3f, 1.58f};
      s.cab_front_bottom = {-0.95f, 1.03f};
      s.cab_width_bottom = 1.7f;
      s.cab_width_top = 1.4f;
      s.front_axle = -1.35f;
      s.rear_axle = 1.3f;
      s.glass = rgb255(14, 14, 18);
      m = build_body(s, paint, accent, paint);
      // Bull bar and the roof gun: turret, body and barrel pointing forward.
      for (float sx : {-1.0f, 1.0f})
        extra.box(glm::vec3(sx * 0.55f, 0.65f, -2.2f), glm::vec3(0.08f, 0.6f, 0.08f), kBlackTrim);
      extra.box(glm::vec3(0, 0.9f, -2.2f), glm::vec3(1.3f, 0.08f, 0.08f), kBlackTrim);
      const float roof = s.cab_front_top.y;
      const Colour gun = rgb255(52, 54, 58);
      extra.cylinder(glm::vec3(0, roof, 0.5f), 0.34f, 0.3f, 0.16f, 10, gun);
      extra.box(glm::vec3(0, roof + 0.3f, 0.45f), glm::vec3(0.36f, 0.26f, 0.7f), shade(gun, 1.2f));
      // The rotation applies first and turns the cylinder's +Y axis to -Z, so the barrel points
      // forward; the translation then carries it to the turret. The identity must be restored
      // afterwards, or later parts would be turned as well.
      extra.set_transform(glm::translate(glm::mat4(1.0f), glm::vec3(0, roof + 0.32f, 0.1f)) *
                          glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(1, 0, 0)));
      extra.cylinder(glm::vec3(0), 0.07f, 0.07f, 1.1f, 8, kBlackTrim);
      extra.set_transform(glm::mat4(1.0f));
      // The barrel starts at z = 0.1 and is 1.1 m long, so its tip is at -1.0. Keep these numbers
      // in step with the barrel above.
      m.muzzle = glm::vec3(0, roof + 0.32f, 0.1f - 1.1f);
      break;
    }
  }
  add(m, extra.finish());
  return m;
}

CarModel player_car(CarStyle style) {
  switch (style) {
    case CarStyle::muscle: return car(CarStyle::muscle, rgb255(30, 84, 196), Colour(1.0f));
    case CarStyle::rally: return car(CarStyle::rally, rgb255(250, 204, 26), rgb255(30, 70, 170));
    case CarStyle::supercar: return car(CarStyle::supercar, rgb255(26, 28, 30), rgb255(40, 220, 110));
    default: return car(CarStyle::hatchback, rgb255(214, 34, 34), rgb255(60, 60, 64));
  }
}

CarModel opponent_car(int variant) {
  static const Colour paints[3] = {rgb255(128, 130, 136), rgb255(120, 54, 168), rgb255(236, 118, 22)};
  // The remainder of a negative number is negative in C++, so 3 is added before the second one: -1
  // gives 2 and 4 gives 1. The index therefore stays within 0..2 for any int.
  const int v = ((variant % 3) + 3) % 3;
  return car(CarStyle::opponent, paints[v], rgb255(40, 40, 44));
}

// Cabin and nose are separate lofts so that they can differ in colour. Both use the same octagon
// at z = -1.5, and changing it in one place only would open a seam. The hub and muzzle positions
// are typed in by hand and must follow the parts they belong to.
HelicopterModel helicopter(Colour paint) {
  MeshBuilder b;
  HelicopterModel h;
  const Colour glass = rgb255(40, 60, 80), dark = rgb255(40, 42, 46);
  // Octagon cross-section of half width w, half height hh, centred at (0, cy).
  auto oct = [](float z, float w, float hh, float cy) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < 8; ++i) {
      // The 22.5 degree offset puts flat edges at the top, bottom and sides instead of corners.
      // The outermost points therefore lie at cos(22.5°), about 0.92 of w, from the centre line.
      const float a = kPi * (0.125f + 0.25f * i);
      // Counter-clockwise seen from -Z: mirror x of a counter-clockwise circle.
      p.push_back(glm::vec3(-std::cos(a) * w, cy + std::sin(a) * hh, z));
    }
    return p;
  };
  // Main cabin, rear (+Z) to front.
  b.loft({oct(1.6f, 0.35f, 0.35f, 1.75f), oct(0.6f, 0.95f, 0.85f, 1.6f), oct(-0.8f, 1.0f, 0.9f, 1.55f),
          oct(-1.5f, 0.85f, 0.75f, 1.45f)},
         {paint, shade(paint, 0.9f), paint, shade(paint, 1.1f), paint, shade(paint, 0.9f), paint, paint}, true, false);
  // Glass nose: upper strips glass, lower strips paint.
  b.loft({oct(-1.5f, 0.85f, 0.75f, 1.45f), oct(-2.2f, 0.6f, 0.55f, 1.3f), oct(-2.6f, 0.2f, 0.2f, 1.2f)},
         {glass, glass, glass, glass, paint, paint, paint, paint}, false, true);
  // Tail boom, fin and stabiliser.
  b.loft({oct(5.6f, 0.12f, 0.15f, 2.0f), oct(1.4f, 0.25f, 0.3f, 1.85f)}, {shade(paint, 0.95f)}, true, true);
  // Loft ran toward -Z from 5.6 to 1.4, which is the direction the sections are wound for.
  b.box(glm::vec3(0, 2.6f, 5.4f), glm::vec3(0.08f, 1.1f, 0.6f), paint);
  b.box(glm::vec3(0, 2.05f, 4.9f), glm::vec3(1.4f, 0.06f, 0.4f), paint);
  // Skids on struts.
  for (float sx : {-1.0f, 1.0f}) {
    b.box(glm::vec3(sx * 0.95f, 0.08f, -0.3f), glm::vec3(0.1f, 0.1f, 3.4f), dark);
    b.box(glm::vec3(sx * 0.85f, 0.45f, -1.0f), glm::vec3(0.07f, 0.75f, 0.07f), dark);
    b.box(glm::vec3(sx * 0.85f, 0.45f, 0.6f), glm::vec3(0.07f, 0.75f, 0.07f), dark);
  }
  // Rotor mast and engine hump.
  b.box(glm::vec3(0, 2.55f, 0.1f), glm::vec3(0.9f, 0.35f, 1.4f), shade(paint, 0.8f));
  b.cylinder(glm::vec3(0, 2.7f, 0.0f), 0.1f, 0.1f, 0.35f, 8, dark);
  // Chin gun.
  b.set_transform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.75f, -1.9f)) *
                  glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(1, 0, 0)));
  b.cylinder(glm::vec3(0), 0.07f, 0.07f, 0.9f, 8, dark);
  b.set_transform(glm::mat4(1.0f));
  b.box(glm::vec3(0, 0.78f, -1.8f), glm::vec3(0.3f, 0.25f, 0.35f), dark);
  b.set_emission(1.0f);
  b.box(glm::vec3(0, 2.0f, 5.62f), glm::vec3(0.1f, 0.1f, 0.06f), kTaillight);
  b.set_emission(0.0f);
  h.body = b.finish();
  // Top of the mast: its base at 2.7 plus its height of 0.35.
  h.main_rotor_hub = glm::vec3(0, 3.05f, 0.0f);
  // Set 0.12 m to the side so that the rotor turns beside the fin, whose half thickness is 0.04 m.
  h.tail_rotor_hub = glm::vec3(0.12f, 2.5f, 5.4f);
  // The gun starts at z = -1.9 and is 0.9 m long, which puts its tip at -2.8.
  h.gun_muzzle = glm::vec3(0, 0.75f, -2.8f);
  return h;
}

MeshData helicopter_rotor(float radius) {
  MeshBuilder b;
  const Colour blade = rgb255(36, 36, 40);
  b.cylinder(glm::vec3(0, -0.08f, 0), 0.22f, 0.18f, 0.16f, 8, rgb255(70, 72, 78));
  for (int i = 0; i < 4; ++i) {
    // Each pass replaces the transform with a further quarter turn about Y, so one blade laid
    // along +X becomes four. The hub is added before the loop and stays unturned.
    b.set_transform(glm::rotate(glm::mat4(1.0f), kPi * 0.5f * i, glm::vec3(0, 1, 0)));
    b.box(glm::vec3(radius * 0.5f, 0, 0), glm::vec3(radius, 0.04f, 0.28f), blade);
    // The tip band covers 0.92 to 1.0 of the radius. It is slightly thicker and wider than the
    // blade and raised 5 mm, so its upper face shows above the blade's.
    b.box(glm::vec3(radius * 0.96f, 0.005f, 0), glm::vec3(radius * 0.08f, 0.045f, 0.285f), rgb255(230, 200, 40));
  }
  return b.finish();
}

MeshData helicopter_tail_rotor(float radius) {
  MeshBuilder b;
  const Colour blade = rgb255(36, 36, 40);
  b.box(glm::vec3(0), glm::vec3(0.1f, 0.16f, 0.16f), rgb255(70, 72, 78));
  // Two bars of twice the radius cross at the origin, one along Y and one along Z, and so form
  // four blades.
  b.box(glm::vec3(0, 0, 0), glm::vec3(0.03f, radius * 2.0f, 0.12f), blade);
  b.box(glm::vec3(0, 0, 0), glm::vec3(0.03f, 0.12f, radius * 2.0f), blade);
  return b.finish();
}

}  // namespace rf::render::cars
