#include "platform/EffectParser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Include nesting deeper than this is taken as an include cycle.
constexpr int MAX_INCLUDE_DEPTH = 16;

}   // namespace

bool Effect_Same_No_Case(const std::string& a, const char* b)
{
    if (b == nullptr) return false;
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

namespace {

bool Same_No_Case(const std::string& a, const char* b) { return Effect_Same_No_Case(a, b); }

// --- Text: includes spliced, comments kept for the tokenizer to skip ---------------

bool Splice_Includes(const std::string& text, EffectIncludeClass* include, int depth, std::string& out,
                     std::string& errors)
{
    if (depth > MAX_INCLUDE_DEPTH) {
        errors += "includes nested too deeply\n";
        return false;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        size_t first = line.find_first_not_of(" \t");
        bool spliced = false;
        if (first != std::string::npos && line.compare(first, 8, "#include") == 0) {
            size_t open = line.find_first_of("\"<", first + 8);
            size_t close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
            if (open == std::string::npos || close == std::string::npos) {
                errors += "malformed include: " + line + "\n";
                return false;
            }
            std::string name = line.substr(open + 1, close - open - 1);
            const void* data = nullptr;
            uint32_t    bytes = 0;
            if (include == nullptr || FAILED(include->Open(name.c_str(), nullptr, &data, &bytes))) {
                errors += "cannot open include \"" + name + "\"\n";
                return false;
            }
            std::string inner(static_cast<const char*>(data), data != nullptr ? bytes : 0);
            include->Close(data);
            if (!Splice_Includes(inner, include, depth + 1, out, errors)) return false;
            out += "\n";
            spliced = true;
        }
        if (!spliced) out += line + "\n";
        pos = end + 1;
    }
    return true;
}

// --- Tokens ------------------------------------------------------------------------

struct TokenStruct
{
    enum KindType { IDENT, NUMBER, STRING, PUNCT, END };
    KindType    Kind = END;
    std::string Text;
    int         Line = 0;
};

void Tokenize(const std::string& text, std::vector<TokenStruct>& tokens)
{
    std::map<std::string, std::vector<TokenStruct>> macros;   // object-like #defines
    size_t i = 0;
    int    line = 1;
    bool   line_start = true;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') { ++line; ++i; line_start = true; continue; }
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            for (size_t k = i; k < end; ++k) line += text[k] == '\n';
            i = end;
            continue;
        }
        if (c == '#' && line_start) {
            // Preprocessor line: only object-like #defines matter to the structure.
            size_t end = i;
            std::string directive;
            while (end < text.size() && text[end] != '\n') {
                if (text[end] == '\\' && end + 1 < text.size() && text[end + 1] == '\n') { end += 2; ++line; continue; }
                directive += text[end++];
            }
            i = end;
            if (directive.compare(0, 7, "#define") == 0) {
                std::vector<TokenStruct> body;
                Tokenize(directive.substr(7), body);
                body.pop_back();   // END
                if (!body.empty() && body[0].Kind == TokenStruct::IDENT &&
                    (directive.find('(') == std::string::npos ||
                     directive.find('(') > directive.find(body[0].Text) + body[0].Text.size())) {
                    std::string name = body[0].Text;
                    body.erase(body.begin());
                    macros[name] = body;
                }
            }
            continue;
        }
        line_start = false;
        TokenStruct token;
        token.Line = line;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
            token.Kind = TokenStruct::IDENT;
            token.Text = text.substr(start, i - start);
            auto macro = macros.find(token.Text);
            if (macro != macros.end()) {
                for (TokenStruct t : macro->second) { t.Line = line; tokens.push_back(t); }
                continue;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                       ((text[i] == '-' || text[i] == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                                        text.compare(start, 2, "0x") != 0)))
                ++i;
            token.Kind = TokenStruct::NUMBER;
            token.Text = text.substr(start, i - start);
        } else if (c == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) end = text.size();
            token.Kind = TokenStruct::STRING;
            token.Text = text.substr(i + 1, end - i - 1);
            for (char k : token.Text) line += k == '\n';
            i = end + 1;
        } else {
            token.Kind = TokenStruct::PUNCT;
            token.Text = std::string(1, c);
            ++i;
        }
        tokens.push_back(token);
    }
    TokenStruct end;
    end.Line = line;
    tokens.push_back(end);
}

// --- Types -------------------------------------------------------------------------

struct TypeStruct
{
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE  Type;
    uint32_t            Rows, Columns;
};

