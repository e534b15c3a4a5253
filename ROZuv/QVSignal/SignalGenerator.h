#pragma once
// Signals: the observer mechanism of the whole program.
//
// An object that others watch derives from SignalGeneratorClass; an object that
// watches derives from SignalListenerClass and is connected to a generator for one
// signal kind at a time. Sending a kind calls Receive_Signal on every listener
// connected for it, in connection order, with the generator, the kind and an optional
// payload that the sender owns.
//
// Sending is re-entrant. A listener may connect and disconnect listeners, send other
// signals, or make the same generator send again, and the send in progress stays
// correct: it remembers whom it has notified, and when a list of its generator changed
// under it (a removal, or the dispatcher marking the generator) it walks the list
// again from the head, skipping those already notified. Connections are only ever
// appended, so that merge walk is one pass. Each listener is notified at most once per
// send, except one that was disconnected and connected again, which is a new
// connection. Sixteen nested sends of one generator are reported (and not refused).
//
// A generator allocates nothing until its first connection; from then until it drops
// all listeners or dies it is registered with the dispatcher, which saves the web of
// connections with a game. Its kinds are kept in ascending order so that a save of the
// same state writes the same bytes.
//
// Main thread only; no locking.

#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RuntimeType.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <map>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class SignalGeneratorClass;

// Signal kinds: 0 .. QV_SIGNAL_COUNT - 1. The subsystems that send a kind define it;
// the few the core itself knows are here.
constexpr int QV_SIGNAL_OBJECT_DESTRUCTION    = 0;    // the generator is being destroyed
constexpr int QV_SIGNAL_OBJECT_ALTERED        = 14;
constexpr int QV_SIGNAL_OBJECT_DELETE_PENDING = 16;
constexpr int QV_SIGNAL_COUNT                 = 48;

// Base of signal payloads. Receivers recognise the payload's class with QV_Dynamic_Cast
// and use it only during the call.
class SignalDataClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "SignalDataClass", no parent
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const;
    virtual ~SignalDataClass() = default;
};

// Base of every object that watches generators. Its destructor leaves every list it
// is in without telling the generators; code that may destroy a listener while
// signals are in flight removes it through the dispatcher first.
class SignalListenerClass : public MultiLinkedListMember
{
public:
    ~SignalListenerClass() override = default;
    // The base ignores every signal.
    virtual void Receive_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data);
    // Whether this listener's connections go into save games; true in the base.
    virtual bool Is_Saved_Listener();
};

// The listeners of one generator for one kind, in connection order. The generator's
// map holds the only reference; when it goes the list unlinks its listeners silently.
class SignalListClass : public MultiLinkedListClass<SignalListenerClass>, public RefCountClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "SignalListClass", parent "GenericMultiLinkedList"
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    explicit SignalListClass(SignalGeneratorClass* parent) : Parent(parent) {}
    ~SignalListClass() override = default;

    // Marks the owning generator as changed (so a send in progress rewalks) and returns
    // it; asserts "Parent".
    SignalGeneratorClass* Get_Parent_Mark_Changed();

private:
    SignalGeneratorClass* Parent;   // the generator that owns this list
};

// Saved listener lists of one generator while a game loads: kind -> listener slots.
typedef std::map<int, std::vector<SignalListenerClass*>> SignalListenerMapType;

class SignalGeneratorClass
{
public:
    SignalGeneratorClass() = default;
    // Asserts "RecurseLevel == 0", sends QV_SIGNAL_OBJECT_DESTRUCTION, leaves the
    // dispatcher and releases every list.
    virtual ~SignalGeneratorClass();

    SignalGeneratorClass(const SignalGeneratorClass&) = delete;
    SignalGeneratorClass& operator=(const SignalGeneratorClass&) = delete;

    // Connections. Add_Listener is false when the listener is already connected for
    // the kind; Remove_Listener when it was not (the generator is marked changed
    // whenever a list for the kind exists).
    bool Add_Listener(int kind, SignalListenerClass* listener);
    bool Remove_Listener(int kind, SignalListenerClass* listener);
    // Drops every connection and leaves the dispatcher. Refused during a send of this
    // generator ("RecurseLevel == 0"): the send is walking those lists.
    void Remove_All_Listeners();

    void Send_Signal(int kind, SignalDataClass* data);

    // Persistence. Save writes chunk 3 (nothing without connections); true when every
    // write succeeded. Load_Listener_Lists reads the chunks Save wrote into lists and
    // queues a pointer fix-up for every listener slot; lists must stay where they are
    // until the fix-ups have run. False when any read failed.
    bool        Save(ChunkWriterClass* writer);
    static bool Load_Listener_Lists(ChunkReaderClass* reader, SignalListenerMapType& lists);

    // Fields of the signal chunks, little-endian: 4-byte integers and 8-byte saved
    // addresses. False when the write or read fails.
    static bool Write_Saved_Int(ChunkWriterClass* writer, int32_t value);
    static bool Write_Saved_Pointer(ChunkWriterClass* writer, const void* pointer);
    static bool Read_Saved_Int(ChunkReaderClass* reader, int32_t& value);
    static bool Read_Saved_Pointer(ChunkReaderClass* reader, uint64_t& value);

    // Queries.
    bool Has_Connections() const { return SignalMap != nullptr; }
    int  Get_Recurse_Level() const { return RecurseLevel; }

    static constexpr uint32_t SAVE_CHUNK_LISTS = 3;   // id of the chunk Save writes
    // Nested sends of one generator at which a runaway recursion is reported.
    static constexpr int      MAX_RECURSE_LEVEL = 16;

private:
    friend class SignalListClass;
    typedef std::map<int, SmartPtr<SignalListClass>> SignalMapType;

    void        Delete_Signal_Map();
    static bool Load_Kinds(ChunkReaderClass* reader, SignalListenerMapType& lists);

    bool           ListsChanged = false;   // a list changed; read and reset by the send in progress
    int32_t        RecurseLevel = 0;       // sends of this generator in progress
    SignalMapType* SignalMap = nullptr;    // kind -> listeners; null until the first connection
};
