// Light sources: attenuation, the spot cone, the light-set contribution and the
// model-file chunk.

#include "tvGraphics/tvLightSource.h"

#include "ROZuv/ChunkFile.h"
#include "tvGraphics/tvScene.h"

#include <cmath>
#include <cstring>

constinit const RuntimeTypeStruct tvLightSource::RuntimeType = {"tvLightSource", &tvRenderable::RuntimeType};

void tvLightSource::Set_Cone_Angles(float hotspot, float falloff)
{
    HotspotAngle = hotspot;
    FalloffAngle = falloff;
    FalloffCos = std::cos(falloff * 0.5f);
    const float span = std::cos(hotspot * 0.5f) - FalloffCos;
    // Equal (or crossed) angles leave no span to fade over: the cone gets a hard edge.
    FalloffScale = span > 0.0f ? 1.0f / span : 0.0f;
}

float tvLightSource::Attenuation(float distance) const
{
    if (distance > Radius) return 0.0f;
    const float span = Radius - FalloffStart;
    if (!(span > 0.0f)) return 1.0f;   // no fall-off range: full strength up to the far distance
    return std::min((Radius - distance) / span, 1.0f);
}

float tvLightSource::Cone_Factor(const Vector3& direction_from_light)
{
    Vector3 axis;
    Get_Transform().Get_Axes(nullptr, nullptr, &axis);
    axis.Normalize();
    const float along = -Vector3::Dot_Product(direction_from_light, axis);   // spots shine along -Z
    if (FalloffScale == 0.0f) return along >= FalloffCos ? 1.0f : 0.0f;
    return std::clamp((along - FalloffCos) * FalloffScale, 0.0f, 1.0f);
}

void tvLightSource::Add_To_Light_Set(const Vector3& object_position, SHLightingStruct& set, bool planar)
{
    if (!Enabled) return;
    const Vector3 p = Get_Transform().Get_Translation();
    Vector3       v = p - object_position;
    if (planar) v.Z = 0.0f;
    const float d = v.Length();
    if (d > Radius) return;
    Vector3 colour = Get_Color() * Attenuation(d);
    Vector3 direction(0.0f, 0.0f, 1.0f);   // a light at the object itself shines from above
    if (Kind == LIGHT_DIRECTIONAL) {
        Get_Transform().Get_Axes(nullptr, nullptr, &direction);
    } else if (Kind == LIGHT_SPOT) {
        Get_Transform().Get_Axes(nullptr, nullptr, &direction);
        direction.Normalize();
        Vector3 u = p - object_position;
        const float length = u.Length();
        const float factor = length > 0.0f ? Cone_Factor(-(u / length)) : 1.0f;
        colour = colour * factor;
    } else if (d > 0.0f) {
        direction = v / d;
    }
    SH_Add_Directional_Light(set, direction, colour, 1.0f);
}

void tvLightSource::Copy_Settings(tvLightSource& destination, const tvLightSource& source)
{
    destination.Enabled = source.Enabled;
    destination.Kind = source.Kind;
    destination.Diffuse = source.Diffuse;
    destination.Intensity = source.Intensity;
    destination.Radius = source.Radius;
    destination.FalloffStart = source.FalloffStart;
    destination.HotspotAngle = source.HotspotAngle;
    destination.FalloffAngle = source.FalloffAngle;
    destination.FalloffCos = source.FalloffCos;
    destination.FalloffScale = source.FalloffScale;
    destination.BlobRadius = source.BlobRadius;
    destination.BlobEnabled = source.BlobEnabled;
}

bool tvLightSource::Load(ChunkReaderClass& cload, tvModelLoadContext* /*context*/)
{
    while (cload.Open_Chunk()) {
        if (cload.Cur_Chunk_ID() == TV_CHUNK_LIGHT_SOURCE_NAME) {
            std::string text(static_cast<size_t>(cload.Cur_Chunk_Length()), '\0');
            if (!text.empty()) cload.Read(text.data(), static_cast<int>(text.size()));
            text.resize(std::strlen(text.c_str()));
            Name = text;
        } else if (cload.Cur_Chunk_ID() == TV_CHUNK_LIGHT_SOURCE_DATA) {
            unsigned char bytes[36];
            if (cload.Read(bytes, 36)) {
                float values[8];
                std::memcpy(&Kind, bytes, 4);
                std::memcpy(values, bytes + 4, 32);
                Diffuse.Set(values[0], values[1], values[2]);
                Intensity = values[3];
                Radius = values[4];
                FalloffStart = values[5];
                Set_Cone_Angles(values[6], values[7]);
            }
        }
        cload.Close_Chunk();
    }
    return true;
}

bool tvLightSource::Save(ChunkWriterClass& writer) const
{
    bool ok = true;
    if (!Name.empty()) {
        ok = writer.Begin_Chunk(TV_CHUNK_LIGHT_SOURCE_NAME) && ok;
        ok = writer.Write(Name.c_str(), static_cast<int>(Name.size()) + 1) && ok;
        ok = writer.End_Chunk() && ok;
    }
    const float values[8] = {Diffuse.X, Diffuse.Y, Diffuse.Z, Intensity, Radius, FalloffStart, HotspotAngle, FalloffAngle};
    ok = writer.Begin_Chunk(TV_CHUNK_LIGHT_SOURCE_DATA) && ok;
    ok = writer.Write(&Kind, 4) && ok;
    ok = writer.Write(values, 32) && ok;
    return writer.End_Chunk() && ok;
}

void tvLightSource::Render_Think(float seconds)
{
    if (Expired || AutoDestructTime <= 0.0f) return;
    AutoDestructTime -= seconds;
    if (AutoDestructTime > 0.0f) return;
    Expired = true;
    Enabled = false;
    Set_Hidden(true);
    if (Get_Parent() != nullptr && Get_Parent()->Is_Scene_Flag()) {
        if (tvScene* scene = Get_Scene()) scene->Register(this, tvScene::PROC_RELEASE);
    }
}

void tvLightSource::On_Added_To_Scene(tvScene* scene)
{
    if (scene != nullptr) scene->Register(this, tvScene::PROC_THINK);
}

void tvLightSource::On_Removed_From_Scene(tvScene* scene)
{
    if (scene != nullptr) scene->Unregister(this, tvScene::PROC_THINK);
}
