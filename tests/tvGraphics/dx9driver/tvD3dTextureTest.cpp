// Textures: the search with its .dds twin and default, reduction, pixels, copies,
// creation on the loading worker, reload and save.
#include "DriverSandbox.h"

#include "platform/GraphicsImage.h"
#include "platform/ImageCodecs.h"
#include "RTS/BinkVideo.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
// An uncompressed DDS of width × height with a full chain, texel value = level.
std::string Dds_File(uint32_t width, uint32_t height, bool chain)
{
    DecodedTextureStruct file;
    uint32_t w = width, h = height;
    for (;;) {
        DecodedImageStruct image;
        image.Width = w;
        image.Height = h;
        image.Texels.assign(static_cast<size_t>(w) * h * 4, static_cast<uint8_t>(file.LevelCount));
        file.Images.push_back(image);
        ++file.LevelCount;
        if (!chain || (w == 1 && h == 1)) break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    const std::vector<uint8_t> bytes = Encode_DDS(file);
    return std::string(bytes.begin(), bytes.end());
}

std::string Tga_File(uint32_t width, uint32_t height, uint32_t argb)
{
    DecodedImageStruct image;
    image.Width = width;
    image.Height = height;
    for (uint32_t i = 0; i < width * height; ++i) {
        for (int b = 0; b < 4; ++b) image.Texels.push_back(static_cast<uint8_t>(argb >> (8 * b)));
    }
    const std::vector<uint8_t> bytes = Encode_TGA(image);
    return std::string(bytes.begin(), bytes.end());
}

int Level_Count(tvD3dTexture2D* texture)
{
    return texture->Get_D3D_Texture() != nullptr ? static_cast<int>(texture->Get_D3D_Texture()->Get_Level_Count()) : 0;
}

int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}
}  // namespace

class TextureTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(TextureTest, SearchFindsTheDdsTwinInTheSecondDirectory)
{
    Make_File("First/other.tga", Tga_File(2, 2, 0xFF00FF00u));
    Make_File("Second/foo.dds", Dds_File(4, 4, false));
    tvGraphicsDriver::Add_Texture_Directory("First\\");
    tvGraphicsDriver::Add_Texture_Directory("Second\\");
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Load_Texture("Art\\Textures\\Foo.tga", false, true);
    ASSERT_TRUE(texture);
    EXPECT_STREQ("foo", tvGraphicsDriver::Get_Texture_Name(texture.Get()));
    EXPECT_EQ("second\\foo.tga", tvGraphicsDriver::Get_Texture_File_Name(texture.Get()));
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Texture_Size(texture.Get(), width, height);
    EXPECT_EQ(4, width);
    EXPECT_EQ(3, Level_Count(texture.Get()));
    EXPECT_FALSE(texture->Has_Load_Data());
}

TEST_F(TextureTest, TheDdsRetryKeepsDottedFolders)
{
    Make_File("Art.v2/Foo.dds", Dds_File(2, 2, false));
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Load_Texture("Art.v2\\Foo.tga", false, true);
    ASSERT_TRUE(texture);
    EXPECT_STREQ("foo", tvGraphicsDriver::Get_Texture_Name(texture.Get()));
}

TEST_F(TextureTest, MissingTexturesWarnOnceAndFallBack)
{
    Log.Clear();
    EXPECT_EQ(nullptr, tvGraphicsDriver::Load_Texture("Missing\\Nothing.tga", false, true));
    EXPECT_EQ(1, Count(Log.Text(), "*** WARNING *** tvGraphicsDriver::Load_Texture - Failed to find texture (tga/dds) Missing\\Nothing.dds"));
    tvD3dTexture2D* first = tvGraphicsDriver::Load_Texture("Missing\\Nothing.tga", true, true);
    tvD3dTexture2D* second = tvGraphicsDriver::Load_Texture("Other.tga", true, true);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(tvGraphicsDriver::Get_Default_Texture(), first);
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Texture_Size(first, width, height);
    EXPECT_EQ(256, width);
    EXPECT_EQ(256, height);
}