bool Parse_Type_Name(const std::string& name, TypeStruct& type)
{
    static const struct { const char* Name; D3DXPARAMETER_TYPE Type; } objects[] = {
        { "string", D3DXPT_STRING }, { "texture", D3DXPT_TEXTURE }, { "texture1D", D3DXPT_TEXTURE1D },
        { "texture2D", D3DXPT_TEXTURE2D }, { "texture3D", D3DXPT_TEXTURE3D }, { "textureCUBE", D3DXPT_TEXTURECUBE },
        { "sampler", D3DXPT_SAMPLER }, { "sampler1D", D3DXPT_SAMPLER1D }, { "sampler2D", D3DXPT_SAMPLER2D },
        { "sampler3D", D3DXPT_SAMPLER3D }, { "samplerCUBE", D3DXPT_SAMPLERCUBE },
        { "pixelshader", D3DXPT_PIXELSHADER }, { "vertexshader", D3DXPT_VERTEXSHADER },
    };
    for (const auto& object : objects) {
        if (Same_No_Case(name, object.Name)) {
            type = { D3DXPC_OBJECT, object.Type, 1, 1 };
            return true;
        }
    }
    static const struct { const char* Prefix; D3DXPARAMETER_TYPE Type; } scalars[] = {
        { "float", D3DXPT_FLOAT }, { "half", D3DXPT_FLOAT }, { "fixed", D3DXPT_FLOAT }, { "double", D3DXPT_FLOAT },
        { "int", D3DXPT_INT }, { "uint", D3DXPT_INT }, { "bool", D3DXPT_BOOL },
    };
    if (name == "matrix") { type = { D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4 }; return true; }
    if (name == "vector") { type = { D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4 }; return true; }
    for (const auto& scalar : scalars) {
        size_t n = std::strlen(scalar.Prefix);
        if (name.compare(0, n, scalar.Prefix) != 0) continue;
        std::string rest = name.substr(n);
        if (rest.empty()) { type = { D3DXPC_SCALAR, scalar.Type, 1, 1 }; return true; }
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            type = { D3DXPC_VECTOR, scalar.Type, 1, static_cast<uint32_t>(rest[0] - '0') };
            return true;
        }
        if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' && rest[2] <= '4') {
            type = { D3DXPC_MATRIX_COLUMNS, scalar.Type, static_cast<uint32_t>(rest[0] - '0'),
                     static_cast<uint32_t>(rest[2] - '0') };
            return true;
        }
    }
    return false;
}

// --- State tables ------------------------------------------------------------------

struct StateNameStruct { const char* Name; int Kind; uint32_t Number; int Values; };
enum { V_NUMBER, V_BOOL, V_BLEND, V_CULL, V_CMP, V_BLENDOP, V_STENCILOP, V_FILL, V_SHADE, V_TOP, V_TA, V_ADDRESS,
       V_FILTER, V_FOGMODE, V_COLORWRITE, V_FLOAT, V_MCS };

