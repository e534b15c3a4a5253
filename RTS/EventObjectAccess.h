#pragma once
// What the command events and the frame synchroniser ask of the game objects: the
// players' selection lists, group moves, the object manager's checksum and its
// per-frame state dump.
//
// The game-object manager answers through an implementation of this interface that
// it installs; until one is installed (no object manager exists yet) selections stay
// empty, moves do nothing and the checksum is 0. Tests install a small world of their
// own. Every call runs inside the lock-step frame and must depend only on its
// arguments and synchronised state.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>
#include <string>

class RAMFileClass;

class EventObjectAccessClass
{
public:
    virtual ~EventObjectAccessClass() = default;

    // Appends, in selection order, the ids of the player's selected objects that are
    // not pending deletion; nothing for a player without a list (ids outside 0..100).
    virtual void Get_Selected_Object_IDs(int player_id, DynamicVectorClass<int>& ids) { (void)player_id; (void)ids; }
    // Deselects everything the player has selected.
    virtual void Clear_Selection(int player_id) { (void)player_id; }
    // Selects the object of the id (or its team) for the player; objects that no longer
    // exist and objects retreating from the battle are skipped.
    virtual void Select_Object_By_ID(int object_id, int player_id) { (void)object_id; (void)player_id; }
    // Selects every selectable object the player owns that stands on its own (no team,
    // fleet or transport member, no mine or dummy base object, nothing retreating).
    virtual void Select_All(int player_id) { (void)player_id; }
    // After a selection changed: the local player's tracking marks and the path preview.
    virtual void Selection_Changed(int player_id) { (void)player_id; }
    // Moves the player's selected objects to the point as one group (keep_groups: the
    // members of existing movement groups stay in them); the flags go to the movement
    // system unchanged. leave_alternate switches alternate locomotors back first.
    virtual void Move_Selected_Objects(int player_id, const Vector3& position, int move_flags, bool keep_groups,
                                       bool leave_alternate)
    {
        (void)player_id; (void)position; (void)move_flags; (void)keep_groups; (void)leave_alternate;
    }
    // The player's control groups (0..9): selecting one replaces the selection by the
    // group's living members; assigning moves the selection into the group (added to
    // it, or replacing it).
    virtual void Select_Control_Group(int player_id, int index) { (void)player_id; (void)index; }
    virtual void Assign_Control_Group(int player_id, int index, bool add) { (void)player_id; (void)index; (void)add; }
    // The object manager's CRC of the synchronised object state.
    virtual uint32_t Get_CRC() { return 0; }
    // The per-frame state dump, and its text (empty when nothing was dumped).
    virtual void Write_Sync_Dump(RAMFileClass* file) { (void)file; }
    virtual void Render_Sync_Dump(RAMFileClass* file, std::string& text) { (void)file; text.clear(); }
};

// The installed implementation (a do-nothing one until the object manager installs its
// own); null restores the do-nothing one.
EventObjectAccessClass& Get_Event_Object_Access();
void Install_Event_Object_Access(EventObjectAccessClass* access);

// The selected ids of a player, as the scheduled events and the replay inspector take them.
inline void Collect_Selected_Object_IDs(int player_id, DynamicVectorClass<int>& ids)
{
    Get_Event_Object_Access().Get_Selected_Object_IDs(player_id, ids);
}
