#pragma once
// Speech events and their manager. So far the manager only finds events by name.

#include "RTS/AudioEvents/AudioEventTable.h"
#include "ROZuv/QVAudio/Audio.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

class SpeechEventClass : public AudioEventNameClass
{
public:
    explicit SpeechEventClass(const std::string& name) : AudioEventNameClass(name) {}
};

// Paused and resumed with the window's focus.
class SpeechEventManagerClass : public AudioPauseStateClass
{
public:
    // Null for an empty name or while no event is loaded; a name of 256 characters or
    // more asserts; an unknown name is logged and, with show_box, shown in the box.
    SpeechEventClass* Find_Speech_Event(const std::string& name, bool show_box) const
    {
        if (name.empty() || Table.Is_Empty()) {
            return nullptr;
        }
        if (name.size() >= 256) {
            Assert_Failed("name.size() < 256", __FILE__, __LINE__);
            return nullptr;
        }
        SpeechEventClass* event = Table.Find(name);
        if (event == nullptr) {
            std::string message;
            String_Printf(message, "Warning: Can't find named Speech event '%s'\n", Build_Uppercase_String(name).c_str());
            Debug_Printf("%s", message.c_str());
            if (show_box) {
                Warning_Message_Popup(message.c_str());
            }
        }
        return event;
    }
    AudioEventTableClass<SpeechEventClass>& Get_Table() { return Table; }

private:
    AudioEventTableClass<SpeechEventClass> Table;
};

inline SpeechEventManagerClass TheSpeechEventManager;