const StateNameStruct STATES[] = {
    { "ZEnable", 0, 7, V_BOOL }, { "FillMode", 0, 8, V_FILL }, { "ShadeMode", 0, 9, V_SHADE },
    { "ZWriteEnable", 0, 14, V_BOOL }, { "AlphaTestEnable", 0, 15, V_BOOL }, { "LastPixel", 0, 16, V_BOOL },
    { "SrcBlend", 0, 19, V_BLEND }, { "DestBlend", 0, 20, V_BLEND }, { "CullMode", 0, 22, V_CULL },
    { "ZFunc", 0, 23, V_CMP }, { "AlphaRef", 0, 24, V_NUMBER }, { "AlphaFunc", 0, 25, V_CMP },
    { "DitherEnable", 0, 26, V_BOOL }, { "AlphaBlendEnable", 0, 27, V_BOOL }, { "FogEnable", 0, 28, V_BOOL },
    { "SpecularEnable", 0, 29, V_BOOL }, { "FogColor", 0, 34, V_NUMBER }, { "FogTableMode", 0, 35, V_FOGMODE },
    { "FogStart", 0, 36, V_FLOAT }, { "FogEnd", 0, 37, V_FLOAT }, { "FogDensity", 0, 38, V_FLOAT },
    { "RangeFogEnable", 0, 48, V_BOOL }, { "StencilEnable", 0, 52, V_BOOL }, { "StencilFail", 0, 53, V_STENCILOP },
    { "StencilZFail", 0, 54, V_STENCILOP }, { "StencilPass", 0, 55, V_STENCILOP }, { "StencilFunc", 0, 56, V_CMP },
    { "StencilRef", 0, 57, V_NUMBER }, { "StencilMask", 0, 58, V_NUMBER }, { "StencilWriteMask", 0, 59, V_NUMBER },
    { "TextureFactor", 0, 60, V_NUMBER }, { "Wrap0", 0, 128, V_NUMBER }, { "Clipping", 0, 136, V_BOOL },
    { "Lighting", 0, 137, V_BOOL }, { "Ambient", 0, 139, V_NUMBER }, { "ColorVertex", 0, 141, V_BOOL },
    { "NormalizeNormals", 0, 143, V_BOOL }, { "DiffuseMaterialSource", 0, 145, V_MCS },
    { "SpecularMaterialSource", 0, 146, V_MCS }, { "AmbientMaterialSource", 0, 147, V_MCS },
    { "EmissiveMaterialSource", 0, 148, V_MCS }, { "ColorWriteEnable", 0, 168, V_COLORWRITE },
    { "BlendOp", 0, 171, V_BLENDOP }, { "ScissorTestEnable", 0, 174, V_BOOL },
    { "SlopeScaleDepthBias", 0, 175, V_FLOAT }, { "TwoSidedStencilMode", 0, 185, V_BOOL },
    { "CCW_StencilFail", 0, 186, V_STENCILOP }, { "CCW_StencilZFail", 0, 187, V_STENCILOP },
    { "CCW_StencilPass", 0, 188, V_STENCILOP }, { "CCW_StencilFunc", 0, 189, V_CMP },
    { "BlendFactor", 0, 193, V_NUMBER }, { "DepthBias", 0, 195, V_FLOAT },
    { "SeparateAlphaBlendEnable", 0, 206, V_BOOL }, { "SrcBlendAlpha", 0, 207, V_BLEND },
    { "DestBlendAlpha", 0, 208, V_BLEND }, { "BlendOpAlpha", 0, 209, V_BLENDOP },
    { "ColorOp", 1, 1, V_TOP }, { "ColorArg1", 1, 2, V_TA }, { "ColorArg2", 1, 3, V_TA },
    { "AlphaOp", 1, 4, V_TOP }, { "AlphaArg1", 1, 5, V_TA }, { "AlphaArg2", 1, 6, V_TA },
    { "TexCoordIndex", 1, 11, V_NUMBER }, { "TextureTransformFlags", 1, 24, V_NUMBER }, { "ResultArg", 1, 28, V_TA },
    { "AddressU", 2, 1, V_ADDRESS }, { "AddressV", 2, 2, V_ADDRESS }, { "AddressW", 2, 3, V_ADDRESS },
    { "BorderColor", 2, 4, V_NUMBER }, { "MagFilter", 2, 5, V_FILTER }, { "MinFilter", 2, 6, V_FILTER },
    { "MipFilter", 2, 7, V_FILTER }, { "MipMapLodBias", 2, 8, V_FLOAT }, { "MaxMipLevel", 2, 9, V_NUMBER },
    { "MaxAnisotropy", 2, 10, V_NUMBER }, { "SRGBTexture", 2, 11, V_BOOL },
    { "MaterialDiffuse", 3, 0, V_NUMBER }, { "MaterialAmbient", 3, 1, V_NUMBER },
    { "MaterialSpecular", 3, 2, V_NUMBER }, { "MaterialEmissive", 3, 3, V_NUMBER },
    { "MaterialPower", 3, 4, V_FLOAT }, { "Texture", 4, 0, V_NUMBER }, { "VertexShader", 5, 0, V_NUMBER },
    { "PixelShader", 6, 0, V_NUMBER }, { "FVF", 7, 0, V_NUMBER }, { "Sampler", 8, 0, V_NUMBER },
};

