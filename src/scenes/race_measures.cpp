#include "scenes/race_measures.h"

#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "race/CarStatus.h"
#include "race/DriveControls.h"
#include "race/Vehicle_LevelScript.h"
#include "race/route_progress.h"

namespace rf::scenes {
namespace {

// A car whose route point lies further than this from it is off the route
// (thrown across a bend, parked in scenery): not "ahead" of anybody.
constexpr float kOnRoute = 40.0f;

std::optional<ui::Rect> window_rect(GameObject* o) {
  if (!o || !o->active_in_hierarchy()) return std::nullopt;
  auto* rt = o->get<ui::RectTransform>();
  ui::Canvas* c = ui::canvas_of(*o);
  if (!rt || !c) return std::nullopt;
  const ui::Rect r = rt->canvas_rect();
  return ui::Rect::from_min_max(c->to_window(r.min()), c->to_window(r.max()));
}

}  // namespace

ui::Rect framing_box(glm::ivec2 window) {
  const float w = static_cast<float>(window.x), h = static_cast<float>(window.y);
  return {w / 3.0f, h * 0.5f, w / 3.0f, h * 0.5f};
}

std::vector<ui::Rect> pad_rects(Engine& e) {
  std::vector<ui::Rect> out;
  GameObject* dvx = e.find_with_tag(tags::Dvx_Canvas);
  auto* dc = dvx ? dvx->get<DriveControls>() : nullptr;
  if (!dc) return out;
  auto add = [&](GameObject* o) {
    if (auto r = window_rect(o)) out.push_back(*r);
  };
  for (const Handle<ui::Button>* b : {&dc->left, &dc->right, &dc->gas, &dc->brake, &dc->handbrake, &dc->nitro})
    if (ui::Button* p = b->get()) add(&p->object());
  if (TouchWheel* w = dc->wheel.get()) add(&w->object());
  if (TouchStick* s = dc->stick.get()) add(&s->object());
  return out;
}

bool framed(Engine& e, glm::vec3 world, const std::vector<ui::Rect>& pads) {
  Camera* cam = Camera::main(e);
  if (!cam) return false;
  const render::Camera rc = cam->view();
  const glm::ivec2 window = ui::screen_size();
  glm::vec2 px;
  if (!render::world_to_screen(rc, world, window, px)) return false;
  if (!framing_box(window).contains(px)) return false;
  for (const ui::Rect& r : pads)
    if (r.contains(px)) return false;
  return true;
}

namespace {
// The index of the route of the engine's level, kept by its engine.
struct RouteCache {
  const Vehicle_LevelScript* script = nullptr;
  std::vector<glm::vec3> source;
  RouteIndex route;
  bool closed = false;
  float loop = 0.0f;
};
}  // namespace

bool opponent_ahead(Engine& e, GameObject& player, float metres) {
  GameObject* level = e.find_with_tag(tags::Car_Level);
  auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  if (!ls) return false;
  // The route (closed on a circuit) and its lap length, made once per level:
  // this runs every frame of a race.
  RouteCache& cache = e.own<RouteCache>();
  if (cache.script != ls || cache.closed != ls->route_closed || cache.source != ls->route) {
    cache.script = ls;
    cache.closed = ls->route_closed;
    cache.source = ls->route;
    std::vector<glm::vec3> route = ls->route;
    if (ls->route_closed && route.size() > 2) route.push_back(route.front());
    cache.loop = ls->route_closed ? route_length(route, false) : 0.0f;
    cache.route = RouteIndex(route);
  }
  const RouteIndex& route = cache.route;
  const auto me = route.spot(player.position());
  if (!me || me->off > kOnRoute) return false;
  const float loop = cache.loop;
  // A car within `metres` along the route lies within that plus both cars'
  // distances off it in a straight line: farther ones need no route search.
  const float reach = metres + 2.0f * kOnRoute + 1.0f;
  for (GameObject* c : e.find_all_with_tag(tags::car)) {
    auto* st = c->get<CarStatus>();
    if (!st || !st->Is_AiCar || !st->enabled() || st->Ai_CarHealth <= 0 || c->destroyed()) continue;
    const glm::vec3 d = c->position() - player.position();
    if (glm::dot(d, d) > reach * reach) continue;
    const auto them = route.spot(c->position());
    if (!them || them->off > kOnRoute) continue;
    float gap = them->along - me->along;
    if (loop > 0.0f) gap = std::fmod(gap + loop, loop);
    if (gap >= 0.0f && gap <= metres) return true;
  }
  return false;
}

}  // namespace rf::scenes
