#pragma once
// Sound-effect events and their manager. So far the manager only finds events by name.

#include "RTS/AudioEvents/AudioEventTable.h"
#include "ROZuv/QVAudio/Audio.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <cstring>

class SFXEventClass : public AudioEventNameClass
{
public:
    explicit SFXEventClass(const std::string& name) : AudioEventNameClass(name) {}
};

// Paused and resumed with the window's focus.
class SFXEventManagerClass : public AudioPauseStateClass
{
public:
    // Null for a null name or while no event is loaded (no message); a name of 255
    // characters or more asserts; an unknown name is logged.
    SFXEventClass* Find_Event(const char* name) const
    {
        if (name == nullptr || Table.Is_Empty()) {
            return nullptr;
        }
        if (std::strlen(name) >= 255) {
            Assert_Failed("strlen(name) < 255", __FILE__, __LINE__);
            return nullptr;
        }
        SFXEventClass* event = Table.Find(name);
        if (event == nullptr) {
            Debug_Printf("Warning: SFXEventManagerClass: Can't find named SFX event '%s'\n",
                         Build_Uppercase_String(name).c_str());
        }
        return event;
    }
    AudioEventTableClass<SFXEventClass>& Get_Table() { return Table; }
    // Re-reads the changed event files after a focus gain; nothing to read until the
    // events are read from their files.
    void Check_For_Reload() {}

private:
    AudioEventTableClass<SFXEventClass> Table;
};

inline SFXEventManagerClass TheSFXEventManager;
