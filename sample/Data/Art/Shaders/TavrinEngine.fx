// The engine's shared values: every effect that declares one of these "shared"
// reads the one value of the pool this always-loaded effect holds.
shared float4x4 View : VIEW;
shared float4x4 Projection : PROJECTION;
shared float4   EyePosition : EYE_POSITION;
shared float4   FogValues : FOG_VALS;
shared float    Time : TIME;

technique Engine < string LOD = "FIXEDFUNCTION"; >
{
    pass P0 { }
}
