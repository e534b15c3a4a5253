#pragma once
// A smooth curve through its points. So far only the points are kept: the cubic
// solve belongs to the game-data code that evaluates these curves.

#include "RTS/Interpolator.h"

#include <vector>

class CubicInterpolator : public Interpolator
{
public:
    void Add_Point(float x, float y) override
    {
        Solved = false;
        Points.push_back({x, y});
    }
    // The y of the first point at or beyond x (the last point's beyond the range).
    float Get_Value(float x) override
    {
        for (const InterpolatorPointStruct& point : Points) {
            if (x <= point.X) {
                return point.Y;
            }
        }
        return Points.empty() ? 0.0f : Points.back().Y;
    }
    void Get_Range(float& min_x, float& max_x) override
    {
        if (Points.size() >= 2) {
            min_x = Points.front().X;
            max_x = Points.back().X;
        }
    }
    int Get_Point_Count() const { return static_cast<int>(Points.size()); }
    const InterpolatorPointStruct& Get_Point(int index) const { return Points[static_cast<size_t>(index)]; }

private:
    bool                                 Solved = false;
    std::vector<InterpolatorPointStruct> Points;   // in the order added
};
