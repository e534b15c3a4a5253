// The device-call wrappers of tvD3dDevManager and its state cache.
#include "tvGraphics/dx9driver/tvD3dDevManager.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dResource.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/Thread.h"

#include <algorithm>
#include <cstring>

namespace
{
// Marks a cached pointer as unknown: no real object has this address.
template <class T>
T* Invalid_Pointer()
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0xDEADBEEFDEADBEEFull));
}
constexpr uint32_t INVALID_STATE = 0xEFEFEFEF;

bool Logging(int level) { return tvGraphicsDriver::Get_Frame_Log_Level() > level; }

// The asserting wrappers: a failure reports "res == S_OK" and returns 0.
HRESULT Checked(HRESULT res)
{
    QV_ASSERT(res == S_OK);
    return FAILED(res) ? 0 : res;
}

uint32_t Float_Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

void Dump_Shader(GraphicsShaderClass* shader)
{
    if (shader == nullptr) return;
    uint32_t data[1024];
    Debug_Printf("Shader bytecode dump:\r\n");
    uint32_t byte_count = 0;
    shader->Get_Function(nullptr, &byte_count);
    if (byte_count >= sizeof(data)) {
        QV_ASSERT(byte_count < sizeof(data));
        return;
    }
    std::memset(data, 0, sizeof(data));
    uint32_t size = sizeof(data);
    shader->Get_Function(data, &size);
    const uint32_t words = (byte_count + 3) / 4;
    std::string text;
    for (uint32_t i = 0; i < words; ++i) {
        char word[16];
        snprintf(word, sizeof(word), "0x%08x ", data[i]);
        text += word;
        if ((i + 1) % 16 == 0) text += "\r\n";
    }
    text += "\r\n";
    Debug_Printf("%s", text.c_str());
}
}  // namespace

GraphicsShaderClass*  tvD3dDevManager::_CurrentVertexShader = Invalid_Pointer<GraphicsShaderClass>();
GraphicsShaderClass*  tvD3dDevManager::_CurrentPixelShader = Invalid_Pointer<GraphicsShaderClass>();
GraphicsBufferClass*  tvD3dDevManager::_CurrentIndexBuffer = Invalid_Pointer<GraphicsBufferClass>();
GraphicsTextureClass* tvD3dDevManager::_CurrentTextures[16];
tvD3dDevManager::StreamKey tvD3dDevManager::_CurrentStreams[8];
uint32_t              tvD3dDevManager::_RenderStates[255];
uint32_t              tvD3dDevManager::_SamplerStates[16 * 16];
float                 tvD3dDevManager::_VSConstants[VS_CONSTANT_REGISTERS][4];
uint32_t              tvD3dDevManager::_VSLowDirtyCount = 0;
uint32_t              tvD3dDevManager::_VSHighDirtyLowest = VS_CONSTANT_REGISTERS;
uint32_t              tvD3dDevManager::_VSHighDirtyHighest = VS_LOW_REGISTERS;
tvD3dDevManager::CacheCounters tvD3dDevManager::_Counters;

namespace
{
// Static initialisation of the cache arrays to their invalid marks.
struct CacheStartup { CacheStartup() { tvD3dDevManager::Invalidate_State_Cache(); } } TheCacheStartup;
}  // namespace

void tvD3dDevManager::Invalidate_State_Cache()
{
    _CurrentVertexShader = Invalid_Pointer<GraphicsShaderClass>();
    _CurrentPixelShader = Invalid_Pointer<GraphicsShaderClass>();
    _CurrentIndexBuffer = Invalid_Pointer<GraphicsBufferClass>();
    for (GraphicsTextureClass*& texture : _CurrentTextures) texture = Invalid_Pointer<GraphicsTextureClass>();
    for (StreamKey& stream : _CurrentStreams) stream = { Invalid_Pointer<GraphicsBufferClass>(), INVALID_STATE, INVALID_STATE };
    std::fill(std::begin(_RenderStates), std::end(_RenderStates), INVALID_STATE);
    std::fill(std::begin(_SamplerStates), std::end(_SamplerStates), INVALID_STATE);
    // The shadow is cleared only where nothing waits to be uploaded: registers still
    // marked dirty keep their values, so the next draw sends what was set, not zeros.
    for (uint32_t reg = 0; reg < VS_CONSTANT_REGISTERS; ++reg) {
        const bool dirty = reg < _VSLowDirtyCount || (reg >= _VSHighDirtyLowest && reg < _VSHighDirtyHighest);
        if (!dirty) std::fill(std::begin(_VSConstants[reg]), std::end(_VSConstants[reg]), 0.0f);
    }
    _Counters = CacheCounters();
}

