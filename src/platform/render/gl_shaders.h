// GLSL sources of the renderer. Written in the common subset of GLSL 3.30 core
// and GLSL ES 3.00, so only the first line (the version header) differs.
#pragma once

namespace rf::render::glsl {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace rf::render::glsl
