#include "ROZuv/Quadratic.h"

#include "ROZuv/Assert.h"

QuadraticStruct::QuadraticStruct(const Vector2& point1, const Vector2& point2, const Vector2& point3)
{
    QV_ASSERT(point1.X != point2.X);
    QV_ASSERT(point1.X != point3.X);
    QV_ASSERT(point2.X != point3.X);
    if (point1.X == point2.X || point1.X == point3.X || point2.X == point3.X) {
        return;
    }
    const float x1 = point1.X, y1 = point1.Y;
    const float x2 = point2.X, y2 = point2.Y;
    const float x3 = point3.X, y3 = point3.Y;
    A = (y3 - y2) / ((x3 - x2) * (x3 - x1)) - (y1 - y2) / ((x1 - x2) * (x3 - x1));
    B = ((y1 - y2) + A * (x2 * x2 - x1 * x1)) / (x1 - x2);
    C = y1 - A * x1 * x1 - B * x1;
}
