// Procedural meshes for the track side and the scenery. Every shape stands on
// y = 0 around the origin (unless said otherwise), faces -Z, and is flat-shaded
// with its colours in the vertex colours, so one white material draws it as
// designed and a tinted material recolours it.
#pragma once

#include <cstdint>

#include "platform/render/mesh_data.h"

namespace rf::render::shapes {

/// Box of full size `size` centred on the origin.
MeshData box(glm::vec3 size, Colour colour = Colour(1.0f));
/// Cylinder along +Y from y = 0, `sides` flat faces.
MeshData cylinder(float radius, float height, int sides = 12, Colour colour = Colour(1.0f));
/// Wheel centred on the origin, axle along X: dark tyre with tread blocks and a
/// lighter five-spoke rim on both sides (so its turning shows).
MeshData wheel(float radius, float width, Colour tyre = rgb255(30, 30, 32),
               Colour rim = rgb255(190, 192, 198));
/// Wedge ramp: low edge at z = +length/2, high edge (height) at z = -length/2,
/// yellow and black stripes on its slope.
MeshData ramp(float width, float length, float height);
/// Arch over a road of `width` (posts outside it), beam at `height`. Light
/// colours so the material's colour (red before, green after) shows.
MeshData checkpoint_arch(float width, float height);
/// Arch with a chequered black and white banner on both faces.
MeshData finish_arch(float width, float height);
/// Pole with a cloth to +X; chequered or plain `cloth` colour.
MeshData flag(float pole_height, Colour cloth, bool chequered);
/// A floating diamond marker, bottom tip at y = 0.
MeshData marker(float size, Colour colour = Colour(1.0f));
/// Short glowing slug for bullets, pointing along -Z, centred.
MeshData bullet(float length, Colour colour = rgb255(255, 220, 120));
/// Pine with a brown trunk and three green tiers; `seed` varies the shade.
MeshData pine_tree(float height, std::uint32_t seed);
/// Dark slim fir; `snowy` puts snow on the tiers.
MeshData fir(float height, std::uint32_t seed, bool snowy);
/// Lumpy half-buried rock.
MeshData rock(float size, std::uint32_t seed, Colour colour = rgb255(128, 124, 118));
/// Saguaro-like cactus with two arms.
MeshData cactus(float height, std::uint32_t seed);
/// Box building; a seeded share of its windows glow (emission 1).
MeshData building(glm::vec3 size, Colour wall, std::uint32_t seed);
/// Lamp post; its arm reaches to +X and the lamp glows.
MeshData street_lamp(float height);
/// Long low snow drift along X.
MeshData snow_bank(float length, std::uint32_t seed);
/// Wooden fence along X: posts every 2 units and two rails.
MeshData fence(float length);
/// Flat mesa block with layered rust and ochre bands.
MeshData mesa(glm::vec3 size, std::uint32_t seed);
/// Ground patch of size x size units in `cells` x `cells` squares (y = 0),
/// each square shaded a little differently between `a` and `b`.
MeshData ground(float size, int cells, Colour a, Colour b, std::uint32_t seed);
/// The surface of a fail-zone pit, size.x by size.y units at y = 0: glowing
/// orange lava (emission 1) or deep blue water, in cells of varied shade.
MeshData pool(glm::vec2 size, bool lava, std::uint32_t seed);
/// Soft dark disc for a blob shadow (draw with a transparent material), y = 0.02.
MeshData blob_shadow(float radius_x, float radius_z);
/// A round-cornered soft shadow for a car: white with alpha 1 over the middle
/// fading to 0 at the rim (the material's colour gives its tint and
/// strength), `half_width` by `half_length` out to the rim, y = 0.02.
MeshData soft_shadow(float half_width, float half_length);

}  // namespace rf::render::shapes
