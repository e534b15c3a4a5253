#pragma once
// The sound, speech and music events by name: the CRC-32 of the upper-cased name finds
// an event. Each event manager keeps one table; the table does not own the events.

#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <map>
#include <string>

template <class EventType>
class AudioEventTableClass
{
public:
    // The event stored under the name's CRC, or null.
    EventType* Find(const std::string& name) const
    {
        auto entry = Events.find(Name_CRC(name));
        return entry != Events.end() ? entry->second : nullptr;
    }
    // A name already present keeps its first event.
    void Add(EventType* event)
    {
        if (event != nullptr) {
            Events.emplace(Name_CRC(event->Get_Name()), event);
        }
    }
    void Remove_All() { Events.clear(); }
    bool Is_Empty() const { return Events.empty(); }

    static uint32_t Name_CRC(const std::string& name)
    {
        const std::string& upper = Build_Uppercase_String(name);
        return CRC32_Text(upper);
    }

private:
    std::map<uint32_t, EventType*> Events;   // upper-cased name CRC -> event
};

// One event: only its name so far.
class AudioEventNameClass
{
public:
    explicit AudioEventNameClass(const std::string& name) : Name(name) {}
    virtual ~AudioEventNameClass() = default;
    const std::string& Get_Name() const { return Name; }

private:
    std::string Name;
};
