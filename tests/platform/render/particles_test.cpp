// Particle emitters: bursts, rates, lifetimes, caps, forces and the presets.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/particles.h"

namespace rf::render {
namespace {

// Advances the emitter in fixed steps, the way a frame loop would. t is compared before each
// update, so the simulated time can pass seconds by up to one step; dt must be above zero or the
// loop never ends.
void run(ParticleEmitter& e, float seconds, float dt = 1.0f / 60.0f) {
  for (float t = 0; t < seconds; t += dt) e.update(dt);
}

TEST(Particles, BurstThenEveryParticleDiesWithinItsLife) {
  ParticleConfig c;
  c.burst = 30;
  // With no duration the burst is all there is: the 30 particles appear in play() itself, before
  // any update, and emitting() is false while they still live.
  c.duration = 0.0f;
  c.life_min = 0.5f;
  c.life_max = 1.0f;
  ParticleEmitter e(c);
  EXPECT_FALSE(e.alive());
  e.play();
  EXPECT_EQ(e.particles().size(), 30u);
  run(e, 0.4f);
  EXPECT_EQ(e.particles().size(), 30u);  // nobody is past its shortest life yet
  EXPECT_FALSE(e.emitting());
  // About 1.1 seconds have now passed in total, more than the longest life of 1.0, so whatever
  // life each particle drew it must be gone.
  run(e, 0.7f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.alive());
}

TEST(Particles, RateEmitsAboutRateTimesTimeUpToTheCap) {
  ParticleConfig c;
  c.rate = 50.0f;
  // Lives far longer than the run make the live count equal the emitted count: 50 per second for
  // one second, give or take a step.
  c.life_min = c.life_max = 10.0f;
  c.max_particles = 1000;
  ParticleEmitter e(c);
  e.play();
  run(e, 1.0f);
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 50.0, 2.0);
  // The cap is now below the 50 that the rate would give, so the count must stop at exactly 20.
  c.max_particles = 20;
  ParticleEmitter capped(c);
  capped.play();
  run(capped, 1.0f);
  EXPECT_EQ(capped.particles().size(), 20u);
}

TEST(Particles, DurationEndsEmissionAndStopKeepsLiveParticles) {
  ParticleConfig c;
  c.rate = 100.0f;
  c.duration = 0.5f;
  // No particle can die within the 1.1 seconds simulated here, so a later change in the count
  // could only come from emission.
  c.life_min = c.life_max = 5.0f;
  ParticleEmitter e(c);
  e.play();
  run(e, 0.6f);
  EXPECT_FALSE(e.emitting());
  const std::size_t n = e.particles().size();
  run(e, 0.5f);
  EXPECT_EQ(e.particles().size(), n);

  c.duration = -1.0f;
  ParticleEmitter endless(c);
  endless.play();
  run(endless, 0.2f);
  endless.stop();
  const std::size_t m = endless.particles().size();
  EXPECT_GT(m, 0u);
  run(endless, 0.2f);
  EXPECT_EQ(endless.particles().size(), m);
  endless.clear();
  EXPECT_FALSE(endless.alive());
}

TEST(Particles, GravityAndDragShapeTheFlight) {
  ParticleConfig c;
  c.burst = 1;
  c.speed_min = c.speed_max = 10.0f;
  // No spread and a single speed take the randomness out, so the path can be worked out by hand: x
  // = 10 * 1 and y = 100 - 0.5 * 10 * 1 * 1 = 95.
  c.spread = 0.0f;
  c.direction = glm::vec3(1, 0, 0);
  c.gravity = glm::vec3(0, -10, 0);
  c.life_min = c.life_max = 5.0f;
  ParticleEmitter e(c);
  e.set_position(glm::vec3(0, 100, 0));
  e.play();
  // The small step matters: plain Euler integration is off by about 0.5 * 10 * dt after one
  // second, which is 0.083 at 1/60 but 0.005 here, within the tolerance.
  run(e, 1.0f, 0.001f);
  const Particle& p = e.particles()[0];
  EXPECT_NEAR(p.position.x, 10.0f, 0.05f);
  EXPECT_NEAR(p.position.y, 95.0f, 0.05f);

  c.gravity = glm::vec3(0);
  // If speed decays as e^(-2t), one second leaves 10 * 0.135 = 1.35 and a distance of 10 * 0.865 /
  // 2 = 4.3, both under the limits below.
  c.drag = 2.0f;
  ParticleEmitter slowed(c);
  slowed.play();
  run(slowed, 1.0f, 0.001f);
  EXPECT_LT(glm::length(slowed.particles()[0].velocity), 2.0f);
  EXPECT_LT(slowed.particles()[0].position.x, 6.0f);
}

TEST(Particles, DirectionConeHoldsTheSpread) {
  ParticleConfig c;
  c.burst = 200;
  c.max_particles = 200;
  c.spread = 0.3f;
  ParticleEmitter e(c, 9);
  // The direction has to be set before play(), because the burst gets its velocities there.
  e.set_direction(glm::vec3(0, 0, -1));
  e.play();
  // The dot product of two unit vectors is the cosine of their angle, so staying within 0.3
  // radians means at least 0.955; the small margin absorbs rounding.
  for (const Particle& p : e.particles()) ASSERT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 0, -1)), std::cos(0.3f) - 1e-4f);
}