HRESULT tvD3dDevManager::Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    if (Logging(0)) {
        tvGraphicsDriver::Frame_Log_Print("SetTransform %d, pos=(%10.2f,%10.2f,%10.2f)\n", static_cast<int>(state),
                                          static_cast<double>(matrix.m[3][0]), static_cast<double>(matrix.m[3][1]),
                                          static_cast<double>(matrix.m[3][2]));
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Transform(state, matrix)) : 0;
}

HRESULT tvD3dDevManager::Set_Viewport(const D3DVIEWPORT9& viewport)
{
    if (Logging(0)) {
        tvGraphicsDriver::Frame_Log_Print("SetViewport %u %u %u %u\n", viewport.X, viewport.Y, viewport.Width, viewport.Height);
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Viewport(viewport)) : 0;
}

HRESULT tvD3dDevManager::Set_Vertex_Shader(GraphicsShaderClass* shader)
{
    if (Logging(0)) tvGraphicsDriver::Frame_Log_Print("SetVertexShader - 0x%p\n", static_cast<void*>(shader));
    if (Logging(2)) Dump_Shader(shader);
    if (shader == _CurrentVertexShader) {
        ++_Counters.VertexShaderHits;
        return 0;
    }
    ++_Counters.VertexShaderMisses;
    _CurrentVertexShader = shader;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Vertex_Shader(shader)) : 0;
}

HRESULT tvD3dDevManager::Set_Pixel_Shader(GraphicsShaderClass* shader)
{
    if (Logging(0)) tvGraphicsDriver::Frame_Log_Print("SetPixelShader - 0x%p\n", static_cast<void*>(shader));
    if (Logging(2)) Dump_Shader(shader);
    if (shader == _CurrentPixelShader) {
        ++_Counters.PixelShaderHits;
        return 0;
    }
    ++_Counters.PixelShaderMisses;
    _CurrentPixelShader = shader;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Pixel_Shader(shader)) : 0;
}

// Registers beyond the shadow go straight to the device: the shadow never grows past
// its 255 registers and no write lands outside it.
HRESULT tvD3dDevManager::Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count)
{
    if (Logging(0) && data != nullptr && count > 0) {
        tvGraphicsDriver::Frame_Log_Print(" SetVertexShaderConstantF[%d] = (%10.0f, %10.2f, %10.2f, %10.2f)\n",
                                          static_cast<int>(start), static_cast<double>(data[0]), static_cast<double>(data[1]),
                                          static_cast<double>(data[2]), static_cast<double>(data[3]));
    }
    ++_Counters.VSConstantSets;
    if (data == nullptr || count == 0) return 0;
    if (start >= VS_CONSTANT_REGISTERS || count > VS_CONSTANT_REGISTERS - start) {
        GraphicsDeviceClass* device = Get_D3D_Device();
        return device != nullptr ? Checked(device->Set_Vertex_Shader_Constant_F(start, data, count)) : 0;
    }
    std::memcpy(_VSConstants[start], data, static_cast<size_t>(count) * 4 * sizeof(float));
    if (start < VS_LOW_REGISTERS) {
        _VSLowDirtyCount = std::max(_VSLowDirtyCount, start + count);
    } else {
        _VSHighDirtyLowest = std::min(_VSHighDirtyLowest, start);
        _VSHighDirtyHighest = std::max(_VSHighDirtyHighest, start + count);
    }
    return 0;
}

