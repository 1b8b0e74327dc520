// Canvas layout, draw-list collection and hit testing.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gui.h"
#include "platform/ui/selectable.h"

namespace rf::ui {
namespace {

// Every canvas of every engine reads this one size. `set_screen_size` is its only writer and keeps
// both sides at 1 or more, so `scale()` never takes the log of zero or returns 0.
glm::ivec2 g_screen{1280, 720};
std::vector<Engine*> g_owing;  // engines owed a layout of all their canvases

// Keeps `g_layout_owed` equal to "the list is not empty". Another engine's debt must survive, so
// the flag is recomputed rather than simply cleared.
void paid(const Engine& engine) {
  std::erase(g_owing, &engine);
  detail::g_layout_owed = !g_owing.empty();
}
// Holds enabled canvases of all engines, nested ones included; `Canvas::all` does the filtering.
// Being a function-local static, it is built on first use, whatever the order of static
// initialisation.
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> list;
  return list;
}

bool nested(const Canvas& c) {
  const GameObject* p = c.object().parent();
  return p && p->get_in_parent<Canvas>() != nullptr;
}

}  // namespace

namespace detail {
bool g_layout_owed = false;

// The list is emptied and the flag dropped before any layout runs, so code that reads a placement
// during the pass finds nothing owed and does not start the pass again. A debt added meanwhile
// goes into the fresh list and stays for the next reader.
void settle_layout() {
  std::vector<Engine*> owing;
  owing.swap(g_owing);
  g_layout_owed = false;
  for (Engine* e : owing)
    for (Canvas* c : Canvas::all(*e)) c->layout();
}
}  // namespace detail

void set_screen_size(int width, int height) { g_screen = {std::max(1, width), std::max(1, height)}; }
glm::ivec2 screen_size() { return g_screen; }

// The search keeps a canvas from being listed twice, which would lay it out and draw it twice per
// frame.
void Canvas::on_enabled() {
  auto& r = registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

// The registry holds raw pointers, so disabling, destroying and destruction each remove the entry;
// removing one that is already gone does nothing.
Canvas::~Canvas() { std::erase(registry(), this); }

void Canvas::on_disabled() { std::erase(registry(), this); }
void Canvas::on_destroyed() {
  std::erase(registry(), this);
  targets_.clear();
}

// With a 2560x720 window and a 1280x720 reference the ratios are 2 and 1. At match 0.5 the logs 1
// and 0 blend to 0.5, giving about 1.41, the geometric mean; `fit_reference` gives 1 instead.
float Canvas::scale() const {
  glm::vec2 s(g_screen);
  float ref_w = std::max(1.0f, reference_size.x), ref_h = std::max(1.0f, reference_size.y);
  if (fit_reference) return std::min(s.x / ref_w, s.y / ref_h);
  float m = std::clamp(match, 0.0f, 1.0f);
  float lw = std::log2(s.x / ref_w), lh = std::log2(s.y / ref_h);
  return std::exp2(lw + (lh - lw) * m);
}

glm::vec2 Canvas::size() const { return glm::vec2(g_screen) / scale(); }

void Canvas::layout() { pass(nullptr); }

void Canvas::build(DrawList& out) {
  out.scale = glm::vec2(scale());
  out.size = size();
  out.sort_order = sort_order;
  pass(&out);
}

// Targets are dropped and the frame is stamped before the enabled check, so a disabled canvas
// keeps no old hit targets. A null `out` does the same walk without emitting primitives.
void Canvas::pass(DrawList* out) {
  targets_.clear();
  layout_frame_ = engine().time().frame;
  if (!is_active_and_enabled()) return;
  Placement root;
  glm::vec2 sz = size();
  root.local = {0, 0, sz.x, sz.y};
  // The new number marks the cache entries this walk reaches. The sweep below drops those with an
  // older number, but only once the cache is well over the visited count: with 100 objects
  // visited, above 264 entries.
  ++pass_;
  visited_ = 0;
  walk(object(), root, {1.0f, true, true, false, {}}, out, layout_frame_);
  // Objects that left the tree (or died) leave their entries behind; sweep them now and then.
  if (parts_.size() > 2 * visited_ + 64) std::erase_if(parts_, [&](const auto& kv) { return kv.second.pass != pass_; });
}

// Mixes the component addresses, in list order, into a signature, so the casts below run only when
// the list changed. `walk` and `hit_walk` share the cached result.
Canvas::Parts& Canvas::parts_of(const GameObject& o) {
  auto comps = o.components();
  std::uintptr_t sig = 0;
  for (auto& c : comps) sig = (sig ^ reinterpret_cast<std::uintptr_t>(c.get())) * 0x100000001b3ull;
  Parts& p = parts_[o.id()];
  // A new entry's count starts at the largest value, so it mismatches even for an object without
  // components, whose signature is 0 like the default.
  if (p.signature != sig || p.count != comps.size()) {
    p = Parts{};
    p.signature = sig;
    p.count = comps.size();
    for (auto& cp : comps) {
      Component* c = cp.get();
      // The first RectTransform listed wins and later ones are ignored; `walked_rect` must choose
      // the same way or solved placements would differ from laid out ones.
      if (auto* rt = dynamic_cast<RectTransform*>(c)) {
        if (!p.rect) p.rect = rt;
      } else if (auto* g = dynamic_cast<Graphic*>(c)) {
        p.graphics.push_back(g);
      } else if (auto* s = dynamic_cast<Selectable*>(c)) {
        p.selectables.push_back(s);
      } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
        p.groups.push_back(cg);
      } else if (dynamic_cast<RectMask*>(c)) {
        p.masks.push_back(c);
      }
    }
  }
  p.pass = pass_;
  return p;
}