TEST_F(TextureTest, CubeTexturesAreOnlyReadFromDds)
{
    Make_File("sky.tga", Tga_File(2, 2, 0xFFFFFFFFu));
    Log.Clear();
    EXPECT_EQ(nullptr, tvGraphicsDriver::Load_Cube_Texture("sky.tga"));
    EXPECT_TRUE(Log.Contains("Load_Cube_Texture - Failed to find texture (tga/dds) sky.dds"));
    DecodedTextureStruct cube;
    cube.IsCube = true;
    cube.LevelCount = 1;
    for (int face = 0; face < 6; ++face) {
        DecodedImageStruct image;
        image.Width = image.Height = 2;
        image.Texels.assign(16, static_cast<uint8_t>(face));
        cube.Images.push_back(image);
    }
    const std::vector<uint8_t> bytes = Encode_DDS(cube);
    Make_File("sky.dds", std::string(bytes.begin(), bytes.end()));
    SmartPtr<tvD3dTextureCube> texture = tvGraphicsDriver::Load_Cube_Texture("sky.tga");
    ASSERT_TRUE(texture);
    EXPECT_EQ(tvGraphicsDriver::TEX_TYPE_CUBE, tvGraphicsDriver::Get_Texture_Type(texture.Get()));
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Texture_Size(texture.Get(), width, height);
    EXPECT_EQ(2, width);
    EXPECT_TRUE((QV_Is_Type<tvD3dTextureCube>(static_cast<tvTexture*>(texture.Get()))));
}

TEST_F(TextureTest, ReductionDropsTopLevelsOfADdsChain)
{
    Make_File("big.dds", Dds_File(16, 8, true));
    const float before = tvD3dTexture::Get_Texture_Memory();
    tvGraphicsDriver::Set_Texture_Reduction(2);
    SmartPtr<tvD3dTexture2D> reduced = tvGraphicsDriver::Load_Texture("big.dds", false, true);
    int width = 0, height = 0;
    reduced->Get_Size(width, height);
    EXPECT_EQ(4, width);
    EXPECT_EQ(2, height);
    EXPECT_EQ(before + 4.0f * 4 * 2, tvD3dTexture::Get_Texture_Memory());
    // Without mipmaps the reduction is 0 and there is one level.
    SmartPtr<tvD3dTexture2D> single = tvGraphicsDriver::Load_Texture("big.dds", false, false);
    single->Get_Size(width, height);
    EXPECT_EQ(16, width);
    EXPECT_EQ(1, Level_Count(single.Get()));
    reduced = nullptr;
    single = nullptr;
    EXPECT_EQ(before, tvD3dTexture::Get_Texture_Memory());

    tvGraphicsDriver::Set_Texture_Reduction(7);
    EXPECT_EQ(4, tvGraphicsDriver::Get_Texture_Reduction());
    tvGraphicsDriver::Set_Texture_Reduction(-1);
    EXPECT_EQ(0, tvGraphicsDriver::Get_Texture_Reduction());
}

