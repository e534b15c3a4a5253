#pragma once
// The base of everything the 3D engine draws: reference counted, with a name, a copy
// operation, a transform and local bounds.
//
// The least interface until the scene graph is built: no scenes, culling or render
// contexts yet, so queuing and drawing are not part of it.

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/RefCount.h"

class tvRenderable : public RefCountClass
{
public:
    tvRenderable() : Transform(true) {}
    // A new renderable of the same kind and settings (the caller takes the first
    // reference); null when the kind cannot be copied.
    virtual tvRenderable* Clone() const { return nullptr; }
    virtual const char*   Get_Name() const { return ""; }
    virtual void          Render_Think(float seconds) { (void)seconds; }
    virtual void          Get_Local_Bounds(AABoxClass& box) const { box = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0)); }

    void            Set_Transform(const Matrix3D& transform) { Transform = transform; }
    const Matrix3D& Get_Transform() const { return Transform; }

private:
    Matrix3D Transform;
};