// `st` is passed by value: what an object's groups and masks change reaches its descendants but
// not its siblings.
void Canvas::walk(GameObject& o, const Placement& parent, WalkState st, DrawList* out, std::uint64_t frame) {
  if (!o.active_in_hierarchy() || o.destroyed()) return;
  ++visited_;
  // Map entries stay put when others are added; only the sweep after the walk erases.
  const Parts& parts = parts_of(o);
  const bool is_root = &o == &object();
  // A component asked to be destroyed is still listed until the frame ends; it takes no part.
  auto live = [](const Component* c) { return c->alive() && c->is_active_and_enabled(); };
  RectTransform* rt = parts.rect && parts.rect->alive() ? parts.rect : nullptr;
  // The canvas object takes the root placement as it is; its own RectTransform layout is not
  // applied. An object without a live RectTransform fills its parent.
  Placement p = is_root ? parent : place_child(parent, rt ? rt->layout : Layout::fill(), o);
  if (rt) rt->set_placement(p, frame);

  for (CanvasGroup* g : parts.groups) {
    if (!live(g)) continue;
    // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25. The two flags can only be switched
    // off on the way down, never back on.
    st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    st.blocks = st.blocks && g->blocks_raycasts;
    st.interactable = st.interactable && g->interactable;
  }
  // Selectables first, so a state tint set on a graphic of this object shows this frame.
  for (Selectable* s : parts.selectables)
    if (live(s)) s->refresh_look(st.interactable);
  for (Graphic* g : parts.graphics) {
    if (!live(g)) continue;
    if (out) {
      DrawContext ctx(*out, p, st.alpha, st.clipped, st.clip, o.id());
      g->emit(ctx);
    }
    // Alpha plays no part here: a fully transparent graphic is still a target.
    if (g->raycast_target && st.blocks) {
      // A placement flattened to nothing, such as by a zero scale, has no inverse, so the graphic
      // gets no target.
      float det = glm::determinant(p.to_canvas);
      if (std::abs(det) > 1e-12f) targets_.push_back({Handle<Graphic>(g), p.local, glm::inverse(p.to_canvas), st.clipped, st.clip});
    }
  }
  // Must come after the graphics loops, which still need the clip inherited from above. Nested
  // masks intersect, so a child's clip can only shrink.
  bool masks = false;
  for (Component* m : parts.masks) masks = masks || live(m);
  if (masks) {
    Rect b = p.bounds();
    st.clip = st.clipped ? intersect(st.clip, b) : b;
    st.clipped = true;
  }
  const auto& kids = o.children();
  for (std::size_t i = 0; i < kids.size(); ++i) walk(*kids[i], p, st, out, frame);
}