void tvD3dDevManager::Flush_Vertex_Shader_Constants()
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    if (device != nullptr) {
        if (_VSLowDirtyCount > 0) {
            device->Set_Vertex_Shader_Constant_F(0, _VSConstants[0], _VSLowDirtyCount);
            ++_Counters.VSConstantUploads;
        }
        if (_VSHighDirtyHighest > VS_LOW_REGISTERS) {
            device->Set_Vertex_Shader_Constant_F(_VSHighDirtyLowest, _VSConstants[_VSHighDirtyLowest],
                                                 _VSHighDirtyHighest - _VSHighDirtyLowest);
            ++_Counters.VSConstantUploads;
        }
    }
    _VSLowDirtyCount = 0;
    _VSHighDirtyLowest = VS_CONSTANT_REGISTERS;
    _VSHighDirtyHighest = VS_LOW_REGISTERS;
    ++_Counters.Draws;
}

HRESULT tvD3dDevManager::Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Vertex_Shader_Constant_I(start, data, count)) : 0;
}

HRESULT tvD3dDevManager::Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Vertex_Shader_Constant_B(start, data, count)) : 0;
}

HRESULT tvD3dDevManager::Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Pixel_Shader_Constant_F(start, data, count)) : 0;
}

HRESULT tvD3dDevManager::Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Pixel_Shader_Constant_I(start, data, count)) : 0;
}

HRESULT tvD3dDevManager::Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Pixel_Shader_Constant_B(start, data, count)) : 0;
}

HRESULT tvD3dDevManager::Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value)
{
    if (Logging(2)) {
        tvGraphicsDriver::Frame_Log_Print("  Set_Render_State (%s, %d (0x%x))\n", tvD3dResource::Get_Render_State_Name(state),
                                          static_cast<int>(value), value);
    }
    ++_Counters.StateSets;
    if (_LightWorkaround && state == D3DRS_LIGHTING && value != 0) tvD3dLightManager::Apply_Fixed_Function_Lights();
    const bool cached = state < 255;
    if (cached && _RenderStates[state] == value) return 0;
    if (cached) _RenderStates[state] = value;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Render_State(state, value)) : 0;
}

HRESULT tvD3dDevManager::Set_Render_State_Float(D3DRENDERSTATETYPE state, float value)
{
    return Set_Render_State(state, Float_Bits(value));
}

HRESULT tvD3dDevManager::Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value)
{
    if (Logging(2)) {
        tvGraphicsDriver::Frame_Log_Print("  Set_Sampler_State (%d, %s, %d)\n", static_cast<int>(sampler),
                                          tvD3dResource::Get_Sampler_State_Name(type), static_cast<int>(value));
    }
    ++_Counters.StateSets;
    const bool cached = sampler < 16 && type < 16;
    if (cached && _SamplerStates[sampler * 16 + type] == value) return 0;
    if (cached) _SamplerStates[sampler * 16 + type] = value;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Sampler_State(sampler, type, value)) : 0;
}

HRESULT tvD3dDevManager::Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    if (Logging(2)) {
        tvGraphicsDriver::Frame_Log_Print("  Set_Texture_Stage_State (%s[%d] = %d)\n",
                                          tvD3dResource::Get_Texture_Stage_State_Name(type), static_cast<int>(stage),
                                          static_cast<int>(value));
    }
    ++_Counters.StateSets;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Texture_Stage_State(stage, type, value)) : 0;
}

HRESULT tvD3dDevManager::Set_Texture_Stage_State_Float(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, float value)
{
    return Set_Texture_Stage_State(stage, type, Float_Bits(value));
}

HRESULT tvD3dDevManager::Set_Light(uint32_t index, const D3DLIGHT9& light)
{
    if (Logging(2)) {
        tvGraphicsDriver::Frame_Log_Print("  Set_Light[%d], Direction=(%f,%f,%f)\n", static_cast<int>(index),
                                          static_cast<double>(light.Direction.x), static_cast<double>(light.Direction.y),
                                          static_cast<double>(light.Direction.z));
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Set_Light(index, light)) : 0;
}

HRESULT tvD3dDevManager::Light_Enable(uint32_t index, bool enable)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? Checked(device->Light_Enable(index, enable)) : 0;
}

