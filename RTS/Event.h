#pragma once
// Command events: every player action that changes the simulation travels as one.
//
// The issuing code builds an event and hands it to the outgoing queue; the event is
// encoded bit by bit into packets for the other players and into recordings, decoded
// on the far side by the factory of its type number, and executed on every machine
// by the scheduled queue. A scheduled event carries the logic frame at which every
// machine executes it; that shared frame keeps the simulations in lock-step.
//
// Wire header, least significant bit first, no alignment: the type (6 bits), the
// player id (low 7 bits) and, for scheduled events, the execution frame (low 26 bits);
// the class's own fields follow. Every field is unsigned and read back without sign
// extension, so a -1 player id travels as 127.
//
// Decoders test the room before they read (the stream must hold MORE unread bits than
// the fields take), and never read past the data. Execute runs on every machine and
// depends only on the event's fields and synchronised state; it reports nothing back.
//
// An event is born with no references; each list that holds it (outgoing queue,
// scheduled queue, recording lists) takes one, and an event is in at most one list.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/RefCount.h"
#include "RTS/LinkedList.h"

#include <cstdint>

class BitStreamClass;

// Event type numbers. Types 23, 24, 27, 41 and 44 have names but no class: none is
// ever built and a received one is dropped.
enum EventType
{
    INVALID_EVENT_TYPE = -1,
    EVENT_FRAME_INFO = 0,
    EVENT_MOVE_TO_POSITION,
    EVENT_MOVE_TO_OBJECT,
    EVENT_MOVE_OBJECT_TO_OBJECT,
    EVENT_LOOK,
    EVENT_SELECT,
    EVENT_ATTACK,
    EVENT_PRODUCTION,
    EVENT_FLEET_MANAGEMENT,
    EVENT_INVADE,
    EVENT_MOVE_THROUGH_OBJECTS,   // 10
    EVENT_DEBUG,
    EVENT_REINFORCE,
    EVENT_SPECIAL_ABILITY,
    EVENT_MOVE_TO_RAY,
    EVENT_QUIT_GAME,
    EVENT_CHAT,
    EVENT_FRAME_SYNC,
    EVENT_PERFORMANCE_METRICS,
    EVENT_MOVE_TO_RAY_FACING,
    EVENT_FACING,                 // 20
    EVENT_ESCORT,
    EVENT_RETREAT,
    EVENT_DEPLOYMENT,
    EVENT_SPECIAL_WEAPON_TARGET_MODE,
    EVENT_SPECIAL_WEAPON_FIRE,
    EVENT_CINEMATIC_ANIMATION,
    EVENT_KILL,
    EVENT_BOMBING_RUN,
    EVENT_STOP_MOVEMENT,
    EVENT_CONTROL_GROUP,          // 30
    EVENT_SETUP_PHASE_MOVE,
    EVENT_SETUP_PHASE_TRIGGER_END,
    EVENT_TACTICAL_BUILD,
    EVENT_TACTICAL_SELL,
    EVENT_ALLY,
    EVENT_SAVE_GAME,
    EVENT_SELECT_ALL,
    EVENT_TACTICAL_SUPER_WEAPON,
    EVENT_GAME_OPTIONS,
    EVENT_TACTICAL_SPECIAL_ABILITY,   // 40
    EVENT_ACTIVATE_BEHAVIOR,
    EVENT_DISTRIBUTE_MONEY,
    EVENT_SET_UNIT_ABILITY_MODE,
    EVENT_SPAWN_OBJECT,
    EVENT_REPAIR_HARDPOINT,
    EVENT_GALACTIC_SELL,
    EVENT_MOVE_TO_POSITION_FACING,
    EVENT_PLACE_BEACON,
    EVENT_WITHDRAWL,
    EVENT_TAUNT,                  // 50
    EVENT_RESUME_GAME,
    EVENT_GARRISON,
    EVENT_SET_MARKER_ID,
    EVENT_BOMBARD,
    EVENT_MOVE_TO_GARRISON,
    EVENT_SET_GUI_INDEX,
    EVENT_TACTICAL_SPECIAL_ABILITY_WITH_DUMMY_TARGET,
    EVENT_SET_ABILITY_AUTOFIRE,
    MAX_EVENT_TYPE,               // 59
};

