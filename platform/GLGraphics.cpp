#include "platform/GLGraphics.h"

#include "platform/GLContext.h"
#include "platform/HlslShaderCompiler.h"
#include "platform/ImageCodecs.h"
#include "platform/WindowSystem.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

const char* const GRAPHICS_GL_ATTRIBUTE_NAMES[16] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "COLOR0", "COLOR1", "TANGENT", "BINORMAL",
    "TEXCOORD0", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TEXCOORD4", "TEXCOORD5", "TEXCOORD6", "TEXCOORD7",
};

namespace
{
// ---------------------------------------------------------------------------------
// The OpenGL entry points, loaded once through the context layer.

#define QV_GL_FUNCTIONS(X)                                                                                            \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLSCISSORPROC, Scissor)                       \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLCLEARCOLORPROC, ClearColor)                       \
    X(PFNGLCLEARDEPTHPROC, ClearDepth) X(PFNGLCLEARSTENCILPROC, ClearStencil) X(PFNGLCLEARPROC, Clear)               \
    X(PFNGLCOLORMASKPROC, ColorMask) X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLDEPTHFUNCPROC, DepthFunc)               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)        \
    X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace) X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate) \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate) X(PFNGLSTENCILMASKPROC, StencilMask)                            \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLBINDTEXTUREPROC, BindTexture) \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri) \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage) X(PFNGLPIXELSTOREIPROC, PixelStorei)                                        \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)        \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers) X(PFNGLREADBUFFERPROC, ReadBuffer)                                          \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)              \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)              \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer)   \
    X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                                       \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader) \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader) \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLLINKPROGRAMPROC, LinkProgram)                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM4FVPROC, Uniform4fv)                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM1FPROC, Uniform1f)  \
    X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUNIFORM2IPROC, Uniform2i) X(PFNGLUNIFORM4IPROC, Uniform4i)             \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv) X(PFNGLUNIFORM3IVPROC, Uniform3iv) X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLDELETESAMPLERSPROC, DeleteSamplers) X(PFNGLBINDSAMPLERPROC, BindSampler) \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri) X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex) X(PFNGLFINISHPROC, Finish)

struct GLFunctions
{
#define QV_GL_MEMBER(type, name) type name = nullptr;
    QV_GL_FUNCTIONS(QV_GL_MEMBER)
#undef QV_GL_MEMBER
};

GLFunctions gl;

bool Load_GL_Functions()
{
    bool all = true;
#define QV_GL_LOAD(type, name)                                                                                     \
    gl.name = reinterpret_cast<type>(GLContextClass::Get_Proc_Address("gl" #name));                               \
    if (gl.name == nullptr) all = false;
    QV_GL_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
    return all;
}

// The device's conventions applied to a vertex stage's clip position: pixel centres on
// whole coordinates, row 0 at the top of every target, depth 0..1 to -1..1.
const char* const VERTEX_PRELUDE =
    "#version 330 core\n"
    "uniform vec2 qv_pixel_offset;\n"
    "vec4 qv_device_clip(vec4 p)\n"
    "{\n"
    "    return vec4(p.x + qv_pixel_offset.x * p.w, -p.y + qv_pixel_offset.y * p.w, 2.0 * p.z - p.w, p.w);\n"
    "}\n"
    "#define main qv_user_main\n";
const char* const VERTEX_EPILOGUE =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    qv_user_main();\n"
    "    gl_Position = qv_device_clip(gl_Position);\n"
    "}\n";
const char* const FRAGMENT_PRELUDE = "#version 330 core\n";

// The fixed-function subset: positions pre-transformed or by world × view × projection;
// with lighting on, the material colours (each from the material or a vertex colour)
// lit by the enabled directional lights and the ambient level; two texture stages
// combining diffuse, texture, factor and specular colours; the alpha test.
const char* const FIXED_VERTEX =
    "in vec4 POSITION;\n"
    "in vec3 NORMAL;\n"
    "in vec4 COLOR0;\n"
    "in vec4 COLOR1;\n"
    "in vec2 TEXCOORD0;\n"
    "in vec2 TEXCOORD1;\n"
    "uniform int qv_pretransformed;\n"
    "uniform vec4 qv_viewport;\n"
    "uniform mat4 qv_world_view_projection;\n"
    "uniform mat3 qv_normal_matrix;\n"
    "uniform int qv_lighting;\n"
    "uniform ivec4 qv_color_sources;\n"   // diffuse, ambient, specular, emissive: 0 material, 1 COLOR0, 2 COLOR1
    "uniform vec4 qv_material[4];\n"      // the same order
    "uniform vec4 qv_global_ambient;\n"
    "uniform int qv_light_count;\n"
    "uniform vec3 qv_light_direction[8];\n"
    "uniform vec4 qv_light_diffuse[8];\n"
    "uniform vec4 qv_light_ambient[8];\n"
    "uniform ivec2 qv_stage_uv;\n"
    "out vec4 qv_color;\n"
    "out vec4 qv_specular;\n"
    "out vec2 qv_uv0;\n"
    "out vec2 qv_uv1;\n"
    "vec4 qv_source(int i)\n"
    "{\n"
    "    int s = qv_color_sources[i];\n"
    "    return s == 1 ? COLOR0 : (s == 2 ? COLOR1 : qv_material[i]);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    if (qv_pretransformed != 0) {\n"
    "        float w = 1.0 / POSITION.w;\n"
    "        gl_Position = vec4(((POSITION.x - qv_viewport.x) / qv_viewport.z * 2.0 - 1.0) * w,\n"
    "                           (1.0 - (POSITION.y - qv_viewport.y) / qv_viewport.w * 2.0) * w, POSITION.z * w, w);\n"
    "    } else {\n"
    "        gl_Position = vec4(POSITION.xyz, 1.0) * qv_world_view_projection;\n"
    "    }\n"
    "    if (qv_lighting != 0) {\n"
    "        vec3 n = NORMAL * qv_normal_matrix;\n"
    "        float len = length(n);\n"
    "        if (len > 0.0) n /= len;\n"
    "        vec3 ambient = qv_global_ambient.rgb;\n"
    "        vec3 diffuse = vec3(0.0);\n"
    "        for (int i = 0; i < qv_light_count; ++i) {\n"
    "            ambient += qv_light_ambient[i].rgb;\n"
    "            diffuse += qv_light_diffuse[i].rgb * max(0.0, dot(n, -qv_light_direction[i]));\n"
    "        }\n"
    "        vec4 md = qv_source(0);\n"
    "        vec3 lit = qv_source(3).rgb + qv_source(1).rgb * ambient + md.rgb * diffuse;\n"
    "        qv_color = clamp(vec4(lit, md.a), 0.0, 1.0);\n"
    "        qv_specular = vec4(0.0);\n"
    "    } else {\n"
    "        qv_color = COLOR0;\n"
    "        qv_specular = COLOR1;\n"
    "    }\n"
    "    qv_uv0 = qv_stage_uv.x == 1 ? TEXCOORD1 : TEXCOORD0;\n"
    "    qv_uv1 = qv_stage_uv.y == 0 ? TEXCOORD0 : TEXCOORD1;\n"
    "}\n";
const char* const FIXED_FRAGMENT =
    "in vec4 qv_color;\n"
    "in vec4 qv_specular;\n"
    "in vec2 qv_uv0;\n"
    "in vec2 qv_uv1;\n"
    "uniform sampler2D qv_texture0;\n"
    "uniform sampler2D qv_texture1;\n"
    "uniform ivec3 qv_stage_color[2];\n"   // operation (0: pass the current value on), argument 1, argument 2
    "uniform ivec3 qv_stage_alpha[2];\n"
    "uniform vec4 qv_texture_factor;\n"
    "uniform int qv_specular_enable;\n"
    "uniform int qv_alpha_func;\n"
    "uniform float qv_alpha_ref;\n"
    "out vec4 qv_out;\n"
    "vec4 qv_argument(int a, vec4 current, vec4 tex)\n"
    "{\n"
    "    int s = a & 15;\n"
    "    vec4 v = s == 0 ? qv_color : (s == 2 ? tex : (s == 3 ? qv_texture_factor : (s == 4 ? qv_specular : current)));\n"
    "    if ((a & 32) != 0) v = vec4(v.a);\n"
    "    if ((a & 16) != 0) v = vec4(1.0) - v;\n"
    "    return v;\n"
    "}\n"
    "vec4 qv_combine(ivec3 op, vec4 current, vec4 tex)\n"
    "{\n"
    "    if (op.x == 0) return current;\n"
    "    vec4 a = qv_argument(op.y, current, tex);\n"
    "    vec4 b = qv_argument(op.z, current, tex);\n"
    "    vec4 r = a;\n"
    "    if (op.x == 3) r = b;\n"
    "    else if (op.x == 4) r = a * b;\n"
    "    else if (op.x == 5) r = 2.0 * a * b;\n"
    "    else if (op.x == 6) r = 4.0 * a * b;\n"
    "    else if (op.x == 7) r = a + b;\n"
    "    else if (op.x == 8) r = a + b - 0.5;\n"
    "    else if (op.x == 9) r = 2.0 * (a + b - 0.5);\n"
    "    else if (op.x == 10) r = a - b;\n"
    "    else if (op.x == 11) r = a + b - a * b;\n"
    "    else if (op.x == 12) r = mix(b, a, qv_color.a);\n"
    "    else if (op.x == 13) r = mix(b, a, tex.a);\n"
    "    else if (op.x == 14) r = mix(b, a, qv_texture_factor.a);\n"
    "    else if (op.x == 16) r = mix(b, a, current.a);\n"
    "    return clamp(r, 0.0, 1.0);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    vec4 c = qv_color;\n"
    "    for (int s = 0; s < 2; ++s) {\n"
    "        if (qv_stage_color[s].x == 1) break;\n"
    "        vec4 tex = s == 0 ? texture(qv_texture0, qv_uv0) : texture(qv_texture1, qv_uv1);\n"
    "        vec4 rgb = qv_combine(qv_stage_color[s], c, tex);\n"
    "        vec4 alpha = qv_stage_alpha[s].x == 1 ? c : qv_combine(qv_stage_alpha[s], c, tex);\n"
    "        c = vec4(rgb.rgb, alpha.a);\n"
    "    }\n"
    "    if (qv_specular_enable != 0) c.rgb = clamp(c.rgb + qv_specular.rgb, 0.0, 1.0);\n"
    "    float a = floor(c.a * 255.0 + 0.5);\n"
    "    bool pass = qv_alpha_func == 8 || (qv_alpha_func == 2 && a < qv_alpha_ref) ||\n"
    "                (qv_alpha_func == 3 && a == qv_alpha_ref) || (qv_alpha_func == 4 && a <= qv_alpha_ref) ||\n"
    "                (qv_alpha_func == 5 && a > qv_alpha_ref) || (qv_alpha_func == 6 && a != qv_alpha_ref) ||\n"
    "                (qv_alpha_func == 7 && a >= qv_alpha_ref);\n"
    "    if (!pass) discard;\n"
    "    qv_out = c;\n"
    "}\n";

// Whatever the resources of one device share: the context stays alive while any of
// them does.
struct GLShared
{
    std::unique_ptr<GLContextClass> Context;
    GLuint ReadFramebuffer = 0;
    GLuint CopyFramebuffer = 0;
};

GLenum Compare_Function(uint32_t func)
{
    static constexpr GLenum TABLE[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    return func < 9 ? TABLE[func] : GL_ALWAYS;
}

GLenum Blend_Factor(uint32_t blend)
{
    static constexpr GLenum TABLE[] = { GL_ONE, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE };
    return blend < 12 ? TABLE[blend] : GL_ONE;
}

GLenum Blend_Operation(uint32_t op)
{
    static constexpr GLenum TABLE[] = { GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX };
    return op < 6 ? TABLE[op] : GL_FUNC_ADD;
}

GLenum Stencil_Operation(uint32_t op)
{
    static constexpr GLenum TABLE[] = { GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };
    return op < 9 ? TABLE[op] : GL_KEEP;
}

GLint Address_Mode(uint32_t mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

uint32_t Vertices_For(D3DPRIMITIVETYPE type, uint32_t primitives, GLenum& mode)
{
    switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; return primitives;
    case D3DPT_LINELIST: mode = GL_LINES; return primitives * 2;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; return primitives + 1;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; return primitives + 2;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; return primitives + 2;
    default: mode = GL_TRIANGLES; return primitives * 3;
    }
}

// Elements equivalent to a fixed-function vertex format.
std::vector<D3DVERTEXELEMENT9> Elements_From_FVF(uint32_t fvf)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    uint16_t offset = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
        elements.push_back({ 0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index });
        offset = static_cast<uint16_t>(offset + Get_Decl_Type_Size(type));
    };
    const uint32_t position = fvf & 0xE;
    if (position == D3DFVF_XYZRHW) add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    else if (position != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (position > D3DFVF_XYZRHW) {   // blend weights: XYZB1..5
        const int weights = static_cast<int>((position - 4) / 2);
        const bool last_is_indices = (fvf & (D3DFVF_LASTBETA_D3DCOLOR | 0x1000)) != 0;
        const int floats = last_is_indices ? weights - 1 : weights;
        if (floats > 0) add(static_cast<uint8_t>(D3DDECLTYPE_FLOAT1 + floats - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (last_is_indices) add((fvf & D3DFVF_LASTBETA_D3DCOLOR) != 0 ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0);
    }
    if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const uint32_t sets = (fvf >> 8) & 0xF;
    for (uint32_t set = 0; set < sets && set < 8; ++set) {
        const uint32_t size = (fvf >> (16 + set * 2)) & 3;   // 0: 2 floats, 1: 3, 2: 4, 3: 1
        static constexpr uint8_t TYPES[] = { D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1 };
        add(TYPES[size], D3DDECLUSAGE_TEXCOORD, static_cast<uint8_t>(set));
    }
    elements.push_back(D3DDECL_END());
    return elements;
}

int Attribute_Location(uint8_t usage, uint8_t index)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return 0;
    case D3DDECLUSAGE_BLENDWEIGHT: return 1;
    case D3DDECLUSAGE_BLENDINDICES: return 2;
    case D3DDECLUSAGE_NORMAL: return 3;
    case D3DDECLUSAGE_COLOR: return index < 2 ? 4 + index : -1;
    case D3DDECLUSAGE_TANGENT: return 6;
    case D3DDECLUSAGE_BINORMAL: return 7;
    case D3DDECLUSAGE_TEXCOORD: return index < 8 ? 8 + index : -1;
    default: return -1;
    }
}

void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& out)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    }
}