struct ValueNameStruct { int Table; const char* Name; uint32_t Value; };
const ValueNameStruct VALUES[] = {
    { V_BOOL, "TRUE", 1 }, { V_BOOL, "FALSE", 0 },
    { V_BLEND, "ZERO", 1 }, { V_BLEND, "ONE", 2 }, { V_BLEND, "SRCCOLOR", 3 }, { V_BLEND, "INVSRCCOLOR", 4 },
    { V_BLEND, "SRCALPHA", 5 }, { V_BLEND, "INVSRCALPHA", 6 }, { V_BLEND, "DESTALPHA", 7 },
    { V_BLEND, "INVDESTALPHA", 8 }, { V_BLEND, "DESTCOLOR", 9 }, { V_BLEND, "INVDESTCOLOR", 10 },
    { V_BLEND, "SRCALPHASAT", 11 }, { V_BLEND, "BLENDFACTOR", 14 }, { V_BLEND, "INVBLENDFACTOR", 15 },
    { V_CULL, "NONE", 1 }, { V_CULL, "CW", 2 }, { V_CULL, "CCW", 3 },
    { V_CMP, "NEVER", 1 }, { V_CMP, "LESS", 2 }, { V_CMP, "EQUAL", 3 }, { V_CMP, "LESSEQUAL", 4 },
    { V_CMP, "GREATER", 5 }, { V_CMP, "NOTEQUAL", 6 }, { V_CMP, "GREATEREQUAL", 7 }, { V_CMP, "ALWAYS", 8 },
    { V_BLENDOP, "ADD", 1 }, { V_BLENDOP, "SUBTRACT", 2 }, { V_BLENDOP, "REVSUBTRACT", 3 },
    { V_BLENDOP, "MIN", 4 }, { V_BLENDOP, "MAX", 5 },
    { V_STENCILOP, "KEEP", 1 }, { V_STENCILOP, "ZERO", 2 }, { V_STENCILOP, "REPLACE", 3 },
    { V_STENCILOP, "INCRSAT", 4 }, { V_STENCILOP, "DECRSAT", 5 }, { V_STENCILOP, "INVERT", 6 },
    { V_STENCILOP, "INCR", 7 }, { V_STENCILOP, "DECR", 8 },
    { V_FILL, "POINT", 1 }, { V_FILL, "WIREFRAME", 2 }, { V_FILL, "SOLID", 3 },
    { V_SHADE, "FLAT", 1 }, { V_SHADE, "GOURAUD", 2 },
    { V_TOP, "DISABLE", 1 }, { V_TOP, "SELECTARG1", 2 }, { V_TOP, "SELECTARG2", 3 }, { V_TOP, "MODULATE", 4 },
    { V_TOP, "MODULATE2X", 5 }, { V_TOP, "MODULATE4X", 6 }, { V_TOP, "ADD", 7 }, { V_TOP, "ADDSIGNED", 8 },
    { V_TOP, "ADDSIGNED2X", 9 }, { V_TOP, "SUBTRACT", 10 }, { V_TOP, "ADDSMOOTH", 11 },
    { V_TOP, "BLENDDIFFUSEALPHA", 12 }, { V_TOP, "BLENDTEXTUREALPHA", 13 }, { V_TOP, "BLENDFACTORALPHA", 14 },
    { V_TOP, "BLENDCURRENTALPHA", 16 }, { V_TOP, "DOTPRODUCT3", 24 }, { V_TOP, "LERP", 26 },
    { V_TA, "DIFFUSE", 0 }, { V_TA, "CURRENT", 1 }, { V_TA, "TEXTURE", 2 }, { V_TA, "TFACTOR", 3 },
    { V_TA, "SPECULAR", 4 }, { V_TA, "TEMP", 5 }, { V_TA, "CONSTANT", 6 },
    { V_ADDRESS, "WRAP", 1 }, { V_ADDRESS, "MIRROR", 2 }, { V_ADDRESS, "CLAMP", 3 }, { V_ADDRESS, "BORDER", 4 },
    { V_ADDRESS, "MIRRORONCE", 5 },
    { V_FILTER, "NONE", 0 }, { V_FILTER, "POINT", 1 }, { V_FILTER, "LINEAR", 2 }, { V_FILTER, "ANISOTROPIC", 3 },
    { V_FOGMODE, "NONE", 0 }, { V_FOGMODE, "EXP", 1 }, { V_FOGMODE, "EXP2", 2 }, { V_FOGMODE, "LINEAR", 3 },
    { V_COLORWRITE, "RED", 1 }, { V_COLORWRITE, "GREEN", 2 }, { V_COLORWRITE, "BLUE", 4 }, { V_COLORWRITE, "ALPHA", 8 },
    { V_MCS, "MATERIAL", 0 }, { V_MCS, "COLOR1", 1 }, { V_MCS, "COLOR2", 2 },
};

const StateNameStruct* Find_State(const std::string& name)
{
    for (const auto& state : STATES)
        if (Same_No_Case(name, state.Name)) return &state;
    return nullptr;
}

bool Find_Value_Name(int table, const std::string& name, uint32_t& value)
{
    for (const auto& entry : VALUES) {
        if (entry.Table == table && Same_No_Case(name, entry.Name)) { value = entry.Value; return true; }
    }
    for (const auto& entry : VALUES) {   // a value of another table (TRUE for a number state)
        if (Same_No_Case(name, entry.Name)) { value = entry.Value; return true; }
    }
    return false;
}

// --- Parser ------------------------------------------------------------------------

class ParserClass
{
public:
    ParserClass(std::vector<TokenStruct>& tokens, EffectFileStruct& file, std::string& errors)
        : Tokens(tokens), File(file), Errors(errors) {}

    bool Parse();

private:
    const TokenStruct& Peek(int ahead = 0) const
    {
        size_t at = Pos + ahead;
        return at < Tokens.size() ? Tokens[at] : Tokens.back();
    }
    const TokenStruct& Next() { const TokenStruct& t = Peek(); if (Pos < Tokens.size() - 1) ++Pos; return t; }
    bool Is(const char* text, int ahead = 0) const { return Peek(ahead).Kind != TokenStruct::STRING &&
                                                            Peek(ahead).Kind != TokenStruct::END && Peek(ahead).Text == text; }
    bool Accept(const char* text) { if (Is(text)) { Next(); return true; } return false; }
    bool Expect(const char* text)
    {
        if (Accept(text)) return true;
        Fail(std::string("expected '") + text + "' but found '" + Peek().Text + "'");
        return false;
    }
    void Fail(const std::string& what)
    {
        if (!Failed) Errors += "line " + std::to_string(Peek().Line) + ": " + what + "\n";
        Failed = true;
    }
    bool At_End() const { return Peek().Kind == TokenStruct::END; }

