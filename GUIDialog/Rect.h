#pragma once
// A screen or map rectangle: the corner with the smallest coordinates, then the
// width and the height.

class RectClass
{
public:
    RectClass() : X(0.0f), Y(0.0f), Width(0.0f), Height(0.0f) {}
    RectClass(float x, float y, float width, float height) : X(x), Y(y), Width(width), Height(height) {}
    ~RectClass() {}

    float X;
    float Y;
    float Width;
    float Height;
};