D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// ---------------------------------------------------------------------------------
// Resources

class GLTexture;

class GLSurface : public GraphicsSurfaceClass
{
public:
    // A level (and face) of a texture; keeps the texture alive.
    GLSurface(GLTexture* owner, uint32_t face, uint32_t level);
    // A depth-stencil renderbuffer of its own.
    GLSurface(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, D3DFORMAT format);
    ~GLSurface() override;

    HRESULT Get_Desc(D3DSURFACE_DESC& desc) override;
    HRESULT Lock_Rect(D3DLOCKED_RECT& locked, uint32_t flags) override;
    HRESULT Unlock_Rect() override;

    GLTexture* Owner = nullptr;
    uint32_t   Face = 0;
    uint32_t   Level = 0;
    GLuint     Renderbuffer = 0;
    uint32_t   Width = 0, Height = 0;
    D3DFORMAT  Format = D3DFMT_UNKNOWN;
    std::shared_ptr<GLShared> Shared;
};

class GLTexture : public GraphicsTextureClass
{
public:
    GLTexture(std::shared_ptr<GLShared> shared, D3DRESOURCETYPE type, uint32_t width, uint32_t height, uint32_t levels,
              uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : Shared(std::move(shared)), Type(type), Levels(levels), Usage(usage), Format(format), Pool(pool)
    {
        gl.GenTextures(1, &Name);
        Target = type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        gl.BindTexture(Target, Name);
        gl.TexParameteri(Target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        const uint32_t faces = Faces();
        for (uint32_t face = 0; face < faces; ++face) {
            uint32_t w = width, h = height;
            for (uint32_t level = 0; level < levels; ++level) {
                Level_Image image;
                image.Width = w;
                image.Height = h;
                image.Pitch = static_cast<int32_t>(w) * Get_Format_Texel_Size(format);
                image.Bytes.assign(static_cast<size_t>(image.Pitch) * h, 0);
                Images.push_back(std::move(image));
                Upload(face, level);
                w = std::max(1u, w / 2);
                h = std::max(1u, h / 2);
            }
        }
    }
    ~GLTexture() override { gl.DeleteTextures(1, &Name); }

    struct Level_Image
    {
        uint32_t             Width = 0, Height = 0;
        int32_t              Pitch = 0;
        std::vector<uint8_t> Bytes;   // the device format's texels, top row first
        bool                 Locked = false;
        uint32_t             LockFlags = 0;
    };

    uint32_t     Faces() const { return Type == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
    GLenum       Face_Target(uint32_t face) const { return Type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D; }
    Level_Image* Image(uint32_t face, uint32_t level) { return face < Faces() && level < Levels ? &Images[face * Levels + level] : nullptr; }
    bool         Is_Render_Target() const { return (Usage & D3DUSAGE_RENDERTARGET) != 0; }

    // The level's texels converted to B, G, R, A bytes and given to OpenGL.
    void Upload(uint32_t face, uint32_t level)
    {
        Level_Image& image = *Image(face, level);
        std::vector<uint8_t> bgra(static_cast<size_t>(image.Width) * image.Height * 4);
        const int texel = Get_Format_Texel_Size(Format);
        for (uint32_t y = 0; y < image.Height; ++y) {
            for (uint32_t x = 0; x < image.Width; ++x) {
                Unpack_Texel(Format, &image.Bytes[static_cast<size_t>(y) * image.Pitch + static_cast<size_t>(x) * texel],
                             &bgra[(static_cast<size_t>(y) * image.Width + x) * 4]);
            }
        }
        gl.BindTexture(Target, Name);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(Face_Target(face), static_cast<GLint>(level), GL_RGBA8, static_cast<GLsizei>(image.Width),
                      static_cast<GLsizei>(image.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    }

    // What a render target holds is on the GPU: read it back into the level's texels.
    void Download(uint32_t face, uint32_t level)
    {
        Level_Image& image = *Image(face, level);
        std::vector<uint8_t> bgra(static_cast<size_t>(image.Width) * image.Height * 4);
        gl.BindTexture(Target, Name);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.GetTexImage(Face_Target(face), static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        const int texel = Get_Format_Texel_Size(Format);
        for (uint32_t y = 0; y < image.Height; ++y) {
            for (uint32_t x = 0; x < image.Width; ++x) {
                Pack_Texel(Format, &bgra[(static_cast<size_t>(y) * image.Width + x) * 4],
                           &image.Bytes[static_cast<size_t>(y) * image.Pitch + static_cast<size_t>(x) * texel]);
            }
        }
    }

    HRESULT Lock_Level(uint32_t face, uint32_t level, D3DLOCKED_RECT& locked, uint32_t flags)
    {
        Level_Image* image = Image(face, level);
        if (image == nullptr || image->Locked || Get_Format_Texel_Size(Format) == 0) return D3DERR_INVALIDCALL;
        if (Is_Render_Target()) Download(face, level);
        image->Locked = true;
        image->LockFlags = flags;
        locked.Pitch = image->Pitch;
        locked.pBits = image->Bytes.data();
        return D3D_OK;
    }

    HRESULT Unlock_Level(uint32_t face, uint32_t level)
    {
        Level_Image* image = Image(face, level);
        if (image == nullptr || !image->Locked) return D3DERR_INVALIDCALL;
        image->Locked = false;
        if ((image->LockFlags & D3DLOCK_READONLY) == 0) Upload(face, level);
        return D3D_OK;
    }

    D3DRESOURCETYPE Get_Type() const override { return Type; }
    uint32_t Get_Level_Count() const override { return Levels; }
    HRESULT Get_Level_Desc(uint32_t level, D3DSURFACE_DESC& desc) override
    {
        Level_Image* image = Image(0, level);
        if (image == nullptr) return D3DERR_INVALIDCALL;
        desc.Format = Format;
        desc.Type = D3DRTYPE_SURFACE;
        desc.Usage = Usage;
        desc.Pool = Pool;
        desc.Width = image->Width;
        desc.Height = image->Height;
        return D3D_OK;
    }
    HRESULT Lock_Rect(uint32_t face, uint32_t level, D3DLOCKED_RECT& locked, uint32_t flags) override
    {
        return Lock_Level(face, level, locked, flags);
    }
    HRESULT Unlock_Rect(uint32_t face, uint32_t level) override { return Unlock_Level(face, level); }
    HRESULT Get_Surface(uint32_t face, uint32_t level, GraphicsSurfaceClass** surface) override
    {
        if (surface == nullptr || Image(face, level) == nullptr) return D3DERR_INVALIDCALL;
        *surface = new GLSurface(this, face, level);
        return D3D_OK;
    }

    std::shared_ptr<GLShared> Shared;
    D3DRESOURCETYPE           Type;
    uint32_t                  Levels;
    uint32_t                  Usage;
    D3DFORMAT                 Format;
    D3DPOOL                   Pool;
    GLuint                    Name = 0;
    GLenum                    Target = GL_TEXTURE_2D;
    std::vector<Level_Image>  Images;   // face-major, then level
};

GLSurface::GLSurface(GLTexture* owner, uint32_t face, uint32_t level)
    : Owner(owner), Face(face), Level(level), Shared(owner->Shared)
{
    Owner->Add_Ref();
    const GLTexture::Level_Image* image = Owner->Image(face, level);
    Width = image->Width;
    Height = image->Height;
    Format = Owner->Format;
}

GLSurface::GLSurface(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, D3DFORMAT format)
    : Width(width), Height(height), Format(format), Shared(std::move(shared))
{
    gl.GenRenderbuffers(1, &Renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, Renderbuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

GLSurface::~GLSurface()
{
    if (Owner != nullptr) Owner->Release();
    if (Renderbuffer != 0) gl.DeleteRenderbuffers(1, &Renderbuffer);
}

HRESULT GLSurface::Get_Desc(D3DSURFACE_DESC& desc)
{
    desc.Format = Format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = Owner != nullptr ? Owner->Usage : D3DUSAGE_DEPTHSTENCIL;
    desc.Pool = Owner != nullptr ? Owner->Pool : D3DPOOL_DEFAULT;
    desc.Width = Width;
    desc.Height = Height;
    return D3D_OK;
}

HRESULT GLSurface::Lock_Rect(D3DLOCKED_RECT& locked, uint32_t flags)
{
    return Owner != nullptr ? Owner->Lock_Level(Face, Level, locked, flags) : D3DERR_INVALIDCALL;
}

HRESULT GLSurface::Unlock_Rect()
{
    return Owner != nullptr ? Owner->Unlock_Level(Face, Level) : D3DERR_INVALIDCALL;
}

class GLBuffer : public GraphicsBufferClass
{
public:
    GLBuffer(std::shared_ptr<GLShared> shared, uint32_t length, GLenum target)
        : Shared(std::move(shared)), Target(target), Bytes(length, 0)
    {
        gl.GenBuffers(1, &Name);
        gl.BindBuffer(GL_ARRAY_BUFFER, Name);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), nullptr, GL_DYNAMIC_DRAW);
    }
    ~GLBuffer() override { gl.DeleteBuffers(1, &Name); }
    uint32_t Get_Length() const override { return static_cast<uint32_t>(Bytes.size()); }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override
    {
        if (Locked || data == nullptr || offset > Bytes.size()) return D3DERR_INVALIDCALL;
        if (size == 0) size = static_cast<uint32_t>(Bytes.size()) - offset;
        if (size > Bytes.size() - offset) return D3DERR_INVALIDCALL;
        Locked = true;
        LockOffset = offset;
        LockSize = size;
        LockFlags = flags;
        *data = Bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        if (!Locked) return D3DERR_INVALIDCALL;
        Locked = false;
        if ((LockFlags & D3DLOCK_READONLY) == 0 && LockSize > 0) {
            gl.BindBuffer(GL_ARRAY_BUFFER, Name);
            gl.BufferSubData(GL_ARRAY_BUFFER, LockOffset, LockSize, Bytes.data() + LockOffset);
        }
        return D3D_OK;
    }

    std::shared_ptr<GLShared> Shared;
    GLenum                    Target;
    GLuint                    Name = 0;
    std::vector<uint8_t>      Bytes;
    D3DFORMAT                 IndexFormat = D3DFMT_INDEX16;
    bool                      Locked = false;
    uint32_t                  LockOffset = 0, LockSize = 0, LockFlags = 0;
};

class GLDeclaration : public GraphicsVertexDeclarationClass
{
public:
    explicit GLDeclaration(const D3DVERTEXELEMENT9* elements)
        : Elements(elements, elements + Count_Vertex_Elements(elements) + 1) {}
    const D3DVERTEXELEMENT9* Get_Elements() const override { return Elements.data(); }
    std::vector<D3DVERTEXELEMENT9> Elements;
};

class GLShader : public GraphicsShaderClass
{
public:
    GLShader(std::shared_ptr<GLShared> shared, GLenum kind, const void* code, uint32_t size)
        : Shared(std::move(shared)), Kind(kind), Source(static_cast<const char*>(code), size) {}
    ~GLShader() override { if (Name != 0) gl.DeleteShader(Name); }
    HRESULT Get_Function(void* data, uint32_t* size) override
    {
        if (size == nullptr) return D3DERR_INVALIDCALL;
        if (data != nullptr) {
            if (*size < Source.size()) return D3DERR_INVALIDCALL;
            std::memcpy(data, Source.data(), Source.size());
        }
        *size = static_cast<uint32_t>(Source.size());
        return D3D_OK;
    }
    // Compiled on first use; false (and no program) when it does not compile.
    bool Compile()
    {
        if (Name != 0) return true;
        if (Failed) return false;
        const std::string text = Kind == GL_VERTEX_SHADER ? std::string(VERTEX_PRELUDE) + Source + VERTEX_EPILOGUE
                                                          : std::string(FRAGMENT_PRELUDE) + Source;
        const char* pointer = text.c_str();
        GLuint shader = gl.CreateShader(Kind);
        gl.ShaderSource(shader, 1, &pointer, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
            Error = log;
            gl.DeleteShader(shader);
            Failed = true;
            return false;
        }
        Name = shader;
        return true;
    }

    std::shared_ptr<GLShared> Shared;
    GLenum                    Kind;
    std::string               Source;
    std::string               Error;
    GLuint                    Name = 0;
    bool                      Failed = false;
};

// ---------------------------------------------------------------------------------
// Device

class GLDevice : public GraphicsDeviceClass
{
public:
    GLDevice(std::shared_ptr<GLShared> shared, const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params)
        : Shared(std::move(shared)), Caps(caps), Params(params)
    {
        gl.GenVertexArrays(1, &VertexArray);
        gl.BindVertexArray(VertexArray);
        gl.GenFramebuffers(1, &DrawFramebuffer);
        gl.GenFramebuffers(1, &Shared->ReadFramebuffer);
        gl.GenFramebuffers(1, &Shared->CopyFramebuffer);
        gl.GenSamplers(16, Samplers);
        for (uint32_t i = 0; i < 16; ++i) {
            for (uint32_t type = 0; type < 14; ++type) SamplerStates[i][type] = 0;
            SamplerStates[i][D3DSAMP_ADDRESSU] = SamplerStates[i][D3DSAMP_ADDRESSV] = SamplerStates[i][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
            SamplerStates[i][D3DSAMP_MAGFILTER] = SamplerStates[i][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
            SamplerStates[i][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
            Apply_Sampler(i);
        }
        Default_Render_States();
        for (D3DMATRIX& m : Transforms) m = Identity();
        Fixed_Program = Link(FIXED_VERTEX, FIXED_FRAGMENT, true);
        Make_Back_Buffer();
    }

    ~GLDevice() override
    {
        Drop_Bindings();
        Safe_Release(BackBufferSurface);
        Safe_Release(BackBuffer);
        Safe_Release(AutoDepth);
        for (auto& entry : Programs) gl.DeleteProgram(entry.second.Name);
        if (Fixed_Program.Name != 0) gl.DeleteProgram(Fixed_Program.Name);
        gl.DeleteSamplers(16, Samplers);
        gl.DeleteFramebuffers(1, &DrawFramebuffer);
        gl.DeleteVertexArrays(1, &VertexArray);
    }

    // --- life ---
    HRESULT Test_Cooperative_Level() override { return D3D_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS& params) override
    {
        Params = params;
        Make_Back_Buffer();
        return D3D_OK;
    }
    HRESULT Present() override
    {
        // The back buffer's row 0 is the picture's top: flip it onto the window.
        int width = 0, height = 0;
        Shared->Context->Get_Drawable_Size(width, height);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, Shared->ReadFramebuffer);
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, BackBuffer->Name, 0);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.Disable(GL_SCISSOR_TEST);
        gl.BlitFramebuffer(0, 0, static_cast<GLint>(Params.BackBufferWidth), static_cast<GLint>(Params.BackBufferHeight), 0, height,
                           width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        Shared->Context->Swap_Buffers();
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        return D3D_OK;
    }
    HRESULT Get_Device_Caps(D3DCAPS9& caps) override { caps = Caps; return D3D_OK; }
    uint32_t Get_Available_Texture_Mem() override { return 512u * 1024u * 1024u; }
    HRESULT Evict_Managed_Resources() override { return D3D_OK; }
    HRESULT Get_Back_Buffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE, GraphicsSurfaceClass** surface) override
    {
        if (swap_chain != 0 || index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
        BackBufferSurface->Add_Ref();
        *surface = BackBufferSurface;
        return D3D_OK;
    }
    HRESULT Create_Additional_Swap_Chain(D3DPRESENT_PARAMETERS&, GraphicsSwapChainClass**) override { return D3DERR_NOTAVAILABLE; }
    void Set_Gamma_Ramp(uint32_t, uint32_t, const D3DGAMMARAMP& ramp) override
    {
        SDL_Window* native = static_cast<SDL_Window*>(Shared->Context->Get_Window()->Get_Native_Handle());
        if (native != nullptr) SDL_SetWindowGammaRamp(native, ramp.red, ramp.green, ramp.blue);
    }

    // --- resources ---
    HRESULT Create_Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                           GraphicsTextureClass** texture) override
    {
        if (texture == nullptr || width == 0 || height == 0 || Get_Format_Texel_Size(format) == 0) return D3DERR_INVALIDCALL;
        if (width > Caps.MaxTextureWidth || height > Caps.MaxTextureHeight) return D3DERR_INVALIDCALL;
        *texture = new GLTexture(Shared, D3DRTYPE_TEXTURE, width, height, Get_Texture_Level_Count(levels, width, height), usage, format, pool);
        return D3D_OK;
    }
    HRESULT Create_Cube_Texture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                GraphicsTextureClass** texture) override
    {
        if (texture == nullptr || edge == 0 || Get_Format_Texel_Size(format) == 0) return D3DERR_INVALIDCALL;
        *texture = new GLTexture(Shared, D3DRTYPE_CUBETEXTURE, edge, edge, Get_Texture_Level_Count(levels, edge, edge), usage, format, pool);
        return D3D_OK;
    }
    HRESULT Create_Depth_Stencil_Surface(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, uint32_t, bool,
                                         GraphicsSurfaceClass** surface) override
    {
        if (surface == nullptr || width == 0 || height == 0 || Get_Format_Depth_Bits(format) == 0) return D3DERR_INVALIDCALL;
        *surface = new GLSurface(Shared, width, height, format);
        return D3D_OK;
    }
    HRESULT Create_Vertex_Buffer(uint32_t length, uint32_t, uint32_t, D3DPOOL, GraphicsBufferClass** buffer) override
    {
        if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
        *buffer = new GLBuffer(Shared, length, GL_ARRAY_BUFFER);
        return D3D_OK;
    }
    HRESULT Create_Index_Buffer(uint32_t length, uint32_t, D3DFORMAT format, D3DPOOL, GraphicsBufferClass** buffer) override
    {
        if (buffer == nullptr || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
        GLBuffer* created = new GLBuffer(Shared, length, GL_ELEMENT_ARRAY_BUFFER);
        created->IndexFormat = format;
        *buffer = created;
        return D3D_OK;
    }
    HRESULT Create_Vertex_Declaration(const D3DVERTEXELEMENT9* elements, GraphicsVertexDeclarationClass** declaration) override
    {
        if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
        *declaration = new GLDeclaration(elements);
        return D3D_OK;
    }
    HRESULT Create_Vertex_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) override
    {
        return Create_Shader(GL_VERTEX_SHADER, code, size, shader);
    }
    HRESULT Create_Pixel_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) override
    {
        return Create_Shader(GL_FRAGMENT_SHADER, code, size, shader);
    }

    // --- targets ---
    HRESULT Set_Render_Target(uint32_t index, GraphicsSurfaceClass* surface) override
    {
        GLSurface* target = static_cast<GLSurface*>(surface);
        if (index >= 4 || (index == 0 && surface == nullptr) || (target != nullptr && target->Owner == nullptr)) return D3DERR_INVALIDCALL;
        Replace(RenderTargets[index], target);
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        if (target != nullptr) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, target->Owner->Face_Target(target->Face),
                                    target->Owner->Name, static_cast<GLint>(target->Level));
        } else {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, 0, 0);
        }
        GLenum buffers[4];
        GLsizei count = 0;
        for (uint32_t i = 0; i < 4; ++i) buffers[count++] = RenderTargets[i] != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        gl.DrawBuffers(count, buffers);
        if (index == 0) {
            TargetWidth = target->Width;
            TargetHeight = target->Height;
            D3DVIEWPORT9 whole;
            whole.Width = TargetWidth;
            whole.Height = TargetHeight;
            Set_Viewport(whole);
        }
        return D3D_OK;
    }
    HRESULT Get_Render_Target(uint32_t index, GraphicsSurfaceClass** surface) override
    {
        if (index >= 4 || surface == nullptr) return D3DERR_INVALIDCALL;
        if (RenderTargets[index] == nullptr) return D3DERR_NOTFOUND;
        RenderTargets[index]->Add_Ref();
        *surface = RenderTargets[index];
        return D3D_OK;
    }
    HRESULT Set_Depth_Stencil_Surface(GraphicsSurfaceClass* surface) override
    {
        GLSurface* depth = static_cast<GLSurface*>(surface);
        if (depth != nullptr && depth->Renderbuffer == 0) return D3DERR_INVALIDCALL;
        Replace(DepthSurface, depth);
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth != nullptr ? depth->Renderbuffer : 0);
        return D3D_OK;
    }
    HRESULT Get_Depth_Stencil_Surface(GraphicsSurfaceClass** surface) override
    {
        if (surface == nullptr) return D3DERR_INVALIDCALL;
        if (DepthSurface == nullptr) return D3DERR_NOTFOUND;
        DepthSurface->Add_Ref();
        *surface = DepthSurface;
        return D3D_OK;
    }
    HRESULT Stretch_Rect(GraphicsSurfaceClass* source, const WindowRectStruct* source_rect, GraphicsSurfaceClass* dest,
                         const WindowRectStruct* dest_rect, D3DTEXTUREFILTERTYPE filter) override
    {
        GLSurface* from = static_cast<GLSurface*>(source);
        GLSurface* to = static_cast<GLSurface*>(dest);
        if (from == nullptr || to == nullptr || from->Owner == nullptr || to->Owner == nullptr) return D3DERR_INVALIDCALL;
        const WindowRectStruct s = source_rect != nullptr ? *source_rect
                                                          : WindowRectStruct{ 0, 0, static_cast<int32_t>(from->Width), static_cast<int32_t>(from->Height) };
        const WindowRectStruct d = dest_rect != nullptr ? *dest_rect
                                                        : WindowRectStruct{ 0, 0, static_cast<int32_t>(to->Width), static_cast<int32_t>(to->Height) };
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, Shared->ReadFramebuffer);
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, from->Owner->Face_Target(from->Face), from->Owner->Name,
                                static_cast<GLint>(from->Level));
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, Shared->CopyFramebuffer);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, to->Owner->Face_Target(to->Face), to->Owner->Name,
                                static_cast<GLint>(to->Level));
        const GLenum draw_buffer = GL_COLOR_ATTACHMENT0;
        gl.DrawBuffers(1, &draw_buffer);
        gl.Disable(GL_SCISSOR_TEST);
        // Both are stored top row first, so the copy keeps the orientation as it is.
        gl.BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                           filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        return D3D_OK;
    }

    // --- frame ---
    HRESULT Clear(uint32_t rect_count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override
    {
        GLbitfield mask = 0;
        if ((flags & D3DCLEAR_TARGET) != 0) mask |= GL_COLOR_BUFFER_BIT;
        if ((flags & D3DCLEAR_ZBUFFER) != 0 && DepthSurface != nullptr) mask |= GL_DEPTH_BUFFER_BIT;
        if ((flags & D3DCLEAR_STENCIL) != 0 && DepthSurface != nullptr) mask |= GL_STENCIL_BUFFER_BIT;
        if (mask == 0) return D3D_OK;
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.DepthMask(GL_TRUE);
        gl.StencilMask(0xFF);
        gl.ClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
        gl.ClearDepth(z);
        gl.ClearStencil(static_cast<GLint>(stencil));
        if (rects == nullptr || rect_count == 0) {
            gl.Disable(GL_SCISSOR_TEST);
            gl.Clear(mask);
        } else {
            gl.Enable(GL_SCISSOR_TEST);
            for (uint32_t i = 0; i < rect_count; ++i) {
                const D3DRECT& r = rects[i];
                gl.Scissor(r.x1, r.y1, std::max(0, r.x2 - r.x1), std::max(0, r.y2 - r.y1));
                gl.Clear(mask);
            }
            gl.Disable(GL_SCISSOR_TEST);
        }
        return D3D_OK;
    }
    HRESULT Begin_Scene() override { return D3D_OK; }
    HRESULT End_Scene() override { return D3D_OK; }

    // --- states ---
    // Targets keep row 0 at the top, so viewport rows count from GL's origin as they are.
    HRESULT Set_Viewport(const D3DVIEWPORT9& viewport) override
    {
        Viewport = viewport;
        gl.Viewport(static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y), static_cast<GLsizei>(viewport.Width),
                    static_cast<GLsizei>(viewport.Height));
        return D3D_OK;
    }
    HRESULT Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) override
    {
        if (state == D3DTS_WORLD) Transforms[0] = matrix;
        else if (state == D3DTS_VIEW) Transforms[1] = matrix;
        else if (state == D3DTS_PROJECTION) Transforms[2] = matrix;
        return D3D_OK;
    }
    HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) override
    {
        if (state < 256) RenderStates[state] = value;
        return D3D_OK;
    }
    HRESULT Get_Render_State(D3DRENDERSTATETYPE state, uint32_t* value) override
    {
        if (value == nullptr || state >= 256) return D3DERR_INVALIDCALL;
        *value = RenderStates[state];
        return D3D_OK;
    }
    HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override
    {
        if (sampler >= 16 || type >= 14) return D3D_OK;
        SamplerStates[sampler][type] = value;
        Apply_Sampler(sampler);
        return D3D_OK;
    }
    HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override
    {
        if (stage < 8 && type < 33) StageStates[stage][type] = value;
        return D3D_OK;
    }
    HRESULT Set_Texture(uint32_t sampler, GraphicsTextureClass* texture) override
    {
        if (sampler >= 16) return D3D_OK;
        GLTexture* bound = static_cast<GLTexture*>(texture);
        if (bound != nullptr) bound->Add_Ref();
        Safe_Release(Textures[sampler]);
        Textures[sampler] = bound;
        Bind_Texture_Unit(sampler);
        return D3D_OK;
    }
    HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader) override { VertexShader = static_cast<GLShader*>(shader); return D3D_OK; }
    HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader) override { PixelShader = static_cast<GLShader*>(shader); return D3D_OK; }
    HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override
    {
        return Store_Constants(VSConstants, 256, start, data, count);
    }
    HRESULT Set_Vertex_Shader_Constant_I(uint32_t, const int*, uint32_t) override { return D3D_OK; }
    HRESULT Set_Vertex_Shader_Constant_B(uint32_t, const int*, uint32_t) override { return D3D_OK; }
    HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override
    {
        return Store_Constants(PSConstants, 224, start, data, count);
    }
    HRESULT Set_Pixel_Shader_Constant_I(uint32_t, const int*, uint32_t) override { return D3D_OK; }
    HRESULT Set_Pixel_Shader_Constant_B(uint32_t, const int*, uint32_t) override { return D3D_OK; }
    HRESULT Set_Light(uint32_t index, const D3DLIGHT9& light) override
    {
        if (index >= 8) return D3DERR_INVALIDCALL;
        Lights[index] = light;
        return D3D_OK;
    }
    HRESULT Light_Enable(uint32_t index, bool enable) override
    {
        if (index >= 8) return D3DERR_INVALIDCALL;
        LightEnabled[index] = enable;
        return D3D_OK;
    }
    HRESULT Set_Material(const D3DMATERIAL9& material) override
    {
        Material = material;
        return D3D_OK;
    }
    HRESULT Set_FVF(uint32_t fvf) override
    {
        FVF = fvf;
        FVFElements = Elements_From_FVF(fvf);
        Declaration = nullptr;
        return D3D_OK;
    }
    HRESULT Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration) override
    {
        Declaration = static_cast<GLDeclaration*>(declaration);
        return D3D_OK;
    }
    HRESULT Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride) override
    {
        if (stream >= 8) return D3DERR_INVALIDCALL;
        Streams[stream] = { static_cast<GLBuffer*>(buffer), offset, stride };
        return D3D_OK;
    }
    HRESULT Set_Indices(GraphicsBufferClass* buffer) override { Indices = static_cast<GLBuffer*>(buffer); return D3D_OK; }
    HRESULT Set_Software_Vertex_Processing(bool) override { return D3D_OK; }

    // --- draws ---
    HRESULT Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count) override
    {
        GLenum mode;
        const uint32_t count = Vertices_For(type, primitive_count, mode);
        if (!Prepare_Draw()) return D3DERR_INVALIDCALL;
        gl.DrawArrays(mode, static_cast<GLint>(start_vertex), static_cast<GLsizei>(count));
        return D3D_OK;
    }
    HRESULT Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t, uint32_t, uint32_t start_index,
                                   uint32_t primitive_count) override
    {
        if (Indices == nullptr) return D3DERR_INVALIDCALL;
        GLenum mode;
        const uint32_t count = Vertices_For(type, primitive_count, mode);
        if (!Prepare_Draw()) return D3DERR_INVALIDCALL;
        const bool wide = Indices->IndexFormat == D3DFMT_INDEX32;
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Indices->Name);
        gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(start_index) * (wide ? 4 : 2)), base_vertex);
        return D3D_OK;
    }

    // --- cursor: the window layer's cursor serves ---
    HRESULT Set_Cursor_Properties(uint32_t, uint32_t, GraphicsSurfaceClass*) override { return D3DERR_NOTAVAILABLE; }
    void    Set_Cursor_Position(int, int, uint32_t) override {}
    bool    Show_Cursor(bool) override { return false; }