    bool Skip_Balanced(const char* open, const char* close, std::set<std::string>* names = nullptr, bool* uses_asm = nullptr);
    bool Parse_Struct();
    bool Parse_Technique();
    bool Parse_Pass(EffectTechniqueStruct& technique);
    bool Parse_Annotations(std::vector<std::unique_ptr<EffectAnnotationStruct>>& annotations);
    bool Parse_Declaration();
    bool Parse_Function(const std::string& name);
    bool Parse_Numbers(std::vector<float>& numbers);
    bool Parse_Assignment(EffectAssignmentStruct& assignment, bool sampler_block);
    void Store_Numbers(EffectValueStruct& value, const std::vector<float>& numbers);

    std::vector<TokenStruct>& Tokens;
    EffectFileStruct&         File;
    std::string&              Errors;
    size_t                    Pos = 0;
    bool                      Failed = false;
};

bool ParserClass::Skip_Balanced(const char* open, const char* close, std::set<std::string>* names, bool* uses_asm)
{
    if (!Expect(open)) return false;
    int depth = 1;
    while (depth > 0) {
        if (At_End()) { Fail(std::string("missing '") + close + "'"); return false; }
        const TokenStruct& t = Next();
        if (t.Kind == TokenStruct::PUNCT && t.Text == open) ++depth;
        else if (t.Kind == TokenStruct::PUNCT && t.Text == close) --depth;
        else if (t.Kind == TokenStruct::IDENT) {
            if (names != nullptr) names->insert(t.Text);
            if (uses_asm != nullptr && (t.Text == "asm" || t.Text == "ASM")) *uses_asm = true;
        }
    }
    return true;
}

bool ParserClass::Parse()
{
    while (!At_End() && !Failed) {
        if (Accept(";")) continue;
        if (Is("struct") && Peek(2).Text == "{") { Parse_Struct(); continue; }
        if (Is("technique") || Is("technique9") || Is("Technique")) { Parse_Technique(); continue; }
        Parse_Declaration();
    }
    return !Failed;
}

bool ParserClass::Parse_Struct()
{
    Next();
    Next();
    if (!Skip_Balanced("{", "}")) return false;
    return Expect(";");
}

bool ParserClass::Parse_Annotations(std::vector<std::unique_ptr<EffectAnnotationStruct>>& annotations)
{
    if (!Accept("<")) return true;
    while (!Accept(">")) {
        if (At_End() || Failed) { Fail("unterminated annotations"); return false; }
        TypeStruct type;
        std::string type_name = Next().Text;
        if (!Parse_Type_Name(type_name, type)) { Fail("unknown annotation type '" + type_name + "'"); return false; }
        auto annotation = std::make_unique<EffectAnnotationStruct>();
        if (Peek().Kind != TokenStruct::IDENT) { Fail("annotation without a name"); return false; }
        annotation->Name = Next().Text;
        annotation->Desc.Class = type.Class;
        annotation->Desc.Type = type.Type;
        annotation->Desc.Rows = type.Rows;
        annotation->Desc.Columns = type.Columns;
        if (!Expect("=")) return false;
        if (type.Type == D3DXPT_STRING) {
            if (Peek().Kind != TokenStruct::STRING) { Fail("string annotation without a string"); return false; }
            annotation->String = Next().Text;
        } else {
            std::vector<float> numbers;
            if (!Parse_Numbers(numbers)) return false;
            Store_Numbers(*annotation, numbers);
        }
        if (!Expect(";")) return false;
        annotations.push_back(std::move(annotation));
    }
    return true;
}

