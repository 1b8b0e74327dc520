// CPU particle emitters. Each emitter simulates its own particles and is drawn
// as camera-facing quads in one draw call; presets cover the game's effects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/render_types.h"

namespace rf::render {

enum class ParticleBlend { alpha, additive };
enum class EmitShape { point, sphere, cylinder };

struct ParticleConfig {
  int max_particles = 256;
  /// Particles per second while emitting.
  float rate = 0.0f;
  /// Particles emitted at once when playing starts (and at each repeat).
  int burst = 0;
  /// Seconds between bursts; 0 bursts once.
  float repeat_interval = 0.0f;
  /// Burst centres are scattered within this half-extent box around the emitter.
  glm::vec3 burst_area{0.0f};
  /// Seconds of emission; negative emits until stopped.
  float duration = -1.0f;
  float life_min = 1.0f, life_max = 1.0f;  // seconds
  float speed_min = 1.0f, speed_max = 1.0f;  // units per second
  glm::vec3 direction{0, 1, 0};
  /// Half angle of the emission cone in radians (pi: every direction).
  float spread = 0.3f;
  EmitShape shape = EmitShape::point;
  float shape_radius = 0.0f, shape_height = 0.0f;
  glm::vec3 gravity{0.0f};  // units per second squared
  /// Velocity lost per second, as a fraction.
  float drag = 0.0f;
  float size_start = 0.5f, size_end = 0.5f;  // quad width in units
  float spin_max = 0.0f;                     // radians per second
  Colour colour_start{1.0f}, colour_mid{1.0f}, colour_end{1.0f, 1.0f, 1.0f, 0.0f};
  /// Each burst gets a random bright hue multiplied into the colours.
  bool random_hue = false;
  ParticleBlend blend = ParticleBlend::alpha;
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f, life = 1.0f;
  float rotation = 0.0f, spin = 0.0f;
  Colour tint{1.0f};

  /// Age over life, 0..1.
  [[nodiscard]] float t() const { return life > 0.0f ? age / life : 1.0f; }
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(const ParticleConfig& config = {}, std::uint32_t seed = 1);

  /// World position of the emitter; particles already out stay where they are.
  void set_position(glm::vec3 p) { position_ = p; }
  /// Where new particles start.
  [[nodiscard]] glm::vec3 position() const { return position_; }
  /// Emission direction (the config's direction is used until this is called).
  void set_direction(glm::vec3 d);
  /// Starts (or restarts) emission: a burst, then the rate for the duration.
  void play();
  /// Ends emission; live particles play out.
  void stop();
  /// Emits `count` particles now (a burst at the emitter).
  void emit(int count);
  /// Advances the simulation by `dt` seconds.
  void update(float dt);
  /// Removes every particle and stops.
  void clear();

  /// Still emitting (playing, duration not over, not stopped).
  [[nodiscard]] bool emitting() const { return emitting_; }
  /// Emitting or still showing particles.
  [[nodiscard]] bool alive() const { return emitting_ || !particles_.empty(); }
  /// Live particles, in no particular order.
  [[nodiscard]] std::span<const Particle> particles() const { return particles_; }
  /// The settings it was made with.
  [[nodiscard]] const ParticleConfig& config() const { return config_; }
  /// Size and colour of a particle at its current age.
  [[nodiscard]] float size_of(const Particle& p) const;
  [[nodiscard]] Colour colour_of(const Particle& p) const;

 private:
  void spawn(glm::vec3 centre, Colour tint);
  float random();

  ParticleConfig config_;
  std::vector<Particle> particles_;
  glm::vec3 position_{0.0f};
  glm::vec3 direction_{0, 1, 0};
  std::uint32_t rng_;
  bool emitting_ = false;
  float elapsed_ = 0.0f;
  float carry_ = 0.0f;
  float next_burst_ = 0.0f;
};

/// Ready-made effects.
namespace particle_presets {
ParticleConfig explosion();
ParticleConfig muzzle_flash();
ParticleConfig hit_sparks();
ParticleConfig smoke_trail();
ParticleConfig fireworks();
ParticleConfig beam_in();
ParticleConfig nitro_flame();
}  // namespace particle_presets

}  // namespace rf::render
