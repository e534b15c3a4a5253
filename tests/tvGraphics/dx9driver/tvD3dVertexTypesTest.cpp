// The fifteen vertex formats byte for byte, the packing rules at their edges, and the
// registry.
#include "DriverSandbox.h"

#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A master record with a distinct value in every field the formats carry.
tvD3dMasterVertex Sample_Master()
{
    tvD3dMasterVertex m;
    Init_Master_Vertex(&m);
    const float position[3] = { 1.5f, -2.0f, 3.25f };
    const float normal[3] = { 0.0f, 0.0f, -1.0f };
    std::memcpy(m.Position, position, sizeof(position));
    std::memcpy(m.Normal, normal, sizeof(normal));
    m.UV[0][0] = 1.5f;
    m.UV[0][1] = -0.25f;
    m.Tangent[0] = 1.0f;
    m.Binormal[1] = 1.0f;
    m.Color[0] = 1.0f;
    m.Color[1] = 0.5f;
    m.Color[2] = 0.25f;
    m.Color[3] = 1.0f;
    m.BoneIndex[0] = 5;
    m.BoneIndex[1] = 6;
    m.BoneIndex[2] = 300;   // only its low byte fits the packed indices
    m.BoneWeight[0] = 0.75f;
    m.BoneWeight[1] = 0.2f;
    m.BoneWeight[2] = 0.05f;
    m.BoneWeight[3] = 0.0f;
    return m;
}

// Little-endian bytes of the values in order.
struct Bytes
{
    std::vector<uint8_t> Data;
    Bytes& F(float v) { uint8_t b[4]; std::memcpy(b, &v, 4); Data.insert(Data.end(), b, b + 4); return *this; }
    Bytes& U32(uint32_t v) { for (int i = 0; i < 4; ++i) Data.push_back(static_cast<uint8_t>(v >> (8 * i))); return *this; }
    Bytes& S16(int16_t v) { Data.push_back(static_cast<uint8_t>(v)); Data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)); return *this; }
    Bytes& U8(uint8_t v) { Data.push_back(v); return *this; }
    Bytes& Pos() { return F(1.5f).F(-2.0f).F(3.25f); }
    Bytes& Nrm() { return F(0.0f).F(0.0f).F(-1.0f); }
    Bytes& PackedNrm() { return S16(0).S16(0).S16(-16384).S16(5); }
    Bytes& UV() { return F(1.5f).F(-0.25f); }
    Bytes& PackedUV() { return S16(6144).S16(-1024); }
    Bytes& Tan() { return F(1.0f).F(0.0f).F(0.0f); }
    Bytes& Bin() { return F(0.0f).F(1.0f).F(0.0f); }
    Bytes& Col() { return U32(0xFFFF7F3Fu); }
    Bytes& Weights() { return F(0.75f).F(0.2f).F(0.05f).F(0.0f); }
    Bytes& Indices() { return U8(5).U8(6).U8(300 & 0xFF).U8(0); }
};
}  // namespace

class VertexTypesTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(VertexTypesTest, EveryFormatByteForByte)
{
    struct Case { const char* Name; int Size; uint32_t FVF; bool Skinned; std::vector<uint8_t> Expected; };
    const Case cases[] = {
        { "tvD3dVertN", 24, 0x12, false, Bytes().Pos().Nrm().Data },
        { "tvD3dVertNC", 32, 0xD2, false, Bytes().Pos().Nrm().Col().U32(0).Data },
        { "tvD3dVertNU2", 32, 0x112, false, Bytes().Pos().Nrm().UV().Data },
        { "tvD3dVertNU2C", 36, 0x152, false, Bytes().Pos().Nrm().Col().UV().Data },
        { "tvD3dVertNU2U3", 44, 0x40212, false, Bytes().Pos().Nrm().UV().Tan().Data },
        { "tvD3dVertNU2U3U3", 56, 0x140312, false, Bytes().Pos().Nrm().UV().Tan().Bin().Data },
        { "tvD3dVertNU2U3U3C", 60, 0x140352, false, Bytes().Pos().Nrm().Col().UV().Tan().Bin().Data },
        { "tvD3dVertRSkinNU2", 24, 0, true, Bytes().Pos().PackedNrm().PackedUV().Data },
        { "tvD3dVertRSkinNU2C", 32, 0, true, Bytes().Pos().PackedNrm().Col().UV().Data },
        { "tvD3dVertRSkinNU2U3U3", 52, 0, true, Bytes().Pos().PackedNrm().UV().Tan().Bin().Data },
        { "tvD3dVertB4I4NU2", 52, 0x811E, true, Bytes().Pos().Weights().Indices().Nrm().UV().Data },
        { "tvD3dVertB4I4NU2C", 56, 0x815E, true, Bytes().Pos().Weights().Indices().Nrm().Col().UV().Data },
        { "tvD3dVertB4I4NU2U3U3", 76, 0x14831E, true, Bytes().Pos().Weights().Indices().Nrm().UV().Tan().Bin().Data },
        { "tvD3dVertB4I4NU2U3U3C", 80, 0x14835E, true, Bytes().Pos().Weights().Indices().Nrm().Col().UV().Tan().Bin().Data },
        { "tvD3dVertGrass", 24, 0, false, Bytes().Pos().PackedUV().F(0.75f).F(0.2f).Data },
    };
    ASSERT_EQ(15, Get_Vertex_Type_Count());
    const tvD3dMasterVertex master = Sample_Master();
    for (int index = 0; index < 15; ++index) {
        const Case& c = cases[index];
        EXPECT_STREQ(c.Name, Get_Vertex_Type_Name(index));
        EXPECT_EQ(c.Size, Get_Vertex_Type_Size(index)) << c.Name;
        EXPECT_EQ(c.FVF, Get_Vertex_Type_FVF(index)) << c.Name;
        EXPECT_EQ(c.Skinned, Is_Vertex_Type_Skinned(index)) << c.Name;
        ASSERT_EQ(static_cast<size_t>(c.Size), c.Expected.size()) << c.Name;
        std::vector<uint8_t> vertex(static_cast<size_t>(c.Size), 0xCC);
        Convert_From_Master(index, vertex.data(), master);
        EXPECT_EQ(c.Expected, vertex) << c.Name;
        EXPECT_NE(nullptr, Get_Vertex_Declaration(index)) << c.Name;
        // The elements end exactly at the size.
        const D3DVERTEXELEMENT9* elements = Get_Vertex_Type_Elements(index);
        const int count = Count_Vertex_Elements(elements);
        EXPECT_EQ(c.Size, elements[count - 1].Offset + Get_Decl_Type_Size(elements[count - 1].Type)) << c.Name;
    }
}

TEST_F(VertexTypesTest, BackToTheMaster)
{
    const tvD3dMasterVertex master = Sample_Master();
    for (int index = 0; index < 15; ++index) {
        std::vector<uint8_t> vertex(static_cast<size_t>(Get_Vertex_Type_Size(index)));
        Convert_From_Master(index, vertex.data(), master);
        tvD3dMasterVertex back;
        Convert_To_Master(index, &back, vertex.data());
        EXPECT_EQ(master.Position[2], back.Position[2]) << index;
        Vector3 normal;
        Get_Vertex_Normal(index, vertex.data(), normal);
        if (index == 14) {
            EXPECT_EQ(1.0f, back.Normal[2]);
            EXPECT_EQ(1.0f, normal.Z);
            EXPECT_EQ(0.75f, back.BoneWeight[0]);
            EXPECT_EQ(0.2f, back.BoneWeight[1]);
            EXPECT_EQ(0.0f, back.BoneWeight[2]);
        } else {
            EXPECT_EQ(-1.0f, back.Normal[2]) << index;
            EXPECT_EQ(-1.0f, normal.Z) << index;
        }
    }
    // Packed normal carries bone index 0; colours come back in 255ths.
    tvD3dMasterVertex back;
    std::vector<uint8_t> vertex(32);
    Convert_From_Master(8, vertex.data(), master);
    Convert_To_Master(8, &back, vertex.data());
    EXPECT_EQ(5, back.BoneIndex[0]);
    EXPECT_EQ(1.0f, back.Color[0]);
    EXPECT_EQ(127.0f / 255.0f, back.Color[1]);
    EXPECT_EQ(63.0f / 255.0f, back.Color[2]);
    // COLOR1 of tvD3dVertNC is not read back.
    Convert_From_Master(1, vertex.data(), master);
    Convert_To_Master(1, &back, vertex.data());
    EXPECT_EQ(1.0f, back.Color2[0]);
    Forget_Reports();
    Convert_To_Master(1, nullptr, vertex.data());
    EXPECT_TRUE(Reported("dest != NULL"));
}

