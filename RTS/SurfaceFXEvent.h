#pragma once
// What the ground does when something happens on it, for one trigger: per terrain
// surface type, the sound, particle object, decal and track to use. Read from one
// element of ".\Data\XML\SurfaceFX.xml".
//
// The least interface until the surface effects are built: the event keeps its name and
// counts how often it was played; it plays nothing yet.

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

class SurfaceFXEventClass
{
public:
    static constexpr int SURFACE_TYPE_COUNT = 18;

    // A null cursor is reported and leaves an empty event.
    explicit SurfaceFXEventClass(XMLDatabase* xml)
    {
        if (xml == nullptr) {
            Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
            return;
        }
        xml->Get_Attribute("name", Name);
    }
    virtual ~SurfaceFXEventClass() = default;

    // Plays the settings of the surface under the position. True when something played.
    bool Play_At(const Vector3& position)
    {
        (void)position;
        ++Plays;
        return true;
    }
    // Plays the settings of the given surface type.
    bool Play_At_On_Surface(const Vector3& position, int surface_index)
    {
        (void)position;
        (void)surface_index;
        ++Plays;
        return true;
    }

    const std::string& Get_Name() const { return Name; }
    int                Get_Play_Count() const { return Plays; }

private:
    std::string Name;
    int         Plays = 0;
};