// Numbers of an initialiser: "1", "-0.5f", "{1, 2}", "float4(1, 0, 0, 1)", "true".
bool ParserClass::Parse_Numbers(std::vector<float>& numbers)
{
    int depth = 0;
    bool negative = false;
    while (true) {
        const TokenStruct& t = Peek();
        if (t.Kind == TokenStruct::END) { Fail("unterminated value"); return false; }
        if (depth == 0 && (Is(";") || Is(">") || Is(",") || Is(")") || Is("}") || Is("<"))) break;
        if (Is("{") || Is("(")) { ++depth; Next(); continue; }
        if (Is("}") || Is(")")) { --depth; Next(); if (depth == 0) break; continue; }
        if (Is("-")) { negative = !negative; Next(); continue; }
        if (Is(",") || Is("+")) { Next(); continue; }
        if (t.Kind == TokenStruct::NUMBER) {
            std::string text = t.Text;
            while (!text.empty() && (text.back() == 'f' || text.back() == 'F' || text.back() == 'h' || text.back() == 'H' ||
                                     ((text.back() == 'u' || text.back() == 'U') && text.compare(0, 2, "0x") != 0)))
                text.pop_back();
            float value = text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0
                              ? static_cast<float>(std::strtoul(text.c_str(), nullptr, 16))
                              : std::strtof(text.c_str(), nullptr);
            numbers.push_back(negative ? -value : value);
            negative = false;
            Next();
            continue;
        }
        if (t.Kind == TokenStruct::IDENT) {
            if (Same_No_Case(t.Text, "true")) numbers.push_back(1.0f);
            else if (Same_No_Case(t.Text, "false")) numbers.push_back(0.0f);
            // Constructor names (float4) and anything else contribute no number.
            Next();
            continue;
        }
        Fail("unexpected '" + t.Text + "' in a value");
        return false;
    }
    return true;
}

void ParserClass::Store_Numbers(EffectValueStruct& value, const std::vector<float>& numbers)
{
    uint32_t elements = value.Desc.Elements > 0 ? value.Desc.Elements : 1;
    uint32_t count = value.Desc.Class == D3DXPC_OBJECT ? 0 : value.Desc.Rows * value.Desc.Columns * elements;
    value.Desc.Bytes = count * 4;
    value.Value = std::make_shared<std::vector<uint8_t>>(count * 4, 0);
    // A single number initialises every component (float4 v = 0.5).
    for (uint32_t i = 0; i < count; ++i) {
        if (numbers.empty()) break;
        float number = numbers.size() == 1 ? numbers[0] : (i < numbers.size() ? numbers[i] : 0.0f);
        if (value.Desc.Type == D3DXPT_FLOAT) {
            std::memcpy(value.Value->data() + i * 4, &number, 4);
        } else {
            int32_t integer = static_cast<int32_t>(number);
            std::memcpy(value.Value->data() + i * 4, &integer, 4);
        }
    }
}

bool ParserClass::Parse_Function(const std::string& name)
{
    EffectFunctionStruct function;
    if (!Skip_Balanced("(", ")", &function.Names)) return false;
    while (Accept(":")) Next();   // return semantic
    if (Accept(";")) return true; // a prototype
    if (!Skip_Balanced("{", "}", &function.Names, &function.UsesAsm)) return false;
    EffectFunctionStruct& stored = File.Functions[name];
    stored.Names.insert(function.Names.begin(), function.Names.end());
    stored.UsesAsm = stored.UsesAsm || function.UsesAsm;
    return true;
}

