#pragma once
// One lasting surface effect of a unit, bound to the surface-effect event of one
// trigger (or to none, when the data defines no event for it).
//
// The least interface until the surface effects are built: only the binding.

class SurfaceFXEventClass;

class PersistentSurfaceFXEventClass
{
public:
    explicit PersistentSurfaceFXEventClass(SurfaceFXEventClass* event) : Event(event) {}
    virtual ~PersistentSurfaceFXEventClass() = default;

    SurfaceFXEventClass* Get_Event() const { return Event; }

private:
    SurfaceFXEventClass* Event;   // not owned; null when bound to nothing
};
