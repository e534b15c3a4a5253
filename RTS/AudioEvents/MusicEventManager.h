#pragma once
// Music events and their manager. So far the manager only finds events by name.

#include "RTS/AudioEvents/AudioEventTable.h"
#include "ROZuv/QVAudio/Audio.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

class MusicEventClass : public AudioEventNameClass
{
public:
    explicit MusicEventClass(const std::string& name) : AudioEventNameClass(name) {}
};

// Paused and resumed with the window's focus.
class MusicEventManagerClass : public AudioPauseStateClass
{
public:
    // Null for an empty name or while no event is loaded; a name of 256 characters or
    // more asserts; an unknown name is shown in the warning box.
    MusicEventClass* Find_Music_Event(const std::string& name) const
    {
        if (name.empty() || Table.Is_Empty()) {
            return nullptr;
        }
        if (name.size() >= 256) {
            Assert_Failed("name.size() < 256", __FILE__, __LINE__);
            return nullptr;
        }
        MusicEventClass* event = Table.Find(name);
        if (event == nullptr) {
            std::string message;
            String_Printf(message, "Warning: Can't find named Music event '%s'", Build_Uppercase_String(name).c_str());
            Warning_Message_Popup(message.c_str());
        }
        return event;
    }
    AudioEventTableClass<MusicEventClass>& Get_Table() { return Table; }

private:
    AudioEventTableClass<MusicEventClass> Table;
};

inline MusicEventManagerClass TheMusicEventManager;
