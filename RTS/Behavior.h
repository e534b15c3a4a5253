#pragma once
// Behaviours: the pieces of per-object game logic attached to game objects, the
// behaviour types, and the behaviour-name table that object types name them by.
//
// A behaviour belongs to exactly one object for its whole life. The object's list holds
// the behaviour's one own reference (taken by the creation from the table, dropped by
// the object's detach, which deletes it); every other counted reference through the
// behaviour's interface counts on the owning object instead, so holding a behaviour keeps
// its object alive. Service runs on the schedule NextServiceFrame / ServicePeriod, with a
// random first phase from the synchronised generator, and is skipped while disabled.
//
// The table's rows are created through create functions that the behaviour classes
// install; until a class exists its row creates nothing (the object reports the name).
// Main thread only, inside the lock-step frame.

#include "RTS/Root.h"
#include "ROZuv/QVSignal/SignalGenerator.h"

#include <cstdint>
#include <string>

class BehaviorClass;
class CampaignDataClass;
class GameObjectClass;
class GameObjectTypeClass;
class PlayerClass;

enum BehaviorType : int32_t
{
    BEHAVIOR_NONE                   = -1,
    BEHAVIOR_FIRST                  = 0,
    BEHAVIOR_LOCO                   = 1,
    BEHAVIOR_SELECTABLE             = 2,
    BEHAVIOR_PLANET                 = 3,
    BEHAVIOR_FLEET                  = 4,
    BEHAVIOR_TRANSPORT              = 5,
    BEHAVIOR_PRODUCTION             = 6,
    BEHAVIOR_PROJECTILE             = 8,
    BEHAVIOR_TARGETING              = 9,
    BEHAVIOR_WEAPON                 = 10,
    BEHAVIOR_PARTICLE               = 12,
    BEHAVIOR_STARSHIP_COMBATANT     = 19,
    BEHAVIOR_LAND_OBSTACLE          = 20,
    BEHAVIOR_SQUAD_LEADER           = 21,
    BEHAVIOR_TEAM                   = 22,
    BEHAVIOR_SPAWN_SQUADRON         = 26,
    BEHAVIOR_SQUASH                 = 38,
    BEHAVIOR_TACTICAL_BUILD_OBJECTS = 41,
    BEHAVIOR_TACTICAL_SUPER_WEAPON  = 44,
    BEHAVIOR_TRANSPORT_LANDING      = 54,
    BEHAVIOR_BASE_SHIELD            = 57,
    BEHAVIOR_CAPTURE_POINT          = 61,
    BEHAVIOR_ABILITY_COUNTDOWN      = 70,
    BEHAVIOR_HINT                   = 74,
    BEHAVIOR_DUMMY_STAR_BASE        = 92,
    BEHAVIOR_DUMMY_GROUND_STRUCTURE = 95,
    BEHAVIOR_DUMMY_ORBITAL_STRUCTURE = 96,
    BEHAVIOR_DUMMY_UPGRADE          = 101,
    BEHAVIOR_COUNT                  = 106,
};

struct BehaviorNameEntry
{
    const char* Name;                                          // upper case
    int32_t     Type;                                          // the one type the entry is of
    bool (*Object_Type_Filter)(const GameObjectTypeClass&);    // implied for accepted types; may be null
};

// Service results: done, and the two failures (bit 31 set).
constexpr uint32_t BEHAVIOR_SERVICE_OK            = 0x00650000;
constexpr uint32_t BEHAVIOR_SERVICE_MISSING_DATA  = 0x80650001;
constexpr uint32_t BEHAVIOR_SERVICE_BAD_STATE     = 0x80650002;

class BehaviorClass : public RootClass, public SignalListenerClass
{
public:
    typedef BehaviorClass* (*CreateFunctionType)();

    BehaviorClass() = default;
    ~BehaviorClass() override = default;

