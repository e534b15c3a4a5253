#pragma once
// A curve straight between its points, flat beyond the first and the last.

#include "RTS/Interpolator.h"

#include <algorithm>

class LinearInterpolator : public Interpolator
{
public:
    void Add_Point(float x, float y) override
    {
        Sorted = false;
        Points.push_back({x, y});
    }
    float Get_Value(float x) override
    {
        Sort();
        if (Points.empty()) {
            return 0.0f;
        }
        if (x <= Points.front().X) {
            return Points.front().Y;
        }
        for (size_t i = 1; i < Points.size(); ++i) {
            const InterpolatorPointStruct& low  = Points[i - 1];
            const InterpolatorPointStruct& high = Points[i];
            if (x <= high.X) {
                if (high.X == low.X) {
                    return high.Y;
                }
                return low.Y + (x - low.X) / (high.X - low.X) * (high.Y - low.Y);
            }
        }
        return Points.back().Y;
    }
    void Get_Range(float& min_x, float& max_x) override
    {
        Sort();
        if (Points.size() >= 2) {
            min_x = Points.front().X;
            max_x = Points.back().X;
        }
    }
    int Get_Point_Count() const { return static_cast<int>(Points.size()); }
    const InterpolatorPointStruct& Get_Point(int index) const { return Points[static_cast<size_t>(index)]; }

private:
    void Sort()
    {
        if (!Sorted) {
            std::stable_sort(Points.begin(), Points.end(),
                             [](const InterpolatorPointStruct& a, const InterpolatorPointStruct& b) { return a.X < b.X; });
            Sorted = true;
        }
    }

    bool                                 Sorted = false;
    std::vector<InterpolatorPointStruct> Points;   // in the order added until sorted
};
