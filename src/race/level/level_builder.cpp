// Level building. Every zone is posed on the road's own frame (origin on the
// surface, forward along the driving direction) with its box raised by its
// collider centre, so the markers the race puts on checkpoints stand on the
// road.
#include "race/level/level_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "race/EnableArrows.h"
#include "race/Vehicle_LevelScript.h"
#include "race/level/scenery.h"
#include "race/level/track_geometry.h"
#include "race/position_sensor.h"
#include "race/race_layers.h"
#include "race/whatToDo.h"

namespace rf::level {
namespace {

// Height in metres of the boxes that zone() makes for checkpoints, time zones and handovers.
constexpr float kZoneHeight = 6.0f;
// Metres between the position sensors of a circuit.
constexpr float kSensorSpacing = 20.0f;

// Poses an object so its rotation reads back as unit length to float
// precision: the physics glue takes a static collider whose rotation differs
// from the one it was made with as moved by code.
void place(GameObject* o, const glm::vec3& position, glm::quat rotation) {
  o->set_pose(position, rotation);
  // Each pass moves w by one float step away from zero, which lengthens the quaternion by the
  // least amount possible. The test reads the rotation back from the object, because that value is
  // what the physics compares. It stops after 16 passes even if the length is still short.
  for (int i = 0; i < 16; ++i) {
    const glm::quat r = o->rotation();
    if (std::abs(glm::dot(r, r)) > 1.0f - 1e-7f) return;
    rotation.w = std::nextafter(rotation.w, rotation.w >= 0.0f ? 2.0f : -2.0f);
    o->set_rotation(rotation);
  }
}

// Holds what the steps of one level build share: the path, the road profile, the ground surface
// and the objects being filled. The template and the options are kept by reference, so both must
// outlive the builder.
class Builder {
 public:
  // The fail height hangs on the lowest point of the road: with that at 4 m and fail_below 10,
  // catch_top_ is -6 and surface_ is given -6.3, a little under the top of the fail plane.
  Builder(Engine& engine, const LevelTemplate& lt, const LevelBuildOptions& options)
      : engine_(engine),
        lt_(lt),
        options_(options),
        path_(lt.track),
        style_(road_style(lt.env, lt.track.sample_step)),
        profile_(RoadProfile::from(style_, lt.track.width)),
        catch_top_(path_.height_range().first - lt.fail_below),
        surface_(path_, profile_, catch_top_ - 0.3f, lt.track.sample_step),
        spans_(road_spans(path_, lt.gaps)),
        render_(drawing_system(engine)) {}

  // To be asked before build(), whose steps read frames from the path.
  bool valid() const { return !path_.empty(); }

  // Only a render system that makes pictures gets the level's meshes: a run
  // with no screen would build and keep them for nobody (a third of a big
  // level's build), and nothing in the race reads them.
  static RenderSystem* drawing_system(const Engine& engine) {
    RenderSystem* rs = engine.render_system();
    return rs && rs->drawing() ? rs : nullptr;
  }

