#pragma once
// The OpenGL 3.3 core backend of the graphics device layer.
//
// It draws on the window layer's OpenGL context (GLContext.h) and keeps the device's
// conventions, so the driver above sees no difference from the device it was written
// for:
//  - every target, the back buffer included, is an off-screen texture whose row 0 is
//    the picture's top row; the vertex stage negates y, so cull windings are swapped
//    to match, and Present flips the back buffer onto the window;
//  - pixel centres sit on whole pixel coordinates: the clip position is moved by
//    (1/W, 1/H)·w;
//  - clip depth runs 0..1 (z' = 2z − w);
//  - colour attributes are BGRA bytes; textures keep the device's texel layouts in
//    memory (locks and pixel reads see them) and are converted on upload;
//  - matrices are row vectors.
// Without a vertex shader the device draws the fixed-function subset the engine's
// plain primitives use: pre-transformed (XYZRHW) or transformed (XYZ by world, view
// and projection) positions, a diffuse colour, and texture stage 0 modulated by it,
// with the alpha test. Shaders are GLSL 330 text; their attributes are bound by usage
// (GRAPHICS_GL_ATTRIBUTE_NAMES) and their constants are the arrays "vs_c" and "ps_c".
//
// Main thread only, like the context.

#include "platform/GraphicsDevice.h"

class PlatformWindowClass;

// Attribute names by location: POSITION 0, BLENDWEIGHT 1, BLENDINDICES 2, NORMAL 3,
// COLOR0 4, COLOR1 5, TANGENT 6, BINORMAL 7, TEXCOORD0..7 at 8..15.
extern const char* const GRAPHICS_GL_ATTRIBUTE_NAMES[16];

// The system object: one adapter per display of the window system, its modes, and
// devices on the windows' OpenGL contexts. Null-safe when the window system is
// headless: Create_Device then fails.
GraphicsSystemClass* Create_GL_Graphics_System();
