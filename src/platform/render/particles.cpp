// Particle simulation and the effect presets.
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace rf::render {

namespace {
constexpr float kPi = 3.14159265358979f;

// Turns h, a fraction of the colour wheel, into a bright colour. The offsets in k shift the three
// channels a third of a turn apart, and fract makes h wrap. For h = 0 the clamped channels are (1,
// 0, 0), and the 0.85 mix with white gives (1, 0.15, 0.15).
Colour hue(float h) {
  const glm::vec3 k(0.0f, 2.0f / 3.0f, 1.0f / 3.0f);
  glm::vec3 c = glm::clamp(glm::abs(glm::fract(glm::vec3(h) + k) * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
  return Colour(glm::mix(glm::vec3(1.0f), c, 0.85f), 1.0f);
}
}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, std::uint32_t seed)
    : config_(config), rng_(seed * 747796405u + 2891336453u) {
  // A zero-length direction cannot be normalised, so it falls back to +Y.
  direction_ = glm::length(config.direction) > 0.0f ? glm::normalize(config.direction) : glm::vec3(0, 1, 0);
  // spawn stops at max_particles, so this one reservation covers every particle. The clamp keeps a
  // negative maximum from turning into a huge size_t.
  particles_.reserve(static_cast<std::size_t>(std::max(0, config.max_particles)));
}

// Advances the generator state, then scrambles it into the output. Only 24 bits are kept because a
// float holds them exactly, so the result is at least 0 and stays below 1. Equal seeds and equal
// calls give the same sequence.
float ParticleEmitter::random() {
  rng_ = rng_ * 747796405u + 2891336453u;
  std::uint32_t w = ((rng_ >> ((rng_ >> 28u) + 4u)) ^ rng_) * 277803737u;
  w = (w >> 22u) ^ w;
  return static_cast<float>(w & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

void ParticleEmitter::set_direction(glm::vec3 d) {
  // A vector too short to normalise leaves the previous direction in force.
  if (glm::length(d) > 1e-6f) direction_ = glm::normalize(d);
}

// Restarts the timers but keeps the particles already out, which still count towards the cap. The
// first burst is spawned here and not in update, so it is visible before any time has passed.
void ParticleEmitter::play() {
  emitting_ = true;
  elapsed_ = 0.0f;
  carry_ = 0.0f;
  next_burst_ = 0.0f;
  if (config_.burst > 0) {
    const glm::vec3 jitter((random() * 2 - 1) * config_.burst_area.x, (random() * 2 - 1) * config_.burst_area.y,
                           (random() * 2 - 1) * config_.burst_area.z);
    // The hue is drawn once per burst, so all its particles share one tint as well as one
    // scattered centre.
    const Colour tint = config_.random_hue ? hue(random()) : Colour(1.0f);
    for (int i = 0; i < config_.burst; ++i) spawn(position_ + jitter, tint);
    // Schedules the repeat one interval ahead; left at 0, the first update would fire a second
    // burst straight away.
    next_burst_ = config_.repeat_interval;
  }
}

void ParticleEmitter::stop() { emitting_ = false; }

void ParticleEmitter::clear() {
  particles_.clear();
  emitting_ = false;
}

// Works whether or not the emitter is playing, and leaves the emission timers alone.
void ParticleEmitter::emit(int count) {
  for (int i = 0; i < count; ++i) spawn(position_, Colour(1.0f));
}

void ParticleEmitter::spawn(glm::vec3 centre, Colour tint) {
  // At the cap new particles are dropped silently; older ones are not replaced.
  if (static_cast<int>(particles_.size()) >= config_.max_particles) return;
  Particle p;
  glm::vec3 offset(0.0f);
  switch (config_.shape) {
    case EmitShape::point: break;
    case EmitShape::sphere: {
      // The cube root spreads points evenly through the volume, where a plain random radius would
      // crowd the centre. Half the radius encloses an eighth of the ball, and a random value of
      // 0.125 gives just that half.
      const float a = random() * 2 * kPi, z = random() * 2 - 1, r = config_.shape_radius * std::cbrt(random());
      const float s = std::sqrt(std::max(0.0f, 1 - z * z));
      offset = glm::vec3(std::cos(a) * s, z, std::sin(a) * s) * r;
      break;
    }
    case EmitShape::cylinder: {
      // The square root does the same for a disc: a random value of 0.25 lands at half the radius.
      // The cylinder stands on the centre and rises along world +Y, whatever the emission
      // direction.
      const float a = random() * 2 * kPi, r = config_.shape_radius * std::sqrt(random());
      offset = glm::vec3(std::cos(a) * r, random() * config_.shape_height, std::sin(a) * r);
      break;
    }
  }
  // Direction inside the cone around direction_.
  const float cos_t = 1.0f - random() * (1.0f - std::cos(std::clamp(config_.spread, 0.0f, kPi)));
  // Choosing the cosine evenly between cos(spread) and 1 covers the cone's cap evenly; a spread of
  // pi reaches down to -1, the whole sphere. The max stops rounding from handing sqrt a negative
  // number.
  const float sin_t = std::sqrt(std::max(0.0f, 1 - cos_t * cos_t));
  const float phi = random() * 2 * kPi;
  // The cross product with a nearly parallel axis would be close to zero and could not be
  // normalised, so steep directions use X as the helper.
  const glm::vec3 helper = std::abs(direction_.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(direction_, helper));
  const glm::vec3 v = glm::cross(direction_, u);
  const glm::vec3 dir = direction_ * cos_t + (u * std::cos(phi) + v * std::sin(phi)) * sin_t;
  p.position = centre + offset;
  p.velocity = dir * (config_.speed_min + (config_.speed_max - config_.speed_min) * random());
  // The floor keeps life positive even if the config says 0, so age over life stays defined.
  p.life = std::max(1e-3f, config_.life_min + (config_.life_max - config_.life_min) * random());
  p.rotation = random() * 2 * kPi;
  p.spin = (random() * 2 - 1) * config_.spin_max;
  p.tint = tint;
  particles_.push_back(p);
}

// Live particles are aged and moved before new ones are spawned. The dead thereby free room under
// the cap first, and a new particle is seen at age 0 where it started.
void ParticleEmitter::update(float dt) {
  if (dt <= 0.0f) return;
  // Age and move, dropping the dead (order is not kept).
  const float damp = std::max(0.0f, 1.0f - config_.drag * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // Fills the gap with the last particle and does not advance i, so the one moved in is still
      // updated in this pass.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so gravity acts within the same step. The damping factor
    // is clamped at 0: a drag of 2.2 with a 0.5 s step would otherwise give -0.1 and reverse the
    // motion.
    p.velocity = p.velocity * damp + config_.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (!emitting_) return;
  elapsed_ += dt;
  if (config_.rate > 0.0f) {
    // Keeps the fraction of a particle left over between updates so the rate holds at any frame
    // length. At 90 per second and 0.02 s steps, 1.8 emits 1 and carries 0.8, then 2.6 emits 2 and
    // carries 0.6.
    carry_ += config_.rate * dt;
    const int n = static_cast<int>(carry_);
    carry_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) spawn(position_, Colour(1.0f));
  }
  if (config_.burst > 0 && config_.repeat_interval > 0.0f && elapsed_ >= next_burst_) {
    const glm::vec3 jitter((random() * 2 - 1) * config_.burst_area.x, (random() * 2 - 1) * config_.burst_area.y,
                           (random() * 2 - 1) * config_.burst_area.z);
    const Colour tint = config_.random_hue ? hue(random()) : Colour(1.0f);
    for (int i = 0; i < config_.burst; ++i) spawn(position_ + jitter, tint);
    // Adding to the schedule, not to the current time, stops late frames from shifting later
    // bursts. At most one burst fires per update, so after a long step the overdue ones follow in
    // the next updates.
    next_burst_ += config_.repeat_interval;
  }
  // Tested last, so a duration of 0 still gets through one update before emission ends. A negative
  // duration fails the first test and runs until stop or clear.
  if (config_.duration >= 0.0f && elapsed_ >= config_.duration) emitting_ = false;
}

float ParticleEmitter::size_of(const Particle& p) const {
  return config_.size_start + (config_.size_end - config_.size_start) * p.t();
}

Colour ParticleEmitter::colour_of(const Particle& p) const {
  const float t = p.t();
  // Two straight ramps meet at mid-life: t = 0.25 is halfway from start to mid, and t = 0.75
  // halfway from mid to end.
  const Colour c = t < 0.5f ? config_.colour_start + (config_.colour_mid - config_.colour_start) * (t * 2.0f)
                            : config_.colour_mid + (config_.colour_end - config_.colour_mid) * ((t - 0.5f) * 2.0f);
  return c * p.tint;
}

namespace particle_presets {

// A single burst in all directions; the positive Y gravity makes it drift upwards while drag slows
// it. Replaying while all 70 particles live adds only 20, because the cap is 90.
ParticleConfig explosion() {
  ParticleConfig c;
  c.max_particles = 90;
  c.burst = 70;
  c.duration = 0.0f;
  c.life_min = 0.6f;
  c.life_max = 1.5f;
  c.speed_min = 2.0f;
  c.speed_max = 11.0f;
  c.spread = kPi;
  c.shape = EmitShape::sphere;
  c.shape_radius = 0.6f;
  c.gravity = glm::vec3(0, 1.5f, 0);
  c.drag = 2.2f;
  c.size_start = 1.4f;
  c.size_end = 3.6f;
  c.spin_max = 1.5f;
  c.colour_start = rgb255(255, 244, 190);
  c.colour_mid = rgb255(255, 120, 30, 230);
  c.colour_end = rgb255(50, 46, 44, 0);
  return c;
}

// The cap of 16 leaves room for two overlapping bursts of 8. It points along -Z until
// set_direction is called.
ParticleConfig muzzle_flash() {
  ParticleConfig c;
  c.max_particles = 16;
  c.burst = 8;
  c.duration = 0.0f;
  c.life_min = 0.05f;
  c.life_max = 0.12f;
  c.speed_min = 2.0f;
  c.speed_max = 7.0f;
  c.direction = glm::vec3(0, 0, -1);
  c.spread = 0.35f;
  c.size_start = 0.55f;
  c.size_end = 0.15f;
  c.colour_start = rgb255(255, 250, 210);
  c.colour_mid = rgb255(255, 200, 80);
  c.colour_end = rgb255(255, 120, 20, 0);
  c.blend = ParticleBlend::additive;
  return c;
}

ParticleConfig hit_sparks() {
  ParticleConfig c;
  c.max_particles = 40;
  c.burst = 24;
  c.duration = 0.0f;
  c.life_min = 0.2f;
  c.life_max = 0.5f;
  c.speed_min = 4.0f;
  c.speed_max = 12.0f;
  c.spread = 1.3f;
  c.gravity = glm::vec3(0, -9.81f, 0);
  c.size_start = 0.18f;
  c.size_end = 0.04f;
  c.colour_start = rgb255(255, 250, 220);
  c.colour_mid = rgb255(255, 180, 60);
  c.colour_end = rgb255(255, 90, 20, 0);
  c.blend = ParticleBlend::additive;
  return c;
}

// With no duration set it runs until stopped. 40 per second living at most 2 s is about 80
// particles, below the cap of 120.
ParticleConfig smoke_trail() {
  ParticleConfig c;
  c.max_particles = 120;
  c.rate = 40.0f;
  c.life_min = 1.0f;
  c.life_max = 2.0f;
  c.speed_min = 0.2f;
  c.speed_max = 0.9f;
  c.spread = kPi;
  c.gravity = glm::vec3(0, 0.6f, 0);
  c.drag = 1.0f;
  c.size_start = 0.4f;
  c.size_end = 1.8f;
  c.spin_max = 0.8f;
  c.colour_start = rgb255(150, 150, 150, 150);
  c.colour_mid = rgb255(130, 130, 130, 90);
  c.colour_end = rgb255(120, 120, 120, 0);
  return c;
}

// The colours are white so that each burst's random hue shows unchanged. Bursts 0.7 s apart living
// up to 1.6 s overlap three at a time, about 180 particles against a cap of 400.
ParticleConfig fireworks() {
  ParticleConfig c;
  c.max_particles = 400;
  c.burst = 60;
  c.repeat_interval = 0.7f;
  c.burst_area = glm::vec3(12.0f, 4.0f, 6.0f);
  c.life_min = 0.9f;
  c.life_max = 1.6f;
  c.speed_min = 6.0f;
  c.speed_max = 9.0f;
  c.spread = kPi;
  c.gravity = glm::vec3(0, -4.0f, 0);
  c.drag = 1.2f;
  c.size_start = 0.5f;
  c.size_end = 0.15f;
  c.colour_start = Colour(1.0f);
  c.colour_mid = Colour(1.0f);
  c.colour_end = Colour(1.0f, 1.0f, 1.0f, 0.0f);
  c.random_hue = true;
  c.blend = ParticleBlend::additive;
  return c;
}

// Emission ends by itself after 1.5 s, about 195 particles in total, so the cap of 200 is not
// reached.
ParticleConfig beam_in() {
  ParticleConfig c;
  c.max_particles = 200;
  c.rate = 130.0f;
  c.duration = 1.5f;
  c.life_min = 0.5f;
  c.life_max = 1.1f;
  c.speed_min = 0.8f;
  c.speed_max = 2.2f;
  c.direction = glm::vec3(0, 1, 0);
  c.spread = 0.1f;
  c.shape = EmitShape::cylinder;
  c.shape_radius = 1.4f;
  c.shape_height = 1.6f;
  c.size_start = 0.28f;
  c.size_end = 0.05f;
  c.colour_start = rgb255(160, 240, 255);
  c.colour_mid = rgb255(120, 200, 255, 220);
  c.colour_end = rgb255(255, 255, 255, 0);
  c.blend = ParticleBlend::additive;
  return c;
}

ParticleConfig nitro_flame() {
  ParticleConfig c;
  c.max_particles = 80;
  c.rate = 90.0f;
  c.life_min = 0.1f;
  c.life_max = 0.25f;
  c.speed_min = 5.0f;
  c.speed_max = 8.0f;
  c.direction = glm::vec3(0, 0, 1);
  c.spread = 0.15f;
  c.size_start = 0.45f;
  c.size_end = 0.1f;
  c.colour_start = rgb255(200, 230, 255);
  c.colour_mid = rgb255(90, 140, 255, 200);
  c.colour_end = rgb255(255, 120, 40, 0);
  c.blend = ParticleBlend::additive;
  return c;
}

}  // namespace particle_presets
}  // namespace rf::render