  // The order matters. The root comes first because child() hangs objects on it, the mesh list
  // must exist before draw() adds to it, and the route must be set before the handovers look up
  // waypoints in it.
  GameObject* build() {
    Engine::BuildScope scope(engine_);
    root_ = engine_.create(lt_.name, options_.parent);
    root_->set_tag(tags::Car_Level);
    script_ = root_->add<Vehicle_LevelScript>();
    meshes_ = root_->add<LevelMeshes>();
    if (render_) {
      // Remembered so that on_destroyed can tell whether the meshes belong to the renderer it
      // finds then.
      meshes_->owner = &render_->renderer();
      plain_ = render_->shared_material("level/vertex_colour", [] { return render::MaterialDesc{}; });
      water_ = render_->shared_material("level/water", [] {
        render::MaterialDesc d;
        d.shader = render::ShaderKind::transparent;
        d.set_float("_Transparency", 0.82f);
        return d;
      });
    }
    const float step = lt_.track.sample_step;

    // Spawn and finish poses.
    GameObject* start = pose("PlayerStart", lt_.start.at, lt_.start.offset, kSpawnLift);
    // Both starts are raised by kSpawnLift above the road, while the finish lies on the surface
    // itself.
    GameObject* opp = pose("OpponentStart", lt_.opponent_start.at, lt_.opponent_start.offset, kSpawnLift);
    GameObject* finish = pose("Finish", lt_.finish, 0.0f, 0.0f);
    script_->player_start_pos = start;
    script_->ai_Car_spawnPos = opp;
    script_->Level_Win_Position = finish;
    script_->env_Num = lt_.env;
    script_->ai_CarNum = lt_.opponent;
    script_->clock_seconds = lt_.clock_seconds;
    script_->route = level_route(lt_, path_);
    script_->route_closed = path_.closed();

    build_road(step);
    build_ground(step);
    if (lt_.track.barriers) build_barriers(step);
    build_edge_markers();
    build_ramps();
    for (std::size_t i = 0; i < lt_.checkpoints.size(); ++i)
      zone("CheckPoint_" + std::to_string(i + 1), tags::checkPoint, lt_.checkpoints[i],
           glm::vec3(road_span_width(), kZoneHeight, 3.0f));
    build_gaps();
    build_catch_plane();
    for (std::size_t i = 0; i < lt_.time_zones.size(); ++i) {
      // A zone is posed by its middle: one at 100 m with length 30 is centred on 115 and covers
      // 100 to 130. Lengths under 2 m are widened to 2, so the trigger keeps some depth. The
      // kind's name serves as tag and as start of the object's name.
      const TimeZone& z = lt_.time_zones[i];
      const std::string tag(time_kind_name(z.kind));
      zone(tag + "_" + std::to_string(i + 1), tag, z.at + z.length * 0.5f,
           glm::vec3(road_span_width(), kZoneHeight, std::max(2.0f, z.length)));
    }
    build_xp();
    build_opponents_and_handovers();
    build_arrows();
    build_turrets();
    if (lt_.helicopter) build_helicopter_station();
    if (lt_.laps > 0) build_position_sensors();
    if (options_.scenery) build_scenery();
    build_floor();
    return root_;
  }

 private:
  // Full width from edge to edge plus one metre on either side: an edge at 6 m gives 14.
  float road_span_width() const { return 2.0f * profile_.edge() + 2.0f; }

  GameObject* child(const std::string& name, GameObject* parent = nullptr) {
    return engine_.create(name, parent ? parent : root_);
  }

  // Turns a distance along the track into an object on it: offset goes sideways from the centre
  // line, lift away from the surface.
  GameObject* pose(const std::string& name, float s, float offset, float lift) {
    GameObject* o = child(name);
    const TrackFrame f = path_.frame(s);
    place(o, f.point(offset, lift), f.rotation());
    return o;
  }

  GameObject* zone(const std::string& name, const std::string& tag, float s, glm::vec3 size) {
    GameObject* o = pose(name, s, 0.0f, 0.0f);
    o->set_tag(tag);
    o->set_layer(layers::Zones);
    auto* c = o->add<BoxCollider>();
    // A trigger reports what enters it without stopping it, so cars drive through the zone.
    c->is_trigger = true;
    c->size = size;
    c->center = glm::vec3(0.0f, size.y * 0.5f, 0.0f);
    return o;
  }

  // Adds one renderer component per call, so an object built from several chunks, like the road,
  // carries several. Without a drawing render system, or with empty data, it does nothing, which
  // lets callers pass meshes on untested.
  void draw(GameObject* o, render::MeshData data, bool water = false) {
    if (!render_ || data.empty()) return;
    const render::MeshHandle h = render_->renderer().create_mesh(data);
    if (!h.set()) return;
    // The list is what on_destroyed works through; a mesh left out of it would outlive the level.
    meshes_->meshes.push_back(h);
    auto* mr = o->add<MeshRenderer>();
    mr->mesh = h;
    mr->material = water ? water_ : plain_;
  }