TEST_F(VertexTypesTest, PackingAtTheRangeEdges)
{
    struct ColorCase { float C[4]; uint32_t Packed; };
    const ColorCase colors[] = {
        { { 1.0f, 0.5f, 0.25f, 1.0f }, 0xFFFF7F3Fu },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 0x00000000u },
        { { 1.0f, 1.0f, 1.0f, 1.0f }, 0xFFFFFFFFu },
        { { 2.0f, 0.0f, 0.0f, 0.0f }, 0x00FE0000u },                     // low 8 bits of 510
        { { -1.0f / 255.0f, 0.0f, 0.0f, 0.0f }, 0x00FF0000u },           // low 8 bits of -1
        { { 1e30f, std::nanf(""), -1e30f, 0.0f }, 0x00FF0000u },         // held at the int edges, NaN as 0
    };
    for (const ColorCase& c : colors) EXPECT_EQ(c.Packed, Pack_Color(c.C)) << c.C[0];

    struct NormalCase { float N[3]; int32_t Bone; int16_t Packed[4]; };
    const NormalCase normals[] = {
        { { 0.0f, 0.0f, -1.0f }, 5, { 0, 0, -16384, 5 } },
        { { 1.0f, -1.0f, 0.99999f }, -1, { 16384, -16384, 16383, -1 } },
        { { 2.0f, -2.0f, 0.0f }, 70000, { -32768, -32768, 0, 4464 } },   // low 16 bits
    };
    for (const NormalCase& c : normals) {
        int16_t packed[4];
        Pack_Normal(c.N, c.Bone, packed);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Packed[i], packed[i]) << c.N[0] << " component " << i;
    }
    float normal[3];
    int32_t bone;
    const int16_t negative_bone[4] = { 0, 0, 16384, -1 };
    Unpack_Normal(negative_bone, normal, bone);
    EXPECT_EQ(-1, bone);
    EXPECT_EQ(1.0f, normal[2]);

    struct UVCase { float UV[2]; int16_t Packed[2]; };
    const UVCase uvs[] = { { { 1.5f, -0.25f }, { 6144, -1024 } }, { { 7.9997f, -8.0f }, { 32766, -32768 } } };
    for (const UVCase& c : uvs) {
        int16_t packed[2];
        Pack_UV(c.UV, packed);
        EXPECT_EQ(c.Packed[0], packed[0]);
        EXPECT_EQ(c.Packed[1], packed[1]);
    }
}

TEST_F(VertexTypesTest, LookupByNameIgnoresCase)
{
    EXPECT_EQ(3, Find_Vertex_Type("TVD3DVERTNU2C"));
    EXPECT_EQ(3, Find_Vertex_Type("tvd3dvertnu2c"));
    EXPECT_EQ(-1, Find_Vertex_Type("tvD3dVertNU2Q"));
    EXPECT_EQ(-1, Find_Vertex_Type(nullptr));
    Forget_Reports();
    EXPECT_EQ(0, Get_Vertex_Type_Size(15));
    EXPECT_TRUE(Reported("index < VertexTypes.Count()"));
}

TEST_F(VertexTypesTest, CompactRecords)
{
    tvD3dMasterVertexCompact compact;
    std::memset(&compact, 0, sizeof(compact));
    compact.Position[0] = 4.0f;
    compact.Unused[0] = 9.0f;
    compact.BoneIndex[3] = 7;
    compact.BoneWeight[0] = 0.5f;
    tvD3dMasterVertex master;
    Master_Vertex_From_Compact(&master, compact);
    EXPECT_EQ(4.0f, master.Position[0]);
    EXPECT_EQ(7, master.BoneIndex[3]);
    EXPECT_EQ(0.5f, master.BoneWeight[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1.0f, master.Color[i]);
        EXPECT_EQ(1.0f, master.Color2[i]);
    }
}
