// Shader names, material value lookups and the environments' sky presets.
#include "platform/render/material.h"

#include <algorithm>

namespace rf::render {

namespace {
struct NamedShader {
  std::string_view name;
  ShaderKind kind;
};
// Read in both directions, name to kind and kind to name. A kind added to the enum without a row
// here would be reported as "Standard".
constexpr NamedShader kShaders[] = {
    {"Standard", ShaderKind::standard},
    {"Unlit", ShaderKind::unlit},
    {"Character/Ghost Shader", ShaderKind::ghost},
    {"Transparent", ShaderKind::transparent},
    {"Skybox", ShaderKind::skybox},
};

// Linear search that returns the first match or end(). This overload yields an iterator the
// setters can write through; the const one below serves the getters.
template <typename V>
auto find(std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
template <typename V>
auto find(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
}  // namespace

// `out` is written only on a match, so a caller's default survives an unknown name. The comparison
// is exact, including case.
bool shader_from_name(std::string_view name, ShaderKind& out) {
  for (const auto& s : kShaders)
    if (s.name == name) {
      out = s.kind;
      return true;
    }
  return false;
}

std::string_view shader_name(ShaderKind kind) {
  for (const auto& s : kShaders)
    if (s.kind == kind) return s.name;
  return "Standard";
}

// The end() test must come before the dereference, as a name that was never set has no entry.
float MaterialDesc::get_float(std::string_view name, float fallback) const {
  auto it = find(floats, name);
  return it == floats.end() ? fallback : it->second;
}

Colour MaterialDesc::get_colour(std::string_view name, Colour fallback) const {
  auto it = find(colours, name);
  return it == colours.end() ? fallback : it->second;
}

// Overwrites in place, so setting a name again through here adds no second entry and keeps its
// position. The name is copied into a string only when it is new.
void MaterialDesc::set_float(std::string_view name, float v) {
  auto it = find(floats, name);
  if (it == floats.end())
    floats.emplace_back(std::string(name), v);
  else
    it->second = v;
}

void MaterialDesc::set_colour(std::string_view name, Colour c) {
  auto it = find(colours, name);
  if (it == colours.end())
    colours.emplace_back(std::string(name), c);
  else
    it->second = c;
}

// Tells a value that was set to the fallback apart from one that was never set, which get_float
// cannot do.
bool MaterialDesc::has_float(std::string_view name) const { return find(floats, name) != floats.end(); }
bool MaterialDesc::has_colour(std::string_view name) const { return find(colours, name) != colours.end(); }

MaterialDesc sky_preset(int environment) {
  MaterialDesc m;
  m.shader = ShaderKind::skybox;
  // Writes the same nine names for each environment, so no preset leaves a reader on its fallback
  // value. Rotation starts at 0 in all of them.
  auto set = [&](Colour top, Colour horizon, Colour ground, Colour sun, Colour cloud, float clouds,
                 float sun_height, float sun_size) {
    m.set_colour("_TopColor", top);
    m.set_colour("_HorizonColor", horizon);
    m.set_colour("_GroundColor", ground);
    m.set_colour("_SunColor", sun);
    m.set_colour("_CloudColor", cloud);
    m.set_float("_Clouds", clouds);
    m.set_float("_SunHeight", sun_height);
    m.set_float("_SunSize", sun_size);
    m.set_float("_Rotation", 0.0f);
  };
  // Only shader, colours and floats differ from a default MaterialDesc; texture, tint and
  // sidedness keep their initial values.
  switch (environment) {
    case 2:  // warm haze, low sun
      set(rgb255(168, 150, 122), rgb255(224, 188, 136), rgb255(120, 100, 78), rgb255(255, 226, 160),
          rgb255(236, 206, 168), 0.25f, 0.12f, 0.06f);
      break;
    case 3:  // pink-violet dusk
      set(rgb255(72, 58, 128), rgb255(240, 164, 172), rgb255(96, 80, 110), rgb255(255, 200, 150),
          rgb255(200, 130, 170), 0.35f, 0.03f, 0.05f);
      break;
    case 4:  // white-grey overcast
      set(rgb255(188, 194, 206), rgb255(230, 232, 238), rgb255(210, 212, 220), rgb255(240, 240, 245),
          rgb255(214, 218, 226), 0.8f, 0.35f, 0.0f);
      break;
    default:  // pale blue with a few flat clouds
      set(rgb255(86, 150, 220), rgb255(192, 218, 234), rgb255(150, 170, 160), rgb255(255, 250, 230),
          rgb255(250, 252, 255), 0.4f, 0.45f, 0.035f);
      break;
  }
  return m;
}

}  // namespace rf::render
