// The asset manager: keys, model files by path, search path and model directory, what
// a file registers, animations, emitters and the texture cache with its reloads.

#include "tvGraphics/dx9driver/DriverSandbox.h"

#include "platform/ImageCodecs.h"
#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvEmitter.h"
#include "tvGraphics/tvLightSource.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ModelFileWriter;

std::string Light_File(const std::string& name)
{
    return Build([&](ChunkWriterClass& w) { Light(w, name, 0, Vector3(1, 1, 1), 1.0f, 10.0f, 5.0f, 0.2f, 0.4f); });
}

std::string Tga_File()
{
    DecodedImageStruct image;
    image.Width = 2;
    image.Height = 2;
    image.Texels.assign(16, 0xFF);
    const std::vector<uint8_t> bytes = Encode_TGA(image);
    return std::string(bytes.begin(), bytes.end());
}

class tvAssetManagerTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        Assets = std::make_unique<tvAssetManager>();
    }
    void TearDown() override
    {
        Assets.reset();
        DriverSandbox::TearDown();
    }

    std::unique_ptr<tvAssetManager> Assets;
};

} // namespace

TEST(tvAssetKeys, FilePartCutAtItsFirstDotInLowerCase)
{
    const struct { const char* Name; const char* Key; } cases[] = {
        {"Data\\Art\\Models\\Fighter.tvo", "fighter"}, {"FIGHTER", "fighter"}, {"a/b.c/Foo.Bar.TVO", "foo"},
        {"Ship.v2/Hull", "hull"}, {"", ""}, {".hidden", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Asset_Base_Name(c.Name), c.Key) << c.Name;
    EXPECT_EQ(Strip_Extension("Data\\Units\\Tank.TVO"), "data\\units\\tank");
    EXPECT_EQ(Strip_Directory("Data\\Units\\Tank.TVO"), "tank.tvo");
    EXPECT_EQ(Asset_Base_Name(std::string(2000, 'x').c_str()).size(), 1023u);
}

TEST_F(tvAssetManagerTest, CopiesOfOnePrototypeReadOnce)
{
    EXPECT_EQ(Get_Asset_Manager(), Assets.get());
    Make_File("Models/Beacon.tvo", Light_File("beacon"));
    SmartPtr<tvRenderable> first(Assets->Get_Renderable("Models/Beacon.tvo"));
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->Get_Name(), "beacon");
    EXPECT_EQ(Assets->Get_Renderable_Count(), 1) << "a lone light registers itself";
    std::remove((Root + "/Models/Beacon.tvo").c_str());
    SmartPtr<tvRenderable> second(Assets->Get_Renderable("BEACON"));
    ASSERT_TRUE(second) << "the cache answers without the file";
    EXPECT_NE(first.Get(), second.Get()) << "every caller gets a copy";
    EXPECT_EQ(Assets->Get_Renderable_Count(), 1);
    EXPECT_EQ(Assets->Get_Renderable(nullptr), nullptr);
    EXPECT_EQ(Assets->Get_Renderable("Models/Missing.tvo"), nullptr);
}

TEST_F(tvAssetManagerTest, SearchPathsAndTheModelDirectory)
{
    Make_File("Art/Models/Lamp.tvo", Light_File("lamp"));
    Make_File("Art/Models/Torch.tvo", Light_File("torch"));
    Assets->Add_Search_Path("Art/");
    SmartPtr<tvRenderable> lamp(Assets->Get_Renderable("Models/Lamp.tvo"));
    ASSERT_TRUE(lamp) << "found through the search path";
    EXPECT_STREQ(Assets->Get_Model_Directory(), "Art/Models/");
    Assets->Clear_Search_Paths();
    SmartPtr<tvRenderable> torch(Assets->Get_Renderable("Torch"));
    EXPECT_TRUE(torch) << "a bare name is found in the directory of the last model file";
}

