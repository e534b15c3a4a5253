// The scene's global lights and their scene-data chunk.

#include "tvGraphics/tvLightContext.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"

#include <cmath>

tvLightContext::tvLightContext()
{
    const float angles[DIR_LIGHT_COUNT][2] = { { 0.0f, 45.0f }, { 120.0f, -15.0f }, { 210.0f, -15.0f } };
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) m_direction[i] = Direction_From_Angles(angles[i][0], angles[i][1]);
    Update_Fill_Set();
}

tvLightContext::tvLightContext(const tvLightContext& other) : RefCountClass() { *this = other; }

tvLightContext& tvLightContext::operator=(const tvLightContext& other)
{
    m_ambient = other.m_ambient;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) {
        m_intensity[i] = other.m_intensity[i];
        m_diffuse[i] = other.m_diffuse[i];
        m_specular[i] = other.m_specular[i];
        m_direction[i] = other.m_direction[i];
    }
    m_fillSet = other.m_fillSet;
    return *this;
}

Vector3 tvLightContext::Direction_From_Angles(float azimuth, float elevation)
{
    const float a = azimuth * 0.017453292f, e = elevation * 0.017453292f;
    return Vector3(std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e), std::sin(e));
}

void tvLightContext::Set_Dir_Light(int dir_light_index, const Vector3& direction, const Vector3& diffuse,
                                   const Vector3& specular, float intensity)
{
    QV_ASSERT((dir_light_index >= 0) && (dir_light_index < DIR_LIGHT_COUNT));
    if (dir_light_index < 0 || dir_light_index >= DIR_LIGHT_COUNT) return;
    m_direction[dir_light_index] = direction;
    m_diffuse[dir_light_index] = diffuse;
    m_specular[dir_light_index] = specular;
    m_intensity[dir_light_index] = intensity;
}

void tvLightContext::Update_Fill_Set()
{
    SH_Zero(m_fillSet);
    SH_Add_Ambient(m_fillSet, m_ambient);
    for (int i = 1; i < DIR_LIGHT_COUNT; ++i) SH_Add_Directional_Light(m_fillSet, m_direction[i], m_diffuse[i], m_intensity[i]);
}

tvLightContextValues tvLightContext::Get_Values() const
{
    tvLightContextValues values;
    values.Ambient = m_ambient;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) {
        values.Direction[i] = m_direction[i];
        values.Diffuse[i] = m_diffuse[i];
        values.Specular[i] = m_specular[i];
        values.Intensity[i] = m_intensity[i];
    }
    values.FillSet = m_fillSet;
    return values;
}

namespace {

bool Write_Micro(ChunkWriterClass& writer, int id, const void* data, int size)
{
    bool ok = writer.Begin_Micro_Chunk(id);
    ok = writer.Write(data, size) && ok;
    return writer.End_Micro_Chunk() && ok;
}

// A field is taken only when its micro chunk holds exactly its floats.
void Read_Floats(ChunkReaderClass& reader, float* out, int count)
{
    if (reader.Cur_Micro_Chunk_Length() == count * 4) reader.Read(out, count * 4);
}

} // namespace

bool tvLightContext::Save(ChunkWriterClass& writer) const
{
    bool ok = writer.Begin_Chunk(TV_CHUNK_LIGHT_CONTEXT);
    ok = Write_Micro(writer, 1, &m_ambient, 12) && ok;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) ok = Write_Micro(writer, 2 + i, &m_intensity[i], 4) && ok;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) ok = Write_Micro(writer, 5 + i, &m_diffuse[i], 12) && ok;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) ok = Write_Micro(writer, 8 + i, &m_specular[i], 12) && ok;
    for (int i = 0; i < DIR_LIGHT_COUNT; ++i) ok = Write_Micro(writer, 11 + i, &m_direction[i], 12) && ok;
    ok = Write_Micro(writer, 14, m_fillSet.L, 108) && ok;
    return writer.End_Chunk() && ok;
}

bool tvLightContext::Load(ChunkReaderClass& reader)
{
    while (reader.Open_Chunk()) {
        if (reader.Cur_Chunk_ID() == TV_CHUNK_LIGHT_CONTEXT) {
            while (reader.Open_Micro_Chunk()) {
                const int id = reader.Cur_Micro_Chunk_ID();
                if (id == 1) {
                    Read_Floats(reader, &m_ambient.X, 3);
                } else if (id >= 2 && id <= 4) {
                    Read_Floats(reader, &m_intensity[id - 2], 1);
                } else if (id >= 5 && id <= 7) {
                    Read_Floats(reader, &m_diffuse[id - 5].X, 3);
                } else if (id >= 8 && id <= 10) {
                    Read_Floats(reader, &m_specular[id - 8].X, 3);
                } else if (id >= 11 && id <= 13) {
                    Read_Floats(reader, &m_direction[id - 11].X, 3);
                } else if (id == 14) {
                    Read_Floats(reader, &m_fillSet.L[0].X, 27);
                }
                reader.Close_Micro_Chunk();
            }
        }
        reader.Close_Chunk();
    }
    return true;
}
