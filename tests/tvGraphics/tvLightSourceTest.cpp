#include "tvGraphics/tvLightContext.h"
#include "tvGraphics/tvLightSource.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ModelFileWriter;

// The strength the light adds to a set at a position: the band-0 red coefficient over
// that of a unit light.
float Strength(tvLightSource& light, const Vector3& position, bool planar = false)
{
    SHLightingStruct set;
    SH_Zero(set);
    light.Add_To_Light_Set(position, set, planar);
    return set.L[0].X / (0.282095f * 3.141593f);
}

tvLightSource Point_Light(float far_distance, float near_distance)
{
    tvLightSource light;
    light.Set_Color(Vector3(1, 1, 1));
    light.Set_Intensity(1.0f);
    light.Set_Far_Attenuation(far_distance);
    light.Set_Near_Attenuation(near_distance);
    return light;
}

} // namespace

TEST(tvLightSource, AttenuationFallsFromNearToFar)
{
    tvLightSource light = Point_Light(10.0f, 5.0f);
    const struct { float Distance; float Expected; } cases[] = {
        {0.0f, 1.0f}, {5.0f, 1.0f}, {7.5f, 0.5f}, {10.0f, 0.0f}, {10.001f, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(light.Attenuation(c.Distance), c.Expected) << c.Distance;

    tvLightSource flat = Point_Light(5.0f, 5.0f);
    EXPECT_FLOAT_EQ(flat.Attenuation(4.0f), 1.0f) << "no fall-off range: full up to the far distance";
    EXPECT_FLOAT_EQ(flat.Attenuation(6.0f), 0.0f);
    tvLightSource crossed = Point_Light(3.0f, 8.0f);
    EXPECT_FLOAT_EQ(crossed.Attenuation(2.0f), 1.0f);

    // In the light set: exactly at the far distance adds nothing; a light at the
    // object's own position lights it fully.
    EXPECT_FLOAT_EQ(Strength(light, Vector3(10, 0, 0)), 0.0f);
    EXPECT_NEAR(Strength(light, Vector3(0, 0, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(Strength(light, Vector3(0, 7.5f, 0)), 0.5f, 1e-5f);

    Matrix3D high(true);
    high.Set_Translation(Vector3(0, 0, 100));
    light.Set_Transform(high);
    EXPECT_FLOAT_EQ(Strength(light, Vector3(0, 0, 0)), 0.0f) << "100 units away";
    EXPECT_NEAR(Strength(light, Vector3(0, 0, 0), true), 1.0f, 1e-5f) << "planar distance ignores Z";

    light.Set_Enabled(false);
    EXPECT_FLOAT_EQ(Strength(light, Vector3(0, 0, 0), true), 0.0f);
}

TEST(tvLightSource, SpotConeAndFade)
{
    tvLightSource spot = Point_Light(100.0f, 100.0f);
    spot.Set_Kind(tvLightSource::LIGHT_SPOT);
    spot.Set_Cone_Angles(0.5f, 1.0f);
    // Spot lights shine along -Z: an object below the light is in the cone.
    EXPECT_NEAR(Strength(spot, Vector3(0, 0, -10)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Strength(spot, Vector3(10, 0, 0)), 0.0f) << "90 degrees off the axis";
    const float half = Strength(spot, Vector3(std::tan(0.375f) * 10.0f, 0, -10));
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);

    spot.Set_Cone_Angles(0.6f, 0.6f);   // equal angles: a hard edge, no division by zero
    EXPECT_NEAR(Strength(spot, Vector3(0, 0, -10)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Strength(spot, Vector3(std::tan(0.5f) * 10.0f, 0, -10)), 0.0f);

    tvLightSource fading = Point_Light(10.0f, 5.0f);
    fading.Set_Remaining_Life(2.0f);
    fading.Set_Fade_Time(1.0f);
    EXPECT_FLOAT_EQ(fading.Get_Color().X, 1.0f) << "full strength while more than the fade time is left";
    fading.Set_Remaining_Life(0.25f);
    EXPECT_FLOAT_EQ(fading.Get_Color().X, 0.25f);
}

TEST(tvLightSource, ModelFileChunkRoundTrip)
{
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    const std::string bytes = Build([](ChunkWriterClass& w) {
        Light(w, "Beacon", tvLightSource::LIGHT_SPOT, Vector3(1, 0.5f, 0.25f), 2.0f, 40.0f, 20.0f, 0.3f, 0.9f);
    });
    RAMFileClass file("light.tvo");
    Open_Bytes(file, bytes);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    tvLightSource light;
    ASSERT_TRUE(light.Load(reader, nullptr));
    EXPECT_STREQ(light.Get_Name(), "Beacon");
    EXPECT_EQ(light.Get_Kind(), tvLightSource::LIGHT_SPOT);
    EXPECT_EQ(light.Get_Diffuse(), Vector3(1, 0.5f, 0.25f));
    EXPECT_EQ(light.Get_Far_Attenuation(), 40.0f);
    EXPECT_EQ(light.Get_Near_Attenuation(), 20.0f);
    EXPECT_EQ(light.Get_Falloff_Angle(), 0.9f);

    const std::string again = Build([&](ChunkWriterClass& w) {
        w.Begin_Chunk(TV_CHUNK_LIGHT_SOURCE);
        light.Save(w);
        w.End_Chunk();
    });
    EXPECT_EQ(again, bytes) << "a light saves back byte for byte";

    tvLightSource copy;
    tvLightSource::Copy_Settings(copy, light);
    EXPECT_EQ(copy.Get_Hotspot_Angle(), 0.3f);
    EXPECT_EQ(copy.Get_Intensity(), 2.0f);
    Reset_Asserts_For_Test();
}

TEST(tvLightContext, DefaultsAndTheSceneDataChunk)
{
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    tvLightContext context;
    const Vector3 key = context.Get_Direction(0);
    EXPECT_NEAR(key.X, 0.0f, 1e-6f);
    EXPECT_NEAR(key.Y, -0.70710677f, 1e-6f);
    EXPECT_NEAR(key.Z, 0.70710677f, 1e-6f);
    EXPECT_NEAR(context.Get_Direction(1).X, 0.8365f, 1e-4f);
    EXPECT_NEAR(context.Get_Direction(2).Y, 0.8365f, 1e-4f);

    context.Set_Dir_Light(3, Vector3(0, 0, 1), Vector3(9, 9, 9), Vector3(9, 9, 9), 9.0f);
    EXPECT_EQ(context.Get_Intensity(2), 0.1f) << "an index past the lights changes nothing";

    // Saved and read back: the stored fill set stays until Update_Fill_Set.
    context.Set_Ambient(Vector3(0.5f, 0.25f, 0.125f));
    context.Set_Dir_Light(1, Vector3(1, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 0), 2.0f);
    const SHLightingStruct stale = *context.Get_Fill_Set();
    const std::string bytes = Build([&](ChunkWriterClass& w) {
        Unknown(w, 0x77);
        context.Save(w);
    });
    RAMFileClass file("scene.ted");
    Open_Bytes(file, bytes);
    ChunkReaderClass reader(&file);
    tvLightContext read;
    ASSERT_TRUE(read.Load(reader));
    EXPECT_EQ(read.Get_Ambient(), Vector3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(read.Get_Intensity(1), 2.0f);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(read.Get_Fill_Set()->L[i], stale.L[i]) << "coefficient " << i;
    read.Update_Fill_Set();
    EXPECT_NE(read.Get_Fill_Set()->L[3], stale.L[3]) << "re-projected on request";
    tvLightContext copy(read);
    EXPECT_EQ(copy.Get_Values().Intensity[1], 2.0f);
    Reset_Asserts_For_Test();
}