// Field widths of the header. The type field holds MAX_EVENT_TYPE (6 bits) in both
// editions.
constexpr int EVENT_TYPE_BITS      = 6;
constexpr int EVENT_PLAYER_ID_BITS = 7;
constexpr int EVENT_FRAME_BITS     = 26;
constexpr uint32_t EVENT_FRAME_MASK = (1u << EVENT_FRAME_BITS) - 1u;

// Object ids in events: 32 bits on the wire; the invalid id.
constexpr int INVALID_OBJECT_ID = 0x3FFFFF;
// Player ids an event may name: 0 .. MAX_EVENT_PLAYERS - 1 (the player list's maximum);
// the 7-bit field carries up to 127.
constexpr int MAX_EVENT_PLAYERS = 101;
// The most object ids a unit-order event carries.
constexpr int MAX_EVENT_OBJECT_IDS = 127;

// The edition's end of the type table: MAX_EVENT_TYPE in the expansion, 52 in the base
// edition (whose table ends with EVENT_RESUME_GAME). A valid type lies below it.
int  Get_Max_Event_Type();
bool Is_Valid_Event_Type(int type);

// The type's name; "UNKNOWN EVENT TYPE" (reported) for a number outside -1..59.
const char* Get_Event_Type_Name(int type);

// The dispatchers' first step: false (nothing read) unless MORE than 6 bits remain.
bool Read_Event_Type(BitStreamClass* stream, int& type);

class EventClass : public LinkedListEntryClass<EventClass>, public RefCountClass
{
public:
    // Type INVALID_EVENT_TYPE; the player is the local player (-1 without players).
    EventClass();
    ~EventClass() override;

    void Add_Ref() { RefCountClass::Add_Ref(0); }
    void Release_Ref() { RefCountClass::Release_Ref(0); }

    virtual void Execute() = 0;
    // Type and player id; false for a null stream or when the stream is full.
    virtual bool Encode(BitStreamClass* stream);
    // The player id (the type was read before the event existed).
    virtual bool Decode(BitStreamClass* stream);
    virtual bool Is_Scheduled() const { return false; }
    // Plain events that answer true travel reliably and take part in duplicate
    // detection (chat and taunt).
    virtual bool Is_Guaranteed() const { return false; }

    int  Get_Type() const { return Type; }
    int  Get_Player_ID() const { return PlayerID; }
    void Set_Player_ID(int id) { PlayerID = id; }

protected:
    int Type;
    int PlayerID;
};

class ScheduledEventClass : public EventClass
{
public:
    ScheduledEventClass();

    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    bool Is_Scheduled() const override { return true; }
    // False for events that change the selection: the outgoing queue's duplicate
    // search stops at them.
    virtual bool Keeps_Selection() const { return true; }

    // The ids of the objects the event's player has selected (those not pending
    // deletion), in selection order; empty without a selection list.
    DynamicVectorClass<int>& Get_Selected_Object_IDs();

    int      Get_Execution_Frame() const { return ExecutionFrame; }
    void     Set_Execution_Frame(int frame) { ExecutionFrame = frame; }
    uint32_t Get_Creation_Time() const { return CreationTime; }

protected:
    int                     ExecutionFrame;   // -1 until the outgoing queue stamps it
    DynamicVectorClass<int> SelectedObjectIDs;
    uint32_t                CreationTime;     // program clock at construction; latency logs only
};

class BaseEventFactoryClass
{
public:
    BaseEventFactoryClass();            // registers itself
    virtual ~BaseEventFactoryClass();   // unregisters itself
    BaseEventFactoryClass(const BaseEventFactoryClass&) = delete;
    BaseEventFactoryClass& operator=(const BaseEventFactoryClass&) = delete;

    // A new event by its default constructor, no reference taken.
    virtual EventClass* Create_Event() = 0;
    virtual int         Get_Event_Type() = 0;
};

template <class T, int N>
class EventFactoryClass : public BaseEventFactoryClass
{
public:
    EventClass* Create_Event() override { return new T; }
    int         Get_Event_Type() override { return N; }
};

// The registry of factories, in registration order.
class EventFactoryManager
{
public:
    static void Register_Factory(BaseEventFactoryClass* factory);
    static void Unregister_Factory(BaseEventFactoryClass* factory);
    // A new event of the type, or null when no factory makes it (or the type is not
    // in the edition's table).
    static EventClass* Create_Event(int type);
    static void Shutdown();
    static int  Get_Factory_Count();
};

// Defined with the event classes; calling it links them (and their factories) into
// every program that creates events by number.
void Link_Event_Factories();