HRESULT tvD3dDevManager::Set_Material(const D3DMATERIAL9& m)
{
    if (Logging(2)) {
        tvGraphicsDriver::Frame_Log_Print(
            "  Set_Material, Ambient=(%f,%f,%f) Diffuse=(%f,%f,%f) Emissive=(%f,%f,%f)\n", static_cast<double>(m.Ambient.r),
            static_cast<double>(m.Ambient.g), static_cast<double>(m.Ambient.b), static_cast<double>(m.Diffuse.r),
            static_cast<double>(m.Diffuse.g), static_cast<double>(m.Diffuse.b), static_cast<double>(m.Emissive.r),
            static_cast<double>(m.Emissive.g), static_cast<double>(m.Emissive.b));
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Material(m) : 0;
}

HRESULT tvD3dDevManager::Set_Texture(uint32_t sampler, tvD3dTexture2D* texture)
{
    return Set_D3D_Texture(sampler, texture != nullptr ? texture->Get_D3D_Texture() : nullptr);
}

HRESULT tvD3dDevManager::Set_D3D_Texture(uint32_t sampler, GraphicsTextureClass* texture)
{
    if (Logging(0)) tvGraphicsDriver::Frame_Log_Print("Set_Texture[%d] - 0x%p\n", static_cast<int>(sampler), static_cast<void*>(texture));
    QV_ASSERT(Is_Main_Thread());
    if (sampler < 16) {
        if (_CurrentTextures[sampler] == texture) {
            ++_Counters.TextureHits;
            return 0;
        }
        ++_Counters.TextureMisses;
        _CurrentTextures[sampler] = texture;
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Texture(sampler, texture) : 0;
}

HRESULT tvD3dDevManager::Set_FVF(uint32_t fvf)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_FVF(fvf) : 0;
}

HRESULT tvD3dDevManager::Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Vertex_Declaration(declaration) : 0;
}

// Streams are compared by buffer, offset and stride each: two different bindings
// whose sums happen to agree are different bindings.
HRESULT tvD3dDevManager::Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride)
{
    if (stream < 8) {
        StreamKey& key = _CurrentStreams[stream];
        if (key.Buffer == buffer && key.Offset == offset && key.Stride == stride) {
            ++_Counters.VertexBufferHits;
            return 0;
        }
        ++_Counters.VertexBufferMisses;
        key = { buffer, offset, stride };
    }
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Stream_Source(stream, buffer, offset, stride) : 0;
}

HRESULT tvD3dDevManager::Set_Indices(GraphicsBufferClass* buffer)
{
    if (buffer == _CurrentIndexBuffer) {
        ++_Counters.IndexBufferHits;
        return 0;
    }
    ++_Counters.IndexBufferMisses;
    _CurrentIndexBuffer = buffer;
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Indices(buffer) : 0;
}

HRESULT tvD3dDevManager::Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count)
{
    if (Logging(0)) tvGraphicsDriver::Frame_Log_Print("Draw_Primitive - %d primitives\n", static_cast<int>(primitive_count));
    Flush_Vertex_Shader_Constants();
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Draw_Primitive(type, start_vertex, primitive_count) : 0;
}

void tvD3dDevManager::Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index,
                                             uint32_t vertex_count, uint32_t start_index, uint32_t primitive_count)
{
    if (Logging(0)) {
        tvGraphicsDriver::Frame_Log_Print("Draw_Indexed_Primitive - %d vertices, %d primitives\n",
                                          static_cast<int>(vertex_count), static_cast<int>(primitive_count));
    }
    Flush_Vertex_Shader_Constants();
    GraphicsDeviceClass* device = Get_D3D_Device();
    if (device != nullptr) device->Draw_Indexed_Primitive(type, base_vertex, min_index, vertex_count, start_index, primitive_count);
}

HRESULT tvD3dDevManager::Create_Vertex_Buffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, GraphicsBufferClass** buffer)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Create_Vertex_Buffer(length, usage, fvf, pool, buffer) : D3DERR_INVALIDCALL;
}

