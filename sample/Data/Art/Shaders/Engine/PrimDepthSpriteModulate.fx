// Modulating sprites that keep the depth test (the renderer turns depth writes off).
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO;
#include "PrimTechniques.fxh"
