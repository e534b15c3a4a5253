// Any bytes given to the texture-file decoders: each either decodes to an image whose
// texel count matches its size, or fails with a reason; nothing is read past the input.
#include "platform/ImageCodecs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    DecodedTextureStruct texture;
    if (Decode_Image_File(data, size, texture, error)) {
        for (const DecodedImageStruct& image : texture.Images) {
            if (image.Texels.size() != static_cast<size_t>(image.Width) * image.Height * 4) std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    // Each decoder on its own as well, whatever the magic says.
    DecodedImageStruct image;
    Decode_TGA(data, size, image, error);
    Decode_BMP(data, size, image, error);
    Decode_DDS(data, size, texture, error);
    return 0;
}
