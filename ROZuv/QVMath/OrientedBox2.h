#pragma once
// The 2-D footprint of collision, movement and path finding: a rectangle with two
// axes (rows of Axes; unit length and perpendicular by the caller's care), a centre
// and the half sizes along each axis. Overlap tests use the four axes of the two
// boxes; projections that only touch still count as intersecting.

#include "GUIDialog/Rect.h"
#include "ROZuv/QVMath/Matrix2.h"
#include "ROZuv/QVMath/Ray2.h"
#include "ROZuv/QVMath/Vector2.h"

class OrientedBox2Class
{
public:
    enum CornerType { CORNER_PLUS_PLUS, CORNER_PLUS_MINUS, CORNER_MINUS_PLUS, CORNER_MINUS_MINUS };
    enum SideType { SIDE_PLUS_X, SIDE_MINUS_X, SIDE_PLUS_Y, SIDE_MINUS_Y };

    OrientedBox2Class();
    OrientedBox2Class(const OrientedBox2Class& other) = default;
    OrientedBox2Class(const Vector2& center, const Vector2& extents, const Matrix2& axes);
    OrientedBox2Class(const Vector2& center, const Vector2& extents, const Vector2& axis0, const Vector2& axis1);
    explicit OrientedBox2Class(const RectClass& rect);
    OrientedBox2Class& operator=(const OrientedBox2Class& other) = default;

    // Half length of the box's projection on an axis.
    float     Project(const Vector2& axis) const;
    // O +- A0 E.X +- A1 E.Y in the order ++, +-, -+, --.
    Vector2   Get_Corner(CornerType corner) const;
    Vector2   Get_Side_Center(SideType side) const;
    // From a side's centre pointing into the box.
    Ray2Class Get_Side_Ray(SideType side) const;
    // The boundary counts as inside.
    bool      Contains_Point(const Vector2& point) const;
    Vector2   To_Local(const Vector2& point) const;
    Vector2   Point_On_Top_Side(float x) const;
    Vector2   Point_On_Bottom_Side(float x) const;
    RectClass Get_Bounding_Rect() const;

    bool      Intersects(const OrientedBox2Class& other) const;
    // 1 for equal centres, 0 when separated or touching.
    float     Overlap_Ratio(const OrientedBox2Class& other) const;
    // Overlap depth over the smaller projection, clamped to [0, 1].
    float     Overlap_Depth_Ratio(const OrientedBox2Class& other) const;
    // Largest gap between the projections, 0 for overlapping boxes.
    float     Separation(const OrientedBox2Class& other) const;

    Matrix2 Axes;
    Vector2 Center;
    Vector2 Extents;
};

// The smallest rectangle around the points; (0, 0, 0, 0) for fewer than two.
RectClass Bounding_Rect_Of_Points(const Vector2* points, int count);
