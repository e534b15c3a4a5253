// Heat sources: their distortion vectors blended into the neutral distortion image.
#include "PrimCommon.fxh"
#define PRIM_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
#include "PrimTechniques.fxh"