bool ParserClass::Parse_Declaration()
{
    uint32_t flags = 0;
    bool     is_static = false;
    bool     row_major = false;
    while (Peek().Kind == TokenStruct::IDENT) {
        const std::string& word = Peek().Text;
        if (word == "shared") flags |= D3DX_PARAMETER_SHARED;
        else if (word == "static") is_static = true;
        else if (word == "row_major") row_major = true;
        else if (word == "uniform" || word == "extern" || word == "const" || word == "volatile" ||
                 word == "column_major" || word == "inline") {}
        else break;
        Next();
    }
    if (Peek().Kind != TokenStruct::IDENT) { Fail("unexpected '" + Peek().Text + "'"); return false; }
    std::string type_name = Next().Text;
    TypeStruct  type{ D3DXPC_STRUCT, D3DXPT_VOID, 0, 0 };
    bool        known = Parse_Type_Name(type_name, type) || type_name == "void";
    if (Is("<")) Skip_Balanced("<", ">");   // matrix<float, 4, 4>
    if (Peek().Kind != TokenStruct::IDENT) { Fail("expected a name after '" + type_name + "'"); return false; }
    std::string name = Next().Text;
    if (Is("(")) return Parse_Function(name);
    if (!known) {
        // A variable of a structure type: not a parameter the engine can feed; skip it.
        while (!At_End() && !Is(";")) { if (Is("{")) Skip_Balanced("{", "}"); else Next(); }
        return Expect(";");
    }

    auto parameter = std::make_unique<EffectParameterStruct>();
    parameter->Name = name;
    parameter->Desc.Class = row_major && type.Class == D3DXPC_MATRIX_COLUMNS ? D3DXPC_MATRIX_ROWS : type.Class;
    parameter->Desc.Type = type.Type;
    parameter->Desc.Rows = type.Rows;
    parameter->Desc.Columns = type.Columns;
    parameter->Desc.Flags = flags | (row_major ? D3DX_PARAMETER_ROW_MAJOR : 0) | (is_static ? D3DX_PARAMETER_STATIC : 0);
    if (Accept("[")) {
        if (Peek().Kind != TokenStruct::NUMBER) { Fail("array size must be a number"); return false; }
        long size = std::strtol(Next().Text.c_str(), nullptr, 0);
        if (size <= 0 || size > 4096) { Fail("bad array size for " + name); return false; }
        parameter->Desc.Elements = static_cast<uint32_t>(size);
        if (!Expect("]")) return false;
    }
    while (Accept(":")) {
        if (Is("register")) {
            Next();
            if (!Expect("(")) return false;
            std::string reg = Next().Text;
            if (!Expect(")")) return false;
            if (reg.size() > 1 && (reg[0] == 'c' || reg[0] == 'C')) parameter->ExplicitRegister = std::atoi(reg.c_str() + 1);
            if (reg.size() > 1 && (reg[0] == 's' || reg[0] == 'S')) parameter->ExplicitSampler = std::atoi(reg.c_str() + 1);
        } else if (Peek().Kind == TokenStruct::IDENT) {
            parameter->Semantic = Next().Text;
        } else {
            Fail("expected a semantic after ':'");
            return false;
        }
    }
    if (!Parse_Annotations(parameter->Annotations)) return false;
    std::vector<float> numbers;
    if (Accept("=")) {
        if (Is("sampler_state")) {
            Next();
            if (!Expect("{")) return false;
            while (!Accept("}")) {
                if (At_End() || Failed) { Fail("unterminated sampler_state"); return false; }
                EffectAssignmentStruct assignment;
                if (!Parse_Assignment(assignment, true)) return false;
                if (Same_No_Case(assignment.State, "Texture")) parameter->SamplerTexture = assignment.Name;
                else parameter->SamplerStates.push_back(assignment);
            }
        } else if (type.Type == D3DXPT_STRING) {
            if (Peek().Kind != TokenStruct::STRING) { Fail("string " + name + " needs a string value"); return false; }
            parameter->String = Next().Text;
        } else if (type.Class == D3DXPC_OBJECT) {
            while (!At_End() && !Is(";")) Next();
        } else if (!Parse_Numbers(numbers)) {
            return false;
        } else if (numbers.empty()) {
            Fail("missing value for " + name);
            return false;
        }
    }
    if (!Expect(";")) return false;
    Store_Numbers(*parameter, numbers);
    parameter->Desc.Annotations = static_cast<uint32_t>(parameter->Annotations.size());
    for (const auto& other : File.Parameters) {
        if (other->Name == name) { Fail("parameter " + name + " declared twice"); return false; }
    }
    File.Parameters.push_back(std::move(parameter));
    return true;
}

bool ParserClass::Parse_Assignment(EffectAssignmentStruct& assignment, bool sampler_block)
{
    if (Peek().Kind != TokenStruct::IDENT) { Fail("expected a state name, found '" + Peek().Text + "'"); return false; }
    assignment.State = Next().Text;
    const StateNameStruct* state = Find_State(assignment.State);
    if (state == nullptr) { Fail("unknown state '" + assignment.State + "'"); return false; }
    if (Accept("[")) {
        if (Peek().Kind != TokenStruct::NUMBER) { Fail("state index must be a number"); return false; }
        assignment.Index = std::atoi(Next().Text.c_str());
        if (!Expect("]")) return false;
    }
    if (!Expect("=")) return false;
    if (Accept("compile")) {
        assignment.Kind = EffectAssignmentStruct::SHADER;
        assignment.Request.Pixel = state->Kind == 6;
        assignment.Request.Profile = Next().Text;
        assignment.Request.Entry = Next().Text;
        if (!Expect("(")) return false;
        std::string argument;
        int depth = 0;
        while (!(depth == 0 && Is(")"))) {
            if (At_End()) { Fail("unterminated compile arguments"); return false; }
            if (depth == 0 && Is(",")) { assignment.Request.Arguments.push_back(argument); argument.clear(); Next(); continue; }
            if (Is("(")) ++depth;
            if (Is(")")) --depth;
            argument += Next().Text;
        }
        Next();
        if (!argument.empty()) assignment.Request.Arguments.push_back(argument);
    } else if (Is("NULL") || Is("null")) {
        Next();
        assignment.Kind = EffectAssignmentStruct::NONE;
    } else if ((Is("<") || Is("(")) && Peek(1).Kind == TokenStruct::IDENT && (Peek(2).Text == ">" || Peek(2).Text == ")")) {
        Next();
        assignment.Kind = EffectAssignmentStruct::PARAMETER;
        assignment.Name = Next().Text;
        Next();
    } else if (Peek().Kind == TokenStruct::IDENT && Peek(1).Text != "(") {
        uint32_t value = 0;
        bool     found = false;
        for (const auto& parameter : File.Parameters) found = found || parameter->Name == Peek().Text;
        if (found && !sampler_block) {
            assignment.Kind = EffectAssignmentStruct::PARAMETER;
            assignment.Name = Next().Text;
        } else if (found && Same_No_Case(assignment.State, "Texture")) {
            assignment.Kind = EffectAssignmentStruct::PARAMETER;
            assignment.Name = Next().Text;
        } else {
            // Enumerated values, possibly or-ed together (RED | GREEN).
            while (true) {
                std::string word = Next().Text;
                if (!Find_Value_Name(state->Values, word, value)) { Fail("unknown value '" + word + "'"); return false; }
                assignment.Literal |= value;
                if (!Accept("|")) break;
            }
        }
    } else {
        // A plain integer (colours, masks) keeps every bit: a float holds only 24.
        const TokenStruct first = Peek();
        std::vector<float> numbers;
        if (!Parse_Numbers(numbers)) return false;
        if (numbers.empty()) { Fail("state " + assignment.State + " without a value"); return false; }
        if (state->Kind == 3 && numbers.size() > 1) {
            assignment.IsVector = true;
            for (size_t i = 0; i < 4 && i < numbers.size(); ++i) assignment.Vector[i] = numbers[i];
        } else if (state->Values == V_FLOAT) {
            std::memcpy(&assignment.Literal, &numbers[0], 4);
        } else if (first.Kind == TokenStruct::NUMBER && numbers.size() == 1 &&
                   (first.Text.compare(0, 2, "0x") == 0 || first.Text.compare(0, 2, "0X") == 0 ||
                    first.Text.find_first_of(".eEfF") == std::string::npos)) {
            std::string text = first.Text;
            while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L')) text.pop_back();
            assignment.Literal = static_cast<uint32_t>(std::strtoull(text.c_str(), nullptr, 0));
        } else {
            assignment.Literal = static_cast<uint32_t>(static_cast<int64_t>(numbers[0]));
        }
    }
    return Expect(";");
}

