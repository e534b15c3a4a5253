#pragma once
// The 2D overlay scenes (the shell's UI scene and debug scene) and the primitives the
// shell puts into them so far: solid rectangles and text.
//
// The least interface of the logo chain until the render layer is built: a scene holds
// its primitives in the order added and draws nothing. Positions and sizes are 0..1
// over the screen. The scene does not own its primitives.

#include "ROZuv/RGBA.h"
#include "ROZuv/RefCount.h"

#include <algorithm>
#include <string>
#include <vector>

class Render2DPrimitiveClass
{
public:
    virtual ~Render2DPrimitiveClass() = default;
};

class FillRectClass : public Render2DPrimitiveClass
{
public:
    FillRectClass(float x, float y, float width, float height, const RGBAClass& colour)
        : X(x), Y(y), Width(width), Height(height), Colour(colour) {}
    float     X, Y, Width, Height;
    RGBAClass Colour;
};

// Counted, so that an owner such as a game object's name tag can share it with the scene
// that draws it; a text nobody counts is deleted by whoever made it.
class DrawTextClass : public Render2DPrimitiveClass, public RefCountClass
{
public:
    DrawTextClass(const std::wstring& text, float x, float y, const RGBAClass& colour, void* font)
        : Text(text), X(x), Y(y), Colour(colour), Font(font) {}
    std::wstring Text;
    float        X, Y;
    RGBAClass    Colour;
    void*        Font;
};

class Scene2dClass
{
public:
    void Add_Primitive(Render2DPrimitiveClass* primitive) { Primitives.push_back(primitive); }
    void Remove_Primitive(Render2DPrimitiveClass* primitive)
    {
        Primitives.erase(std::remove(Primitives.begin(), Primitives.end(), primitive), Primitives.end());
    }
    const std::vector<Render2DPrimitiveClass*>& Get_Primitives() const { return Primitives; }

private:
    std::vector<Render2DPrimitiveClass*> Primitives;
};