  void build_road(float step) {
    GameObject* road = child("Road");
    road->set_tag(tags::Ground);
    road->set_layer(layers::Ground);
    auto* mc = road->add<MeshCollider>();
    // One collision mesh covers all spans, and it is made before the test for drawing, so the road
    // drives the same with or without a screen.
    mc->mesh = std::make_shared<physics::TriangleMesh>(road_collision(path_, spans_, profile_, step));
    mc->friction = 0.9f;
    if (!render_) return;
    for (const Span& span : spans_) {
      // The style is copied for each span, because a loop has to be closed and an open stretch
      // must not be.
      render::RoadStyle st = style_;
      st.closed = span.loop;
      render::RoadStrip strip = render::build_road(road_centre_line(path_, span, lt_.track.width, step), st);
      for (render::MeshData& chunk : strip.chunks) draw(road, std::move(chunk));
    }
  }

  void build_ground(float step) {
    GameObject* ground = child("Terrain");
    ground->set_tag(tags::Ground);
    ground->set_layer(layers::Ground);
    // Collision and drawn chunks come from one call; the last argument tells it whether pictures
    // are wanted.
    GroundBuild g =
        level::build_ground(surface_, spans_, step, env_look(lt_.env).ground, lt_.scenery.seed, render_ != nullptr);
    auto* mc = ground->add<MeshCollider>();
    mc->mesh = std::make_shared<physics::TriangleMesh>(std::move(g.collision));
    mc->friction = 0.7f;
    for (render::MeshData& chunk : g.chunks) draw(ground, std::move(chunk));
  }

  // Where the drivable ground ends and the bank drops to the fail floor, a
  // line of striped marker boards stands on the edge, so a player sees the
  // drop coming instead of grass that fades into fog. Drawn only: nothing
  // beside the road changes how a car drives.
  void build_edge_markers() {
    if (!render_) return;
    constexpr float kSpacing = 5.0f;  // m between boards
    const EnvLook& look = env_look(lt_.env);
    render::MeshBuilder b;
    int n = 0;
    for (const Span& span : spans_)
      for (float s = span.from; s <= span.to; s += kSpacing) {
        // Wrapped, so that a span reaching past the track's length still reads a place on the
        // track.
        const float at = path_.wrap(s);
        const TrackFrame f = path_.frame(at);
        for (int side : {-1, 1}) {
          const float gw = surface_.ground_width(at, side);
          if (gw < 2.0f) continue;  // no ground here: the bank starts at the shoulder
          // The board stands 0.6 m inside the ground's outer edge. With the road edge at 6 and 10
          // m of ground, that is 15.4 on one side and -15.4 on the other.
          const float off = static_cast<float>(side) * (profile_.edge() + gw - 0.6f);
          glm::vec3 p = f.position + f.flat_right * off;
          p.y = surface_.height_at(at, off);
          const glm::vec3 x = f.flat_right, z = glm::cross(x, glm::vec3(0, 1, 0));
          // The columns are the box's axes, scaled to its size: 0.18 m thick across the road, 1.1
          // m tall and 2.2 m long along it. The centre is raised by half the height so the board
          // stands on the ground.
          glm::mat4 m(1.0f);
          m[0] = glm::vec4(x * 0.18f, 0.0f);
          m[1] = glm::vec4(0.0f, 1.1f, 0.0f, 0.0f);
          m[2] = glm::vec4(z * 2.2f, 0.0f);
          m[3] = glm::vec4(p + glm::vec3(0.0f, 0.55f, 0.0f), 1.0f);
          b.box(m, (n++ % 2) ? look.barrier_a : look.barrier_b);
        }
      }
    GameObject* holder = child("EdgeMarkers");
    draw(holder, b.finish());
  }

  void build_barriers(float step) {
    GameObject* holder = child("Barriers");
    holder->set_layer(layers::Ground);
    int n = 0;
    // The solid boxes are separate objects, made in every build; the drawn barrier comes from
    // barrier_meshes below, out of the same path, spans and profile.
    for (const BoxPiece& b : barrier_boxes(path_, spans_, profile_, step)) {
      GameObject* o = child("Barrier_" + std::to_string(++n), holder);
      o->set_layer(layers::Ground);
      place(o, b.centre, b.rotation);
      o->add<BoxCollider>()->size = b.size;
    }
    if (!render_) return;
    const EnvLook& look = env_look(lt_.env);
    for (render::MeshData& m :
         barrier_meshes(path_, spans_, profile_, step, look.barrier_body, look.barrier_a, look.barrier_b))
      draw(holder, std::move(m));
  }

