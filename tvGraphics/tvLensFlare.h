#pragma once
// A lens flare: named, made of an ordered list of flare elements, each a colour, a
// radius, a fraction along the line from the light through the screen centre and a slot
// of the flare texture.
//
// The least interface until the particle system is built: the name and the elements.

#include "tvGraphics/tvRenderable.h"
#include "ROZuv/QVMath/Vector3.h"

#include <string>
#include <vector>

class tvLensFlare : public tvRenderable
{
public:
    struct FlareElementStruct
    {
        Vector3 Diffuse{1.0f, 1.0f, 1.0f};
        float   Radius   = 10.0f;
        float   Fraction = 0.5f;
        int     Slot_X   = 0;
        int     Slot_Y   = 0;
        int     Num_Slots = 4;
    };

    void Set_Name(const std::string& name) { Name = name; }
    const char* Get_Name() const override { return Name.c_str(); }
    tvRenderable* Clone() const override { return new tvLensFlare(*this); }
    void Get_Obj_Space_Bounds(AABoxClass& box) const override { box = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0)); }

    void Add_Flare(const FlareElementStruct& flare) { Flares.push_back(flare); }
    const std::vector<FlareElementStruct>& Get_Flares() const { return Flares; }

private:
    std::string                     Name;
    std::vector<FlareElementStruct> Flares;   // in file order
};