private:
    struct ProgramStruct
    {
        GLuint Name = 0;
        GLint  PixelOffset = -1, VSConstants = -1, PSConstants = -1;
        GLint  Pretransformed = -1, ViewportRect = -1, WorldViewProjection = -1, NormalMatrix = -1;
        GLint  Lighting = -1, ColorSources = -1, MaterialColors = -1, GlobalAmbient = -1, LightCount = -1;
        GLint  LightDirection = -1, LightDiffuse = -1, LightAmbient = -1, StageUV = -1, StageColor = -1;
        GLint  StageAlpha = -1, TextureFactor = -1, SpecularEnable = -1, AlphaFunc = -1, AlphaRef = -1;
        GLint  SamplerUniforms[16] = {};
    };
    struct StreamStruct { GLBuffer* Buffer = nullptr; uint32_t Offset = 0; uint32_t Stride = 0; };

    HRESULT Create_Shader(GLenum kind, const void* code, uint32_t size, GraphicsShaderClass** shader)
    {
        if (shader == nullptr || code == nullptr || size == 0) return D3DERR_INVALIDCALL;
        GLShader* created = new GLShader(Shared, kind, code, size);
        if (!created->Compile()) {
            created->Release();
            return E_FAIL;
        }
        *shader = created;
        return D3D_OK;
    }

    void Bind_Texture_Unit(uint32_t unit)
    {
        const GLTexture* bound = Textures[unit];
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, bound != nullptr && bound->Target == GL_TEXTURE_2D ? bound->Name : 0);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, bound != nullptr && bound->Target == GL_TEXTURE_CUBE_MAP ? bound->Name : 0);
        gl.ActiveTexture(GL_TEXTURE0);
    }

    static HRESULT Store_Constants(float (*table)[4], uint32_t registers, uint32_t start, const float* data, uint32_t count)
    {
        if (data == nullptr || start >= registers || count > registers - start) return D3DERR_INVALIDCALL;
        std::memcpy(table[start], data, static_cast<size_t>(count) * 4 * sizeof(float));
        return D3D_OK;
    }

    ProgramStruct Link(const char* vertex_source, const char* fragment_source, bool fixed)
    {
        ProgramStruct program;
        GLShader vertex(Shared, GL_VERTEX_SHADER, vertex_source, static_cast<uint32_t>(strlen(vertex_source)));
        GLShader fragment(Shared, GL_FRAGMENT_SHADER, fragment_source, static_cast<uint32_t>(strlen(fragment_source)));
        if (!vertex.Compile() || !fragment.Compile()) return program;
        program.Name = Link_Shaders(vertex.Name, fragment.Name);
        Find_Uniforms(program, fixed);
        return program;
    }

    static GLuint Link_Shaders(GLuint vertex, GLuint fragment)
    {
        GLuint name = gl.CreateProgram();
        gl.AttachShader(name, vertex);
        gl.AttachShader(name, fragment);
        for (GLuint location = 0; location < 16; ++location) gl.BindAttribLocation(name, location, GRAPHICS_GL_ATTRIBUTE_NAMES[location]);
        gl.BindFragDataLocation(name, 0, "qv_out");
        gl.LinkProgram(name);
        GLint ok = 0;
        gl.GetProgramiv(name, GL_LINK_STATUS, &ok);
        if (!ok) {
            gl.DeleteProgram(name);
            return 0;
        }
        return name;
    }

    static void Find_Uniforms(ProgramStruct& program, bool fixed)
    {
        if (program.Name == 0) return;
        program.PixelOffset = gl.GetUniformLocation(program.Name, "qv_pixel_offset");
        program.VSConstants = gl.GetUniformLocation(program.Name, "vs_c");
        program.PSConstants = gl.GetUniformLocation(program.Name, "ps_c");
        if (fixed) {
            program.Pretransformed = gl.GetUniformLocation(program.Name, "qv_pretransformed");
            program.ViewportRect = gl.GetUniformLocation(program.Name, "qv_viewport");
            program.WorldViewProjection = gl.GetUniformLocation(program.Name, "qv_world_view_projection");
            program.NormalMatrix = gl.GetUniformLocation(program.Name, "qv_normal_matrix");
            program.Lighting = gl.GetUniformLocation(program.Name, "qv_lighting");
            program.ColorSources = gl.GetUniformLocation(program.Name, "qv_color_sources");
            program.MaterialColors = gl.GetUniformLocation(program.Name, "qv_material");
            program.GlobalAmbient = gl.GetUniformLocation(program.Name, "qv_global_ambient");
            program.LightCount = gl.GetUniformLocation(program.Name, "qv_light_count");
            program.LightDirection = gl.GetUniformLocation(program.Name, "qv_light_direction");
            program.LightDiffuse = gl.GetUniformLocation(program.Name, "qv_light_diffuse");
            program.LightAmbient = gl.GetUniformLocation(program.Name, "qv_light_ambient");
            program.StageUV = gl.GetUniformLocation(program.Name, "qv_stage_uv");
            program.StageColor = gl.GetUniformLocation(program.Name, "qv_stage_color");
            program.StageAlpha = gl.GetUniformLocation(program.Name, "qv_stage_alpha");
            program.TextureFactor = gl.GetUniformLocation(program.Name, "qv_texture_factor");
            program.SpecularEnable = gl.GetUniformLocation(program.Name, "qv_specular_enable");
            program.AlphaFunc = gl.GetUniformLocation(program.Name, "qv_alpha_func");
            program.AlphaRef = gl.GetUniformLocation(program.Name, "qv_alpha_ref");
            program.SamplerUniforms[0] = gl.GetUniformLocation(program.Name, "qv_texture0");
            program.SamplerUniforms[1] = gl.GetUniformLocation(program.Name, "qv_texture1");
        } else {
            for (int i = 0; i < 16; ++i) {
                const std::string name = "s" + std::to_string(i);
                program.SamplerUniforms[i] = gl.GetUniformLocation(program.Name, name.c_str());
            }
        }
    }

    // The program of the current shaders (linked once per pair), or the fixed one.
    ProgramStruct* Current_Program()
    {
        if (VertexShader == nullptr) return Fixed_Program.Name != 0 ? &Fixed_Program : nullptr;
        if (PixelShader == nullptr) return nullptr;
        const std::pair<GLShader*, GLShader*> key(VertexShader, PixelShader);
        auto found = Programs.find(key);
        if (found == Programs.end()) {
            ProgramStruct program;
            if (VertexShader->Compile() && PixelShader->Compile()) {
                program.Name = Link_Shaders(VertexShader->Name, PixelShader->Name);
                Find_Uniforms(program, false);
            }
            found = Programs.emplace(key, program).first;
        }
        return found->second.Name != 0 ? &found->second : nullptr;
    }

    bool Prepare_Draw()
    {
        ProgramStruct* program = Current_Program();
        if (program == nullptr) return false;
        gl.BindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer);
        gl.BindVertexArray(VertexArray);
        gl.UseProgram(program->Name);
        Apply_Render_States();
        // Half a pixel of the viewport in clip units.
        gl.Uniform2f(program->PixelOffset, 1.0f / static_cast<float>(std::max(1u, Viewport.Width)),
                     1.0f / static_cast<float>(std::max(1u, Viewport.Height)));
        if (program->VSConstants >= 0) gl.Uniform4fv(program->VSConstants, 256, VSConstants[0]);
        if (program->PSConstants >= 0) gl.Uniform4fv(program->PSConstants, 224, PSConstants[0]);
        // Uploads and read-backs bind textures of their own on unit 0: the units the
        // program samples get the device's textures back.
        for (GLint unit = 0; unit < 16; ++unit) {
            if (program->SamplerUniforms[unit] < 0) continue;
            gl.Uniform1i(program->SamplerUniforms[unit], unit);
            Bind_Texture_Unit(static_cast<uint32_t>(unit));
        }
        const std::vector<D3DVERTEXELEMENT9>& elements = Declaration != nullptr ? Declaration->Elements : FVFElements;
        bool pretransformed = false;
        bool present[16] = {};
        for (GLuint location = 0; location < 16; ++location) gl.DisableVertexAttribArray(location);
        for (const D3DVERTEXELEMENT9& e : elements) {
            if (e.Stream == 0xFF) break;
            const int location = Attribute_Location(e.Usage, e.UsageIndex);
            if (location < 0 || e.Stream >= 8 || Streams[e.Stream].Buffer == nullptr) continue;
            if (e.Usage == D3DDECLUSAGE_POSITIONT) pretransformed = true;
            present[location] = true;
            const StreamStruct& stream = Streams[e.Stream];
            gl.BindBuffer(GL_ARRAY_BUFFER, stream.Buffer->Name);
            const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(stream.Offset + e.Offset));
            const GLsizei stride = static_cast<GLsizei>(stream.Stride);
            const GLuint at = static_cast<GLuint>(location);
            switch (e.Type) {
            case D3DDECLTYPE_FLOAT1: gl.VertexAttribPointer(at, 1, GL_FLOAT, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_FLOAT2: gl.VertexAttribPointer(at, 2, GL_FLOAT, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_FLOAT3: gl.VertexAttribPointer(at, 3, GL_FLOAT, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_FLOAT4: gl.VertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_D3DCOLOR: gl.VertexAttribPointer(at, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset); break;
            case D3DDECLTYPE_UBYTE4: gl.VertexAttribPointer(at, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_SHORT2: gl.VertexAttribPointer(at, 2, GL_SHORT, GL_FALSE, stride, offset); break;
            case D3DDECLTYPE_SHORT4: gl.VertexAttribPointer(at, 4, GL_SHORT, GL_FALSE, stride, offset); break;
            default: continue;
            }
            gl.EnableVertexAttribArray(at);
        }
        // Absent vertex colours are opaque white (diffuse) and black (specular); an
        // absent normal lights nothing.
        if (!present[4]) gl.VertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
        if (!present[5]) gl.VertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 0.0f);
        if (!present[3]) gl.VertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
        if (program == &Fixed_Program) Set_Fixed_Uniforms(*program, pretransformed, present);
        return true;
    }

    void Set_Fixed_Uniforms(const ProgramStruct& program, bool pretransformed, const bool* present)
    {
        D3DMATRIX world_view, world_view_projection;
        Multiply(Transforms[0], Transforms[1], world_view);
        Multiply(world_view, Transforms[2], world_view_projection);
        gl.Uniform1i(program.Pretransformed, pretransformed ? 1 : 0);
        gl.Uniform4f(program.ViewportRect, static_cast<float>(Viewport.X), static_cast<float>(Viewport.Y),
                     static_cast<float>(std::max(1u, Viewport.Width)), static_cast<float>(std::max(1u, Viewport.Height)));
        gl.UniformMatrix4fv(program.WorldViewProjection, 1, GL_TRUE, &world_view_projection.m[0][0]);
        Set_Lighting_Uniforms(program, !pretransformed && RenderStates[D3DRS_LIGHTING] != 0, present);
        Set_Stage_Uniforms(program);
        gl.Uniform1i(program.SpecularEnable, RenderStates[D3DRS_SPECULARENABLE] != 0 ? 1 : 0);
        gl.Uniform1i(program.AlphaFunc, RenderStates[D3DRS_ALPHATESTENABLE] != 0 ? static_cast<GLint>(RenderStates[D3DRS_ALPHAFUNC]) : 8);
        gl.Uniform1f(program.AlphaRef, static_cast<float>(RenderStates[D3DRS_ALPHAREF] & 0xFF));
    }

    // Lights are directional and in world space; normals go to world space by the
    // inverse transpose of the world matrix. Pre-transformed vertices are never lit.
    void Set_Lighting_Uniforms(const ProgramStruct& program, bool lighting, const bool* present)
    {
        gl.Uniform1i(program.Lighting, lighting ? 1 : 0);
        if (!lighting) return;
        float normal[3][3];
        Normal_Matrix(Transforms[0], normal);
        gl.UniformMatrix3fv(program.NormalMatrix, 1, GL_TRUE, &normal[0][0]);
        // A material colour comes from a vertex colour only while vertex colours are on
        // and the vertex has that colour.
        const D3DRENDERSTATETYPE sources[4] = { D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                                D3DRS_SPECULARMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE };
        GLint source[4];
        for (int i = 0; i < 4; ++i) {
            const uint32_t wanted = RenderStates[D3DRS_COLORVERTEX] != 0 ? RenderStates[sources[i]] : D3DMCS_MATERIAL;
            source[i] = (wanted == D3DMCS_COLOR1 && present[4]) ? 1 : (wanted == D3DMCS_COLOR2 && present[5]) ? 2 : 0;
        }
        gl.Uniform4i(program.ColorSources, source[0], source[1], source[2], source[3]);
        const D3DCOLORVALUE* colors[4] = { &Material.Diffuse, &Material.Ambient, &Material.Specular, &Material.Emissive };
        float material[4][4];
        for (int i = 0; i < 4; ++i) {
            material[i][0] = colors[i]->r, material[i][1] = colors[i]->g, material[i][2] = colors[i]->b, material[i][3] = colors[i]->a;
        }
        gl.Uniform4fv(program.MaterialColors, 4, material[0]);
        const uint32_t ambient = RenderStates[D3DRS_AMBIENT];
        gl.Uniform4f(program.GlobalAmbient, static_cast<float>((ambient >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((ambient >> 8) & 0xFF) / 255.0f, static_cast<float>(ambient & 0xFF) / 255.0f,
                     static_cast<float>(ambient >> 24) / 255.0f);
        float direction[8][3] = {}, diffuse[8][4] = {}, light_ambient[8][4] = {};
        int count = 0;
        for (int i = 0; i < 8; ++i) {
            const D3DLIGHT9& light = Lights[i];
            if (!LightEnabled[i] || light.Type != D3DLIGHT_DIRECTIONAL) continue;
            const D3DVECTOR& d = light.Direction;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (length > 0.0f) direction[count][0] = d.x / length, direction[count][1] = d.y / length, direction[count][2] = d.z / length;
            diffuse[count][0] = light.Diffuse.r, diffuse[count][1] = light.Diffuse.g, diffuse[count][2] = light.Diffuse.b;
            diffuse[count][3] = light.Diffuse.a;
            light_ambient[count][0] = light.Ambient.r, light_ambient[count][1] = light.Ambient.g, light_ambient[count][2] = light.Ambient.b;
            light_ambient[count][3] = light.Ambient.a;
            ++count;
        }
        gl.Uniform1i(program.LightCount, count);
        gl.Uniform3fv(program.LightDirection, 8, direction[0]);
        gl.Uniform4fv(program.LightDiffuse, 8, diffuse[0]);
        gl.Uniform4fv(program.LightAmbient, 8, light_ambient[0]);
    }

    // The first two texture stages. A stage whose operation reads a texture the stage
    // does not have passes the value before it on, so untextured draws keep their
    // vertex colour under the default stage states.
    void Set_Stage_Uniforms(const ProgramStruct& program)
    {
        GLint color[2][3], alpha[2][3];
        for (uint32_t stage = 0; stage < 2; ++stage) {
            const uint32_t* st = StageStates[stage];
            const bool textured = Textures[stage] != nullptr && Textures[stage]->Target == GL_TEXTURE_2D;
            Stage_Operation(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], textured, color[stage]);
            Stage_Operation(st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], textured, alpha[stage]);
        }
        gl.Uniform3iv(program.StageColor, 2, color[0]);
        gl.Uniform3iv(program.StageAlpha, 2, alpha[0]);
        gl.Uniform2i(program.StageUV, static_cast<GLint>(StageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF),
                     static_cast<GLint>(StageStates[1][D3DTSS_TEXCOORDINDEX] & 0xFFFF));
        const uint32_t factor = RenderStates[D3DRS_TEXTUREFACTOR];
        gl.Uniform4f(program.TextureFactor, static_cast<float>((factor >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((factor >> 8) & 0xFF) / 255.0f, static_cast<float>(factor & 0xFF) / 255.0f,
                     static_cast<float>(factor >> 24) / 255.0f);
    }

    static void Stage_Operation(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured, GLint* out)
    {
        const bool uses1 = op != D3DTOP_SELECTARG2, uses2 = op != D3DTOP_SELECTARG1;
        const bool reads_texture = (uses1 && (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
                                   (uses2 && (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
        out[0] = (op != D3DTOP_DISABLE && reads_texture && !textured) ? 0 : static_cast<GLint>(op);
        out[1] = static_cast<GLint>(arg1);
        out[2] = static_cast<GLint>(arg2);
    }

    // Upper 3 × 3 of the inverse transpose (row-vector convention); a singular world
    // gives the plain 3 × 3.
    static void Normal_Matrix(const D3DMATRIX& world, float out[3][3])
    {
        const auto& m = world.m;
        const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1], c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
        const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
        if (det == 0.0f) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out[r][c] = m[r][c];
            return;
        }
        // The inverse transpose is the cofactor matrix over the determinant.
        const float inv = 1.0f / det;
        out[0][0] = c00 * inv, out[0][1] = c01 * inv, out[0][2] = c02 * inv;
        out[1][0] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
        out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
        out[1][2] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
        out[2][0] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
        out[2][1] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
        out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    }

    void Apply_Render_States()
    {
        const uint32_t* rs = RenderStates;
        if (rs[D3DRS_ZENABLE] != 0 && DepthSurface != nullptr) gl.Enable(GL_DEPTH_TEST);
        else gl.Disable(GL_DEPTH_TEST);
        gl.DepthFunc(Compare_Function(rs[D3DRS_ZFUNC]));
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
        if (rs[D3DRS_ALPHABLENDENABLE] != 0) gl.Enable(GL_BLEND);
        else gl.Disable(GL_BLEND);
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        gl.BlendFuncSeparate(Blend_Factor(rs[D3DRS_SRCBLEND]), Blend_Factor(rs[D3DRS_DESTBLEND]),
                             Blend_Factor(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND]),
                             Blend_Factor(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND]));
        gl.BlendEquationSeparate(Blend_Operation(rs[D3DRS_BLENDOP]), Blend_Operation(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
        const uint32_t write = rs[D3DRS_COLORWRITEENABLE];
        gl.ColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
        // The vertex stage mirrors y, which turns every winding round: the device's
        // clockwise triangles arrive counter-clockwise.
        gl.FrontFace(GL_CCW);
        if (rs[D3DRS_CULLMODE] == D3DCULL_CW) {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_FRONT);
        } else if (rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        if (rs[D3DRS_STENCILENABLE] != 0 && DepthSurface != nullptr) {
            gl.Enable(GL_STENCIL_TEST);
            const bool two_sided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
            // Device clockwise faces are GL front faces after the mirror.
            gl.StencilFuncSeparate(GL_FRONT, Compare_Function(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
            gl.StencilOpSeparate(GL_FRONT, Stencil_Operation(rs[D3DRS_STENCILFAIL]), Stencil_Operation(rs[D3DRS_STENCILZFAIL]),
                                 Stencil_Operation(rs[D3DRS_STENCILPASS]));
            const uint32_t func = two_sided ? rs[D3DRS_CCW_STENCILFUNC] : rs[D3DRS_STENCILFUNC];
            gl.StencilFuncSeparate(GL_BACK, Compare_Function(func), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
            gl.StencilOpSeparate(GL_BACK, Stencil_Operation(two_sided ? rs[D3DRS_CCW_STENCILFAIL] : rs[D3DRS_STENCILFAIL]),
                                 Stencil_Operation(two_sided ? rs[D3DRS_CCW_STENCILZFAIL] : rs[D3DRS_STENCILZFAIL]),
                                 Stencil_Operation(two_sided ? rs[D3DRS_CCW_STENCILPASS] : rs[D3DRS_STENCILPASS]));
            gl.StencilMask(rs[D3DRS_STENCILWRITEMASK]);
        } else {
            gl.Disable(GL_STENCIL_TEST);
        }
        gl.Disable(GL_SCISSOR_TEST);
    }

    void Apply_Sampler(uint32_t sampler)
    {
        const uint32_t* s = SamplerStates[sampler];
        const GLuint name = Samplers[sampler];
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_S, Address_Mode(s[D3DSAMP_ADDRESSU]));
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_T, Address_Mode(s[D3DSAMP_ADDRESSV]));
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_R, Address_Mode(s[D3DSAMP_ADDRESSW]));
        const bool mag_linear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        const bool min_linear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLint min_filter = min_linear ? GL_LINEAR : GL_NEAREST;
        if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min_filter = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) min_filter = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        gl.SamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
        gl.SamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min_filter);
        const uint32_t border = s[D3DSAMP_BORDERCOLOR];
        const float color[4] = { static_cast<float>((border >> 16) & 0xFF) / 255.0f, static_cast<float>((border >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(border & 0xFF) / 255.0f, static_cast<float>(border >> 24) / 255.0f };
        gl.SamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, color);
        gl.BindSampler(sampler, name);
    }

    void Default_Render_States()
    {
        std::memset(RenderStates, 0, sizeof(RenderStates));
        RenderStates[D3DRS_ZENABLE] = 1;
        RenderStates[D3DRS_ZWRITEENABLE] = 1;
        RenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        RenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
        RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
        RenderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
        RenderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
        RenderStates[D3DRS_COLORWRITEENABLE] = 0xF;
        RenderStates[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
        RenderStates[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
        RenderStates[D3DRS_STENCILFAIL] = RenderStates[D3DRS_STENCILZFAIL] = RenderStates[D3DRS_STENCILPASS] = 1;
        RenderStates[D3DRS_CCW_STENCILFAIL] = RenderStates[D3DRS_CCW_STENCILZFAIL] = RenderStates[D3DRS_CCW_STENCILPASS] = 1;
        RenderStates[D3DRS_STENCILMASK] = RenderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
        RenderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
        RenderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
        RenderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
        RenderStates[D3DRS_LIGHTING] = 1;
        RenderStates[D3DRS_COLORVERTEX] = 1;
        RenderStates[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
        RenderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
        RenderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
        // Stage 0 modulates the texture by the diffuse colour; the others are off.
        for (uint32_t stage = 0; stage < 8; ++stage) {
            for (uint32_t type = 0; type < 33; ++type) StageStates[stage][type] = 0;
            StageStates[stage][D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            StageStates[stage][D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            StageStates[stage][D3DTSS_COLORARG1] = StageStates[stage][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
            StageStates[stage][D3DTSS_COLORARG2] = StageStates[stage][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
            StageStates[stage][D3DTSS_TEXCOORDINDEX] = stage;
        }
    }

    void Make_Back_Buffer()
    {
        Drop_Bindings();
        Safe_Release(BackBufferSurface);
        Safe_Release(BackBuffer);
        Safe_Release(AutoDepth);
        const uint32_t width = std::max(1u, Params.BackBufferWidth), height = std::max(1u, Params.BackBufferHeight);
        BackBuffer = new GLTexture(Shared, D3DRTYPE_TEXTURE, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
        GraphicsSurfaceClass* surface = nullptr;
        BackBuffer->Get_Surface(0, 0, &surface);
        BackBufferSurface = static_cast<GLSurface*>(surface);
        Set_Render_Target(0, BackBufferSurface);
        if (Params.EnableAutoDepthStencil) {
            AutoDepth = new GLSurface(Shared, width, height, Params.AutoDepthStencilFormat);
            Set_Depth_Stencil_Surface(AutoDepth);
        }
    }

    void Drop_Bindings()
    {
        for (GLSurface*& target : RenderTargets) {
            if (target != nullptr) {
                target->Release();
                target = nullptr;
            }
        }
        if (DepthSurface != nullptr) {
            DepthSurface->Release();
            DepthSurface = nullptr;
        }
        for (GLTexture*& texture : Textures) Safe_Release(texture);
    }

    static void Replace(GLSurface*& slot, GLSurface* surface)
    {
        if (surface != nullptr) surface->Add_Ref();
        if (slot != nullptr) slot->Release();
        slot = surface;
    }

    std::shared_ptr<GLShared> Shared;
    D3DCAPS9                  Caps;
    D3DPRESENT_PARAMETERS     Params;
    GLuint                    VertexArray = 0;
    GLuint                    DrawFramebuffer = 0;
    GLuint                    Samplers[16] = {};
    uint32_t                  SamplerStates[16][14];
    uint32_t                  RenderStates[256];
    uint32_t                  StageStates[8][33];
    D3DMATERIAL9              Material{};
    D3DLIGHT9                 Lights[8] = {};
    bool                      LightEnabled[8] = {};
    D3DMATRIX                 Transforms[3];   // world, view, projection
    float                     VSConstants[256][4] = {};
    float                     PSConstants[224][4] = {};
    GLTexture*                BackBuffer = nullptr;
    GLSurface*                BackBufferSurface = nullptr;
    GLSurface*                AutoDepth = nullptr;
    GLSurface*                RenderTargets[4] = {};
    GLSurface*                DepthSurface = nullptr;
    uint32_t                  TargetWidth = 1, TargetHeight = 1;
    D3DVIEWPORT9              Viewport;
    GLTexture*                Textures[16] = {};
    GLShader*                 VertexShader = nullptr;
    GLShader*                 PixelShader = nullptr;
    GLDeclaration*            Declaration = nullptr;
    uint32_t                  FVF = 0;
    std::vector<D3DVERTEXELEMENT9> FVFElements = Elements_From_FVF(0);
    StreamStruct              Streams[8];
    GLBuffer*                 Indices = nullptr;
    ProgramStruct             Fixed_Program;
    std::map<std::pair<GLShader*, GLShader*>, ProgramStruct> Programs;
};

// ---------------------------------------------------------------------------------
// System

class GLSystem : public GraphicsSystemClass
{
public:
    // The device runs GLSL: effect programs are HLSL and go through the translator.
    EffectShaderCompilerClass* Get_Effect_Shader_Compiler() override
    {
        static HlslShaderCompilerClass compiler;
        return &compiler;
    }
    uint32_t Get_Adapter_Count() override { return static_cast<uint32_t>(std::max(1, WindowSystemClass::Get_Display_Count())); }
    HRESULT Get_Adapter_Identifier(uint32_t adapter, D3DADAPTER_IDENTIFIER9& identifier) override
    {
        if (adapter >= Get_Adapter_Count()) return D3DERR_INVALIDCALL;
        identifier = D3DADAPTER_IDENTIFIER9();
        DisplayInfoStruct display;
        WindowSystemClass::Get_Display(static_cast<int>(adapter), display);
        snprintf(identifier.Driver, sizeof(identifier.Driver), "OpenGL 3.3");
        snprintf(identifier.Description, sizeof(identifier.Description), "OpenGL on %s", display.Name.c_str());
        snprintf(identifier.DeviceName, sizeof(identifier.DeviceName), "DISPLAY%u", adapter + 1);
        return D3D_OK;
    }
    uint32_t Get_Adapter_Mode_Count(uint32_t adapter, D3DFORMAT format) override
    {
        return format == D3DFMT_X8R8G8B8 ? static_cast<uint32_t>(Modes(adapter).size()) : 0;
    }
    HRESULT Enum_Adapter_Modes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE& mode) override
    {
        const std::vector<D3DDISPLAYMODE> modes = Modes(adapter);
        if (format != D3DFMT_X8R8G8B8 || index >= modes.size()) return D3DERR_INVALIDCALL;
        mode = modes[index];
        return D3D_OK;
    }
    HRESULT Get_Adapter_Display_Mode(uint32_t adapter, D3DDISPLAYMODE& mode) override
    {
        DisplayInfoStruct display;
        if (!WindowSystemClass::Get_Display(static_cast<int>(adapter), display)) return D3DERR_INVALIDCALL;
        mode = { static_cast<uint32_t>(display.Right - display.Left), static_cast<uint32_t>(display.Bottom - display.Top), 60, D3DFMT_X8R8G8B8 };
        return D3D_OK;
    }
    // Monitors are named by display: index + 1, so null stays "any".
    void* Get_Adapter_Monitor(uint32_t adapter) override { return reinterpret_cast<void*>(static_cast<uintptr_t>(adapter) + 1); }
    HRESULT Get_Device_Caps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9& caps) override
    {
        if (adapter >= Get_Adapter_Count() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        caps = D3DCAPS9();
        caps.DeviceType = type;
        caps.AdapterOrdinal = adapter;
        caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
        caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
        caps.NumSimultaneousRTs = 4;
        caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
        caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
        caps.MaxVertexShaderConst = 256;
        return D3D_OK;
    }
    HRESULT Check_Device_Type(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format, bool) override
    {
        if (adapter >= Get_Adapter_Count() || type != D3DDEVTYPE_HAL || adapter_format != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
        return back_buffer_format == D3DFMT_A8R8G8B8 || back_buffer_format == D3DFMT_X8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT Check_Device_Format(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, uint32_t usage, D3DRESOURCETYPE, D3DFORMAT format) override
    {
        if (adapter >= Get_Adapter_Count() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 ? D3D_OK : D3DERR_NOTAVAILABLE;
        return Get_Format_Texel_Size(format) > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT Check_Depth_Stencil_Match(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depth_format) override
    {
        if (adapter >= Get_Adapter_Count() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        return depth_format == D3DFMT_D24S8 || depth_format == D3DFMT_D24X8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT Create_Device(uint32_t adapter, D3DDEVTYPE type, void* focus_window, uint32_t, D3DPRESENT_PARAMETERS& params,
                          GraphicsDeviceClass** device) override
    {
        D3DCAPS9 caps;
        if (device == nullptr || FAILED(Get_Device_Caps(adapter, type, caps))) return D3DERR_INVALIDCALL;
        PlatformWindowClass* window = static_cast<PlatformWindowClass*>(params.hDeviceWindow != nullptr ? params.hDeviceWindow : focus_window);
        if (window == nullptr || !WindowSystemClass::Is_Window(window)) return D3DERR_INVALIDCALL;
        std::unique_ptr<GLContextClass> context = GLContextClass::Create(window);
        if (context == nullptr || !Load_GL_Functions()) return D3DERR_NOTAVAILABLE;
        context->Set_Swap_Interval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        auto shared = std::make_shared<GLShared>();
        shared->Context = std::move(context);
        *device = new GLDevice(shared, caps, params);
        return D3D_OK;
    }

    bool Get_Window_Rect(void* window, WindowRectStruct& rect) override
    {
        PlatformWindowClass* w = Window_Of(window);
        if (w == nullptr) return false;
        int left = 0, top = 0, width = 0, height = 0;
        w->Get_Frame_Position(left, top);
        w->Get_Client_Size(width, height);
        rect = { left, top, left + width, top + height };
        return true;
    }
    bool Get_Client_Rect(void* window, WindowRectStruct& rect) override
    {
        PlatformWindowClass* w = Window_Of(window);
        if (w == nullptr) return false;
        int width = 0, height = 0;
        w->Get_Client_Size(width, height);
        rect = { 0, 0, width, height };
        return true;
    }
    bool Get_Monitor_Rect(void* monitor, WindowRectStruct& rect) override
    {
        DisplayInfoStruct display;
        const int index = monitor != nullptr ? static_cast<int>(reinterpret_cast<uintptr_t>(monitor)) - 1 : 0;
        if (!WindowSystemClass::Get_Display(index, display)) return false;
        rect = { display.Left, display.Top, display.Right, display.Bottom };
        return true;
    }
    void Place_Window(void* window, const WindowRectStruct& rect, bool) override
    {
        if (PlatformWindowClass* w = Window_Of(window)) w->Set_Client_Size(rect.right - rect.left, rect.bottom - rect.top);
    }
    void Set_Window_Fullscreen_Style(void* window, bool fullscreen) override
    {
        PlatformWindowClass* w = Window_Of(window);
        if (w == nullptr || w->Get_Native_Handle() == nullptr) return;
        SDL_SetWindowFullscreen(static_cast<SDL_Window*>(w->Get_Native_Handle()), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void Clip_Cursor(const WindowRectStruct* rect) override { Clipped = rect != nullptr; }
    bool Get_Cursor_Position(void* window, int& x, int& y) override
    {
        PlatformWindowClass* w = Window_Of(window);
        if (w == nullptr) return false;
        int left = 0, top = 0;
        w->Get_Frame_Position(left, top);
        WindowSystemClass::Get_Pointer_Position(x, y);
        x -= left;
        y -= top;
        return true;
    }

private:
    static PlatformWindowClass* Window_Of(void* window)
    {
        PlatformWindowClass* w = static_cast<PlatformWindowClass*>(window);
        return w != nullptr && WindowSystemClass::Is_Window(w) ? w : nullptr;
    }

    // The display's own size first, then the common sizes that fit on it, at 60 Hz.
    static std::vector<D3DDISPLAYMODE> Modes(uint32_t adapter)
    {
        std::vector<D3DDISPLAYMODE> modes;
        DisplayInfoStruct display;
        if (!WindowSystemClass::Get_Display(static_cast<int>(adapter), display)) return modes;
        const uint32_t width = static_cast<uint32_t>(display.Right - display.Left);
        const uint32_t height = static_cast<uint32_t>(display.Bottom - display.Top);
        static constexpr uint32_t COMMON[][2] = { { 800, 600 }, { 1024, 768 }, { 1280, 720 }, { 1280, 1024 }, { 1366, 768 },
                                                  { 1600, 900 }, { 1920, 1080 }, { 2560, 1440 } };
        for (const auto& size : COMMON) {
            if (size[0] <= width && size[1] <= height && !(size[0] == width && size[1] == height)) {
                modes.push_back({ size[0], size[1], 60, D3DFMT_X8R8G8B8 });
            }
        }
        modes.push_back({ width, height, 60, D3DFMT_X8R8G8B8 });
        return modes;
    }

    bool Clipped = false;
};
}  // namespace

GraphicsSystemClass* Create_GL_Graphics_System()
{
    return new GLSystem();
}