    // ---- Virtual operations, in slot order ----
    // References through the interface count on the owning object (asserted without one).
    uint32_t Add_Ref(uint64_t owner) override;
    uint32_t Release_Ref(uint64_t owner) override;
    // Itself for its own type, else the owning object's behaviour of that type.
    RootClass* Get_Behavior(int type) override;
    // Itself for its type number, null for every other.
    virtual BehaviorClass* Is_Type(int type) = 0;
    virtual bool     Needs_Service()  { return false; }
    virtual int32_t  Service_Period() { return 0; }
    // The base schedules the next service ServicePeriod frames on; overrides call it first.
    virtual uint32_t Service(GameObjectClass* object, int32_t frame);
    // Every attach, also when loading: overrides create the data packs they keep state in.
    virtual void     Attach(GameObjectClass* object) { (void)object; }
    virtual const char* Get_Class_Name() const = 0;
    // First attach only (not when restored): owner, first service frame, enabled.
    virtual void     Initialize(GameObjectClass* object);
    virtual void     Reattach(GameObjectClass* object, bool flag);
    virtual GameObjectClass* Post_Load(GameObjectClass* object);
    virtual BehaviorClass*   Set_Game_Object(GameObjectClass* object) { GameObject = object; return this; }
    virtual GameObjectClass* Begin_Play(GameObjectClass* object);
    virtual void     On_Start_Game(GameObjectClass* object, const CampaignDataClass* campaign) { (void)object; (void)campaign; }
    virtual void     Shutdown(GameObjectClass* object) { (void)object; }
    virtual void     Detach(GameObjectClass* object, GameObjectClass* departing) { (void)object; (void)departing; }
    virtual void     On_Object_Replaced(GameObjectClass* old_object, GameObjectClass* new_object) { (void)old_object; (void)new_object; }
    virtual void     On_Owner_Changed(GameObjectClass* object, int old_owner, int new_owner) { (void)object; (void)old_owner; (void)new_owner; }
    virtual bool     Is_Visible_To_Player(PlayerClass* player) { (void)player; return true; }
    virtual void     Refresh_Visibility(PlayerClass* player) { (void)player; }
    virtual bool     Is_Mouse_Pickable() { return false; }
    // Disable requests nest; enabling at 0 leaves 0.
    virtual void     Enable_Service();
    virtual void     Disable_Service();
    virtual uint32_t Get_Passability() { return 0; }

    // ---- Schedule and identity ----
    bool     Is_Service_Enabled() const;
    bool     Is_Service_Disabled() const { return !Is_Service_Enabled(); }
    // Due when the frame has reached NextServiceFrame and service is enabled.
    bool     Is_Due(int32_t frame) const { return frame >= NextServiceFrame && ServiceDisabledCounter == 0; }
    void     Update_Service_Period() { ServicePeriod = Service_Period(); }
    int32_t  Get_Next_Service_Frame() const { return NextServiceFrame; }
    void     Set_Next_Service_Frame(int32_t frame) { NextServiceFrame = frame; }
    int32_t  Get_Service_Period_Cached() const { return ServicePeriod; }
    int32_t  Get_Service_Disabled_Counter() const { return ServiceDisabledCounter; }
    void     Set_Service_Disabled_Counter(int32_t count) { ServiceDisabledCounter = count < 0 ? 0 : count; }
    uint32_t Get_Key() const { return BehaviorKey; }
    void     Set_Key(uint32_t key) { BehaviorKey = key; }
    GameObjectClass* Get_Game_Object() const { return GameObject; }

    // ---- Creation from the name table ----
    // A new behaviour with its one own reference taken and its key set; null for an empty
    // name, a name of 256 characters or more, a name the table lacks or a row whose class
    // has not installed its create function. The caller reports a null result.
    static BehaviorClass* Create_Behavior(const std::string& name);
    // The same from a saved key (CRC-32 of the upper-case name); null, asserted, when no
    // row answers.
    static BehaviorClass* Create_Behavior_From_Key(uint32_t key);
    // Installs (or with null removes) the create function of the row of that name, for the
    // behaviour classes and for tests; false when the table has no such row.
    static bool Set_Create_Function(const char* name, CreateFunctionType function);

    // The table in its search order (116 rows); count receives the number of rows.
    static const BehaviorNameEntry* Get_Name_Table(int& count);
    // The first row whose name equals name without regard to case, or null.
    static const BehaviorNameEntry* Find_Name_Entry(const char* name);
    // Whether the row is of the behaviour type (each row answers exactly one type).
    static bool Is_Type(const BehaviorNameEntry& entry, int32_t type) { return entry.Type == type; }

protected:
    GameObjectClass* GameObject = nullptr;          // the owning object; not a counted reference
    int32_t          NextServiceFrame = 0;          // frame at or after which Service is due
    int32_t          ServicePeriod = 1;             // frames between services
    uint32_t         BehaviorKey = 0;               // CRC-32 of the table name; names it in saves
    int32_t          ServiceDisabledCounter = 0;    // outstanding disable requests; never negative
};

// The active mode's logic frame (0 without a mode) and the logical frame rate as float.
int32_t Get_Current_Game_Frame();
float   Get_Logical_FPS_As_Float();
