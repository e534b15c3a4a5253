// The manager's per-frame service, the visibility refreshes, the frame checksum and
// the deep-sync snapshot.
//
// Service is the lock-step heart of a mode: it services the objects that asked for
// it, creates what was queued for this frame and deletes what died during it, always
// in the same order on every machine. Its holds read only lock-step state (the
// galactic pause, queued campaign battles, pending conflicts), never this machine's
// dialogs, camera or speech queue.

#include "RTS/GameObjectManager.h"

#include "RTS/AI/AILog.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "RTS/SyncLogPrintf.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/QVMath/TreeCull.h"
#include "ROZuv/Random.h"
#include "ROZuv/SaveLoad.h"

#include <vector>

bool GameObjectManagerClass::Check_Object_Map() const
{
    const bool ok = ObjectHashMap.size() == (unsigned int) ObjectList.Get_Count();
    QV_ASSERT(ObjectHashMap.size() == (unsigned int) ObjectList.Get_Count());
    return ok;
}

// The conflict hold: outside multiplayer, a queued campaign battle keeps the local
// player's pending conflict from being worked off. The speech queue of the original
// test is local state and is not consulted.
bool GameObjectManagerClass::Is_Conflict_Hold() const
{
    if (GameModeManager.Is_Multiplayer_Mode()) return false;
    if (!GameModeManager.Is_Campaign_Tactical_Conflict_Queued()) return false;
    const int local_id = PlayerList.Get_Local_Player_ID();
    if (local_id == -1) return false;
    for (const DynamicVectorClass<ConflictInfoStruct>* list : {&SpaceConflicts, &LandInvasions}) {
        for (int i = 0; i < list->Count(); ++i) {
            const ConflictInfoStruct& conflict = (*list)[i];
            if (conflict.InvadingPlayerID == local_id || conflict.DefendingPlayerID == local_id) return true;
        }
    }
    return false;
}

void GameObjectManagerClass::Service(int frame)
{
    AI_Log_Push_System_Context("GAMEPLAY");
    Check_Object_Map();

    if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Debug_Dump();
    if (OwnedCollidableObjectLists != nullptr) {
        const int count = PlayerList.Get_Max_Players() < MaxPlayers ? PlayerList.Get_Max_Players() : MaxPlayers;
        for (int i = 0; i < count; ++i) OwnedCollidableObjectLists[i].Debug_Dump();
    }
    Sync_Log_Printf(0x10, "GameObjectManagerClass::Service, Frame: %d\n", frame);

    if (GameMode != nullptr && GameMode->Is_Running()) {
        {
            ProfileScopeClass scope("Service all objects");
            const bool galactic_hold =
                GameMode->Get_Sub_Type() == SUB_GAME_MODE_GALACTIC && GameModeManager.Is_Galactic_Game_Paused();
            const bool hold = galactic_hold || Is_Conflict_Hold();
            if (!hold || TheGameConstants.Get_Animate_During_Galactic_Mode_Pause()) {
                // A snapshot of the list: objects that join during the pass are first
                // serviced next frame, objects that leave it are skipped.
                ServiceSnapshot.clear();
                for (MultiLinkedListIteratorClass<GameObjectClass> it(&ServiceList); !it.Is_Done(); it.Next()) {
                    QV_ASSERT(it.Current_Object() != NULL);
                    if (it.Current_Object() == nullptr) continue;
                    it.Current_Object()->Add_Ref(0);
                    ServiceSnapshot.push_back(it.Current_Object());
                }
                const uint32_t removals = ServiceRemovals;
                for (GameObjectClass* object : ServiceSnapshot) {
                    // Only after a removal can a snapshot entry have left the list.
                    if (removals == ServiceRemovals || ServiceList.Is_In_List(object)) object->Service(frame, hold);
                }
                for (GameObjectClass* object : ServiceSnapshot) object->Release_Ref(0);
                ServiceSnapshot.clear();
            }
        }
        // Hero respawns come with the planet behaviour's scheduled creations.
        {
            ProfileScopeClass scope("Service camera aligned objects");
            for (MultiLinkedListIteratorClass<GameObjectClass> it(&CameraAlignedObjectList); !it.Is_Done(); it.Next()) {
                it.Current_Object()->Update_Transform();
            }
        }
        Run_Delayed_Creations();
        // Conflict fly-to and resolution belong to the galactic conflict work, which
        // runs here once it exists; the hash-map check follows it.
        Check_Object_Map();
        Delete_Dead_Objects();
    }

    Check_Object_Map();
    AI_Log_Pop_System_Context();
}

void GameObjectManagerClass::Render_Service()
{
    if (GameMode == nullptr || !GameMode->Is_Running()) return;
    ProfileScopeClass scope("Render_Service HUD-based object text names");
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&HUDNameObjectList); !it.Is_Done(); it.Next()) {
        QV_ASSERT(it.Current_Object() != NULL);
        // Name tags are drawn by the render side once it exists.
        (void)it;
    }
}

void GameObjectManagerClass::Refresh_Visibility()
{
    PlayerClass* local_player = PlayerList.Get_Local_Player();
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        it.Current_Object()->Refresh_Visibility(local_player);
    }
}

void GameObjectManagerClass::Refresh_Visibility_All_Players()
{
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        for (int i = 0; i < PlayerList.Get_Num_Players(); ++i) {
            PlayerClass* player = PlayerList.Get_Player_By_Index(i);
            if (player != nullptr) it.Current_Object()->Refresh_Visibility(player);
        }
    }
}

uint32_t GameObjectManagerClass::Calculate_CRC()
{
    uint32_t sum = 0;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        if (!it.Current_Object()->Is_Delete_Pending()) sum = sum + it.Current_Object()->Compute_CRC();
    }
    return sum;
}

int GameObjectManagerClass::Write_Sync_Snapshot(FileClass* file)
{
    if (file == nullptr) return 0;
    bool ok = true;
    {
        ChunkWriterClass writer(file);
        ok = writer.Begin_Chunk(0) && ok;
        const uint32_t seed = SyncRandom.Get_Seed();
        ok = writer.Begin_Micro_Chunk(0) && ok;
        ok = writer.Write(&seed, 4) && ok;
        ok = writer.End_Micro_Chunk() && ok;
        // Micro chunk ids are one byte: 100 + i and 132 + i stay apart for 32 players.
        for (int i = 0; i < PlayerList.Get_Num_Players() && i < 32; ++i) {
            PlayerClass* player = PlayerList.Get_Player_By_Index(i);
            if (player == nullptr) continue;
            const float credits = player->Get_Credits();
            const int32_t tech_level = player->Get_Tech_Level();
            ok = writer.Begin_Micro_Chunk(100 + i) && ok;
            ok = writer.Write(&credits, 4) && ok;
            ok = writer.End_Micro_Chunk() && ok;
            ok = writer.Begin_Micro_Chunk(132 + i) && ok;
            ok = writer.Write(&tech_level, 4) && ok;
            ok = writer.End_Micro_Chunk() && ok;
        }
        ok = writer.End_Chunk() && ok;
        // Chunk 1, the manager's own save stream, comes with the object save.
    }
    (void)ok;   // the snapshot is a diagnostic: a short write shows as a short file
    file->Close();
    SaveLoadClass::Reset();
    return file->Get_Size();
}
