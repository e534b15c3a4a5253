#pragma once
// The players of one game: the list creates them, gives them ids, keeps them in two
// orders, answers which player is which, services them once per simulation frame,
// adds their credits to the frame checksum and saves and loads them.
//
// Ids are unique and lie in 0 .. MaxPlayers - 1. The creation routines hand them out
// without gaps, but explicit ids and players dropped on load can leave gaps, so look-ups
// by id search PlayersByID (ascending ids) rather than index it. A player's index is
// its position in PlayersByID. Players holds one reference on each player, in the order
// they were added or loaded; PlayersByID holds the same players, unowned.
//
// Everything here is lock-step state: whatever reaches the simulation or the checksum
// walks PlayersByID (id order) or Players (creation order), never an unordered
// container. Main thread only.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/RGBA.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class FactionClass;
class IPAddressClass;
class PlayerClass;
struct InternetPlayerStruct;

class PlayerListClass
{
public:
    // The most players a list holds, and the exclusive upper bound of ids.
    static constexpr int MAX_PLAYERS = 101;
    // Entries of the fixed table of standard-colour indices past the multiplayer colours.
    static constexpr int PLAYER_COLOR_COUNT = 32;

    PlayerListClass();

    // ---- Creation and storage ------------------------------------------------------
    // A new player; returns its position in creation order, or -1 when the list is full,
    // the id lies outside 0 .. MAX_PLAYERS - 1 or another player holds it (nothing is
    // created then). id -1 takes the smallest free id; a null faction name takes the
    // faction list's first faction.
    int  Add_Player(const std::wstring& name, bool human, int id, int color_index, const char* faction_name,
                    const IPAddressClass* address);
    // The smallest id no player holds; -1 when the list is full.
    int  Find_Free_ID() const;
    // Sorts PlayersByID and renumbers every player's index.
    void Rebuild_Players_By_ID();
    // Empties the list and refills the multiplayer colours from the game constants; the
    // scoring manager is told unless skip_scoring is set.
    void Reset(bool skip_scoring = false);
    static int Get_Max_Players() { return MAX_PLAYERS; }
    int  Get_Num_Players() const { return static_cast<int>(Players.size()); }
    // Every player's per-frame service, in id order.
    void Service();
    // The credits of the active players, in id order, folded into seed.
    uint32_t Calculate_CRC(uint32_t seed) const;
    bool Save(ChunkWriterClass* writer, bool flag) const;
    // Appends the saved players; a player that fails to load, or whose id is out of
    // range or already held, is dropped and the result is false.
    bool Load(ChunkReaderClass* reader, bool flag);

    // ---- Look-ups --------------------------------------------------------------------
    PlayerClass*  Get_Player_By_ID(int id) const;          // null (reported) for an id no player holds
    PlayerClass*  Get_Player_By_Index(int index) const;    // id order
    PlayerClass*  Get_Player_At(int index) const;          // creation order
    PlayerClass*  Get_Local_Player() const;
    int           Get_Local_Player_ID() const;
    int           Get_Local_Player_Index() const { return LocalPlayerIndex; }
    void          Set_Local_Player_Index(int index) { LocalPlayerIndex = index; }
    PlayerClass*  Get_Player_By_Faction(const FactionClass* faction) const;
    PlayerClass*  Get_Neutral_Player() const;
    PlayerClass*  Get_First_Human_Player() const;
    PlayerClass*  Get_Player_By_Lobby_Entry(int lobby_entry_index) const;
    PlayerClass*  Get_Player_By_Team(int team) const;
    FactionClass* Get_Faction_By_Team(int team) const;
    PlayerClass*  Get_Zurrel_Player() const;
    int           Get_Index_Within_Faction(int player_id) const;
    int           Get_Index_Within_Team(int player_id) const;
    int           Get_Num_Human_Players() const;
    int           Get_Num_Active_Players() const;
    // The multiplayer colour of the index, else a standard colour through the fixed
    // table: a negative index gives standard colour 0, one past the table wraps.
    static RGBAClass Get_Player_Color(int color_index);

    // ---- Players from the game set-up --------------------------------------------------
    // The records of the players a set-up asks for; not owned.
    static void Set_Required_Players(DynamicVectorClass<InternetPlayerStruct>* players) { RequiredPlayers = players; }
    static DynamicVectorClass<InternetPlayerStruct>* Get_Required_Players() { return RequiredPlayers; }
    // The set-up's players (unless skip_required), then one player per faction no record
    // uses, then the faction diplomacy.
    void Create_Default_Players(bool skip_required = false);
    // Exactly the set-up's players, computer players named by difficulty, and a player
    // for each non-playable faction that asks for one in multiplayer games.
    void Create_Required_Players();
    // Statuses from the factions' Allies and Enemies lists.
    void Set_Diplomacy_From_Factions();

    // ---- Diplomacy, leaving players and switching sides ----------------------------------
    void Set_Diplomacy_By_Faction();
    void Set_Diplomacy_By_Team();
    // The other players that count the player as their enemy (ally), in id order.
    void Get_Enemies(int player_id, std::vector<PlayerClass*>& enemies) const;
    void Get_Allies(int player_id, std::vector<PlayerClass*>& allies) const;
    // Clears the player's active flag; in a multiplayer tactical game hands its units to
    // an ally or an AI. True when its units are left without a controller. Runs only from
    // the lock-step event of a leaving player.
    bool Deactivate(PlayerClass* player, bool allow_ai_take_over = true);
    void Deactivate_Other_Playable_Factions(const FactionClass* a, const FactionClass* b);
    // Moves the local player to the next player of a debug-switchable faction; after
    // one full cycle without one nothing has changed.
    void Switch_Sides();

    // The multiplayer colours Reset took from the game constants.
    static const DynamicVectorClass<RGBAClass>& Get_Multiplayer_Colors() { return MultiplayerColorList; }
    // Indices into the standard colour table past the multiplayer colours.
    static const int PlayerColorList[PLAYER_COLOR_COUNT];

private:
    int  Position_By_ID(int id) const;   // position in PlayersByID, -1 when no player holds id
    void Sort_Required_Players() const;
    // Adds a set-up record's player; host_from_record copies the record's host flag,
    // else it is cleared.
    void Add_Required_Player(const InternetPlayerStruct& record, int id, bool host_from_record);
    PlayerClass* Find_Heir(const PlayerClass* leaver, bool require_human) const;

    std::vector<SmartPtr<PlayerClass>> Players;      // creation order, one reference each
    DynamicVectorClass<PlayerClass*>   PlayersByID;  // ascending ids
    int                                LocalPlayerIndex = 0;   // into Players

    static DynamicVectorClass<InternetPlayerStruct>* RequiredPlayers;
    static DynamicVectorClass<RGBAClass>             MultiplayerColorList;
};

// The game's players.
extern PlayerListClass& PlayerList;
// One default player per faction, filled at start-up: the land and space modes ask it
// for the neutral player when they create scenery.
extern PlayerListClass& DefaultPlayerList;

#include "RTS/Player.h"
