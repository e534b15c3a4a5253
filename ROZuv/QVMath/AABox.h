#pragma once
// Axis-aligned box held as a centre and the half extents along X, Y and Z. Plain
// value; constructed without arguments it is left uninitialised.

#include "ROZuv/QVMath/Vector3.h"

class AABoxClass
{
public:
    AABoxClass() {}
    AABoxClass(const AABoxClass& other) = default;
    // From two opposite corners in any order.
    AABoxClass(const Vector3& a, const Vector3& b) { Init_Min_Max(a, b); }

    AABoxClass operator=(const AABoxClass& other) { Center = other.Center; Extent = other.Extent; return *this; }

    void    Init_Min_Max(const Vector3& a, const Vector3& b);
    Vector3 Get_Extent() const { return Extent; }

    float   Get_Min_X() const { return Center.X - Extent.X; }
    float   Get_Max_X() const { return Center.X + Extent.X; }
    float   Get_Min_Y() const { return Center.Y - Extent.Y; }
    float   Get_Max_Y() const { return Center.Y + Extent.Y; }
    float   Get_Min_Z() const { return Center.Z - Extent.Z; }
    float   Get_Max_Z() const { return Center.Z + Extent.Z; }

    // None of the six floats is infinite or NaN.
    bool    Is_Valid() const;

    // Points on the edges are inside; Z is ignored.
    bool    Contains_XY(const Vector3& point) const;

    Vector3 Center;
    Vector3 Extent;
};

inline void AABoxClass::Init_Min_Max(const Vector3& a, const Vector3& b)
{
    Center = (a + b) * 0.5f;
    Extent = Vector3(QVMath::Fabs(b.X - a.X), QVMath::Fabs(b.Y - a.Y), QVMath::Fabs(b.Z - a.Z)) * 0.5f;
}

inline bool AABoxClass::Is_Valid() const
{
    return QVMath::Is_Valid_Float(Center.X) && QVMath::Is_Valid_Float(Center.Y) && QVMath::Is_Valid_Float(Center.Z) &&
           QVMath::Is_Valid_Float(Extent.X) && QVMath::Is_Valid_Float(Extent.Y) && QVMath::Is_Valid_Float(Extent.Z);
}

inline bool AABoxClass::Contains_XY(const Vector3& point) const
{
    Vector3 d = point - Center;
    if (QVMath::Fabs(d.X) > Extent.X) return false;
    if (QVMath::Fabs(d.Y) > Extent.Y) return false;
    return true;
}