  void build_ramps() {
    for (std::size_t i = 0; i < lt_.ramps.size(); ++i) {
      const Ramp& r = lt_.ramps[i];
      // A width of zero or less means the ramp is as wide as the track.
      const float width = r.width > 0.0f ? r.width : lt_.track.width;
      // Posed by its middle, so a ramp at 200 m with length 8 sits on 204. It is sunk 4 cm into
      // the road so that no slit is left under it.
      GameObject* o = pose("Ramp_" + std::to_string(i + 1), r.at + r.length * 0.5f, r.offset, -0.04f);
      o->set_tag(tags::Ground);
      o->set_layer(layers::Ground);
      auto* mc = o->add<MeshCollider>();
      mc->mesh = std::make_shared<physics::TriangleMesh>(wedge_collision(width, r.length, r.height));
      if (render_) draw(o, render::shapes::ramp(width, r.length, r.height));
      // The boost zone: the wedge and a car's height above its top.
      GameObject* z = child("RampZone", o);
      z->set_tag(tags::ramp);
      z->set_layer(layers::Zones);
      auto* c = z->add<BoxCollider>();
      c->is_trigger = true;
      // The zone is a child without a pose of its own, so the box is measured in the ramp's frame.
      // A ramp 1.5 m high gets a box 4 m high, centred 2 m up.
      c->size = glm::vec3(width, r.height + 2.5f, r.length);
      c->center = glm::vec3(0.0f, c->size.y * 0.5f, 0.0f);
    }
  }

  void build_gaps() {
    const RoadProfile& p = profile_;
    for (std::size_t i = 0; i < lt_.gaps.size(); ++i) {
      const Gap& g = lt_.gaps[i];
      PitBuild pit = build_pit(surface_, g);
      GameObject* visual = child("Pit_" + std::to_string(i + 1));
      draw(visual, std::move(pit.walls));
      // The last argument picks the see-through water material in place of the plain one.
      draw(visual, std::move(pit.surface), true);

      // The fail zone fills the pit from just under the cut edges downwards.
      const TrackFrame f = path_.frame(g.at + g.length * 0.5f);
      GameObject* o = child("Gap_" + std::to_string(i + 1));
      o->set_tag(tags::lose);
      o->set_layer(layers::Zones);
      // The flat rotation keeps the box level where the road slopes, so its top stays at one
      // height over the whole pit.
      place(o, f.position, f.flat_rotation());
      const float bottom = surface_.floor_y() - 6.0f;
      // With the trigger top at 3 and the bottom at -16 the height is 19. The minimum of 2 m keeps
      // a real box if the two come close, and as the centre is worked out from the top, the extra
      // goes downwards.
      const float height = std::max(2.0f, pit.trigger_top - bottom);
      auto* c = o->add<BoxCollider>();
      c->is_trigger = true;
      // Wide enough for the ground and the bank on both sides, not just the road, and one metre
      // longer than the gap at each end.
      c->size = glm::vec3(2.0f * (p.edge() + p.ground_width + p.skirt), height, g.length + 2.0f);
      // The centre is relative to the object, so the road's height is taken off: a top of 3,
      // height 19 and road at 4 give -10.5.
      c->center = glm::vec3(0.0f, pit.trigger_top - height * 0.5f - f.position.y, 0.0f);
    }
  }