TEST_F(TextureTest, CreatedTexturesAndTheirPixels)
{
    EXPECT_EQ(nullptr, tvGraphicsDriver::Create_Texture(4, 4, nullptr, 2));
    EXPECT_TRUE(Reported("(format < 0) || (format >= TEX_FORMAT_COUNT)"));

    // A 3 × 3 R8G8B8 texture on a device that rounds to 4 × 4: the caller's 27 bytes
    // fill the top-left, the rest is zero.
    Device()->PowerOfTwoOnly = true;
    uint8_t pixels[27];
    for (int i = 0; i < 27; ++i) pixels[i] = static_cast<uint8_t>(i + 1);
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Create_Texture(3, 3, pixels, tvGraphicsDriver::TEX_FORMAT_R8G8B8);
    int width = 0, height = 0;
    texture->Get_Size(width, height);
    ASSERT_EQ(4, width);
    uint8_t read[4 * 4 * 3];
    ASSERT_TRUE(tvGraphicsDriver::Read_Texture_Pixels(texture.Get(), read));
    EXPECT_EQ(1, read[0]);
    EXPECT_EQ(9, read[8]);
    EXPECT_EQ(0, read[9]);
    EXPECT_EQ(10, read[12]);
    EXPECT_EQ(0, read[3 * 12 + 0]);

    uint32_t value = 0x12345678u;
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 0, 0, value);
    EXPECT_EQ(0x12345678u, value);   // not locked: untouched
    ASSERT_TRUE(tvGraphicsDriver::Lock_Texture(texture.Get(), 0, nullptr));
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 1, 0, value);
    EXPECT_EQ(0x060504u, value);
    tvGraphicsDriver::Set_Texture_Pixel(texture.Get(), 3, 3, 0xAABBCCu);
    tvGraphicsDriver::Set_Texture_Pixel(texture.Get(), 4, 0, 0xFFFFFFu);    // outside: nothing
    tvGraphicsDriver::Set_Texture_Pixel(texture.Get(), -1, 0, 0xFFFFFFu);
    value = 7;
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 0, 4, value);
    EXPECT_EQ(7u, value);
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 3, 3, value);
    EXPECT_EQ(0xAABBCCu, value);
    tvGraphicsDriver::Unlock_Texture(texture.Get());
    Forget_Reports();
    tvGraphicsDriver::Unlock_Texture(texture.Get());
    EXPECT_TRUE(Reported("m_isLocked"));
}

