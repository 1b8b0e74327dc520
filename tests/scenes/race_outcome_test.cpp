// How a race ends in the race scene: the finish and fail zones as the
// player's car status and the finish/fail sensor see them, the one end
// message and the value it carries, opponents' damage, explosion and wreck.
#include <gtest/gtest.h>

#include "audio/sound_messages.h"
#include "platform/render/render_system.h"
#include "race/Car_Level_Fail_Complete.h"
#include "race/HitText.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

/// Counts "play_explode" on the event-sound object.
class ExplodeCounter : public Component {
 public:
  void play_explode() { ++count; }
  RF_MESSAGES(on<&ExplodeCounter::play_explode>(msg::play_explode))
  int count = 0;
};

GameObject* zone(RaceRun& r, const char* tag) { return r.engine().find_with_tag(tag); }

TEST(RaceOutcome, WinThenLoseWithinATenthSendsOneEndCarryingFalse) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  auto& ended = r.listen_for_end();
  GameObject* car = r.player();
  car->add<Car_Level_Fail_Complete>();
  r.frames(1);
  r.contact(*car, *zone(r, "win"));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.4f);
  EXPECT_FALSE(car->get<CarController>()->engine_running()) << "the sensor kills the engine on any contact";
  r.frames(2);  // well inside the 0.1 s of game time
  ASSERT_TRUE(ended.heard.values.empty());
  r.contact(*car, *zone(r, "lose"));
  r.seconds(1.5);
  ASSERT_EQ(ended.heard.size(), 1u);
  EXPECT_FALSE(ended.heard.values[0]) << "the later caller rewrote the outcome before the message left";
  EXPECT_TRUE(r.shown(r.gui().level_fail_panel));
  EXPECT_FALSE(r.shown(r.gui().level_success_panel));
  EXPECT_FALSE(r.shown(r.gui().get_A_Life)) << "the car status ignored the lose after the finish";
  EXPECT_TRUE(r.manager().is_game_ended());
}

TEST(RaceOutcome, FinishEndsTheRaceOnceAndALoseAfterItIsIgnored) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  auto& ended = r.listen_for_end();
  EXPECT_FALSE(r.manager().is_game_ended());
  GameObject* car = r.player();
  const double t0 = r.game_time();
  r.contact(*car, *zone(r, "win"));
  r.contact(*car, *zone(r, "lose"));
  r.contact(*car, *zone(r, "win"));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.4f) << "the lose did not set the time scale back";
  EXPECT_FALSE(r.shown(r.gui().get_A_Life));
  EXPECT_TRUE(r.manager().is_game_ended());
  r.seconds(1.0);
  ASSERT_EQ(ended.heard.size(), 1u);
  EXPECT_TRUE(ended.heard.values[0]);
  EXPECT_NEAR(ended.heard.at[0] - t0, 0.1, 0.02) << "0.1 s of game time after the finish";
  EXPECT_TRUE(r.shown(r.gui().level_success_panel));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  EXPECT_TRUE(r.engine().find_all_with_tag("car").empty());
  EXPECT_TRUE(r.engine().find_all_with_tag("AI_Car").empty());
}

TEST(RaceOutcome, ZonesOnlyCountForTheirSide) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  auto& ended = r.listen_for_end();
  GameObject* opponent = r.starter().AI_car.get();
  ASSERT_NE(opponent, nullptr);
  GameObject* car = r.player();
  // An opponent at the finish or in a pit ends nothing; the player's car in
  // the zones that follow it changes nothing.
  r.contact(*opponent, *zone(r, "win"));
  r.contact(*opponent, *zone(r, "lose"));
  GameObject* front = car->find_child("FrontZone");
  ASSERT_NE(front, nullptr);
  r.contact(*car, *front);
  r.seconds(0.5);
  EXPECT_TRUE(ended.heard.values.empty());
  EXPECT_FALSE(r.manager().is_game_ended());
  EXPECT_FALSE(r.shown(r.gui().get_A_Life));
  EXPECT_EQ(r.player(), car);
  EXPECT_FALSE(car->get<CarStatus>()->in_FrontOfPlayer);
}

