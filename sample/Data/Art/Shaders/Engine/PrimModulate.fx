// Modulating primitives: the picture multiplied by the colour.
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO; ZWriteEnable = FALSE;
#include "PrimTechniques.fxh"
