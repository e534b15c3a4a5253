// Additive primitives: glow added to the picture, alpha scaling it.
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE; ZWriteEnable = FALSE;
#include "PrimTechniques.fxh"