Graphic* Canvas::raycast(glm::vec2 pt) const {
  // Has to run before the iterators are taken, since a settled layout rebuilds `targets_`.
  detail::settle_owed_layout();
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    Graphic* g = it->graphic.get();
    if (!g || !g->is_active_and_enabled()) continue;
    if (it->clipped && !it->clip.contains(pt)) continue;
    // The clip was tested in canvas space; the rect is tested in the graphic's own space, so
    // rotated and scaled graphics need only a plain rect check.
    glm::vec3 l = it->from_canvas * glm::vec3(pt, 1.0f);
    if (it->local.contains({l.x, l.y})) return g;
  }
  return nullptr;
}

// Reads no stored targets or placements, so an owed layout can stay owed. It is not const because
// the walk may refresh the `parts_` cache.
Graphic* Canvas::raycast_now(glm::vec2 pt) {
  if (!is_active_and_enabled()) return nullptr;
  Placement root;
  glm::vec2 sz = size();
  root.local = {0, 0, sz.x, sz.y};
  return hit_walk(object(), root, {1.0f, true, true, false, {}}, pt);
}

// The walk's steps for one object, its children last drawn first, then its own
// graphics last listed first: the order `raycast` reads the targets in.
Graphic* Canvas::hit_walk(GameObject& o, const Placement& parent, WalkState st, glm::vec2 pt) {
  if (!o.active_in_hierarchy() || o.destroyed()) return nullptr;
  const Parts& parts = parts_of(o);
  const bool is_root = &o == &object();
  auto live = [](const Component* c) { return c->alive() && c->is_active_and_enabled(); };
  for (CanvasGroup* g : parts.groups) {
    if (!live(g)) continue;
    st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    st.blocks = st.blocks && g->blocks_raycasts;
    st.interactable = st.interactable && g->interactable;
  }
  const auto& kids = o.children();
  // A leaf that cannot be hit needs no placement (most labels are such leaves).
  bool targets = false;
  // Once a group stops blocking, no object below it can become a target either.
  if (st.blocks)
    for (const Graphic* g : parts.graphics) targets = targets || (g->raycast_target && live(g));
  if (kids.empty() && !targets) return nullptr;
  RectTransform* rt = parts.rect && parts.rect->alive() ? parts.rect : nullptr;
  const Placement p = is_root ? parent : place_child(parent, rt ? rt->layout : Layout::fill(), o);
  const WalkState own = st;  // this object's masks clip its children only
  bool masks = false;
  for (Component* m : parts.masks) masks = masks || live(m);
  if (masks) {
    Rect b = p.bounds();
    st.clip = st.clipped ? intersect(st.clip, b) : b;
    st.clipped = true;
  }
  // Children are drawn over their parent and later siblings over earlier ones, so the first hit in
  // this order is the top-most.
  for (std::size_t i = kids.size(); i-- > 0;)
    if (Graphic* g = hit_walk(*kids[i], p, st, pt)) return g;
  if (!targets) return nullptr;
  for (auto it = parts.graphics.rbegin(); it != parts.graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!live(g) || !g->raycast_target) continue;
    // Written as a negated comparison so that a NaN determinant is rejected too, as it is in
    // `walk`.
    if (!(std::abs(glm::determinant(p.to_canvas)) > 1e-12f)) continue;
    if (own.clipped && !own.clip.contains(pt)) continue;
    const glm::vec3 l = glm::inverse(p.to_canvas) * glm::vec3(pt, 1.0f);
    if (p.local.contains({l.x, l.y})) return g;
  }
  return nullptr;
}

// Canvases with equal sort order keep their registry order, the order in which they were enabled.
// The result is a separate list, so a change to the registry does not disturb a caller's loop.
std::vector<Canvas*> Canvas::all(const Engine& engine) {
  std::vector<Canvas*> out;
  for (Canvas* c : registry())
    if (&c->engine() == &engine && c->is_active_and_enabled() && !nested(*c)) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

void layout_all(Engine& engine) {
  // Cleared before the pass, so reads made during it do not trigger a second layout for this
  // engine.
  paid(engine);
  for (Canvas* c : Canvas::all(engine)) c->layout();
}

void owe_layout(Engine& engine) {
  if (std::find(g_owing.begin(), g_owing.end(), &engine) == g_owing.end()) g_owing.push_back(&engine);
  detail::g_layout_owed = true;
}

void layout_stale(Engine& engine) {
  // Owed canvases are laid out first and stamped with the current frame, so the loop below skips
  // them.
  detail::settle_owed_layout();
  const std::uint64_t f = engine.time().frame;
  for (Canvas* c : Canvas::all(engine))
    if (c->layout_frame() != f) c->layout();
}

void build_frame(Engine& engine, UiFrame& frame) {
  paid(engine);  // building is a full layout pass
  auto list = Canvas::all(engine);
  frame.canvases.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The lists are reused from frame to frame and `build` appends, so each must be emptied first.
    frame.canvases[i].clear();
    list[i]->build(frame.canvases[i]);
  }
  frame.gui = gui::draw_list(engine);
}

