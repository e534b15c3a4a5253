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

// --- Parameter reads ------------------------------------------------------------------
// A program's text names a parameter where it reads it; the prologue gives the value
// under a name of its own. Only the identifiers that really mean the parameter are
// renamed: not a member after '.', not a member of a struct, not the name of a
// declaration, and not inside a function that declares a local or an argument of the
// same name (which hides the parameter there).

struct TokenStruct
{
    size_t      At, Length;
    bool        Identifier;
    std::string Text;
};

// Identifiers and single punctuation characters of the text; comments, strings and
// preprocessor lines other than #define bodies are left out.
std::vector<TokenStruct> Program_Tokens(const std::string& text)
{
    std::vector<TokenStruct> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '#') {
            // A #define body reads parameters like program text; its name and other
            // directives are not program text.
            size_t end = i;
            while (end < text.size() && text[end] != '\n') ++end;
            const std::string line = text.substr(i, end - i);
            size_t define = line.find("define");
            if (define != std::string::npos && line.find_first_not_of(" \t", 1) == define) {
                size_t name = line.find_first_not_of(" \t", define + 6);
                size_t body = name == std::string::npos ? end : i + name;
                while (body < end && Is_Identifier_Char(text[body])) ++body;
                if (body < end && text[body] == '(') body = text.find(')', body) == std::string::npos ? end : text.find(')', body) + 1;
                std::vector<TokenStruct> inner = Program_Tokens(text.substr(body, std::min(end, text.size()) - body));
                for (TokenStruct& t : inner) {
                    t.At += body;
                    tokens.push_back(t);
                }
            }
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = i;
            while (i < text.size() && Is_Identifier_Char(text[i])) ++i;
            tokens.push_back({ start, i - start, true, text.substr(start, i - start) });
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const size_t start = i;
            while (i < text.size() && (Is_Identifier_Char(text[i]) || text[i] == '.')) ++i;
            tokens.push_back({ start, i - start, false, text.substr(start, i - start) });
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            tokens.push_back({ i, 1, false, std::string(1, c) });
            ++i;
        }
    }
    return tokens;
}

// Words after which an identifier is an expression, never a declared name.
bool Is_Expression_Keyword(const std::string& word)
{
    static const char* const WORDS[] = { "return", "else", "do", "case", "if", "while", "for", "switch" };
    for (const char* w : WORDS)
        if (word == w) return true;
    return false;
}

// True when token k names something being declared: a type (an identifier) before it
// and a declarator end after it.
bool Is_Declared_Name(const std::vector<TokenStruct>& tokens, size_t k)
{
    if (k == 0 || k + 1 >= tokens.size()) return false;
    const TokenStruct& before = tokens[k - 1];
    if (!before.Identifier || Is_Expression_Keyword(before.Text)) return false;
    const std::string& after = tokens[k + 1].Text;
    return after == "=" || after == ";" || after == "," || after == ":" || after == ")" || after == "[";
}

// Index of the token closing the bracket opened at k (or the end).
size_t Matching(const std::vector<TokenStruct>& tokens, size_t k, const char* open, const char* close)
{
    int depth = 0;
    for (size_t j = k; j < tokens.size(); ++j) {
        if (tokens[j].Text == open) ++depth;
        else if (tokens[j].Text == close && --depth == 0) return j;
    }
    return tokens.size();
}

struct EditStruct
{
    size_t      At, Length;
    std::string Text;
};

// Renames the reads of token range [from, to), hiding the names in `hidden`.
void Rename_Reads(const std::vector<TokenStruct>& tokens, size_t from, size_t to, const std::set<std::string>& values,
                  const std::set<std::string>& arrays, const std::set<std::string>& hidden, std::vector<EditStruct>& edits)
{
    for (size_t k = from; k < to; ++k) {
        const TokenStruct& t = tokens[k];
        if (!t.Identifier || hidden.count(t.Text) || (k > 0 && tokens[k - 1].Text == ".") || Is_Declared_Name(tokens, k)) continue;
        if (values.count(t.Text)) {
            edits.push_back({ t.At, t.Length, "qv_p_" + t.Text });
        } else if (arrays.count(t.Text) && k + 1 < to && tokens[k + 1].Text == "[") {
            const size_t close = Matching(tokens, k + 1, "[", "]");
            if (close >= to) continue;
            edits.push_back({ t.At, tokens[k + 1].At + 1 - t.At, "qv_load_" + t.Text + "(" });
            edits.push_back({ tokens[close].At, 1, ")" });
        }
    }
}
}  // namespace

std::string Hlsl_Parameter_Reads(const std::string& text, const std::set<std::string>& values, const std::set<std::string>& arrays)
{
    const std::vector<TokenStruct> tokens = Program_Tokens(text);
    std::vector<EditStruct> edits;
    for (size_t k = 0; k < tokens.size();) {
        // A struct's body holds member declarations only.
        if (tokens[k].Text == "struct") {
            size_t open = k;
            while (open < tokens.size() && tokens[open].Text != "{" && tokens[open].Text != ";") ++open;
            k = open < tokens.size() && tokens[open].Text == "{" ? Matching(tokens, open, "{", "}") + 1 : open + 1;
            continue;
        }
        // A function: name '(' arguments ')' [':' semantic] '{' body '}'.
        if (tokens[k].Identifier && k + 1 < tokens.size() && tokens[k + 1].Text == "(") {
            const size_t close = Matching(tokens, k + 1, "(", ")");
            size_t open = close + 1;
            if (open + 1 < tokens.size() && tokens[open].Text == ":") open += 2;
            if (open < tokens.size() && tokens[open].Text == "{") {
                const size_t end = Matching(tokens, open, "{", "}");
                std::set<std::string> hidden;
                for (size_t j = k + 2; j < end && j < tokens.size(); ++j)
                    if (tokens[j].Identifier && Is_Declared_Name(tokens, j)) hidden.insert(tokens[j].Text);
                Rename_Reads(tokens, k + 2, std::min(end, tokens.size()), values, arrays, hidden, edits);
                k = end + 1;
                continue;
            }
        }
        // Anything else at the top level (static globals, #define bodies) reads the
        // parameters as they are.
        size_t next = k + 1;
        if (tokens[k].Text == "{") next = Matching(tokens, k, "{", "}") + 1;
        Rename_Reads(tokens, k, std::min(next, tokens.size()), values, arrays, {}, edits);
        k = next;
    }
    std::string out = text;
    std::sort(edits.begin(), edits.end(), [](const EditStruct& a, const EditStruct& b) { return a.At > b.At; });
    for (const EditStruct& e : edits) out.replace(e.At, e.Length, e.Text);
    return out;
}

namespace
{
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
    std::set<std::string> names, values, arrays;
    std::string prologue = "float4 " + array + "[" + std::to_string(registers) + "];\n";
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
            arrays.insert(p->Name);
        } else {
            prologue += "#define qv_p_" + p->Name + " " + Element_Expression(*p, array, base) + "\n";
            values.insert(p->Name);
        }
    }
    const std::string body = Hlsl_Parameter_Reads(Hlsl_Program_Text(source, names), values, arrays);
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
