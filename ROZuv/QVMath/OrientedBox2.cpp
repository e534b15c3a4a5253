#include "ROZuv/QVMath/OrientedBox2.h"

#include <cmath>

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"

OrientedBox2Class::OrientedBox2Class()
    : Axes(Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f)), Center(0.0f, 0.0f), Extents(0.0f, 0.0f)
{
}

OrientedBox2Class::OrientedBox2Class(const Vector2& center, const Vector2& extents, const Matrix2& axes)
    : Axes(axes), Center(center), Extents(extents)
{
    QV_ASSERT(Extents.X >= 0.0f && Extents.Y >= 0.0f);
}

OrientedBox2Class::OrientedBox2Class(const Vector2& center, const Vector2& extents, const Vector2& axis0,
                                     const Vector2& axis1)
    : Axes(axis0, axis1), Center(center), Extents(extents)
{
    QV_ASSERT(Extents.X >= 0.0f && Extents.Y >= 0.0f);
}

OrientedBox2Class::OrientedBox2Class(const RectClass& rect)
    : Axes(Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f)),
      Center(rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f),
      Extents(rect.Width * 0.5f, rect.Height * 0.5f)
{
}

float OrientedBox2Class::Project(const Vector2& axis) const
{
    return QVMath::Fabs(Extents.X * Vector2::Dot_Product(axis, Axes[0]))
         + QVMath::Fabs(Extents.Y * Vector2::Dot_Product(axis, Axes[1]));
}

Vector2 OrientedBox2Class::Get_Corner(CornerType corner) const
{
    Vector2 a0 = Axes[0] * Extents.X;
    Vector2 a1 = Axes[1] * Extents.Y;
    switch (corner) {
        case CORNER_PLUS_PLUS: return Center + a0 + a1;
        case CORNER_PLUS_MINUS: return Center + a0 - a1;
        case CORNER_MINUS_PLUS: return Center - a0 + a1;
        default: return Center - a0 - a1;
    }
}

Vector2 OrientedBox2Class::Get_Side_Center(SideType side) const
{
    switch (side) {
        case SIDE_PLUS_X: return Center + Axes[0] * Extents.X;
        case SIDE_MINUS_X: return Center - Axes[0] * Extents.X;
        case SIDE_PLUS_Y: return Center + Axes[1] * Extents.Y;
        default: return Center - Axes[1] * Extents.Y;
    }
}

Ray2Class OrientedBox2Class::Get_Side_Ray(SideType side) const
{
    switch (side) {
        case SIDE_PLUS_X: return Ray2Class(Get_Side_Center(side), -Axes[0]);
        case SIDE_MINUS_X: return Ray2Class(Get_Side_Center(side), Axes[0]);
        case SIDE_PLUS_Y: return Ray2Class(Get_Side_Center(side), -Axes[1]);
        default: return Ray2Class(Get_Side_Center(side), Axes[1]);
    }
}

bool OrientedBox2Class::Contains_Point(const Vector2& point) const
{
    Vector2 d = point - Center;
    if (QVMath::Fabs(Vector2::Dot_Product(d, Axes[0])) > Extents.X) return false;
    if (QVMath::Fabs(Vector2::Dot_Product(d, Axes[1])) > Extents.Y) return false;
    return true;
}

Vector2 OrientedBox2Class::To_Local(const Vector2& point) const
{
    Vector2 d = point - Center;
    return Vector2(Vector2::Dot_Product(d, Axes[0]), Vector2::Dot_Product(d, Axes[1]));
}

Vector2 OrientedBox2Class::Point_On_Top_Side(float x) const
{
    return Center + Axes[0] * x + Axes[1] * Extents.Y;
}

Vector2 OrientedBox2Class::Point_On_Bottom_Side(float x) const
{
    return Center + Axes[0] * x - Axes[1] * Extents.Y;
}

