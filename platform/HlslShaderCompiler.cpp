#include "platform/HlslShaderCompiler.h"

#include "platform/EffectParser.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace
{
bool Is_Identifier_Char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Blanks [from, to) of the text, keeping line breaks so compiler errors keep their lines.
void Blank(std::string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < text.size(); ++i)
        if (text[i] != '\n') text[i] = ' ';
}

// Identifiers of a top-level statement, outside comments, up to the first of the
// given stop characters at nesting depth 0.
std::vector<std::string> Statement_Identifiers(const std::string& text, size_t from, size_t to, const char* stops)
{
    std::vector<std::string> names;
    for (size_t i = from; i < to;) {
        char c = text[i];
        if (std::strchr(stops, c) != nullptr) break;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < to && Is_Identifier_Char(text[i])) ++i;
            names.push_back(text.substr(start, i - start));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < to && Is_Identifier_Char(text[i])) ++i;
        } else {
            ++i;
        }
    }
    return names;
}

std::string Swizzle(uint32_t count) { return std::string(".xyzw").substr(0, count + 1); }

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One element of a numeric parameter as an HLSL expression over the constant array,
// its registers starting at `base` (an expression).
std::string Element_Expression(const EffectParameterStruct& p, const std::string& array, const std::string& base)
{
    const D3DXPARAMETER_DESC& d = p.Desc;
    const std::string scalar = d.Type == D3DXPT_INT ? "int" : d.Type == D3DXPT_BOOL ? "bool" : "float";
    auto reg = [&](uint32_t i) { return array + "[" + base + " + " + std::to_string(i) + "]"; };
    if (d.Class == D3DXPC_SCALAR) return scalar + "(" + reg(0) + ".x)";
    if (d.Class == D3DXPC_VECTOR) return scalar + std::to_string(d.Columns) + "(" + reg(0) + Swizzle(d.Columns) + ")";
    // Matrices: the constructor takes rows. Column-major registers hold one column each.
    std::string type = scalar + std::to_string(d.Rows) + "x" + std::to_string(d.Columns);
    std::string args;
    for (uint32_t r = 0; r < d.Rows; ++r) {
        for (uint32_t c = 0; c < d.Columns; ++c) {
            if (!args.empty()) args += ", ";
            args += d.Class == D3DXPC_MATRIX_COLUMNS ? reg(c) + "." + "xyzw"[r] : reg(r) + "." + "xyzw"[c];
        }
    }
    return type + "(" + args + ")";
}

std::string Element_Type(const EffectParameterStruct& p)
{
    const D3DXPARAMETER_DESC& d = p.Desc;
    const std::string scalar = d.Type == D3DXPT_INT ? "int" : d.Type == D3DXPT_BOOL ? "bool" : "float";
    if (d.Class == D3DXPC_SCALAR) return scalar;
    if (d.Class == D3DXPC_VECTOR) return scalar + std::to_string(d.Columns);
    return scalar + std::to_string(d.Rows) + "x" + std::to_string(d.Columns);
}

uint32_t Registers_Per_Element(const EffectParameterStruct& p)
{
    return p.Desc.Class == D3DXPC_MATRIX_COLUMNS ? p.Desc.Columns : p.Desc.Rows;
}

bool Is_Numeric(const EffectParameterStruct& p)
{
    return p.Register >= 0 && p.Desc.Class != D3DXPC_OBJECT && p.Desc.Class != D3DXPC_STRUCT &&
           (p.Desc.Type == D3DXPT_FLOAT || p.Desc.Type == D3DXPT_INT || p.Desc.Type == D3DXPT_BOOL);
}

// Rewrites "name[expr]" of an array parameter into "qv_load_name(expr)".
void Replace_Array_Reads(std::string& text, const std::string& name)
{
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        size_t end = at + name.size();
        bool whole = (at == 0 || !Is_Identifier_Char(text[at - 1])) && (end >= text.size() || !Is_Identifier_Char(text[end]));
        size_t open = end;
        while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
        if (!whole || open >= text.size() || text[open] != '[') {
            at = end;
            continue;
        }
        int depth = 0;
        size_t close = open;
        for (; close < text.size(); ++close) {
            if (text[close] == '[') ++depth;
            else if (text[close] == ']' && --depth == 0) break;
        }
        if (close >= text.size()) return;
        text[close] = ')';
        text.replace(at, open + 1 - at, "qv_load_" + name + "(");
        at += name.size();
    }
}