TEST(Particles, SizeAndColourFollowAgeAndSeedsRepeat) {
  ParticleConfig c;
  c.burst = 5;
  c.size_start = 1.0f;
  c.size_end = 3.0f;
  c.colour_start = Colour(1, 0, 0, 1);
  c.colour_mid = Colour(0, 1, 0, 1);
  c.colour_end = Colour(0, 0, 1, 0);
  c.life_min = c.life_max = 1.0f;
  ParticleEmitter e(c);
  e.play();
  // A copy, so its age can be set by hand; with a life of 1.0 the age is also the fraction of life
  // used.
  Particle p = e.particles()[0];
  p.age = 0.5f;
  EXPECT_FLOAT_EQ(e.size_of(p), 2.0f);
  EXPECT_EQ(e.colour_of(p), Colour(0, 1, 0, 1));
  p.age = 1.0f;
  EXPECT_EQ(e.colour_of(p), Colour(0, 0, 1, 0));

  ParticleEmitter a(particle_presets::explosion(), 4), b(particle_presets::explosion(), 4);
  a.play();
  b.play();
  ASSERT_EQ(a.particles().size(), b.particles().size());
  for (std::size_t i = 0; i < a.particles().size(); ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

TEST(Particles, PresetsShowSomethingAndOneShotsEnd) {
  const struct {
    const char* name;
    std::function<ParticleConfig()> make;
    bool ends;
  } cases[] = {
      {"explosion", particle_presets::explosion, true},     {"muzzle_flash", particle_presets::muzzle_flash, true},
      {"hit_sparks", particle_presets::hit_sparks, true},   {"smoke_trail", particle_presets::smoke_trail, false},
      {"fireworks", particle_presets::fireworks, false},    {"beam_in", particle_presets::beam_in, true},
      {"nitro_flame", particle_presets::nitro_flame, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter e(c.make());
    e.play();
    run(e, 0.1f);
    EXPECT_FALSE(e.particles().empty());
    // After about 4.1 seconds in all, a one-shot preset must have stopped emitting and lost its
    // last particle, while the others still have something alive.
    run(e, 4.0f);
    EXPECT_EQ(!e.alive(), c.ends);
  }
  // Fireworks keep bursting in many colours.
  ParticleEmitter fw(particle_presets::fireworks(), 3);
  fw.play();
  run(fw, 2.0f);
  bool differ = false;
  // The first particle is only read inside the loop, so an empty emitter fails the check below
  // instead of indexing into nothing.
  for (const Particle& p : fw.particles()) differ |= glm::length(p.tint - fw.particles()[0].tint) > 0.1f;
  EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace rf::render
