#pragma once
// Internal to engine/render: only its own files include this.
// The GLSL sources of the renderer, in the common subset of GLSL 3.30 and GLSL ES 3.00.
namespace engine::shaders {

extern const char* const litVertex;
extern const char* const litFragment;
extern const char* const depthVertex;
extern const char* const depthFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const colorVertex;
extern const char* const colorFragment;
extern const char* const particleVertex;
extern const char* const particleFragment;
extern const char* const screenVertex;
extern const char* const screenFragment;

} // namespace engine::shaders
