#pragma once
// An income stream: credits paid continuously to a set of players on behalf of one
// creating object (an income-generating ability's structure or unit).
//
// The stream pays a share of its interval amount in every simulation frame, so one
// interval pays the whole amount, and keeps per player the total paid in the current
// interval and in the last completed one. It is lock-step state: it changes credits,
// so every machine services it identically (recipients in ascending id order, frame
// counts through the shared seconds-to-frames helper).
//
// Payment rules that keep every credit accounted for:
//   - the per-frame share divides the interval amount by the frame count of the
//     running interval, the same count that places the next boundary;
//   - recipients without a player are dropped before the share is divided;
//   - a creator split gives the creator's owner its share and divides the rest among
//     the other recipients (the owner takes everything when it is the only one; when it
//     is not a recipient the whole amount is split evenly).

#include "RTS/ModifierList.h"

#include <cstdint>
#include <set>
#include <vector>

class GameObjectTypeClass;

class IncomeStreamClass
{
public:
    enum SplitModeType
    {
        SPLIT_EVEN = 0,       // each recipient x / count
        SPLIT_CREATOR = 1,    // the creator's owner its percentage, the rest to the others
        SPLIT_FULL = 2,       // every recipient the full amount
    };
    static constexpr int32_t INVALID_OBJECT_ID = 0x3FFFFF;

    // The creating object's type, id and owner; a stream without a creator passes
    // (null, INVALID_OBJECT_ID, -1).
    IncomeStreamClass(const GameObjectTypeClass* creator_type, int32_t creator_id, int creator_owner);

    bool Add_Recipient(int player_id);
    bool Has_Recipient(int player_id) const { return Recipients.count(player_id) != 0; }
    bool Remove_Recipient(int player_id)    { return Recipients.erase(player_id) != 0; }
    void Clear_Recipients()                 { Recipients.clear(); }
    const std::set<int>& Get_Recipients() const { return Recipients; }

    // Both total lists sized to the player list, every entry 0.
    void Reset_Totals();

    void  Set_Base_Amount(float amount)  { BaseAmount = amount; }
    void  Set_Split_Mode(int mode)       { SplitMode = mode; }
    // 0..1; anything else is reported and not stored.
    void  Set_Creator_Split_Percentage(float percentage);
    // Stores the base interval; the first boundary is scheduled when none is yet.
    void  Set_Interval(float seconds);

    // base × (1 + percentage modifiers) + absolute modifiers.
    float Get_Amount_Per_Interval();
    // (1 + interval modifiers) × base interval, at least 1 second.
    float Get_Interval_Seconds();
    // Get_Interval_Seconds in whole frames, nearest (halves away from zero).
    int   Get_Interval_Frames();

    ModifierList<float>& Get_Percentage_Modifiers() { return PercentageModifiers; }
    ModifierList<float>& Get_Absolute_Modifiers()   { return AbsoluteModifiers; }
    ModifierList<float>& Get_Interval_Modifiers()   { return IntervalModifiers; }

    const GameObjectTypeClass* Get_Creator_Type() const { return CreatorType; }
    int32_t                    Get_Creator_ID() const   { return CreatorID; }
    int                        Get_Creator_Owner() const { return CreatorOwner; }
    int                        Get_Next_Interval_Frame() const { return NextIntervalFrame; }
    const std::vector<float>&  Get_Last_Interval_Totals() const { return LastIntervalTotals; }
    const std::vector<float>&  Get_Current_Totals() const       { return CurrentTotals; }

    // One frame: pays the frame's share, then closes the interval at its boundary.
    void Service(int current_frame);
    // Pays amount to the recipients by the split mode.
    void Distribute(float amount);
    // Credits one player (current total, stream-income total, balance).
    void Pay(float amount, int player_id);

private:
    // Value of a modifier list after its expired entries are dropped: per category the
    // largest, categories added.
    static float Modifier_Value(ModifierList<float>& mods);
    void Drop_Missing_Recipients();

    const GameObjectTypeClass* CreatorType;          // not owned; null without a creator
    int32_t                    CreatorID;            // 22-bit object id
    int                        CreatorOwner;         // player id of the creator's owner
    float                      BaseAmount = 0.0f;    // credits per interval before modifiers
    ModifierList<float>        PercentageModifiers;
    ModifierList<float>        AbsoluteModifiers;
    float                      BaseInterval = 0.0f;  // seconds
    ModifierList<float>        IntervalModifiers;
    int                        NextIntervalFrame = -1;   // -1: not scheduled
    int                        IntervalFrames = 0;       // frames of the running interval; 0 before the first
    int                        SplitMode = SPLIT_EVEN;
    float                      CreatorSplitPercentage = 0.0f;
    std::set<int>              Recipients;           // ascending player ids
    std::vector<float>         LastIntervalTotals;   // by player id
    std::vector<float>         CurrentTotals;        // by player id
};