RectClass Bounding_Rect_Of_Points(const Vector2* points, int count)
{
    if (count < 2) return RectClass(0.0f, 0.0f, 0.0f, 0.0f);
    float lo_x = points[0].X, hi_x = points[0].X;
    float lo_y = points[0].Y, hi_y = points[0].Y;
    for (int i = 1; i < count; ++i) {
        lo_x = Min(lo_x, points[i].X);
        hi_x = Max(hi_x, points[i].X);
        lo_y = Min(lo_y, points[i].Y);
        hi_y = Max(hi_y, points[i].Y);
    }
    return RectClass(lo_x, lo_y, hi_x - lo_x, hi_y - lo_y);
}

RectClass OrientedBox2Class::Get_Bounding_Rect() const
{
    Vector2 corners[4] = {
        Get_Corner(CORNER_PLUS_PLUS), Get_Corner(CORNER_PLUS_MINUS),
        Get_Corner(CORNER_MINUS_PLUS), Get_Corner(CORNER_MINUS_MINUS),
    };
    return Bounding_Rect_Of_Points(corners, 4);
}

namespace
{
    struct AxisOverlap
    {
        float ra;   // this box's half projection
        float rb;   // the other's
        float s;    // their sum
        float d;    // centre distance along the axis (signed)
    };

    void Axis_Overlaps(const OrientedBox2Class& a, const OrientedBox2Class& b, AxisOverlap* out)
    {
        const Vector2 axes[4] = { a.Axes[0], a.Axes[1], b.Axes[0], b.Axes[1] };
        Vector2 delta = b.Center - a.Center;
        for (int i = 0; i < 4; ++i) {
            out[i].ra = a.Project(axes[i]);
            out[i].rb = b.Project(axes[i]);
            out[i].s = out[i].ra + out[i].rb;
            out[i].d = Vector2::Dot_Product(axes[i], delta);
        }
    }

    bool Apart(const AxisOverlap& o) { return o.s < o.d || o.d < -o.s; }
}

bool OrientedBox2Class::Intersects(const OrientedBox2Class& other) const
{
    const Vector2 axes[4] = { Axes[0], Axes[1], other.Axes[0], other.Axes[1] };
    Vector2 delta = other.Center - Center;
    for (int i = 0; i < 4; ++i) {
        AxisOverlap o;
        o.s = Project(axes[i]) + other.Project(axes[i]);
        o.d = Vector2::Dot_Product(axes[i], delta);
        if (Apart(o)) return false;
    }
    return true;
}

float OrientedBox2Class::Overlap_Ratio(const OrientedBox2Class& other) const
{
    AxisOverlap o[4];
    Axis_Overlaps(*this, other, o);
    float ratio = 1.0f;
    for (int i = 0; i < 4; ++i) {
        float r = (o[i].s == 0.0f || Apart(o[i])) ? 0.0f : 1.0f - QVMath::Fabs(o[i].d) / o[i].s;
        ratio = Min(ratio, r);
    }
    return ratio;
}

float OrientedBox2Class::Overlap_Depth_Ratio(const OrientedBox2Class& other) const
{
    AxisOverlap o[4];
    Axis_Overlaps(*this, other, o);
    float ratio = 1.0f;
    for (int i = 0; i < 4; ++i) {
        float r = 0.0f;
        if (!(o[i].s == 0.0f || Apart(o[i]))) {
            r = (o[i].s - QVMath::Fabs(o[i].d)) / Min(o[i].ra, o[i].rb);
            if (r < 0.0f) r = 0.0f;
            if (r > 1.0f) r = 1.0f;
        }
        ratio = Min(ratio, r);
    }
    return ratio;
}

float OrientedBox2Class::Separation(const OrientedBox2Class& other) const
{
    AxisOverlap o[4];
    Axis_Overlaps(*this, other, o);
    float separation = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float distance = QVMath::Fabs(o[i].d);
        if (distance > o[i].s || std::isnan(o[i].s)) separation = Max(separation, distance - o[i].s);
    }
    return separation;
}
