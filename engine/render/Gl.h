#pragma once
// The GL API we draw with: the OpenGL ES 3.0 headers, so nothing outside that subset
// compiles. The same calls run on a desktop OpenGL 3.3 core context.
#include <GLES3/gl3.h>