  void build_catch_plane() {
    // Starts inside out, so the first sample sets both corners. Sampling every 10 m can miss a
    // bend's outermost point or the track's end by a few metres, which the margin below swallows.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (float s = 0.0f; s <= path_.length(); s += 10.0f) {
      const glm::vec3 q = path_.position(s);
      lo = glm::min(lo, glm::vec2(q.x, q.z));
      hi = glm::max(hi, glm::vec2(q.x, q.z));
    }
    GameObject* o = child("FailPlane");
    o->set_tag(tags::lose);
    o->set_layer(layers::Zones);
    o->set_position(glm::vec3((lo.x + hi.x) * 0.5f, catch_top_, (lo.y + hi.y) * 0.5f));
    auto* c = o->add<BoxCollider>();
    c->is_trigger = true;
    // Adds 600 m beyond the track on each side: a track from -100 to 300 in x gets a box 1600 m
    // wide. With its centre 10 m down, the 20 m thick box has its top exactly at the object's
    // height, and the thickness helps to catch a car that falls fast.
    c->size = glm::vec3(hi.x - lo.x + 1200.0f, 20.0f, hi.y - lo.y + 1200.0f);
    c->center = glm::vec3(0.0f, -10.0f, 0.0f);
  }

  void build_xp() {
    for (std::size_t i = 0; i < lt_.xp.size(); ++i) {
      const TrackSpot& x = lt_.xp[i];
      GameObject* o = pose("XP_" + std::to_string(i + 1), x.at, x.offset, 0.0f);
      o->set_tag(tags::XP);
      o->set_layer(layers::Zones);
      auto* c = o->add<BoxCollider>();
      c->is_trigger = true;
      c->size = glm::vec3(3.0f, 3.0f, 3.0f);
      c->center = glm::vec3(0.0f, 1.5f, 0.0f);
      // The glow is a child of its own, so turning it leaves the trigger box on the parent still.
      // The hook runs before the test for drawing, so it also takes effect without a screen.
      GameObject* glow = child("Glow", o);
      glow->set_layer(layers::Markers);
      glow->set_local_position(glm::vec3(0.0f, 0.8f, 0.0f));
      if (options_.spin_glow) options_.spin_glow(*glow);
      if (!render_) continue;
      render::MeshData m = render::shapes::marker(1.2f, render::rgb255(110, 255, 150));
      // Emission is stored per vertex, so the list must be as long as the positions.
      m.emission.assign(m.positions.size(), 1.0f);
      draw(glow, std::move(m));
    }
  }

  void build_opponents_and_handovers() {
    for (const ExtraOpponent& e : lt_.extra_opponents) {
      const TrackFrame f = path_.frame(e.at);
      GameObject* car = options_.make_opponent ? options_.make_opponent(e.template_no, f.point(e.offset, kSpawnLift),
                                                                        f.rotation())
                                               : nullptr;
      // A null is stored too when there is no maker. Each entry thus keeps the index it has in
      // extra_opponents, which is the number a handover uses to name its car.
      script_->Level_Ai_Cars.push_back(car);
    }
    for (std::size_t i = 0; i < lt_.handovers.size(); ++i) {
      const Handover& h = lt_.handovers[i];
      // Reaches 8 m further out than a checkpoint on each side, so a car that has left the road
      // still passes through it.
      GameObject* o = zone("Handover_" + std::to_string(i + 1), tags::Untagged, h.at,
                           glm::vec3(road_span_width() + 16.0f, kZoneHeight, 4.0f));
      auto* w = o->add<whatToDo>();
      w->collider_Id = h.car;
      // The place from which the next waypoint is looked up: the named car's own spawn, or the
      // handover's spot if the number names no extra opponent.
      const float car_at = h.car >= 0 && static_cast<std::size_t>(h.car) < lt_.extra_opponents.size()
                               ? lt_.extra_opponents[static_cast<std::size_t>(h.car)].at
                               : h.at;
      // A waypoint of 0 or more is taken as given; a negative one asks for the route point ahead
      // of car_at. This reads script_->route, which build() has filled by now.
      w->newAI_WayPoint = h.waypoint >= 0 ? h.waypoint : route_index_ahead(script_->route, path_, car_at);
    }
  }

