#include "RTS/SurfaceFXEventManager.h"

#include "RTS/DatabaseConversionSystem.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

SurfaceFXEventManagerClass TheSurfaceFXEventManager;

namespace {

// Names are upper-cased in a buffer of this size.
constexpr size_t EVENT_NAME_SIZE = 256;

const char* const TRIGGER_RANGE_TEXT =
    "trigger_event>=0 && trigger_event<=(int)TheSurfaceFXTriggerTypeConverterPtr->Get_Highest_Value()";

} // namespace

SurfaceFXEventManagerClass::~SurfaceFXEventManagerClass()
{
    for (SurfaceFXEventClass* event : SurfaceFXEventList) {
        delete event;
    }
}

bool SurfaceFXEventManagerClass::System_Initialize(const std::string& surface_fx_events_database_filename)
{
    System_Shutdown();
    if (TheSurfaceFXTriggerTypeConverterPtr == nullptr) {
        Assert_Failed("TheSurfaceFXTriggerTypeConverterPtr != NULL", __FILE__, __LINE__);
        return false;
    }
    const int highest = TheSurfaceFXTriggerTypeConverterPtr->Get_Highest_Value();
    SurfaceFXEventList.assign(static_cast<size_t>(highest) + 1, nullptr);

    QV_ASSERT(surface_fx_events_database_filename.empty() == false);
    Debug_Printf("Creating objects from SurfaceFX event database file %s...\n",
                 surface_fx_events_database_filename.c_str());
    MasterXMLFileName = surface_fx_events_database_filename;
    Debug_Printf("Creating SurfaceFXEvents from SurfaceFXEvent database file %s\n", MasterXMLFileName.c_str());
    QV_ASSERT(MasterXMLFileName.size() > 0);

    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(MasterXMLFileName, true))) {
        Debug_Printf("Error: Can't create SurfaceFXEvents from SurfaceFXEvent database file %s\n",
                     MasterXMLFileName.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    do {
        std::string name;
        xml.Get_Attribute("name", name);
        if (name.size() >= EVENT_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("key_name.size() < sizeof( event_name )", __FILE__, __LINE__);
            continue;
        }
        SurfaceFXTriggerType trigger{};
        const bool known = TheSurfaceFXTriggerTypeConverterPtr->String_To_Enum(Build_Uppercase_String(name), trigger);
        if (!known || !Is_Valid_Trigger(static_cast<int>(trigger))) {
            // Not a trigger word: the entry has no slot to go to and is skipped.
            Assert_Failed("trigger_event>=0 && trigger_event<= (int)TheSurfaceFXTriggerTypeConverterPtr->Get_Highest_Value()",
                          __FILE__, __LINE__);
            Debug_Printf("WARNING: SurfaceFX event '%s' is not a SurfaceFXTriggerType and is skipped\n", name.c_str());
            continue;
        }
        SurfaceFXEventClass*& slot = SurfaceFXEventList[static_cast<size_t>(trigger)];
        delete slot;   // a later entry for the same trigger replaces the earlier one
        slot = new SurfaceFXEventClass(&xml);
    } while (SUCCEEDED(xml.Next_Sibling()));
    Initialized = true;
    return true;
}

void SurfaceFXEventManagerClass::System_Shutdown()
{
    for (SurfaceFXEventClass* event : SurfaceFXEventList) {
        delete event;
    }
    SurfaceFXEventList.clear();
    MasterXMLFileName.clear();
    Initialized = false;
}

bool SurfaceFXEventManagerClass::Is_Valid_Trigger(int trigger_event) const
{
    return trigger_event >= 0 && trigger_event < static_cast<int>(SurfaceFXEventList.size());
}

SurfaceFXEventClass* SurfaceFXEventManagerClass::Get_Event(int trigger_event) const
{
    return Is_Valid_Trigger(trigger_event) ? SurfaceFXEventList[static_cast<size_t>(trigger_event)] : nullptr;
}

SurfaceFXEventClass* SurfaceFXEventManagerClass::Find_Playable_Event(int trigger_event) const
{
    if (!Is_Valid_Trigger(trigger_event)) {
        Assert_Failed(TRIGGER_RANGE_TEXT, __FILE__, __LINE__);
        return nullptr;
    }
    SurfaceFXEventClass* event = SurfaceFXEventList[static_cast<size_t>(trigger_event)];
    if (event == nullptr) {
        Debug_Printf("WARNING: Unable to find SurfaceFX event data for trigger %i\n", trigger_event);
    }
    return event;
}

bool SurfaceFXEventManagerClass::Play_Event(int trigger_event, const Vector3& position)
{
    SurfaceFXEventClass* event = Find_Playable_Event(trigger_event);
    return event != nullptr && event->Play_At(position);
}

bool SurfaceFXEventManagerClass::Play_Event_On_Surface(int trigger_event, const Vector3& position, int surface_index)
{
    SurfaceFXEventClass* event = Find_Playable_Event(trigger_event);
    return event != nullptr && event->Play_At_On_Surface(position, surface_index);
}

PersistentSurfaceFXEventClass* SurfaceFXEventManagerClass::Create_Persistent_Event(int trigger_event) const
{
    if (!Is_Valid_Trigger(trigger_event)) {
        Assert_Failed(TRIGGER_RANGE_TEXT, __FILE__, __LINE__);
        return nullptr;
    }
    return new PersistentSurfaceFXEventClass(SurfaceFXEventList[static_cast<size_t>(trigger_event)]);
}
