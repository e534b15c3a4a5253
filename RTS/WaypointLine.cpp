#include "RTS/WaypointLine.h"

#include <algorithm>

WaypointLineSubClass::WaypointLineSubClass()
    : Start(0.0f, 0.0f, 0.0f),
      End(0.0f, 0.0f, 0.0f),
      LineTransform(true),
      Color(0.0f, 0.0f, 0.0f, 1.0f)
{
}

bool WaypointLineSubClass::Build_Geometry(const Vector3& start, const Vector3& end, const char* texture_name,
                                          const RGBAClass& color, int render_mode)
{
    Start       = start;
    End         = end;
    TextureName = texture_name != nullptr ? texture_name : "";
    Color       = color;
    RenderMode  = render_mode;

    // Local +Z along the line, local X level (world Z is up), local Y completing the frame.
    Vector3 z_axis = End - Start;
    const float distance = z_axis.Length();
    if (distance > 0.0f) {
        z_axis = z_axis * (1.0f / distance);
    } else {
        z_axis = Vector3(0.0f, 0.0f, 1.0f);
    }
    Vector3 x_axis = Vector3::Cross_Product(Vector3(0.0f, 0.0f, 1.0f), z_axis);
    if (x_axis.Length2() > 0.0f) {
        x_axis.Normalize();
    } else {
        x_axis = Vector3(1.0f, 0.0f, 0.0f);   // a vertical line: any level axis will do
    }
    const Vector3 y_axis = Vector3::Cross_Product(z_axis, x_axis);
    LineTransform.Set(x_axis.X, y_axis.X, z_axis.X, Start.X,
                      x_axis.Y, y_axis.Y, z_axis.Y, Start.Y,
                      x_axis.Z, y_axis.Z, z_axis.Z, Start.Z);

    Vertices.clear();
    Vertices.emplace_back(0.0f, 0.0f, 0.0f);
    Vertices.emplace_back(0.0f, 0.0f, distance);
    return true;
}

void WaypointLineSubClass::Build_Dashes(float dash, float gap, float offset)
{
    Vertices.clear();
    if (dash <= 0.0f || gap <= 0.0f) {
        return;
    }
    const float distance = (End - Start).Length();
    const float period   = dash + gap;
    float       shift    = std::clamp(offset, 0.0f, period);
    if (shift >= period) {
        shift = 0.0f;
    }
    float position;
    float length;
    if (dash > shift) {
        position = 0.0f;
        length   = std::min(dash - shift, distance);
    } else {
        position = period - shift;
        if (position >= distance) {
            return;
        }
        length = std::min(dash, distance - position);
    }
    while (position < distance && length > 0.0f) {
        Vertices.emplace_back(0.0f, 0.0f, position);
        Vertices.emplace_back(0.0f, 0.0f, position + length);
        position = position + length + gap;
        length   = std::min(dash, distance - position);
    }
}

tvRenderable* WaypointLineSubClass::Clone() const
{
    auto* copy = new WaypointLineSubClass();
    copy->Build_Geometry(Start, End, nullptr, Color, RenderMode);
    copy->TextureName = TextureName;
    copy->Vertices    = Vertices;
    return copy;
}

void WaypointLineSubClass::Get_Obj_Space_Bounds(AABoxClass& box) const
{
    box = AABoxClass(Start, End);
}

// --- The holder ------------------------------------------------------------------------------

bool WaypointLineClass::Create_Line(SceneClass* scene, const Vector3& start, const Vector3& end,
                                    const char* texture_name, const RGBAClass& color, int render_mode)
{
    Destroy_Line();
    if (scene == nullptr) {
        return false;
    }
    LineScene = scene;
    Line      = new WaypointLineSubClass();
    if (!Line->Build_Geometry(start, end, texture_name, color, render_mode)) {
        Destroy_Line();
        return false;
    }
    Model = new ModelClass();
    Model->Set_Renderable(Line.Get());
    LineScene->Add_Model(Model.Get());
    return true;
}

void WaypointLineClass::Set_Dash_Pattern(float dash, float gap, float offset)
{
    if (Line) {
        Line->Build_Dashes(dash, gap, offset);
    }
}

void WaypointLineClass::Destroy_Line()
{
    if (Model && LineScene != nullptr) {
        LineScene->Remove_Model(Model.Get());
    }
    Line      = nullptr;
    LineScene = nullptr;
    Model     = nullptr;
}