  void build_arrows() {
    if (lt_.arrows.empty()) return;
    GameObject* holder = child("Arrows");
    auto* ea = holder->add<EnableArrows>();
    for (std::size_t i = 0; i < lt_.arrows.size(); ++i) {
      const ArrowSign& a = lt_.arrows[i];
      const TrackFrame f = path_.frame(a.at);
      // The side's sign chooses the side of the road: with the edge at 6 m, side -1 gives -7.6.
      const float off = static_cast<float>(a.side) * (profile_.edge() + 1.6f);
      GameObject* o = child("Arrow_" + std::to_string(i + 1), holder);
      glm::vec3 at = f.position + f.flat_right * off;
      at.y = surface_.height_at(a.at, off);
      place(o, at, f.flat_rotation());
      // Chevrons point the way the road turns next.
      const TrackFrame ahead = path_.frame(a.at + 120.0f);
      // The flat cross product of the heading here and 120 m on. Heading along x and later along z
      // gives 1, a right turn; a left turn is negative. A straight road gives 0 and counts as
      // right.
      const float turn = f.tangent.x * ahead.tangent.z - f.tangent.z * ahead.tangent.x;
      if (render_) draw(o, arrow_sign(turn >= 0.0f ? 1.0f : -1.0f));
      // Listed even when nothing is drawn, so the component has the same signs in every run.
      ea->Arrows.push_back(o);
    }
  }

  // Turrets stand beside the road with their barrels (their backs) toward it.
  void build_turrets() {
    if (!options_.turret) return;
    for (std::size_t i = 0; i < lt_.turrets.size(); ++i) {
      const TurretSpot& t = lt_.turrets[i];
      const TrackFrame f = path_.frame(t.at);
      const float off = static_cast<float>(t.side) * (profile_.edge() + 4.0f);
      glm::vec3 at = f.position + f.flat_right * off;
      // Takes the ground's height, but stays within 0.2 m below the road, so a turret does not
      // sink out of sight where the ground falls away.
      at.y = std::max(surface_.height_at(t.at, off), f.position.y - 0.2f);
      const glm::vec3 away = f.flat_right * static_cast<float>(t.side);
      // quatLookAt turns the object's -z axis along its argument, so facing away from the road
      // brings the back round to it.
      GameObject* o = engine_.instantiate(options_.turret, at, glm::quatLookAt(away, glm::vec3(0, 1, 0)), root_);
      o->set_name("Turret_" + std::to_string(i + 1));
    }
  }

