#pragma once
// Compiles the HLSL programs of an effect for the OpenGL backend: the effect's own
// structure (techniques, sampler states, parameter declarations) is taken out, every
// parameter is read from the constant array at the register the effect gave it
// ("vs_c" / "ps_c", matrices one column per register unless row_major), the body goes
// through glslang's HLSL front end to SPIR-V and SPIRV-Cross turns that into GLSL 330
// with attributes named by usage, varyings matched by semantic, samplers "s<register>"
// and the colour output "qv_out", as the GL device expects.

#include "platform/Effect.h"

class HlslShaderCompilerClass : public EffectShaderCompilerClass
{
public:
    bool Compile(const std::string& source, const EffectShaderRequestStruct& request, std::string& code,
                 std::string& errors) override;
};

// The program text with every read of a numeric parameter renamed to the prologue's
// value ("qv_p_<name>", arrays "qv_load_<name>(index)"); members, struct fields,
// declarations and names hidden by a function's own locals or arguments are kept.
std::string Hlsl_Parameter_Reads(const std::string& text, const std::set<std::string>& values,
                                 const std::set<std::string>& arrays);

// The effect text a program sees: techniques and parameter declarations (other than
// static ones) removed, comments and line breaks kept so errors keep their lines.
std::string Hlsl_Program_Text(const std::string& source, const std::set<std::string>& parameters);
