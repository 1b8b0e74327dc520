// The device for headless runs: accepts every resource and counts the draws
// the GL device would issue for the same frame.
#include <set>

#include "platform/render/gpu_device.h"

namespace rf::render {
namespace {

// Holds just the set of live mesh slots and a running counter, enough to tell which draws would
// reach the GPU. The counter restarts in begin_frame, so draw_calls reports on the frame begun
// last.
class NullDevice final : public GpuDevice {
 public:
  bool draws() const override { return false; }
  bool create_mesh(std::uint32_t slot, const MeshData&) override {
    // A set makes creating a mesh in an occupied slot harmless, and one destroy_mesh is enough to
    // make later draws of that slot count for nothing.
    meshes_.insert(slot);
    return true;
  }
  void destroy_mesh(std::uint32_t slot) override { meshes_.erase(slot); }
  bool set_texture(std::uint32_t slot, int, int, TextureFormat, const std::uint8_t*, const TextureOptions&) override {
    textures_.insert(slot);
    return true;
  }
  void destroy_texture(std::uint32_t slot) override { textures_.erase(slot); }
  void begin_frame(glm::ivec2, bool) override { calls_ = 0; }
  void upload_instances(std::span<const InstanceData>) override {}
  void upload_particles(std::span<const ParticleVertex>) override {}
  void begin_pass(const GpuPass& pass) override {
    if (pass.dof.enabled) ++calls_;  // the blurred copy of the pass into the window
  }
  void draw_mesh(const GpuMeshDraw& d) override {
    // One instanced draw is one call however many instances it has: 500 instances add 1, and zero
    // instances or a slot without a mesh add 0.
    if (d.instance_count > 0 && meshes_.count(d.mesh)) ++calls_;
  }
  void draw_sky(const GpuSky&) override { ++calls_; }
  void draw_particles(const GpuParticleDraw& d) override {
    if (d.quad_count > 0) ++calls_;
  }
  void draw_ui(std::span<const UiVertex>, std::span<const GpuUiBatch> batches, glm::vec2) override {
    // Empty batches are skipped, so batches of 6, 0 and 12 vertices add 2 calls.
    for (const auto& b : batches)
      if (b.vertex_count > 0) ++calls_;
  }
  void end_frame() override {}
  void finish() override {}
  // There is no picture to read: false is returned and both output arguments stay as the caller
  // passed them.
  bool read_pixels(std::vector<std::uint8_t>&, glm::ivec2&) override { return false; }
  int draw_calls() const override { return calls_; }

 private:
  std::set<std::uint32_t> meshes_, textures_;
  int calls_ = 0;
};

}  // namespace

std::unique_ptr<GpuDevice> make_null_device() { return std::make_unique<NullDevice>(); }

}  // namespace rf::render