  // The helicopter waits over the straightest stretch in the middle of the
  // race: its spawn point ahead and high to one side, the post it flies to
  // over the road, and the hover points around the post (tagged
  // "heli_spawn", "heli_post", "heli_moving_container").
  void build_helicopter_station() {
    const float len = path_.length();
    // A finish of 0 or less means the whole length counts, and a finish beyond the track is cut to
    // its length.
    const float end = std::min(lt_.finish > 0.0f ? lt_.finish : len, len);
    float best = end * 0.45f, best_turn = 1e9f;
    // Tries starts from 30 to 60 percent of the race, 20 m apart, and measures the turning over
    // the next 200 m. With end at 3000 that is 900 to 1800. Of equal stretches the first one wins.
    for (float s = end * 0.3f; s <= end * 0.6f; s += 20.0f) {
      const float turn = path_.turn_between(s, std::min(s + 200.0f, len));
      if (turn < best_turn) best_turn = turn, best = s;
    }
    auto spot = [&](float s, float offset, float lift) {
      // Held to the track's ends, not wrapped round, so points asked for beyond an end gather at
      // it.
      return path_.frame(std::clamp(s, 0.0f, len)).point(offset, lift);
    };
    GameObject* spawn = child("HeliSpawn");
    spawn->set_tag(tags::heli_spawn);
    spawn->set_position(spot(best + 160.0f, 50.0f, 45.0f));
    GameObject* post = child("HeliPost");
    post->set_tag(tags::heli_post);
    // Low enough that the chase camera sees it from a car coming up the
    // road: its view tops out about 2.6 m + 0.43 of the distance ahead.
    post->set_position(spot(best, 0.0f, 9.0f));
    GameObject* hover = child("HeliHover");
    hover->set_tag(tags::heli_moving_container);
    hover->set_position(spot(best, 0.0f, 9.0f));
    // Each row is metres along the road from the post, metres sideways and metres up. The second
    // point is thus 20 m further on, 8 m to one side and 10 m high.
    const float points[4][3] = {{-40.0f, -7.0f, 8.0f}, {20.0f, 8.0f, 10.0f}, {60.0f, -4.0f, 7.5f}, {100.0f, 6.0f, 9.5f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* p = child("HoverPoint_" + std::to_string(i + 1), hover);
      p->set_position(spot(best + points[i][0], points[i][1], points[i][2]));
    }
  }

  // The position ring of a circuit: sensors along the centre line about every
  // 20 m, numbered in driving order from 0 on the line the finish stands on.
  void build_position_sensors() {
    const float len = path_.length();
    // Rounded to whole sensors, which then share the length evenly: 1234 m gives 62, about 19.9 m
    // apart. Short circuits still get four.
    const int count = std::max(4, static_cast<int>(std::round(len / kSensorSpacing)));
    GameObject* holder = child("PositionSensors");
    auto* circuit = holder->add<LapCircuit>();
    circuit->laps = lt_.laps;
    // Numbers run from 0, so 62 sensors end at 61. This has to match the numbers handed out in the
    // loop.
    circuit->highest_sensor = count - 1;
    for (int i = 0; i < count; ++i) {
      // fmod brings places past the end back to the start of the ring: with the finish at 1200 on
      // a 1240 m track and 20 m spacing, sensor 2 falls on 0.
      const float s = std::fmod(lt_.finish + len * static_cast<float>(i) / static_cast<float>(count), len);
      const TrackFrame f = path_.frame(s);
      GameObject* o = child(std::string(kPositionSensorName), holder);
      place(o, f.point(0.0f, 0.15f), f.rotation());
      o->add<position_sensor>()->positionnumber = i;
      if (options_.mark_sensor) options_.mark_sensor(*o);
    }
  }

  // Builds the sign in its own frame, standing on the origin; dir is 1 or -1 and mirrors the
  // chevrons.
  static render::MeshData arrow_sign(float dir) {
    render::MeshBuilder b;
    const render::Colour post = render::rgb255(70, 72, 78), board = render::rgb255(28, 28, 32);
    const render::Colour chevron = render::rgb255(250, 204, 30);
    for (float x : {-1.3f, 1.3f}) b.box(glm::vec3(x, 1.3f, 0.0f), glm::vec3(0.16f, 2.6f, 0.16f), post);
    b.box(glm::vec3(0.0f, 2.3f, 0.0f), glm::vec3(3.4f, 1.4f, 0.12f), board);
    // Applies to what is added from here on, so the chevrons glow while the posts and the board do
    // not.
    b.set_emission(0.6f);
    for (int i = 0; i < 3; ++i) {
      const float cx = dir * (-0.9f + 0.9f * static_cast<float>(i));
      // The board's face lies at 0.06, half its thickness. A z of 0.07 puts the chevrons just in
      // front of it, so the two do not flicker through each other.
      const float w = 0.28f, h = 0.5f, z = 0.07f;
      const glm::vec3 tip(cx + dir * 0.3f, 2.3f, z);
      const glm::vec3 top(cx - dir * 0.2f, 2.3f + h, z), bottom(cx - dir * 0.2f, 2.3f - h, z);
      const glm::vec3 top2 = top + glm::vec3(dir * w, 0.0f, 0.0f), bottom2 = bottom + glm::vec3(dir * w, 0.0f, 0.0f);
      const glm::vec3 tip2 = tip + glm::vec3(dir * w, 0.0f, 0.0f);
      // Mirroring reverses the order in which the corners run round, which would turn the faces
      // away. The other branch lists them backwards, so both directions show on the same side.
      if (dir > 0.0f) {
        b.quad(top, tip, tip2, top2, chevron);
        b.quad(tip, bottom, bottom2, tip2, chevron);
      } else {
        b.quad(top2, tip2, tip, top, chevron);
        b.quad(tip2, bottom2, bottom, tip, chevron);
      }
    }
    b.set_emission(0.0f);
    return b.finish();
  }

  void build_scenery() {
    SceneryBuild s = level::build_scenery(lt_, surface_, spans_, render_ != nullptr);
    GameObject* holder = child("Scenery");
    for (render::MeshData& m : s.chunks) draw(holder, std::move(m));
    // Solid obstacles are handled apart from the drawn chunks, and a level without any gets no
    // collider object.
    if (!s.solids.vertices.empty()) {
      GameObject* solid = child("SceneryObstacles", holder);
      solid->add<MeshCollider>()->mesh = std::make_shared<physics::TriangleMesh>(std::move(s.solids));
    }
  }

  void build_floor() {
    GameObject* o = child("EnvGround");
    if (!render_) return;
    glm::vec2 centre(0.0f);
    render::MeshData m = floor_mesh(path_, lt_.env, lt_.scenery.seed, centre);
    // floor_mesh fills in centre, so this has to come after the call; the object then carries the
    // offset in x and z and the floor's height.
    o->set_position(glm::vec3(centre.x, surface_.floor_y(), centre.y));
    if (floor_flow(lt_.env) == FloorFlow::none) {
      draw(o, std::move(m));
      return;
    }
    // Water and lava carry a ripple texture, tiled every 24 m, that the
    // scene's scroller moves (the floor's colours stay the vertex colours).
    m.uvs.resize(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) m.uvs[i] = glm::vec2(m.positions[i].x, m.positions[i].z) / 24.0f;
    RenderSystem* rs = render_;
    // The texture is created inside the maker function, so it comes into being along with the
    // material and not with each floor.
    const render::MaterialHandle flowing = rs->shared_material("level/flowing_floor", [rs] {
      render::MaterialDesc d;
      const std::vector<std::uint8_t> px = ripple_pixels();
      d.main_texture = rs->renderer().create_texture(kRippleSize, kRippleSize, px);
      return d;
    });
    // These steps follow draw(), which offers just the plain and the water material. The mesh must
    // be added to the list here as well, or it would not be released with the level.
    const render::MeshHandle h = render_->renderer().create_mesh(m);
    if (!h.set()) return;
    meshes_->meshes.push_back(h);
    auto* mr = o->add<MeshRenderer>();
    mr->mesh = h;
    mr->material = flowing;
  }

  Engine& engine_;
  const LevelTemplate& lt_;
  const LevelBuildOptions& options_;
  // From here on the order of declaration matters, since members are initialised in it: profile_
  // needs style_, catch_top_ needs path_, and surface_ needs all three of path_, profile_ and
  // catch_top_.
  TrackPath path_;
  render::RoadStyle style_;
  RoadProfile profile_;
  float catch_top_;
  TrackSurface surface_;
  std::vector<Span> spans_;
  // Null when no pictures are made; the steps that draw test it or leave that to draw().
  RenderSystem* render_;
  render::MaterialHandle plain_, water_;
  GameObject* root_ = nullptr;
  Vehicle_LevelScript* script_ = nullptr;
  LevelMeshes* meshes_ = nullptr;
};

}  // namespace

// Handles mean something only to the renderer that made them, so with another renderer, or none,
// they are left alone. A level built without drawing has no owner set and leaves here too.
void LevelMeshes::on_destroyed() {
  RenderSystem* rs = engine().render_system();
  if (!rs || &rs->renderer() != owner) return;
  for (render::MeshHandle h : meshes) rs->renderer().destroy_mesh(h);
  meshes.clear();
}

// Gives back the level's root, or null after logging when the track has no length, so callers must
// test the result. The builder lives for this call only, within the lifetime of the template and
// options it refers to.
GameObject* build_level(Engine& engine, const LevelTemplate& level, const LevelBuildOptions& options) {
  Builder b(engine, level, options);
  if (!b.valid()) {
    log::problem("level " + level.file + ": the track has no length; nothing built");
    return nullptr;
  }
  return b.build();
}

}  // namespace rf::level