bool ParserClass::Parse_Pass(EffectTechniqueStruct& technique)
{
    Next();   // pass
    auto pass = std::make_unique<EffectPassStruct>();
    if (Peek().Kind == TokenStruct::IDENT) pass->Name = Next().Text;
    if (!Parse_Annotations(pass->Annotations)) return false;
    if (!Expect("{")) return false;
    while (!Accept("}")) {
        if (At_End() || Failed) { Fail("unterminated pass"); return false; }
        EffectAssignmentStruct assignment;
        if (!Parse_Assignment(assignment, false)) return false;
        pass->Assignments.push_back(assignment);
    }
    technique.Passes.push_back(std::move(pass));
    return true;
}

bool ParserClass::Parse_Technique()
{
    Next();
    auto technique = std::make_unique<EffectTechniqueStruct>();
    if (Peek().Kind == TokenStruct::IDENT) technique->Name = Next().Text;
    if (!Parse_Annotations(technique->Annotations)) return false;
    if (!Expect("{")) return false;
    while (!Accept("}")) {
        if (At_End() || Failed) { Fail("unterminated technique"); return false; }
        if (!Is("pass")) { Fail("expected 'pass' in technique " + technique->Name); return false; }
        if (!Parse_Pass(*technique)) return false;
    }
    File.Techniques.push_back(std::move(technique));
    return true;
}

}   // namespace

bool Parse_Effect_File(const std::string& text, EffectIncludeClass* include, EffectFileStruct& file,
                       std::string& errors)
{
    if (!Splice_Includes(text, include, 0, file.Source, errors)) return false;
    std::vector<TokenStruct> tokens;
    Tokenize(file.Source, tokens);
    ParserClass parser(tokens, file, errors);
    if (!parser.Parse()) return false;
    if (file.Techniques.empty()) {
        errors += "the effect has no technique\n";
        return false;
    }
    return true;
}

std::set<std::string> Collect_Program_Names(const EffectFileStruct& file, const std::string& entry, bool* uses_asm)
{
    std::set<std::string> names;
    std::vector<std::string> pending{ entry };
    std::set<std::string> visited;
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        if (!visited.insert(name).second) continue;
        auto function = file.Functions.find(name);
        if (function == file.Functions.end()) continue;
        if (uses_asm != nullptr && function->second.UsesAsm) *uses_asm = true;
        for (const std::string& used : function->second.Names) {
            names.insert(used);
            if (file.Functions.count(used) != 0) pending.push_back(used);
        }
    }
    return names;
}

bool Find_Effect_State(const std::string& name, int& kind, uint32_t& number)
{
    const StateNameStruct* state = Find_State(name);
    if (state == nullptr) return false;
    kind = state->Kind;
    number = state->Number;
    return true;
}
