#pragma once
// The surface-effect events of ".\Data\XML\SurfaceFX.xml": one slot per value of the
// dynamic enum SurfaceFXTriggerType (0 .. its highest value), each empty or holding the
// event whose element's "name" is that trigger's word. A later element for the same
// trigger replaces the earlier one (which is deleted); an element whose name is not a
// trigger word is reported and skipped. Main thread only.

#include "RTS/PersistentSurfaceFXEvent.h"
#include "RTS/SurfaceFXEvent.h"

#include <string>
#include <vector>

class SurfaceFXEventManagerClass
{
public:
    ~SurfaceFXEventManagerClass();

    // False when the file cannot be parsed or the trigger converter does not exist.
    bool System_Initialize(const std::string& surface_fx_events_database_filename);
    void System_Shutdown();

    // The trigger's event plays at the position (on the surface under it, or on the given
    // one); false for an empty slot (logged) or a trigger outside the table (asserted).
    bool Play_Event(int trigger_event, const Vector3& position);
    bool Play_Event_On_Surface(int trigger_event, const Vector3& position, int surface_index);
    // A new persistent effect bound to the trigger's event (or to nothing); the caller
    // owns it. Null for a trigger outside the table.
    PersistentSurfaceFXEventClass* Create_Persistent_Event(int trigger_event) const;

    // The trigger's event, or null.
    SurfaceFXEventClass* Get_Event(int trigger_event) const;
    bool                 Is_Initialized() const { return Initialized; }

private:
    bool Is_Valid_Trigger(int trigger_event) const;
    // The trigger's event; null (asserted outside the table, logged for an empty slot) otherwise.
    SurfaceFXEventClass* Find_Playable_Event(int trigger_event) const;

    bool                              Initialized = false;
    std::string                       MasterXMLFileName;
    std::vector<SurfaceFXEventClass*> SurfaceFXEventList;   // one owned slot per trigger value
};

extern SurfaceFXEventManagerClass TheSurfaceFXEventManager;