TEST_F(tvAssetManagerTest, WhatAFileRegisters)
{
    // Two emitters and no model: nothing, with one report.
    Make_File("Sparks.tvo", Build([](ChunkWriterClass& w) {
        Emitter(w, "spark_a", 1);
        Emitter(w, "spark_b", 2);
        Unknown(w, 0x700);
    }));
    Forget_Reports();
    EXPECT_EQ(Assets->Get_Renderable("Sparks.tvo"), nullptr);
    EXPECT_EQ(Assets->Get_Emitter_Count(), 0);
    EXPECT_TRUE(Reported("context.Get_Renderable_Count() == 0 && context.Get_Emitter_Count() == 0"));

    // One emitter: registered, found by name and id, with the file it came from.
    Make_File("Smoke.tvo", Build([](ChunkWriterClass& w) { Emitter(w, "smoke", 7); }));
    SmartPtr<tvRenderable> smoke(Assets->Get_Renderable("Smoke.tvo"));
    ASSERT_TRUE(smoke);
    ASSERT_EQ(Assets->Get_Emitter_Count(), 1);
    EXPECT_EQ(Assets->Find_Emitter_By_Id(7), Assets->Find_Emitter("Data\\SMOKE.tvo"));
    EXPECT_EQ(Assets->Find_Emitter("smoke")->Get_File_Name(), "smoke.tvo");

    // An animation-only file: its first animation, named after the file.
    std::vector<RawJointLayout> joints(1);
    joints[0].Name = "Root";
    Make_File("Anims/Walk.tvo", Build([&](ChunkWriterClass& w) {
        Raw_Anim(w, 4, 30.0f, joints);
        Raw_Anim(w, 8, 30.0f, joints);
    }));
    EXPECT_EQ(Assets->Find_Animation("Anims/Walk.tvo"), nullptr);
    EXPECT_TRUE(Assets->Load_Model_File("Anims/Walk.tvo"));
    tvAnim* walk = Assets->Find_Animation("Anims/Walk.tvo");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Get_Frame_Count(), 4) << "further animations are dropped";
    EXPECT_EQ(Assets->Get_Animation_Count(), 1);

    // A lone light named unlike its file is copied, not read and registered again.
    Make_File("Lamp.tvo", Light_File("Beacon"));
    SmartPtr<tvRenderable> a(Assets->Get_Renderable("Lamp.tvo"));
    SmartPtr<tvRenderable> b(Assets->Get_Renderable("Lamp.tvo"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_STREQ(b->Get_Name(), "Beacon");
    EXPECT_EQ(Assets->Get_Renderable_Count(), 1);
}

TEST_F(tvAssetManagerTest, TexturesAreCachedByKeyAndReloadedOverFrames)
{
    Make_File("Foo.tga", Tga_File());
    tvTexture* foo = Assets->Get_Texture("Foo.tga", true, true, 0);
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(Assets->Get_Texture("FOO.DDS", true, true, 0), foo) << "both keys are foo";
    EXPECT_EQ(Assets->Find_Texture("foo"), foo);
    EXPECT_EQ(Assets->Get_Texture("", true, true, 0), nullptr);
    EXPECT_EQ(Assets->Get_Texture("Other.tga", true, true, 2), nullptr);
    EXPECT_EQ(Assets->Get_Texture_Count(), 1) << "an unknown kind caches nothing";

    Make_File("Bar.tga", Tga_File());
    ASSERT_NE(Assets->Get_Texture("Bar.tga", true, true, 0), nullptr);
    for (int i = 0; i < 248; ++i) Assets->Get_Texture(("Missing" + std::to_string(i) + ".tga").c_str(), true, true, 0);
    ASSERT_EQ(Assets->Get_Texture_Count(), 250) << "missing files map to the default texture under their keys";
    Assets->Reload_All_Textures();
    EXPECT_EQ(Assets->Get_Queued_Texture_Reloads(), 150) << "100 at once";
    for (int frame = 0; frame < 30; ++frame) Assets->Process_Texture_Reloads(5);
    EXPECT_EQ(Assets->Get_Queued_Texture_Reloads(), 0) << "the rest over 30 frames";

    SmartPtr<tvTexture> held(foo);
    Assets->Release_Unreferenced();
    EXPECT_EQ(Assets->Get_Texture_Count(), 249) << "textures used besides the cache stay (the default one the driver holds)";
    EXPECT_EQ(Assets->Find_Texture("foo"), foo);
    EXPECT_EQ(Assets->Find_Texture("bar"), nullptr) << "only the cache used it";
}
