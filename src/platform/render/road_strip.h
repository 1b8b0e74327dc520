// Road strips from a centre line: dark asphalt with white edge lines and a
// dashed centre line, red and white kerbs where the road bends, and sloping
// shoulders. The track builder gives the centre line; this turns it into
// meshes cut into chunks, so the renderer can skip chunks out of view.
#pragma once

#include <vector>

#include "platform/render/mesh_data.h"

namespace rf::render {

/// One point of a road's centre line.
struct RoadPoint {
  glm::vec3 position{0.0f};
  /// Full asphalt width in units.
  float width = 10.0f;
  /// Banking in radians about the direction of travel; positive lifts the left edge.
  float bank = 0.0f;
};

struct RoadStyle {
  /// Sampling step along the centre line in units (dashes and kerb blocks follow it).
  float step = 2.0f;
  float edge_line_width = 0.25f;
  /// Distance of the edge lines from the asphalt edge.
  float edge_line_inset = 0.35f;
  float centre_line_width = 0.2f;
  /// Dash and gap lengths in steps.
  int dash_steps = 2;
  int gap_steps = 2;
  float kerb_width = 0.9f;
  float kerb_height = 0.06f;
  /// Kerbs appear where the centre line turns faster than this (radians per unit).
  float kerb_curvature = 0.012f;
  float shoulder_width = 2.5f;
  /// How far the outer shoulder edge sits below the road.
  float shoulder_drop = 0.25f;
  bool closed = false;
  /// Steps per chunk mesh.
  int chunk_steps = 64;
  Colour asphalt = rgb255(58, 60, 64);
  Colour asphalt_alt = rgb255(64, 66, 70);
  Colour line = rgb255(236, 236, 230);
  Colour kerb_red = rgb255(206, 36, 36);
  Colour kerb_white = rgb255(240, 240, 240);
  Colour shoulder = rgb255(120, 128, 96);
};

/// A road cut into chunk meshes, with the resampled centre frames.
struct RoadStrip {
  std::vector<MeshData> chunks;
  /// Resampled centre points with their right vector (unit, banked) per step.
  std::vector<glm::vec3> centres;
  std::vector<glm::vec3> rights;
  /// Whether each step has kerbs.
  std::vector<bool> kerbed;
  float length = 0.0f;
};

/// Builds the strip. Fewer than two points (or a zero length) gives an empty strip.
RoadStrip build_road(const std::vector<RoadPoint>& centre_line, const RoadStyle& style = {});

}  // namespace rf::render
