// Materials: a shader chosen by name plus the values it reads. The renderer
// keeps materials; callers hold handles and change values at any time.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/render_types.h"

namespace rf::render {

/// The shaders the renderer knows, by the names content uses.
enum class ShaderKind {
  standard,     // "Standard": lit by the sun and ambient, fogged
  unlit,        // "Unlit": colour as given, fogged
  ghost,        // "Character/Ghost Shader": lit, "_Brightness" flashes it white
  transparent,  // "Transparent": lit, alpha from colour and "_Transparency" (1 opaque)
  skybox,       // "Skybox": gradient sky, "_Rotation" in degrees about the vertical
};

/// Shader for a name; false for a name the renderer does not know.
bool shader_from_name(std::string_view name, ShaderKind& out);
/// The canonical name of a shader.
std::string_view shader_name(ShaderKind kind);

/// Everything a material holds. Named values not read by its shader are kept
/// (a later shader swap may read them).
struct MaterialDesc {
  ShaderKind shader = ShaderKind::standard;
  Colour colour{1.0f};
  TextureHandle main_texture;
  glm::vec2 texture_offset{0.0f};
  glm::vec2 texture_scale{1.0f};
  /// Draw both faces (cloth, thin signs).
  bool double_sided = false;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, Colour>> colours;

  /// Named float, or `fallback` when it was never set.
  [[nodiscard]] float get_float(std::string_view name, float fallback = 0.0f) const;
  /// Named colour, or `fallback` when it was never set.
  [[nodiscard]] Colour get_colour(std::string_view name, Colour fallback = Colour(0.0f)) const;
  /// Sets (or adds) a named float.
  void set_float(std::string_view name, float v);
  /// Sets (or adds) a named colour.
  void set_colour(std::string_view name, Colour c);
  /// Whether a named value was ever set.
  [[nodiscard]] bool has_float(std::string_view name) const;
  [[nodiscard]] bool has_colour(std::string_view name) const;
};

/// The four environments' skies (1 cool morning, 2 dusty canyon, 3 dusk city,
/// 4 snow pass) as "Skybox" material values. Other numbers give environment 1.
MaterialDesc sky_preset(int environment);

}  // namespace rf::render
