#pragma once
// A lock-step test bed: a game of the chosen type with players 0 (this machine), 1
// and 2, this machine's network and one network per other player on an in-process
// wire, and a small world of objects behind the event object access, so selections,
// moves and control groups are seen and enter the frame CRC. Everything the lock-step
// globals hold is reset on both ends.

#include "ROZuv/QVNet/InProcessWire.h"
#include "ROZuv/FloatEncoder.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/QVNet/Network.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/EventQueue.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "RTS/ScheduledEventQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Objects 1..N owned by the players; a selection per player; a log of what ran.
class TestObjectWorld : public EventObjectAccessClass
{
public:
    std::map<int, std::vector<int>> Selections;   // player -> selected ids
    std::map<int, int>              Owners;       // object id -> owner
    std::map<int, std::vector<int>> Groups[10];   // [group] player -> ids
    std::vector<std::string>        Log;
    uint32_t                        State = 0;     // changes with every move

    void Get_Selected_Object_IDs(int player_id, DynamicVectorClass<int>& ids) override
    {
        for (int id : Selections[player_id]) ids.Add(id);
    }
    void Clear_Selection(int player_id) override { Selections[player_id].clear(); }
    void Select_Object_By_ID(int object_id, int player_id) override
    {
        if (Owners.count(object_id) != 0) Selections[player_id].push_back(object_id);
    }
    void Select_All(int player_id) override
    {
        for (auto& entry : Owners) {
            if (entry.second == player_id) Selections[player_id].push_back(entry.first);
        }
    }
    void Selection_Changed(int player_id) override { Log.push_back("selection " + std::to_string(player_id)); }
    void Move_Selected_Objects(int player_id, const Vector3& position, int move_flags, bool keep_groups, bool leave) override
    {
        char line[160];
        std::snprintf(line, sizeof(line), "move %d (%d) to %.4f %.4f %.4f flags %d%s%s", player_id,
                      static_cast<int>(Selections[player_id].size()), position.X, position.Y, position.Z, move_flags,
                      keep_groups ? " keep" : "", leave ? " leave" : "");
        Log.push_back(line);
        for (int id : Selections[player_id]) State = State * 31u + static_cast<uint32_t>(id) + static_cast<uint32_t>(position.X * 10.0f);
    }
    void Select_Control_Group(int player_id, int index) override
    {
        Selections[player_id] = Groups[index][player_id];
        Log.push_back("group select " + std::to_string(index));
    }
    void Assign_Control_Group(int player_id, int index, bool add) override
    {
        if (!add) Groups[index][player_id].clear();
        for (int id : Selections[player_id]) Groups[index][player_id].push_back(id);
        Log.push_back("group assign " + std::to_string(index) + (add ? " add" : ""));
    }
    uint32_t Get_CRC() override { return State; }
    // The dump of a frame: the world's state as text.
    void Write_Sync_Dump(RAMFileClass* file) override
    {
        const std::string text = "state " + std::to_string(State) + "\n";
        file->Open(FILE_OPEN_GENERIC_WRITE);
        file->Write(text.data(), static_cast<int>(text.size()));
        file->Close();
    }
    void Render_Sync_Dump(RAMFileClass* file, std::string& text) override
    {
        text.clear();
        if (!file->Open(FILE_OPEN_GENERIC_READ)) return;
        char buffer[256];
        for (int n; (n = file->Read(buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
        file->Close();
    }
};

class LockstepTestWorld
{
public:
    static constexpr uint16_t LOCAL_PORT = 1;

    explicit LockstepTestWorld(int game_type, int players = 3)
    {
        TheFloatEncoder.Configure_Game_Encoders();
        GameModeManager.Set_Game_Type(game_type);
        Mode.Set_Running(true);
        GameModeManager.Push_Mode(&Mode);
        PlayerList.Reset(true);
        for (int id = 0; id < players; ++id) {
            PlayerList.Add_Player(L"Player" + std::to_wstring(id), true, id, id, nullptr, nullptr);
        }
        PlayerList.Set_Local_Player_Index(0);
        EXPECT_TRUE(Wire.Start_Network(Local, LOCAL_PORT));
        for (int id = 1; id < players; ++id) {
            Peers.push_back(new NetworkClass);
            EXPECT_TRUE(Wire.Start_Network(*Peers.back(), static_cast<uint16_t>(LOCAL_PORT + id)));
            Local.Get_Connection_Manager()->Set_Player_Connection(id, InProcessWireClass::Connection_To(Local, static_cast<uint16_t>(LOCAL_PORT + id)));
        }
        Set_Event_Network(&Local);
        Install_Event_Object_Access(&World);
        OutgoingEventQueue.Clear();
        ScheduledEventQueue.Clear();
        FrameSynchronizer.Init();
        FrameSynchronizer.Unpause();
    }

    ~LockstepTestWorld()
    {
        OutgoingEventQueue.Clear();
        ScheduledEventQueue.Clear();
        FrameSynchronizer.Reset();
        Install_Event_Object_Access(nullptr);
        Set_Event_Network(nullptr);
        for (NetworkClass* peer : Peers) {
            peer->Shutdown();
            delete peer;
        }
        Local.Shutdown();
        PlayerList.Reset(true);
        GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        GameModeManager.Set_Game_Settings(GameplayOptionsClass());
    }

    // The connection of the other player's network back to this machine.
    ConnectionClass* Peer_Connection(int player_id) { return InProcessWireClass::Connection_To(*Peers[player_id - 1], LOCAL_PORT); }
    NetworkClass&    Peer(int player_id) { return *Peers[player_id - 1]; }

    InProcessWireClass              Wire;
    NetworkClass               Local;
    std::vector<NetworkClass*> Peers;
    GameModeClass              Mode{SUB_GAME_MODE_LAND};
    TestObjectWorld            World;
};
