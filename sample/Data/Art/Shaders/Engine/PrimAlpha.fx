// Alpha-blended primitives.
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
#include "PrimTechniques.fxh"