HRESULT tvD3dDevManager::Create_Index_Buffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, GraphicsBufferClass** buffer)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Create_Index_Buffer(length, usage, format, pool, buffer) : D3DERR_INVALIDCALL;
}

HRESULT tvD3dDevManager::Set_Software_Vertex_Processing(bool software)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Set_Software_Vertex_Processing(software) : 0;
}

HRESULT tvD3dDevManager::Clear_Device(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    return device != nullptr ? device->Clear(count, rects, flags, color, z, stencil) : 0;
}

HRESULT tvD3dDevManager::Apply_Cull_Mode()
{
    return Set_Render_State(D3DRS_CULLMODE, tvD3dTransformManager::Is_Mirrored() ? D3DCULL_CCW : D3DCULL_CW);
}

void tvD3dDevManager::Report_State_Cache()
{
    if (tvGraphicsDriver::Get_Frame_Log_Level() < 1) return;
    const CacheCounters& c = _Counters;
    auto fraction = [](uint32_t hits, uint32_t misses) {
        return static_cast<double>(static_cast<float>(hits) / static_cast<float>(hits + misses));
    };
    auto per_draw = [&c](uint32_t count) { return static_cast<double>(static_cast<float>(count) / static_cast<float>(c.Draws)); };
    tvGraphicsDriver::Frame_Log_Print("State Cache Counters\r\n----------------------------\r\n");
    tvGraphicsDriver::Frame_Log_Print(" Vertex Shaders:   hit: %10d, miss: %10d, fraction: %10.5f\r\n", c.VertexShaderHits,
                                      c.VertexShaderMisses, fraction(c.VertexShaderHits, c.VertexShaderMisses));
    tvGraphicsDriver::Frame_Log_Print(" Pixel Shaders:    hit: %10d, miss: %10d, fraction: %10.5f\r\n", c.PixelShaderHits,
                                      c.PixelShaderMisses, fraction(c.PixelShaderHits, c.PixelShaderMisses));
    tvGraphicsDriver::Frame_Log_Print(" Textures:         hit: %10d, miss: %10d, fraction: %10.5f\r\n", c.TextureHits,
                                      c.TextureMisses, fraction(c.TextureHits, c.TextureMisses));
    tvGraphicsDriver::Frame_Log_Print(" Vertex Buffers:   hit: %10d, miss: %10d, fraction: %10.5f\r\n", c.VertexBufferHits,
                                      c.VertexBufferMisses, fraction(c.VertexBufferHits, c.VertexBufferMisses));
    tvGraphicsDriver::Frame_Log_Print(" Index Buffers:    hit: %10d, miss: %10d, fraction: %10.5f\r\n", c.IndexBufferHits,
                                      c.IndexBufferMisses, fraction(c.IndexBufferHits, c.IndexBufferMisses));
    tvGraphicsDriver::Frame_Log_Print(" VS Constant Sets: total: %10d ( %10.5f per draw ) %10d after batching\r\n",
                                      c.VSConstantSets, per_draw(c.VSConstantSets), c.VSConstantUploads);
    tvGraphicsDriver::Frame_Log_Print(" PS Constant Sets: total: %10d ( %10.5f per draw ) %10d after batching\r\n",
                                      c.PSConstantSets, per_draw(c.PSConstantSets), c.PSConstantUploads);
    tvGraphicsDriver::Frame_Log_Print(" RenderState/SamplerState Sets: total: %10d ( %10.5f per draw )\r\n", c.StateSets,
                                      per_draw(c.StateSets));
    tvGraphicsDriver::Frame_Log_Print("\r\n\r\n");
}

void tvD3dDevManager::Dump_Render_States()
{
    GraphicsDeviceClass* device = Get_D3D_Device();
    if (device == nullptr) return;
    for (unsigned state = 0; state <= 209; ++state) {
        const char* name = tvD3dResource::Get_Render_State_Name(state);
        if (name[0] == '\0') continue;
        uint32_t value = 0;
        device->Get_Render_State(static_cast<D3DRENDERSTATETYPE>(state), &value);
        Debug_Printf("%s = %d\n", name, static_cast<int>(value));
    }
}
