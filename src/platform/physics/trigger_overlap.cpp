// Box triggers against triangle meshes: overlap only.
#include "platform/physics/trigger_overlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace rf::physics::detail {

// Replaces Bullet's box-against-mesh contact generation with a yes-or-no answer when one side is a
// trigger. The install step puts two create functions in the dispatcher, one per order of the
// pair, and each either builds the overlap algorithm or hands the pair on to the function it
// replaced. The algorithm moves the box into the mesh's frame, runs the triangles near it through
// the separating-axis test and reports a hit as a single contact. The predicate and both create
// functions are shared by the whole process.
bool box_meets_triangle(const btVector3& c, const btMatrix3x3& axes, const btVector3& h, const btVector3* tri) {
  // In the box's own frame the box is [-h, h] on each axis.
  btVector3 v[3];
  for (int i = 0; i < 3; ++i) {
    const btVector3 d = tri[i] - c;
    // Dotting with the columns applies the inverse rotation, which holds only while `axes` is
    // orthonormal.
    v[i] = btVector3(axes.getColumn(0).dot(d), axes.getColumn(1).dot(d), axes.getColumn(2).dot(d));
  }
  // The axis needs no normalising, since both sides of the comparison scale with its length. A
  // zero axis, from parallel edges or a degenerate triangle, gives 0 > 0 and so never separates.
  auto apart = [&](const btVector3& axis) {
    const btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
    const btScalar r = h.x() * std::abs(axis.x()) + h.y() * std::abs(axis.y()) + h.z() * std::abs(axis.z());
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
  };
  for (int k = 0; k < 3; ++k) {
    const btScalar lo = std::min({v[0][k], v[1][k], v[2][k]}), hi = std::max({v[0][k], v[1][k], v[2][k]});
    if (lo > h[k] || hi < -h[k]) return false;
  }
  const btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  // The triangle's plane catches what the face axes miss: with h = (1, 1, 1) and corners (4, 0,
  // 0), (0, 4, 0), (0, 0, 4), each axis spans 0 to 4 and passes, but the normal (16, 16, 16)
  // projects the corners to 64 against a radius of 48.
  if (apart(e[0].cross(e[1]))) return false;
  const btVector3 unit[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  for (const btVector3& edge : e)
    for (const btVector3& a : unit)
      if (apart(a.cross(edge))) return false;
  return true;
}

namespace {

bool (*g_is_trigger)(const btCollisionObject*) = nullptr;

class BoxTriggerOnMesh final : public btActivatingCollisionAlgorithm {
 public:
  BoxTriggerOnMesh(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
    manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
  }
  ~BoxTriggerOnMesh() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* box = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* mesh = swapped_ ? w0 : w1;
    out->setPersistentManifold(manifold_);
    // Last step's contact must go first, so that a step without a hit leaves the pair with no
    // contact.
    manifold_->clearManifold();

    // The box in the mesh's own frame, and its bounds there.
    const btTransform rel = mesh->getWorldTransform().inverse() * box->getWorldTransform();
    // The triangles count with the box's margin, as they do for solid contacts.
    const btScalar margin = box->getCollisionShape()->getMargin();
    const btVector3 h = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin() +
                        btVector3(margin, margin, margin);
    const btMatrix3x3& r = rel.getBasis();
    // Half sizes of the mesh-space bounds around the turned box: with h = (1, 1, 3) and a quarter
    // turn about y, the x reach becomes 3.
    const btVector3 reach(h.dot(r.getRow(0).absolute()), h.dot(r.getRow(1).absolute()), h.dot(r.getRow(2).absolute()));
    struct First final : btTriangleCallback {
      btVector3 c;
      btMatrix3x3 axes;
      btVector3 h;
      bool hit = false;
      int part = 0, index = 0;
      void processTriangle(btVector3* tri, int p, int i) override {
        // Bullet keeps feeding triangles after a hit, so later ones return at once and the first
        // hit's part and index stay.
        if (hit || !box_meets_triangle(c, axes, h, tri)) return;
        hit = true;
        part = p;
        index = i;
      }
    } first;
    first.c = rel.getOrigin();
    first.axes = r;
    first.h = h;
    static_cast<const btConcaveShape*>(mesh->getCollisionShape())
        ->processAllTriangles(&first, rel.getOrigin() - reach, rel.getOrigin() + reach);
    if (!first.hit) return;
    // One point where the box is, a centimetre in: enough to say they touch.
    if (swapped_)
      out->setShapeIdentifiersA(first.part, first.index);
    else
      out->setShapeIdentifiersB(first.part, first.index);
    const btVector3 up = mesh->getWorldTransform().getBasis().getColumn(1);
    // The normal must point from side B towards side A, so it flips when the box is B. The
    // negative distance means penetration.
    out->addContactPoint(swapped_ ? -up : up, box->getWorldTransform().getOrigin(), btScalar(-0.01));
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
};

struct CreateBoxTriggerOnMesh final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* usual = nullptr;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    // Asked when the pair's algorithm is created, not on each step.
    const bool trigger = g_is_trigger && (g_is_trigger(w0->getCollisionObject()) || g_is_trigger(w1->getCollisionObject()));
    if (!trigger || !usual) return usual ? usual->CreateCollisionAlgorithm(ci, w0, w1) : nullptr;
    // The memory must come from the dispatcher, because Bullet gives it back there after running
    // the destructor.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriggerOnMesh));
    return new (mem) BoxTriggerOnMesh(ci, w0, w1, m_swapped);
  }
};

}  // namespace

void install_trigger_overlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                             bool (*is_trigger)(const btCollisionObject*)) {
  // Static because the dispatcher keeps bare pointers to them.
  static CreateBoxTriggerOnMesh box_mesh, mesh_box;
  g_is_trigger = is_trigger;
  // Taken from the configuration, which must therefore outlive these pointers.
  box_mesh.usual = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE);
  mesh_box.usual = config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
  mesh_box.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &box_mesh);
  dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &mesh_box);
}

}  // namespace rf::physics::detail