TEST(RaceOutcome, AHitOpponentShowsItsHealthLeftRisingOverItAndGoneAfterItsTime) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* opponent = r.starter().AI_car.get();
  ASSERT_NE(opponent, nullptr);
  GameObject* far = r.first_named("CheckPoint_3");
  opponent->get<AiDriver>()->set_enabled(false);
  opponent->get<CarController>()->set_handbrake_input(1.0f);
  r.place(*opponent, far->position() + glm::vec3(0, 0.3f, 0), far->rotation());
  r.frames(2);
  auto texts = [&] {
    std::vector<HitText*> out;
    for (GameObject* c : opponent->children())
      if (auto* h = c->get<HitText>(); h && !c->destroyed()) out.push_back(h);
    return out;
  };
  ASSERT_TRUE(texts().empty());
  r.engine().send(opponent->find_child("HitBox"), msg::make_damage, 30);
  r.frames(1);
  ASSERT_EQ(texts().size(), 1u);
  HitText* h = texts().front();
  EXPECT_EQ(h->text, "70");
  // A hit soon after shows no second number (the gun hits many times a second).
  r.engine().send(opponent->find_child("HitBox"), msg::make_damage, 10);
  r.frames(1);
  EXPECT_EQ(texts().size(), 1u);
  // 50 units aside, then 500 up and a jitter of at most 5 on x and z, in the label's units.
  const glm::vec3 off = (h->object().position() - opponent->position()) / h->unit;
  EXPECT_NEAR(off.y, 500.0f, 1.0f);
  EXPECT_LE(glm::length(glm::vec2(off.x, off.z)), 50.0f + 8.0f);
  GameObject* rise = h->object().find_child("Rise");
  const float y0 = rise->position().y;
  r.game_seconds(1.0);
  EXPECT_GT(rise->position().y, y0 + 0.5f) << "it rises by its clip";
  r.game_seconds(0.6);
  EXPECT_TRUE(texts().empty()) << "gone after 1.5 s";
  r.engine().send(opponent->find_child("HitBox"), msg::make_damage, 10);
  r.frames(1);
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts().front()->text, "50");
}

TEST(RaceOutcome, TenHitsOfTenDestroyAnOpponentAndLeaveItsExplosionAndWreck) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  auto* sounds = r.engine().find_with_tag("interactive_sound")->add<ExplodeCounter>();
  GameObject* opponent = r.starter().AI_car.get();
  ASSERT_NE(opponent, nullptr);
  GameObject* hitbox = opponent->find_child("HitBox");
  ASSERT_NE(hitbox, nullptr);
  ASSERT_TRUE(hitbox->compare_tag("AI_Car"));
  auto* st = opponent->get<CarStatus>();
  ASSERT_EQ(st->Ai_CarHealth, 100);
  // Far out of the player's gun's reach, parked, so only these hits count.
  GameObject* far = r.first_named("CheckPoint_3");
  opponent->get<AiDriver>()->set_enabled(false);
  opponent->get<CarController>()->set_handbrake_input(1.0f);
  r.place(*opponent, far->position() + glm::vec3(0, 0.3f, 0), far->rotation());
  r.frames(2);
  ASSERT_EQ(st->Ai_CarHealth, 100);

  // The flash is this car's own, and goes after 0.5 s of game time.
  auto& renderer = r.engine().render_system()->renderer();
  MeshRenderer* shell = st->Hit_Effect->get<MeshRenderer>();
  ASSERT_NE(shell, nullptr);
  for (int i = 0; i < 9; ++i) r.engine().send(hitbox, msg::make_damage, 10);
  EXPECT_EQ(st->Ai_CarHealth, 10);
  EXPECT_FLOAT_EQ(renderer.get_float(shell->material, "_Brightness"), 1.5f);
  for (auto& other : r.level_script()->Level_Ai_Cars) {
    MeshRenderer* m = other->find_descendant("Shell")->get<MeshRenderer>();
    EXPECT_NE(m->material, shell->material) << "a hit must not flash the other opponents";
  }
  r.game_seconds(0.6);
  EXPECT_FLOAT_EQ(renderer.get_float(shell->material, "_Brightness", -1.0f), 0.0f);
  EXPECT_FALSE(opponent->destroyed());
  EXPECT_EQ(sounds->count, 0);

  const glm::vec3 at = opponent->position();
  r.engine().send(hitbox, msg::make_damage, 10);
  EXPECT_TRUE(opponent->destroyed());
  EXPECT_EQ(sounds->count, 1);
  EXPECT_EQ(CarStatus::opponents_destroyed, 1);
  r.frames(1);
  GameObject* boom = r.first_named("Explosion");
  GameObject* wreck = r.first_named("Wreck");
  ASSERT_NE(boom, nullptr);
  ASSERT_NE(wreck, nullptr);
  EXPECT_LT(glm::distance(boom->position(), at), 0.01f);
  EXPECT_LT(glm::distance(wreck->position(), at), 0.01f);
  r.game_seconds(5.0);
  EXPECT_TRUE(r.named("Explosion").empty()) << "the explosion goes after a few seconds";
  EXPECT_FALSE(r.named("Wreck").empty()) << "the wreck stays longer";
  EXPECT_FALSE(r.manager().is_game_ended()) << "a destroyed opponent ends nothing";

  // The player's car takes no damage at all.
  CarStatus* mine = r.player_status();
  for (int i = 0; i < 20; ++i) r.engine().send(r.player(), msg::make_damage, 10);
  EXPECT_EQ(mine->Ai_CarHealth, 100);
  EXPECT_FALSE(r.player()->destroyed());
}

}  // namespace
}  // namespace rf