TEST_F(TextureTest, ConvertedCopyKeepsSizeAndLevels)
{
    Make_File("source.dds", Dds_File(8, 8, true));
    SmartPtr<tvD3dTexture2D> source = tvGraphicsDriver::Load_Texture("source.dds", false, true);
    SmartPtr<tvD3dTexture2D> copy = tvGraphicsDriver::Create_Texture_Copy(source.Get(), tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    ASSERT_TRUE(copy);
    int width = 0, height = 0;
    copy->Get_Size(width, height);
    EXPECT_EQ(8, width);
    EXPECT_EQ(8, height);
    EXPECT_EQ(Level_Count(source.Get()), Level_Count(copy.Get()));
    EXPECT_EQ(nullptr, tvGraphicsDriver::Create_Texture_Copy(source.Get(), -1));
}

TEST_F(TextureTest, WorkerThreadTexturesAreFinishedOnTheMainThread)
{
    Make_File("worker.tga", Tga_File(2, 2, 0xFF112233u));
    const int before = tvD3dTexture::Get_Texture_Count();
    tvD3dTexture2D* kept = nullptr;
    tvD3dTexture2D* dropped = nullptr;
    std::thread worker([&] {
        kept = new tvD3dTexture2D("worker", "worker.tga", 0, true);
        kept->Add_Ref(0);
        dropped = new tvD3dTexture2D("worker", "worker.tga", 0, true);
        // Its owner lets go while its creation is still queued.
        dropped->Add_Ref(0);
        dropped->Release_Ref(0);
    });
    worker.join();
    EXPECT_EQ(nullptr, kept->Get_D3D_Texture());
    EXPECT_TRUE(kept->Has_Load_Data());
    EXPECT_EQ(before + 2, tvD3dTexture::Get_Texture_Count());
    Run_Deferred_Calls();
    EXPECT_NE(nullptr, kept->Get_D3D_Texture());
    EXPECT_FALSE(kept->Has_Load_Data());
    EXPECT_EQ(before + 1, tvD3dTexture::Get_Texture_Count());

    // Released on the worker, it lives until the deferred deletes run.
    std::thread releaser([&] { kept->Release_Ref(0); });
    releaser.join();
    EXPECT_EQ(before + 1, tvD3dTexture::Get_Texture_Count());
    Run_Deferred_Calls();
    EXPECT_EQ(before, tvD3dTexture::Get_Texture_Count());
}

TEST_F(TextureTest, ReloadTriesTheTgaThenTheDds)
{
    Make_File("art/textures/foo.DDS", Dds_File(4, 4, false));
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Load_Texture("Art/Textures/Foo.DDS", false, true);
    ASSERT_TRUE(texture);
    EXPECT_EQ("art/textures/foo.tga", texture->Get_File_Name());
    Make_File("art/textures/foo.dds", Dds_File(8, 8, false));
    tvGraphicsDriver::Reload_Texture(texture.Get());
    int width = 0, height = 0;
    texture->Get_Size(width, height);
    EXPECT_EQ(8, width);
    Make_File("art/textures/foo.tga", Tga_File(2, 2, 0xFF000000u));
    tvGraphicsDriver::Reload_Texture(texture.Get());
    texture->Get_Size(width, height);
    EXPECT_EQ(2, width);
}

TEST_F(TextureTest, SaveWritesADdsAndEmptyTexturesSaveNothing)
{
    SmartPtr<tvD3dTexture2D> empty = new tvD3dTexture2D();
    EXPECT_FALSE(tvGraphicsDriver::Save_Texture(empty.Get(), "empty.dds"));
    EXPECT_EQ("", Read_Whole_File(Root + "/empty.dds"));
    const uint32_t pixels[4] = { 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu };
    SmartPtr<tvD3dTexture2D> filled = tvGraphicsDriver::Create_Texture(2, 2, pixels, tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    ASSERT_TRUE(tvGraphicsDriver::Save_Texture(filled.Get(), "saved.dds"));
    const std::string bytes = Read_Whole_File(Root + "/saved.dds");
    DecodedTextureStruct file;
    std::string error;
    ASSERT_TRUE(Decode_DDS(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error)) << error;
    EXPECT_EQ(0, memcmp(pixels, file.Image(0, 0).Texels.data(), 16));
}

TEST_F(TextureTest, BrokenFilesLeaveAnEmptyTexture)
{
    Make_File("broken.tga", std::string("\x00\x00\x02\x00", 4));
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Load_Texture("broken.tga", false, true);
    ASSERT_TRUE(texture);
    EXPECT_EQ(nullptr, texture->Get_D3D_Texture());
    int width = 1, height = 1;
    texture->Get_Size(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    EXPECT_FALSE(texture->Has_Load_Data());
}

TEST_F(TextureTest, ShaderLevelNames)
{
    struct Case { const char* Name; int Level; };
    const Case cases[] = { { "FIXEDFUNCTION", 0 }, { "dx8", 1 }, { "dx8ati", 2 }, { "DX9", 3 }, { "DX10", 3 }, { nullptr, 3 } };
    for (const Case& c : cases) EXPECT_EQ(c.Level, tvGraphicsDriver::Shader_Level_From_Name(c.Name)) << (c.Name ? c.Name : "null");
}

namespace
{
// A movie whose every frame is one colour.
class SolidMovie : public BinkVideoClass
{
public:
    bool Copy_To_Buffer(void* bits, int pitch, int height, int, int, unsigned flags) override
    {
        Flags = flags;
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pitch);
            for (int x = 0; x < pitch / 4; ++x) row[x] = 0xFF336699u;
        }
        return true;
    }
    unsigned Flags = 0;
};
}  // namespace

TEST_F(TextureTest, MovieFramesGoIntoTexturesAndTheBackBuffer)
{
    SolidMovie movie;
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Create_Texture(4, 2, nullptr, tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    tvGraphicsDriver::Copy_Movie_Frame_To_Texture(&movie, texture.Get());
    EXPECT_EQ(5u, movie.Flags);
    uint32_t pixels[8] = {};
    ASSERT_TRUE(tvGraphicsDriver::Read_Texture_Pixels(texture.Get(), pixels));
    EXPECT_EQ(0xFF336699u, pixels[7]);
    EXPECT_FALSE(texture->Is_Locked());

    Device()->Clear_Calls();
    EXPECT_EQ(0, tvD3dDriver::Copy_Bink_Frame(nullptr));
    EXPECT_EQ(0u, Device()->CallCount);
    EXPECT_EQ(D3D_OK, tvD3dDriver::Copy_Bink_Frame(&movie));
    GraphicsSurfaceClass* back = Device()->Back_Buffer();
    DecodedImageStruct image;
    ASSERT_EQ(D3D_OK, Read_Surface(back, image));
    EXPECT_EQ(0x99, image.Texels[0]);
    EXPECT_EQ(0x33, image.Texels[(image.Texels.size() - 4) + 2]);
}
