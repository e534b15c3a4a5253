#pragma once
// A straight, optionally dashed, coloured line between two points on the battlefield:
// the legs of a land move path and path-finding diagnostics.
//
// WaypointLineSubClass keeps the line in its own frame: LineTransform sits at Start
// with its local +Z axis running towards End, and Vertices are points along local Z
// taken in pairs, one pair per drawn segment. A fresh line is one segment from Start to
// End; a dash pattern replaces it with the dashes that fall on the line.
//
// WaypointLineClass wraps one such line in a model and shows it in a scene.

#include "QVRender/Model.h"
#include "QVRender/Scene.h"
#include "tvGraphics/tvRenderable.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RGBA.h"
#include "ROZuv/SmartPtr.h"

#include <string>
#include <vector>

class WaypointLineSubClass : public tvRenderable
{
public:
    WaypointLineSubClass();

    // Stores the ends, texture name, colour and render mode; the frame at Start facing
    // End (world Z up) and the single segment along it. Always true.
    bool Build_Geometry(const Vector3& start, const Vector3& end, const char* texture_name, const RGBAClass& color,
                        int render_mode);
    // Dashes of length dash separated by gaps of length gap, the pattern shifted back
    // along the line by offset (clamped to 0 .. dash + gap; a whole period counts as 0).
    // A dash or gap that is not positive leaves no vertices, so nothing is drawn.
    void Build_Dashes(float dash, float gap, float offset);

    tvRenderable* Clone() const override;
    const char*   Get_Name() const override { return "WaypointLineSubClass"; }
    // The box spanning Start and End.
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override;

    const Vector3&              Get_Start() const { return Start; }
    const Vector3&              Get_End() const { return End; }
    const Matrix3D&             Get_Line_Transform() const { return LineTransform; }
    const RGBAClass&            Get_Color() const { return Color; }
    const std::string&          Get_Texture_Name() const { return TextureName; }
    int                         Get_Render_Mode() const { return RenderMode; }
    const std::vector<Vector3>& Get_Vertices() const { return Vertices; }

private:
    Vector3              Start;
    Vector3              End;
    Matrix3D             LineTransform;
    RGBAClass            Color;
    std::string          TextureName;   // the texture itself is loaded by the render layer
    int                  RenderMode = 1;
    std::vector<Vector3> Vertices;
};

class WaypointLineClass
{
public:
    WaypointLineClass() = default;
    ~WaypointLineClass() { Destroy_Line(); }
    WaypointLineClass(const WaypointLineClass&)            = delete;
    WaypointLineClass& operator=(const WaypointLineClass&) = delete;

    // Replaces any line shown so far with a new one from start to end, shown in scene.
    // False (and nothing shown) without a scene.
    bool Create_Line(SceneClass* scene, const Vector3& start, const Vector3& end, const char* texture_name,
                     const RGBAClass& color, int render_mode);
    // Rebuilds the line as dashes (see WaypointLineSubClass::Build_Dashes); nothing without a line.
    void Set_Dash_Pattern(float dash, float gap, float offset);
    WaypointLineSubClass* Get_Line() const { return Line.Get(); }
    // Takes the line out of its scene and lets go of it.
    void Destroy_Line();

private:
    SmartPtr<WaypointLineSubClass> Line;
    SceneClass*                    LineScene = nullptr;   // not owned
    SmartPtr<ModelClass>           Model;
};
