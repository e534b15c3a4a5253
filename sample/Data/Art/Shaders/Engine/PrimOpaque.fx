// Opaque primitives: written over what is there, depth written.
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = FALSE; ZWriteEnable = TRUE;
#include "PrimTechniques.fxh"
