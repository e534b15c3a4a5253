#pragma once
// The records an effect file is read into, and the reader that builds them.
//
// Private to the effect framework (Effect.cpp and its compiler hooks): the public
// view of these records is EffectClass's reflection.

#include "platform/Effect.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct EffectRecordStruct
{
    enum KindType { PARAMETER, ANNOTATION, TECHNIQUE, PASS };
    explicit EffectRecordStruct(KindType kind) : Kind(kind) {}
    virtual ~EffectRecordStruct() = default;
    KindType Kind;
};

// A typed value: parameters and annotations hold one.
struct EffectValueStruct : EffectRecordStruct
{
    using EffectRecordStruct::EffectRecordStruct;
    std::string                           Name;
    D3DXPARAMETER_DESC                    Desc;         // Name/Semantic pointers refreshed on request
    std::shared_ptr<std::vector<uint8_t>> Value;        // numeric values, 4 bytes per component
    std::string                           String;       // string values
    GraphicsTextureClass*                 Texture = nullptr;   // texture values (counted)
};

struct EffectAnnotationStruct : EffectValueStruct
{
    EffectAnnotationStruct() : EffectValueStruct(ANNOTATION) {}
};

// One "State[index] = value;" of a pass or a sampler_state block.
struct EffectAssignmentStruct
{
    enum ValueKind { LITERAL, PARAMETER, SHADER, NONE };
    std::string               State;
    int                       Index = 0;
    ValueKind                 Kind = LITERAL;
    uint32_t                  Literal = 0;       // enum, int, bool or float bits
    float                     Vector[4] = {};    // literal colours (material states)
    bool                      IsVector = false;
    std::string               Name;              // the parameter referred to
    EffectShaderRequestStruct Request;           // compile <profile> <entry>(...)
};

struct EffectParameterStruct : EffectValueStruct
{
    EffectParameterStruct() : EffectValueStruct(PARAMETER) {}
    ~EffectParameterStruct() override { Safe_Release(Texture); }
    std::string                                          Semantic;
    std::vector<std::unique_ptr<EffectAnnotationStruct>> Annotations;
    int                                                  Register = -1;         // first constant register
    int                                                  ExplicitRegister = -1; // register(cN)
    int                                                  ExplicitSampler = -1;  // register(sN)
    std::vector<EffectAssignmentStruct>                  SamplerStates;         // sampler_state { }
    std::string                                          SamplerTexture;        // its Texture = <name>
};

struct EffectPassStruct : EffectRecordStruct
{
    EffectPassStruct() : EffectRecordStruct(PASS) {}
    ~EffectPassStruct() override { Safe_Release(VertexShader); Safe_Release(PixelShader); }
    std::string                                          Name;
    std::vector<std::unique_ptr<EffectAnnotationStruct>> Annotations;
    std::vector<EffectAssignmentStruct>                  Assignments;
    bool                                                 Compiled = false;
    bool                                                 CompileFailed = false;
    std::string                                          VertexCode, PixelCode;
    GraphicsShaderClass*                                 VertexShader = nullptr;
    GraphicsShaderClass*                                 PixelShader = nullptr;
    std::set<std::string>                                VertexNames, PixelNames;   // names each program reads
    std::vector<std::pair<int, const EffectParameterStruct*>> Samplers;             // register, sampler
};

struct EffectTechniqueStruct : EffectRecordStruct
{
    EffectTechniqueStruct() : EffectRecordStruct(TECHNIQUE) {}
    std::string                                          Name;
    std::vector<std::unique_ptr<EffectAnnotationStruct>> Annotations;
    std::vector<std::unique_ptr<EffectPassStruct>>       Passes;
};

struct EffectFunctionStruct
{
    std::set<std::string> Names;     // identifiers of the signature and body
    bool                  UsesAsm = false;
};

struct EffectFileStruct
{
    std::string                                         Source;       // includes spliced in
    std::vector<std::unique_ptr<EffectParameterStruct>> Parameters;
    std::vector<std::unique_ptr<EffectTechniqueStruct>> Techniques;
    std::map<std::string, EffectFunctionStruct>         Functions;
};

// ASCII case-insensitive equality (never the user's locale); false for a null b.
bool Effect_Same_No_Case(const std::string& a, const char* b);

// Reads source (with includes through include) into file. False with one line per
// problem in errors.
bool Parse_Effect_File(const std::string& text, EffectIncludeClass* include, EffectFileStruct& file,
                       std::string& errors);

// The names a program reads: its entry function and every function it calls.
std::set<std::string> Collect_Program_Names(const EffectFileStruct& file, const std::string& entry, bool* uses_asm);

// The number a state name and value name have ("ZEnable" -> 7). kind: 0 render state,
// 1 texture-stage state, 2 sampler state, 3 material colour, 4 texture, 5 vertex
// program, 6 pixel program, 7 FVF, 8 sampler binding. False when unknown.
bool Find_Effect_State(const std::string& name, int& kind, uint32_t& number);