std::string Resource_Name(spvc_compiler compiler, SpvId id)
{
    const char* name = spvc_compiler_get_name(compiler, id);
    return name != nullptr ? name : "";
}

std::string Semantic_Of(spvc_compiler compiler, SpvId id)
{
    const char* semantic = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationUserSemantic);
    std::string s = Upper(semantic != nullptr ? semantic : "");
    if (!s.empty() && !std::isdigit(static_cast<unsigned char>(s.back()))) s += "0";
    return s;
}

// A vertex input's attribute name as the device binds it: colours and texture
// coordinates keep their index, the others are named without it.
std::string Attribute_Name(const std::string& semantic)
{
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
    const std::string usage = semantic.substr(0, digits);
    if (usage == "COLOR" || usage == "TEXCOORD" || semantic.substr(digits) != "0") return semantic;
    return usage;
}

std::once_flag Glslang_Once;
}  // namespace

std::string Hlsl_Program_Text(const std::string& source, const std::set<std::string>& parameters)
{
    std::string text = source;
    size_t start = 0;          // start of the current top-level statement
    bool   in_statement = false;
    int    depth = 0;
    bool   angle = false;       // inside an annotation
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (!in_statement) {
            if (std::isspace(static_cast<unsigned char>(c))) continue;
            if (c == '#') {   // preprocessor line, kept as written
                while (i < text.size() && text[i] != '\n') {
                    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                    ++i;
                }
                continue;
            }
            in_statement = true;
            start = i;
        }
        // Annotations (<...>) hold statements of their own; at the top level a '<' opens one.
        if (c == '<' && depth == 0) {
            angle = true;
            ++depth;
        } else if (c == '>' && angle && depth == 1) {
            angle = false;
            --depth;
            continue;
        }
        if (c == '{' || c == '(') ++depth;
        if (c == ')') --depth;
        const bool ends_block = c == '}' && --depth == 0;
        if (depth > 0 || (c != ';' && !ends_block)) continue;
        std::vector<std::string> head = Statement_Identifiers(text, start, i, "");
        const bool technique = !head.empty() && (head[0] == "technique" || head[0] == "technique10");
        if (ends_block && !technique) {
            // A function body ends its statement; a struct or an initialiser runs to ';'.
            std::vector<std::string> before = Statement_Identifiers(text, start, i, "={");
            size_t brace = text.find('{', start);
            size_t equals = text.find('=', start);
            bool initialiser = equals != std::string::npos && equals < brace;
            if ((!before.empty() && before[0] == "struct") || initialiser) continue;
            in_statement = false;
            continue;
        }
        in_statement = false;
        if (technique) {
            Blank(text, start, i + 1);
            continue;
        }
        std::vector<std::string> declared = Statement_Identifiers(text, start, i, "=:<[;({");
        if (std::find(declared.begin(), declared.end(), "static") != declared.end()) continue;
        if (!declared.empty() && parameters.count(declared.back())) Blank(text, start, i + 1);
    }
    return text;
}

