// Screen capture and gamma of tvD3dDevManager.
#include "tvGraphics/dx9driver/tvD3dDevManager.h"

#include "platform/GraphicsImage.h"
#include "RTS/BinkVideo.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"

#include <cmath>
#include <cstring>

namespace
{
bool Write_File(const char* file_name, const std::vector<uint8_t>& bytes)
{
    if (file_name == nullptr || bytes.empty()) return false;
    FileClass file;
    if (!file.Open(file_name, FILE_OPEN_GENERIC_WRITE)) return false;
    const bool ok = file.Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    file.Close();
    return ok;
}

// The current window's back buffer as a 32-bit image; false when there is none.
bool Read_Back_Buffer(DecodedImageStruct& image)
{
    GraphicsSurfaceClass* surface = nullptr;
    if (FAILED(tvD3dDevManager::Get_Back_Buffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) || surface == nullptr) return false;
    const bool ok = SUCCEEDED(Read_Surface(surface, image));
    surface->Release();
    return ok;
}
}  // namespace

void tvD3dDevManager::Save_Screenshot(const char* file_name)
{
    DecodedImageStruct image;
    if (!Read_Back_Buffer(image)) return;
    Write_File(file_name, Encode_TGA(image));
}

void tvD3dDevManager::Make_Thumbnail(unsigned char*& data, unsigned int& size)
{
    DecodedImageStruct image;
    if (!Read_Back_Buffer(image) || image.Width == 0) return;
    const std::vector<uint8_t> bytes = Encode_BMP(Resize_Image(image, 256, 256));
    data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    size = static_cast<unsigned int>(bytes.size());
}

// A gamma that is zero, negative or not a number is reported and treated as 0.001;
// every entry is held inside 0..65535.
void tvD3dDevManager::Set_Gamma(float gamma)
{
    QV_ASSERT(gamma != 0.0f);
    if (!(gamma > 0.0f)) gamma = 0.001f;
    const float exponent = 1.0f / gamma;
    GraphicsDeviceClass* device = Get_D3D_Device();
    if (device == nullptr) return;
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        float value = 65535.0f * std::pow(static_cast<float>(i) / 256.0f, exponent);
        if (!(value >= 0.0f)) value = 0.0f;
        if (value > 65535.0f) value = 65535.0f;
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(value);
    }
    device->Set_Gamma_Ramp(0, D3DSGR_NO_CALIBRATION, ramp);
}

HRESULT tvD3dDevManager::Copy_Bink_Frame(BinkVideoClass* movie)
{
    if (movie == nullptr) return 0;
    GraphicsDeviceClass* device = Get_D3D_Device();
    GraphicsSurfaceClass* surface = nullptr;
    HRESULT hr = device != nullptr ? device->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) : D3DERR_INVALIDCALL;
    if (surface == nullptr) return hr;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    hr = surface->Get_Desc(desc);
    if (SUCCEEDED(hr)) hr = surface->Lock_Rect(locked, D3DLOCK_DISCARD);
    if (SUCCEEDED(hr)) {
        movie->Copy_To_Buffer(locked.pBits, locked.Pitch, static_cast<int>(desc.Height), 0, 0, 5);
        hr = surface->Unlock_Rect();
    }
    surface->Release();
    return hr;
}