Hit raycast(const Engine& engine, glm::vec2 window_px) {
  auto list = Canvas::all(engine);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Converted per canvas, because each has its own scale.
    glm::vec2 pt = (*it)->to_canvas(window_px);
    if (Graphic* g = (*it)->raycast(pt)) return {g, *it, pt};
  }
  return {};
}

Hit raycast_now(const Engine& engine, glm::vec2 window_px) {
  auto list = Canvas::all(engine);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    glm::vec2 pt = (*it)->to_canvas(window_px);
    if (Graphic* g = (*it)->raycast_now(pt)) return {g, *it, pt};
  }
  return {};
}

Canvas* canvas_of(const GameObject& o) {
  Canvas* found = nullptr;
  // The loop does not stop at the first canvas: the last one found going up is the outermost,
  // whose tree holds any nested ones.
  for (const GameObject* cur = &o; cur; cur = cur->parent())
    if (auto* c = cur->get<Canvas>()) found = c;
  return found;
}

namespace {
// As the walk picks it: the first RectTransform listed, none while it is dying.
const RectTransform* walked_rect(const GameObject& o) {
  for (const auto& c : o.components())
    if (const auto* rt = dynamic_cast<const RectTransform*>(c.get())) return rt->alive() ? rt : nullptr;
  return nullptr;
}

// Recurses up to the root first, then places each object on the way back down, as the walk does. A
// top object without a canvas gets a zero-size rect.
Placement solve_placement_under(const GameObject& o, const GameObject& root) {
  if (&o == &root || !o.parent()) {
    Placement p;
    const Canvas* c = o.get<Canvas>();
    const glm::vec2 sz = c ? c->size() : glm::vec2(0.0f);
    p.local = {0, 0, sz.x, sz.y};
    return p;
  }
  const Placement parent = solve_placement_under(*o.parent(), root);
  const RectTransform* rt = walked_rect(o);
  return place_child(parent, rt ? rt->layout : Layout::fill(), o);
}
}  // namespace

bool solves_as_placed(const GameObject& o) {
  const Canvas* c = canvas_of(o);
  if (!c || !c->is_active_and_enabled() || !o.active_in_hierarchy()) return false;
  const RectTransform* rt = o.get<RectTransform>();
  // `get` and the walk may settle on different RectTransforms when an object has several, or when
  // the first is dying; the solved placement would then not match the one stored in `rt`.
  if (!rt || rt != walked_rect(o)) return false;
  // `walk` turns back at a destroyed object, so one destroyed ancestor anywhere up to the canvas
  // means the pass never gets to `o`.
  for (const GameObject* a = &o; a; a = a->parent()) {
    if (a->destroyed()) return false;
    if (a == &c->object()) return true;
  }
  return false;
}

Placement solve_placement(const GameObject& o) {
  const Canvas* c = canvas_of(o);
  return solve_placement_under(o, c ? c->object() : o);
}

// Only a root canvas ends the recursion with its own size; a nested one is solved like any other
// child.
Rect solve_local_rect(const GameObject& o) {
  if (auto* c = o.get<Canvas>(); c && !nested(*c)) {
    glm::vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  if (!o.parent()) return {};
  Rect parent = solve_local_rect(*o.parent());
  auto* rt = o.get<RectTransform>();
  Layout l = rt ? rt->layout : Layout::fill();
  LocalLayout s = solve_layout(l, parent);
  // The origin of the rect is the pivot: a 200x50 object with pivot (0.5, 0.5) gives x -100, y
  // -25, width 200, height 50.
  return {-l.pivot.x * s.size.x, -l.pivot.y * s.size.y, s.size.x, s.size.y};
}

}  // namespace rf::ui