bool HlslShaderCompilerClass::Compile(const std::string& source, const EffectShaderRequestStruct& request,
                                      std::string& code, std::string& errors)
{
    std::call_once(Glslang_Once, [] { glslang::InitializeProcess(); });
    const std::string array = request.Pixel ? "ps_c" : "vs_c";
    const uint32_t registers = request.Pixel ? 224 : 256;

    // The prologue: the constant array, the samplers, and every parameter read from it.
    std::set<std::string> names;
    std::string prologue = "float4 " + array + "[" + std::to_string(registers) + "];\n";
    std::vector<std::string> arrays;
    for (const EffectParameterStruct* p : request.Parameters) {
        names.insert(p->Name);
        const D3DXPARAMETER_TYPE type = p->Desc.Type;
        if (type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE) {
            prologue += (type == D3DXPT_SAMPLER3D ? "sampler3D " : type == D3DXPT_SAMPLERCUBE ? "samplerCUBE " : "sampler2D ") +
                        p->Name + ";\n";
            continue;
        }
        if (!Is_Numeric(*p)) continue;
        if (p->Register + Registers_Per_Element(*p) * std::max(1u, p->Desc.Elements) > registers) continue;
        const std::string base = std::to_string(p->Register);
        if (p->Desc.Elements > 0) {
            prologue += Element_Type(*p) + " qv_load_" + p->Name + "(int i) { return " +
                        Element_Expression(*p, array, base + " + i * " + std::to_string(Registers_Per_Element(*p))) + "; }\n";
            arrays.push_back(p->Name);
        } else {
            prologue += "#define " + p->Name + " " + Element_Expression(*p, array, base) + "\n";
        }
    }
    std::string body = Hlsl_Program_Text(source, names);
    for (const std::string& name : arrays) Replace_Array_Reads(body, name);
    const std::string text = prologue + "#line 1\n" + body;

    // HLSL to SPIR-V.
    const EShLanguage stage = request.Pixel ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    const char* strings[] = { text.c_str() };
    shader.setStrings(strings, 1);
    shader.setEntryPoint(request.Entry.c_str());
    shader.setSourceEntryPoint(request.Entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    const EShMessages messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        errors = shader.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO()) {
        errors = program.getInfoLog();
        return false;
    }
    std::vector<uint32_t> spirv;
    glslang::SpvOptions options;
    glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &options);

    // SPIR-V to GLSL 330 named the way the device binds it.
    spvc_context context = nullptr;
    if (spvc_context_create(&context) != SPVC_SUCCESS) return false;
    bool ok = false;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_resources resources = nullptr;
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    spvc_compiler_options glsl = nullptr;
    const char* result = nullptr;
    do {
        if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) != SPVC_SUCCESS)
            break;
        spvc_compiler_build_combined_image_samplers(compiler);
        if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) break;
        // The global constants: one block holding only the array, flattened to it.
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            spvc_compiler_set_name(compiler, list[i].id, array.c_str());
            spvc_compiler_set_name(compiler, list[i].base_type_id, array.c_str());
            spvc_compiler_flatten_buffer_block(compiler, list[i].id);
        }
        // Samplers by register.
        const spvc_combined_image_sampler* combined = nullptr;
        size_t combined_count = 0;
        spvc_compiler_get_combined_image_samplers(compiler, &combined, &combined_count);
        auto name_sampler = [&](SpvId id, const std::string& original) {
            auto found = request.SamplerRegisters.find(original);
            if (found != request.SamplerRegisters.end())
                spvc_compiler_set_name(compiler, id, ("s" + std::to_string(found->second)).c_str());
            spvc_compiler_unset_decoration(compiler, id, SpvDecorationBinding);
            spvc_compiler_unset_decoration(compiler, id, SpvDecorationDescriptorSet);
        };
        for (size_t i = 0; i < combined_count; ++i)
            name_sampler(combined[i].combined_id, Resource_Name(compiler, combined[i].sampler_id));
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
        for (size_t i = 0; i < count; ++i) name_sampler(list[i].id, Resource_Name(compiler, list[i].id));
        // Inputs and outputs: vertex inputs by usage, varyings by semantic, one colour out.
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            const std::string semantic = Semantic_Of(compiler, list[i].id);
            spvc_compiler_set_name(compiler, list[i].id, (request.Pixel ? "qv_v_" + semantic : Attribute_Name(semantic)).c_str());
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        }
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            const std::string semantic = Semantic_Of(compiler, list[i].id);
            if (!request.Pixel && semantic == "POSITION0") {
                // The clip position: the device's epilogue reads it from gl_Position.
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationBuiltIn, SpvBuiltInPosition);
                continue;
            }
            spvc_compiler_set_name(compiler, list[i].id, (request.Pixel ? std::string("qv_out") : "qv_v_" + semantic).c_str());
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        }
        spvc_compiler_create_compiler_options(compiler, &glsl);
        spvc_compiler_options_set_uint(glsl, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
        spvc_compiler_options_set_bool(glsl, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(glsl, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
        spvc_compiler_install_compiler_options(compiler, glsl);
        if (spvc_compiler_compile(compiler, &result) != SPVC_SUCCESS) break;
        ok = true;
    } while (false);
    if (ok) {
        // The device adds its own version line.
        code = result;
        if (code.rfind("#version", 0) == 0) code.erase(0, code.find('\n') + 1);
    } else {
        errors = spvc_context_get_last_error_string(context);
    }
    spvc_context_destroy(context);
    return ok;
}
