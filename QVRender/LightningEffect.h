#pragma once
// A lightning effect: a stream of bolts kept alive between two points. The lightning
// type manager keeps one configured prototype per type and hands out clones.
//
// The least interface until the render layer is built: the settings, the end points
// and the copy operation; no bolts are made or drawn yet.

#include "tvGraphics/tvRenderable.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RGBA.h"

#include <algorithm>
#include <string>

class LightningEffectClass : public tvRenderable
{
public:
    LightningEffectClass()
        : Start_Point(0, 0, 0), End_Point(0, 0, 0), Displace(0.4f, 0.4f, 0.4f),
          Color_Start(100.0f / 255.0f, 100.0f / 255.0f, 1.0f, 1.0f), Color_End(0.0f, 0.0f, 0.0f, 0.0f)
    {
    }

    void Set_Name(const std::string& name) { Name = name; }
    void Set_Texture_Name(const std::string& name) { Texture_Name = name; }
    void Set_Texture_Repeat(float value) { Texture_Repeat = value; }
    void Set_Texture_Scroll(float value) { Texture_Scroll = value; }
    void Set_Detail(float value) { Detail = value; }
    void Set_Cycles_Per_Distance(float value) { Cycles_Per_Distance = value; }
    void Set_Rotations_Per_Second(float value) { Rotations_Per_Second = value; }
    void Set_Radius(float value) { Radius = value; }
    void Set_Update_All(bool value) { Update_All = value; }
    void Set_Replace_Faded(bool value) { Replace_Faded = value; }
    void Set_Remove_When_Done(bool value) { Remove_When_Done = value; }
    void Set_Number_Bolts(int value) { Number_Bolts = value; }
    void Set_Displace(const Vector3& value) { Displace = value; }
    void Set_Colors(const RGBAClass& start, const RGBAClass& end) { Color_Start = start; Color_End = end; }
    // The range setters keep the smaller value as the minimum, whatever the order.
    void Set_Width_Range(float a, float b) { Width_Min = std::min(a, b); Width_Max = std::max(a, b); }
    void Set_Fadeout_Time_Range(float a, float b) { Fadeout_Min = std::min(a, b); Fadeout_Max = std::max(a, b); }
    void Set_Bolt_Creation_Interval(float a, float b) { Interval_Min = std::min(a, b); Interval_Max = std::max(a, b); }
    void Set_End_Points(const Vector3& start, const Vector3& end) { Start_Point = start; End_Point = end; }

    tvRenderable* Clone() const override
    {
        auto* copy = new LightningEffectClass();
        copy->Name = Name;
        copy->Displace = Displace;
        copy->Set_Width_Range(Width_Min, Width_Max);
        copy->Set_Fadeout_Time_Range(Fadeout_Min, Fadeout_Max);
        copy->Set_Colors(Color_Start, Color_End);
        copy->Number_Bolts = Number_Bolts;
        copy->Set_Bolt_Creation_Interval(Interval_Min, Interval_Max);
        copy->Set_End_Points(Start_Point, End_Point);
        copy->Detail = Detail;
        copy->Texture_Name = Texture_Name;
        copy->Texture_Repeat = Texture_Repeat;
        copy->Texture_Scroll = Texture_Scroll;
        copy->Cycles_Per_Distance = Cycles_Per_Distance;
        copy->Rotations_Per_Second = Rotations_Per_Second;
        copy->Radius = Radius;
        copy->Update_All = Update_All;
        copy->Replace_Faded = Replace_Faded;
        return copy;
    }
    const char* Get_Name() const override { return Name.c_str(); }
    // The box spanning the two end points.
    void Get_Obj_Space_Bounds(AABoxClass& box) const override { box = AABoxClass(Start_Point, End_Point); }

    Vector3     Start_Point;
    Vector3     End_Point;
    float       Detail = 15.0f;
    Vector3     Displace;
    float       Width_Min = 5.0f, Width_Max = 20.0f;
    float       Fadeout_Min = 1.0f, Fadeout_Max = 3.0f;
    RGBAClass   Color_Start;
    RGBAClass   Color_End;
    int         Number_Bolts = 10;
    float       Interval_Min = 0.01f, Interval_Max = 0.3f;
    std::string Texture_Name = "lightning_default.tga";
    float       Texture_Repeat = 0.0f;
    float       Texture_Scroll = 0.0f;
    float       Cycles_Per_Distance = 0.0f;
    float       Rotations_Per_Second = 0.0f;
    float       Radius = 0.0f;
    bool        Update_All = false;
    bool        Remove_When_Done = true;
    bool        Replace_Faded = false;
    std::string Name = "LightningEffect";
};
