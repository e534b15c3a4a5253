#include "RTS/Player.h"

#include "RTS/AI/AIPlayer.h"
#include "RTS/BlackMarketItemList.h"
#include "RTS/Faction.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/PlayerList.h"
#include "RTS/TacticalBuildQueue.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/QVNet/FileTransfer.h"
#include "ROZuv/SaveLoad.h"
#include "ROZuv/SaveLoadTemplates.h"
#include "ROZuv/TextConvert.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Chunks of one player, in the order they are written.
enum : uint32_t
{
    CHUNK_PLAYER_DATA             = 0,
    CHUNK_AI_PLAYER               = 1,
    CHUNK_BUILD_HISTORY           = 2,
    CHUNK_UNLOCKED_LIST           = 3,
    CHUNK_LOCKED_LIST             = 4,
    CHUNK_ALLIES_LIST             = 5,
    CHUNK_CAPTURED_PLANETS        = 6,
    CHUNK_ABILITY_LOCKS           = 7,
    CHUNK_TACTICAL_BUILD_QUEUE    = 8,
    CHUNK_TIME_MODIFIERS          = 9,
    CHUNK_TIME_MODIFIER_TYPE      = 10,
    CHUNK_TIME_MODIFIER_LIST      = 11,
    CHUNK_PRICE_MODIFIERS         = 12,
    CHUNK_PRICE_MODIFIER_TYPE     = 13,
    CHUNK_PRICE_MODIFIER_LIST     = 14,
    CHUNK_SPACE_UPGRADES          = 15,
    CHUNK_LAND_UPGRADES           = 16,
    CHUNK_CHART_DATA              = 17,
    CHUNK_WEATHER_MODIFIERS       = 18,
    CHUNK_CONTROL_GROUPS          = 19,
    CHUNK_DISABLED_LIST           = 20,
    CHUNK_BLACK_MARKET            = 21,
    CHUNK_PLANET_UPGRADES         = 22,
    CHUNK_COST_MODIFIERS          = 23,
    CHUNK_STARTING_FORCES         = 34,
    CHUNK_REINFORCEMENT_POOL      = 36,
    CHUNK_PENDING_GARRISON        = 38,
};

// Micro chunks (chunk 0 and the list chunks share one numbering).
enum
{
    MICRO_NAME                     = 0,
    MICRO_INDEX                    = 1,
    MICRO_NETWORK_ID               = 2,
    MICRO_COLOR_INDEX              = 3,
    MICRO_IS_LOCAL                 = 4,
    MICRO_IS_HOST                  = 5,
    MICRO_FACTION_NAME             = 6,
    MICRO_CREDITS                  = 7,
    MICRO_VIEW_ALL                 = 8,
    MICRO_TECH_LEVEL               = 9,
    MICRO_THIS_POINTER             = 10,
    MICRO_MAX_TECH_LEVEL           = 11,
    PLAYER_BUILD_HISTORY_LIST_SIZE_MICRO_CHUNK = 12,
    PLAYER_BUILD_HISTORY_ENTRY_TYPE_CRC_MICRO_CHUNK = 13,
    PLAYER_BUILD_HISTORY_ENTRY_COUNT_MICRO_CHUNK = 14,
    PLAYER_UNLOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK = 15,
    PLAYER_UNLOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK = 16,
    PLAYER_LOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK = 17,
    PLAYER_LOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK = 18,
    MICRO_CREDIT_VALUE_CHANGED     = 19,
    MICRO_HOME_PLANET_TYPE         = 20,
    MICRO_IS_ACTIVE                = 21,
    MICRO_IS_HUMAN                 = 22,
    PLAYER_ALLIES_LIST_SIZE_MICRO_CHUNK = 23,
    PLAYER_ALLIES_LIST_ENTRY_MICRO_CHUNK = 24,
    PLAYER_CAPTURED_PLANETS_HISTORY_LIST_SIZE_MICRO_CHUNK = 25,
    PLAYER_CAPTURED_PLANETS_OBJECT_TYPE_CRC_MICRO_CHUNK = 26,
    MICRO_SETUP_PHASE_READY        = 27,
    MICRO_REINFORCEMENTS_ENABLED   = 28,
    MICRO_GARRISON_ACTIVE          = 29,
    MICRO_GARRISON_SECONDS_LEFT    = 30,
    MICRO_STATISTICS_1             = 31,
    MICRO_STATISTICS_2             = 32,
    MICRO_STATISTICS_3             = 33,
    MICRO_STARTING_FORCE           = 35,
    MICRO_REINFORCEMENT            = 37,
    MICRO_PENDING_GARRISON         = 39,
    MICRO_TIME_MODIFIER_TYPE       = 40,
    MICRO_PRICE_MODIFIER_TYPE      = 41,
    MICRO_SPACE_UPGRADE            = 42,
    MICRO_LAND_UPGRADE             = 43,
    MICRO_CREDIT_CAP               = 44,
    PLAYER_CHART_DATA_SIZE_MICRO_CHUNK = 45,
    PLAYER_CHART_DATA_FRAME_MICRO_CHUNK = 46,
    PLAYER_CHART_DATA_ECONOMY_MICRO_CHUNK = 47,
    PLAYER_CHART_DATA_PLANETS_MICRO_CHUNK = 48,
    PLAYER_CHART_DATA_TECH_MICRO_CHUNK = 49,
    PLAYER_CHART_DATA_MILITARY_MICRO_CHUNK = 50,
    MICRO_NEXT_HINT_FRAME          = 51,
    MICRO_NEXT_HINT_INDEX          = 52,
    MICRO_HINTS_ENABLED            = 53,
    MICRO_LAST_STRATEGIC_POPULATION = 54,
    PLAYER_DISABLED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK = 55,
    PLAYER_DISABLED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK = 56,
    MICRO_TACTICAL_POPULATION_CAP  = 57,
    MICRO_TUTORIAL_PLAYER          = 58,
    MICRO_POPULATION_CAPACITY      = 59,
    PLAYER_BLACK_MARKET_ABILITIES_SIZE_MICRO_CHUNK = 60,
    PLAYER_BLACK_MARKET_ABILITIES_MICRO_CHUNK = 61,
    MICRO_PLANET_UPGRADE_ID        = 62,
    MICRO_PLANET_UPGRADE_TYPE      = 63,
    MICRO_NUM_REMOTE_BOMBS         = 64,
    MICRO_NUM_REMOTE_BOMBERS       = 65,
    MICRO_TEAM                     = 66,
    MICRO_BLACK_MARKET_TUTORIAL    = 67,
    MICRO_SABOTAGE_TUTORIAL        = 68,
    MICRO_BOUNTY_COLLECTED         = 69,
    MICRO_ZURREL_COUNT             = 70,
    MICRO_ZURREL_COUNTS            = 71,
    MICRO_MANUAL_FIRE_START        = 72,
    MICRO_MANUAL_FIRE_COOLDOWN     = 73,
    // Added so that income skipped before a save stays skipped; older saves lack it
    // and load false.
    MICRO_NO_STRUCTURES_LEFT       = 74,
};

// Object ids a control group's micro chunk holds: 63 × 4 bytes fit one micro chunk.
constexpr int CONTROL_GROUP_IDS_PER_MICRO_CHUNK = 63;
constexpr int INVALID_PLANET_ID = 0x3FFFFF;

bool Expansion_Data()
{
    return Get_Edition().Players.SavesExpansionPlayerData;
}

uint32_t Type_CRC(const GameObjectTypeClass* type)
{
    return type != nullptr ? type->Get_Name_CRC() : 0u;
}

bool Write_Type(ChunkWriterClass& writer, int id, const GameObjectTypeClass* type)
{
    return Write_Micro_Chunk_Value(writer, id, Type_CRC(type));
}

// The open micro chunk as a type CRC, resolved: 0 gives null; an unresolved CRC is
// reported ("!crc || *ptr") and gives null. False when the value cannot be read.
bool Read_Type(ChunkReaderClass& reader, GameObjectTypeClass*& type)
{
    uint32_t crc = 0;
    type = nullptr;
    if (!Read_Micro_Chunk_Value(reader, crc)) return false;
    if (crc != 0) {
        type = GameObjectTypeManager::Find_Object_Type_By_CRC(crc);
        if (type == nullptr) Assert_Failed("!crc || *ptr", __FILE__, __LINE__);
    }
    return true;
}

// Opens the next micro chunk and checks its id; false (reported with the id's name)
// when there is none or it has another id, which is then closed again.
bool Open_Expected(ChunkReaderClass& reader, int id, const char* text)
{
    if (!reader.Open_Micro_Chunk()) {
        Assert_Failed(text, __FILE__, __LINE__);
        return false;
    }
    if (reader.Cur_Micro_Chunk_ID() != id) {
        Assert_Failed(text, __FILE__, __LINE__);
        reader.Close_Micro_Chunk();
        return false;
    }
    return true;
}

// The name cut to what one micro chunk holds, never splitting a character.
std::wstring Saved_Name(const std::wstring& name)
{
    size_t units = 0;
    size_t length = 0;
    for (; length < name.size(); ++length) {
        const size_t needed = static_cast<uint32_t>(name[length]) > 0xFFFF ? 2 : 1;
        if (units + needed > static_cast<size_t>(PlayerClass::MAX_SAVED_NAME_UNITS)) break;
        units += needed;
    }
    return name.substr(0, length);
}

// Garrison countdowns of players loaded since the last restart: (player id, frames left).
std::vector<std::pair<int, int>> LoadedGarrisonCountdowns;

} // namespace

bool ObjectTypeNameCRCOrder::operator()(const GameObjectTypeClass* a, const GameObjectTypeClass* b) const
{
    return Type_CRC(a) < Type_CRC(b);
}

// ---- Construction ------------------------------------------------------------------------

PlayerClass::PlayerClass(const std::wstring& name)
    : Name(name)
{
    Create_Allies_List();
}

PlayerClass::PlayerClass()
{
    Team = -1;
    CreditValueChanged = true;
    Create_Allies_List();
}

void PlayerClass::Create_Allies_List()
{
    QV_ASSERT(PlayerListClass::Get_Max_Players() > 0);
    PlayerAlliesList = std::make_unique<int[]>(static_cast<size_t>(PlayerListClass::Get_Max_Players()));
    QV_ASSERT(PlayerAlliesList != nullptr);
    std::fill_n(PlayerAlliesList.get(), PlayerListClass::Get_Max_Players(), static_cast<int>(PLAYER_ALLY_NEUTRAL));
}

PlayerClass::~PlayerClass()
{
    delete AIPlayer;
    AIPlayer = nullptr;
    ProductionTimeModifiers.clear();
    ProductionPriceModifiers.clear();
    GalaxyWideSpaceUpgrades.Delete_All();
    GalaxyWideLandUpgrades.Delete_All();
    WeatherModifiers.Remove_All_Modifiers();
    QV_ASSERT(PlayerAlliesList != nullptr);
    PlayerAlliesList.reset();
    delete TacticalBuildQueue;
    TacticalBuildQueue = nullptr;
    // The multiplayer code releases the transfer first; one left over is freed anyway.
    QV_ASSERT(FileTransfer == nullptr);
    delete FileTransfer;
    FileTransfer = nullptr;
}

// ---- Identity ------------------------------------------------------------------------------

bool PlayerClass::Is_Neutral() const
{
    return Faction != nullptr && Faction->Is_Neutral();
}

RGBAClass PlayerClass::Get_Color() const
{
    return PlayerListClass::Get_Player_Color(ColorIndex);
}

PlayerClass* PlayerClass::Set_Faction_By_Index(int index)
{
    FactionClass* faction = FactionList.Get_Faction_By_Index(index);
    if (faction == nullptr) return nullptr;
    Faction = faction;
    return this;
}

PlayerClass* PlayerClass::Set_Playable_Faction_By_Index(int n)
{
    FactionClass* faction = FactionList.Get_Playable_Faction_By_Index(n);
    if (faction == nullptr) return nullptr;
    Faction = faction;
    return this;
}

void PlayerClass::Set_AI_Player(const std::string& type_name)
{
    const bool human = strcasecmp(type_name.c_str(), "Human") == 0;
    if (Get_Edition().Players.AIPlayerSetsHuman) IsHuman = human;
    if (human) {
        delete AIPlayer;
        AIPlayer = nullptr;
        return;
    }
    if (AIPlayer != nullptr && strcasecmp(AIPlayer->Get_Template_Name().c_str(), type_name.c_str()) == 0) return;
    delete AIPlayer;
    AIPlayer = AIPlayerClass::Create(type_name, this);
}

// ---- Game-mode hooks ---------------------------------------------------------------------

void PlayerClass::Mode_Started(GameModeClass* mode)
{
    if (AIPlayer != nullptr) AIPlayer->Mode_Started(mode);
    if (mode == nullptr) return;
    const int sub_type = mode->Get_Sub_Type();
    if ((sub_type == SUB_GAME_MODE_LAND || sub_type == SUB_GAME_MODE_SPACE) && TacticalBuildQueue == nullptr) {
        TacticalBuildQueue = new ::TacticalBuildQueue(NetworkID);
    }
    if (sub_type >= 0 && sub_type < HINT_MODES) NextHintFrame[sub_type] = FIRST_HINT_FRAME;
    LastStrategicPopulation = 0;
    TacticalPopulationCapReached = true;
}

void PlayerClass::Mode_Shutdown(GameModeClass* mode)
{
    if (AIPlayer != nullptr) AIPlayer->Mode_Shutdown(mode);
    delete TacticalBuildQueue;
    TacticalBuildQueue = nullptr;
    LastStrategicPopulation = 0;
    TacticalPopulationCapReached = true;
}

void PlayerClass::Mode_Released(GameModeClass* mode)
{
    if (AIPlayer != nullptr) AIPlayer->Mode_Released(mode);
}

// ---- Ally table ----------------------------------------------------------------------------

bool PlayerClass::Check_Player_ID(int player_id) const
{
    QV_ASSERT(PlayerAlliesList != nullptr);
    if (player_id < 0) {
        Assert_Failed("player_id >= 0", __FILE__, __LINE__);
        return false;
    }
    if (player_id >= PlayerListClass::Get_Max_Players()) {
        Assert_Failed("player_id < PlayerListClass::Get_Max_Players()", __FILE__, __LINE__);
        return false;
    }
    return PlayerAlliesList != nullptr;
}

void PlayerClass::Set_Ally_Status(int player_id, int status)
{
    if (!Check_Player_ID(player_id)) return;
    QV_ASSERT(status >= PLAYER_ALLY_FIRST);
    QV_ASSERT(status < PLAYER_ALLY_TOTAL);
    if (player_id == NetworkID && !Is_Neutral() && status != PLAYER_ALLY_FRIEND) {
        Assert_Failed("status == PLAYER_ALLY_FRIEND", __FILE__, __LINE__);
    }
    PlayerAlliesList[static_cast<size_t>(player_id)] = status;
}

int PlayerClass::Get_Ally_Status(int player_id) const
{
    if (!Check_Player_ID(player_id)) return -1;
    const int status = PlayerAlliesList[static_cast<size_t>(player_id)];
    QV_ASSERT(PlayerAlliesList[ player_id ] >= PLAYER_ALLY_FIRST);
    QV_ASSERT(PlayerAlliesList[ player_id ] < PLAYER_ALLY_TOTAL);
    if (player_id == NetworkID && !Is_Neutral() && status != PLAYER_ALLY_FRIEND) {
        Assert_Failed("PlayerAlliesList[ player_id ] == PLAYER_ALLY_FRIEND", __FILE__, __LINE__);
    }
    return status;
}

bool PlayerClass::Is_Ally(const PlayerClass* player) const
{
    if (player == nullptr) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return false;
    }
    return Is_Ally(player->Get_ID());
}

bool PlayerClass::Is_Ally(int player_id) const
{
    return Get_Ally_Status(player_id) == PLAYER_ALLY_FRIEND;
}

bool PlayerClass::Is_Enemy(const PlayerClass* player) const
{
    if (player == nullptr) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return false;
    }
    return Is_Enemy(player->Get_ID());
}

bool PlayerClass::Is_Enemy(int player_id) const
{
    return Get_Ally_Status(player_id) == PLAYER_ALLY_ENEMY;
}

PlayerClass* PlayerClass::Get_Enemy() const
{
    std::vector<PlayerClass*> enemies;
    PlayerList.Get_Enemies(NetworkID, enemies);
    return enemies.empty() ? nullptr : enemies.front();
}

// ---- Economy and modifiers -------------------------------------------------------------------

float PlayerClass::Add_Credits(float amount, bool tell_ai)
{
    (void)tell_ai;
    if (amount > 0.0f && AIPlayer != nullptr) amount = amount * AIPlayer->Get_Credit_Multiplier();
    Credits = Credits + amount;
    if (Credits < 0.0f) Credits = 0.0f;
    return Credits;
}

ModifierList<float>* PlayerClass::Find_Or_Add(ProductionModifierMapType& map, GameObjectTypeClass* type)
{
    if (type == nullptr) return nullptr;
    auto found = map.find(type);
    if (found == map.end()) {
        found = map.emplace(type, ModifierList<float>()).first;
        // Reductions of one type never pass 99 %.
        found->second.Set_Max_Cap(0.99f);
    }
    return &found->second;
}

ModifierList<float>* PlayerClass::Get_Production_Time_Modifiers(GameObjectTypeClass* type)
{
    return Find_Or_Add(ProductionTimeModifiers, type);
}

ModifierList<float>* PlayerClass::Get_Production_Price_Modifiers(GameObjectTypeClass* type)
{
    return Find_Or_Add(ProductionPriceModifiers, type);
}

bool PlayerClass::Is_Affected_By_Weather()
{
    WeatherModifiers.Remove_Expired_Modifiers();
    return WeatherModifiers.Is_Empty() || WeatherModifiers.Get_Modified_Value(BitwiseAnd<bool>());
}

// ---- Save ------------------------------------------------------------------------------------

bool PlayerClass::Save(ChunkWriterClass* writer, bool flag)
{
    if (writer == nullptr) {
        Assert_Failed("writer != NULL", __FILE__, __LINE__);
        return false;
    }
    ChunkWriterClass& w = *writer;
    bool ok = w.Begin_Chunk(CHUNK_PLAYER_DATA);
    ok = Save_Player_Data(w) && ok;
    ok = w.End_Chunk() && ok;
    if (AIPlayer != nullptr) {
        ok = w.Begin_Chunk(CHUNK_AI_PLAYER) && ok;
        ok = AIPlayer->Save(writer, flag) && ok;
        ok = w.End_Chunk() && ok;
    }
    ok = Save_Lists(w) && ok;
    ok = w.Begin_Chunk(CHUNK_ABILITY_LOCKS) && ok;
    ok = AbilityTypeLocks.Save(writer) && ok;
    ok = w.End_Chunk() && ok;
    if (TacticalBuildQueue != nullptr) {
        ok = w.Begin_Chunk(CHUNK_TACTICAL_BUILD_QUEUE) && ok;
        ok = TacticalBuildQueue->Save(writer) && ok;
        ok = w.End_Chunk() && ok;
    }
    ok = Save_Type_Pool(w, CHUNK_STARTING_FORCES, MICRO_STARTING_FORCE, StartingForces) && ok;
    ok = Save_Type_Pool(w, CHUNK_REINFORCEMENT_POOL, MICRO_REINFORCEMENT, ReinforcementPool) && ok;
    ok = Save_Type_Pool(w, CHUNK_PENDING_GARRISON, MICRO_PENDING_GARRISON, PendingGarrisonReinforcements) && ok;
    ok = Save_Modifier_Map(w, CHUNK_TIME_MODIFIERS, CHUNK_TIME_MODIFIER_TYPE, CHUNK_TIME_MODIFIER_LIST,
                           MICRO_TIME_MODIFIER_TYPE, ProductionTimeModifiers) && ok;
    ok = Save_Modifier_Map(w, CHUNK_PRICE_MODIFIERS, CHUNK_PRICE_MODIFIER_TYPE, CHUNK_PRICE_MODIFIER_LIST,
                           MICRO_PRICE_MODIFIER_TYPE, ProductionPriceModifiers) && ok;
    ok = Save_Type_Pool(w, CHUNK_SPACE_UPGRADES, MICRO_SPACE_UPGRADE, GalaxyWideSpaceUpgrades) && ok;
    ok = Save_Type_Pool(w, CHUNK_LAND_UPGRADES, MICRO_LAND_UPGRADE, GalaxyWideLandUpgrades) && ok;
    ok = Save_Chart_Data(w) && ok;
    if (!WeatherModifiers.Is_Empty()) {
        ok = w.Begin_Chunk(CHUNK_WEATHER_MODIFIERS) && ok;
        ok = WeatherModifiers.Save(writer) && ok;
        ok = w.End_Chunk() && ok;
    }
    ok = Save_Control_Groups(w) && ok;
    if (Expansion_Data()) {
        ok = Save_Planet_Upgrades(w) && ok;
        ok = w.Begin_Chunk(CHUNK_COST_MODIFIERS) && ok;
        ok = ProductionCostModifiers.Save(writer) && ok;
        ok = w.End_Chunk() && ok;
    }
    return ok;
}

bool PlayerClass::Save_Player_Data(ChunkWriterClass& w)
{
    const bool expansion = Expansion_Data();
    bool ok = w.Begin_Micro_Chunk(MICRO_NAME);
    ok = w.Write_Wide_String(Saved_Name(Name).c_str()) && ok;
    ok = w.End_Micro_Chunk() && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_INDEX, Index) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_NETWORK_ID, NetworkID) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_COLOR_INDEX, ColorIndex) && ok;
    if (expansion) ok = Write_Micro_Chunk_Value(w, MICRO_TEAM, Team) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_IS_LOCAL, IsLocal) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_IS_HOST, IsHost) && ok;
    // A player without a faction saves an empty name.
    ok = Write_Micro_Chunk_String(w, MICRO_FACTION_NAME, Faction != nullptr ? Faction->Get_Name().c_str() : "") && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_CREDITS, Credits) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_CREDIT_CAP, CreditCap) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_STATISTICS_1, Statistics[0]) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_STATISTICS_2, Statistics[1]) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_STATISTICS_3, Statistics[2]) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_TECH_LEVEL, TechLevel) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_VIEW_ALL, ViewAll) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_CREDIT_VALUE_CHANGED, CreditValueChanged) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_IS_ACTIVE, IsActive) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_IS_HUMAN, IsHuman) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_SETUP_PHASE_READY, SetupPhaseReady) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_REINFORCEMENTS_ENABLED, ReinforcementsEnabled) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_MAX_TECH_LEVEL, MaxTechLevel) && ok;
    ok = Write_Type(w, MICRO_HOME_PLANET_TYPE, HomePlanetType) && ok;
    const uint64_t this_pointer = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
    ok = Write_Micro_Chunk_Value(w, MICRO_THIS_POINTER, this_pointer) && ok;
    SaveLoadClass::Register_Saved_Pointer(this);
    const int64_t frames_left = static_cast<int64_t>(GarrisonCountdown.Get_Start_Frame()) +
                                GarrisonCountdown.Get_Duration() - static_cast<int64_t>(GameModeManager.Get_Current_Frame());
    const float seconds_left = static_cast<float>(std::max<int64_t>(0, frames_left)) /
                               static_cast<float>(FrameSynchronizerClass::LOGICAL_FPS);
    ok = Write_Micro_Chunk_Value(w, MICRO_GARRISON_SECONDS_LEFT, seconds_left) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_GARRISON_ACTIVE, GarrisonCountdownActive) && ok;
    ok = Write_Micro_Chunk(w, MICRO_NEXT_HINT_FRAME, NextHintFrame, sizeof(NextHintFrame)) && ok;
    ok = Write_Micro_Chunk(w, MICRO_NEXT_HINT_INDEX, NextHintIndex, sizeof(NextHintIndex)) && ok;
    unsigned char hints[HINT_MODES];
    for (int mode = 0; mode < HINT_MODES; ++mode) hints[mode] = HintsEnabled[mode] ? 1 : 0;
    ok = Write_Micro_Chunk(w, MICRO_HINTS_ENABLED, hints, sizeof(hints)) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_LAST_STRATEGIC_POPULATION, LastStrategicPopulation) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_TACTICAL_POPULATION_CAP, TacticalPopulationCapReached) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_TUTORIAL_PLAYER, TutorialPlayer) && ok;
    ok = Write_Micro_Chunk_Value(w, MICRO_POPULATION_CAPACITY, PopulationCapacity) && ok;
    if (expansion) {
        ok = Write_Micro_Chunk_Value(w, MICRO_NUM_REMOTE_BOMBS, NumRemoteBombs) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_NUM_REMOTE_BOMBERS, NumRemoteBombers) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_BLACK_MARKET_TUTORIAL, BlackMarketTutorial) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_SABOTAGE_TUTORIAL, SabotageTutorial) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_BOUNTY_COLLECTED, BountyCollected) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_ZURREL_COUNT, static_cast<int>(ZURREL_COUNT)) && ok;
        ok = Write_Micro_Chunk(w, MICRO_ZURREL_COUNTS, ZurrelCounts, sizeof(ZurrelCounts)) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_MANUAL_FIRE_START, ManualFireStartFrame) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_MANUAL_FIRE_COOLDOWN, ManualFireCooldownFrames) && ok;
        ok = Write_Micro_Chunk_Value(w, MICRO_NO_STRUCTURES_LEFT, NoStructuresLeft) && ok;
    }
    return ok;
}

bool PlayerClass::Save_Lists(ChunkWriterClass& w)
{
    bool ok = w.Begin_Chunk(CHUNK_BUILD_HISTORY);
    ok = Write_Micro_Chunk_Value(w, PLAYER_BUILD_HISTORY_LIST_SIZE_MICRO_CHUNK, HistoricallyBuiltObjectsList.Count()) && ok;
    for (int list_index = 0; list_index < HistoricallyBuiltObjectsList.Count(); ++list_index) {
        const HistoricallyBuiltObjectType& entry = HistoricallyBuiltObjectsList[list_index];
        QV_ASSERT(HistoricallyBuiltObjectsList[ list_index ].Type != NULL);
        QV_ASSERT(HistoricallyBuiltObjectsList[ list_index ].BuiltCount > 0);
        ok = Write_Type(w, PLAYER_BUILD_HISTORY_ENTRY_TYPE_CRC_MICRO_CHUNK, entry.Type) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_BUILD_HISTORY_ENTRY_COUNT_MICRO_CHUNK, entry.BuiltCount) && ok;
    }
    ok = w.End_Chunk() && ok;

    struct TypeListChunk
    {
        uint32_t            Chunk;
        int                 SizeID;
        int                 EntryID;
        const TypeListType* List;
        const char*         Assertion;
    };
    auto write_list = [&](const TypeListChunk& list) {
        bool done = w.Begin_Chunk(list.Chunk);
        done = Write_Micro_Chunk_Value(w, list.SizeID, list.List->Count()) && done;
        for (int list_index = 0; list_index < list.List->Count(); ++list_index) {
            if ((*list.List)[list_index] == nullptr) Assert_Failed(list.Assertion, __FILE__, __LINE__);
            done = Write_Type(w, list.EntryID, (*list.List)[list_index]) && done;
        }
        return w.End_Chunk() && done;
    };
    ok = write_list({CHUNK_UNLOCKED_LIST, PLAYER_UNLOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                     PLAYER_UNLOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK, &UnlockedBuildObjectsList,
                     "UnlockedBuildObjectsList[ list_index ] != NULL"}) && ok;
    if (Expansion_Data()) {
        ok = w.Begin_Chunk(CHUNK_BLACK_MARKET) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_BLACK_MARKET_ABILITIES_SIZE_MICRO_CHUNK, BlackMarketAbilityList.Count()) && ok;
        for (int list_index = 0; list_index < BlackMarketAbilityList.Count(); ++list_index) {
            QV_ASSERT(BlackMarketAbilityList[list_index] != NULL);
            const int id = BlackMarketItemList.Get_Item_Index(BlackMarketAbilityList[list_index]);
            ok = Write_Micro_Chunk_Value(w, PLAYER_BLACK_MARKET_ABILITIES_MICRO_CHUNK, id) && ok;
        }
        ok = w.End_Chunk() && ok;
    }
    ok = write_list({CHUNK_DISABLED_LIST, PLAYER_DISABLED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                     PLAYER_DISABLED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK, &DisabledBuildObjectsList,
                     "DisabledBuildObjectsList[ list_index ] != NULL"}) && ok;
    ok = write_list({CHUNK_LOCKED_LIST, PLAYER_LOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                     PLAYER_LOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK, &LockedBuildObjectsList,
                     "LockedBuildObjectsList[ list_index ] != NULL"}) && ok;
    ok = write_list({CHUNK_CAPTURED_PLANETS, PLAYER_CAPTURED_PLANETS_HISTORY_LIST_SIZE_MICRO_CHUNK,
                     PLAYER_CAPTURED_PLANETS_OBJECT_TYPE_CRC_MICRO_CHUNK, &HistoricallyCapturedPlanetsList,
                     "HistoricallyCapturedPlanetsList[ list_index ] != NULL"}) && ok;

    ok = w.Begin_Chunk(CHUNK_ALLIES_LIST) && ok;
    ok = Write_Micro_Chunk_Value(w, PLAYER_ALLIES_LIST_SIZE_MICRO_CHUNK, PlayerListClass::Get_Max_Players()) && ok;
    for (int list_index = 0; list_index < PlayerListClass::Get_Max_Players(); ++list_index) {
        QV_ASSERT(PlayerAlliesList[ list_index ] >= PLAYER_ALLY_FIRST);
        QV_ASSERT(PlayerAlliesList[ list_index ] < PLAYER_ALLY_TOTAL);
        ok = Write_Micro_Chunk_Value(w, PLAYER_ALLIES_LIST_ENTRY_MICRO_CHUNK, PlayerAlliesList[list_index]) && ok;
    }
    ok = w.End_Chunk() && ok;
    return ok;
}

bool PlayerClass::Save_Type_Pool(ChunkWriterClass& w, uint32_t chunk_id, int micro_id, const TypeListType& list)
{
    bool ok = w.Begin_Chunk(chunk_id);
    for (int index = 0; index < list.Count(); ++index) ok = Write_Type(w, micro_id, list[index]) && ok;
    return w.End_Chunk() && ok;
}

// Entries in name-CRC order (the map's own order); an empty list or a null type is left out.
bool PlayerClass::Save_Modifier_Map(ChunkWriterClass& w, uint32_t chunk_id, uint32_t type_chunk, uint32_t list_chunk,
                                    int micro_id, const ProductionModifierMapType& map)
{
    bool ok = true;
    for (const auto& [type, list] : map) {
        if (type == nullptr) {
            Assert_Failed("type == NULL", __FILE__, __LINE__);
            continue;
        }
        if (list.Get_Categories().empty()) continue;
        bool any = false;
        for (const auto& category : list.Get_Categories()) any = any || !category.second.empty();
        if (!any) continue;
        ok = w.Begin_Chunk(chunk_id) && ok;
        ok = w.Begin_Chunk(type_chunk) && ok;
        ok = Write_Type(w, micro_id, type) && ok;
        ok = w.End_Chunk() && ok;
        ok = w.Begin_Chunk(list_chunk) && ok;
        ok = list.Save(&w) && ok;
        ok = w.End_Chunk() && ok;
        ok = w.End_Chunk() && ok;
    }
    return ok;
}

bool PlayerClass::Save_Chart_Data(ChunkWriterClass& w)
{
    bool ok = w.Begin_Chunk(CHUNK_CHART_DATA);
    ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_SIZE_MICRO_CHUNK, static_cast<int>(ChartData.size())) && ok;
    for (const ChartSample& sample : ChartData) {
        ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_FRAME_MICRO_CHUNK, sample.Frame) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_ECONOMY_MICRO_CHUNK, sample.Economy) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_PLANETS_MICRO_CHUNK, sample.Planets) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_TECH_MICRO_CHUNK, sample.Tech) && ok;
        ok = Write_Micro_Chunk_Value(w, PLAYER_CHART_DATA_MILITARY_MICRO_CHUNK, sample.Military) && ok;
    }
    return w.End_Chunk() && ok;
}

// A group of more than 63 ids goes into several micro chunks of its id, so it is saved
// whole; the load appends them in order.
bool PlayerClass::Save_Control_Groups(ChunkWriterClass& w)
{
    bool ok = w.Begin_Chunk(CHUNK_CONTROL_GROUPS);
    for (int group = 0; group < NUM_CONTROL_GROUPS; ++group) {
        const DynamicVectorClass<int>& ids = ControlGroups[group];
        for (int first = 0; first < ids.Count(); first += CONTROL_GROUP_IDS_PER_MICRO_CHUNK) {
            const int count = std::min(CONTROL_GROUP_IDS_PER_MICRO_CHUNK, ids.Count() - first);
            ok = w.Begin_Micro_Chunk(group) && ok;
            for (int index = first; index < first + count; ++index) ok = w.Write(&ids[index], 4) && ok;
            ok = w.End_Micro_Chunk() && ok;
        }
    }
    return w.End_Chunk() && ok;
}

bool PlayerClass::Save_Planet_Upgrades(ChunkWriterClass& w)
{
    QV_ASSERT(PlanetSpecificUpgradePlanetIDs.Get_Count() == PlanetSpecificUpgradeTypes.Get_Count());
    bool ok = w.Begin_Chunk(CHUNK_PLANET_UPGRADES);
    const int count = std::min(PlanetSpecificUpgradePlanetIDs.Count(), PlanetSpecificUpgradeTypes.Count());
    for (int index = 0; index < count; ++index) {
        ok = Write_Micro_Chunk_Value(w, MICRO_PLANET_UPGRADE_ID, PlanetSpecificUpgradePlanetIDs[index]) && ok;
        ok = Write_Type(w, MICRO_PLANET_UPGRADE_TYPE, PlanetSpecificUpgradeTypes[index]) && ok;
    }
    return w.End_Chunk() && ok;
}

// ---- Load ------------------------------------------------------------------------------------

bool PlayerClass::Load(ChunkReaderClass* reader, bool flag)
{
    if (reader == nullptr) {
        Assert_Failed("reader != NULL", __FILE__, __LINE__);
        return false;
    }
    ChunkReaderClass& r = *reader;
    const bool expansion = Expansion_Data();
    bool ok = true;
    while (r.Open_Chunk()) {
        switch (r.Cur_Chunk_ID()) {
        case CHUNK_PLAYER_DATA: ok = Load_Player_Data(reader) && ok; break;
        case CHUNK_AI_PLAYER: {
            delete AIPlayer;
            AIPlayer = AIPlayerClass::Create_For_Load(this);
            if (AIPlayer == nullptr) {
                ok = false;
            } else if (!AIPlayer->Load(reader, flag)) {
                delete AIPlayer;
                AIPlayer = nullptr;
                ok = false;
            }
            break;
        }
        case CHUNK_BUILD_HISTORY: ok = Load_Build_History(r) && ok; break;
        case CHUNK_UNLOCKED_LIST:
            ok = Load_Type_List(r, PLAYER_UNLOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                                PLAYER_UNLOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK,
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_UNLOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK",
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_UNLOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK",
                                UnlockedBuildObjectsList) && ok;
            break;
        case CHUNK_LOCKED_LIST:
            ok = Load_Type_List(r, PLAYER_LOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                                PLAYER_LOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK,
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_LOCKED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK",
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_LOCKED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK",
                                LockedBuildObjectsList) && ok;
            break;
        case CHUNK_CAPTURED_PLANETS:
            ok = Load_Type_List(r, PLAYER_CAPTURED_PLANETS_HISTORY_LIST_SIZE_MICRO_CHUNK,
                                PLAYER_CAPTURED_PLANETS_OBJECT_TYPE_CRC_MICRO_CHUNK,
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_CAPTURED_PLANETS_HISTORY_LIST_SIZE_MICRO_CHUNK",
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_CAPTURED_PLANETS_OBJECT_TYPE_CRC_MICRO_CHUNK",
                                HistoricallyCapturedPlanetsList) && ok;
            break;
        case CHUNK_DISABLED_LIST:
            ok = Load_Type_List(r, PLAYER_DISABLED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK,
                                PLAYER_DISABLED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK,
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_DISABLED_BUILD_OBJECT_LIST_SIZE_MICRO_CHUNK",
                                "reader->Cur_Micro_Chunk_ID() == PLAYER_DISABLED_BUILD_OBJECT_TYPE_CRC_MICRO_CHUNK",
                                DisabledBuildObjectsList) && ok;
            break;
        case CHUNK_BLACK_MARKET:
            if (expansion) ok = Load_Black_Market(r) && ok;
            break;
        case CHUNK_ALLIES_LIST: ok = Load_Allies(r) && ok; break;
        case CHUNK_ABILITY_LOCKS: ok = AbilityTypeLocks.Load(reader) && ok; break;
        case CHUNK_TACTICAL_BUILD_QUEUE:
            delete TacticalBuildQueue;
            TacticalBuildQueue = new ::TacticalBuildQueue();
            ok = TacticalBuildQueue->Load(reader) && ok;
            break;
        case CHUNK_STARTING_FORCES: ok = Load_Type_Pool(r, MICRO_STARTING_FORCE, StartingForces) && ok; break;
        case CHUNK_REINFORCEMENT_POOL: ok = Load_Type_Pool(r, MICRO_REINFORCEMENT, ReinforcementPool) && ok; break;
        case CHUNK_PENDING_GARRISON:
            ok = Load_Type_Pool(r, MICRO_PENDING_GARRISON, PendingGarrisonReinforcements) && ok;
            break;
        case CHUNK_SPACE_UPGRADES: ok = Load_Type_Pool(r, MICRO_SPACE_UPGRADE, GalaxyWideSpaceUpgrades) && ok; break;
        case CHUNK_LAND_UPGRADES: ok = Load_Type_Pool(r, MICRO_LAND_UPGRADE, GalaxyWideLandUpgrades) && ok; break;
        case CHUNK_TIME_MODIFIERS:
            ok = Load_Modifier_Map(r, CHUNK_TIME_MODIFIER_TYPE, CHUNK_TIME_MODIFIER_LIST, MICRO_TIME_MODIFIER_TYPE,
                                   ProductionTimeModifiers) && ok;
            break;
        case CHUNK_PRICE_MODIFIERS:
            ok = Load_Modifier_Map(r, CHUNK_PRICE_MODIFIER_TYPE, CHUNK_PRICE_MODIFIER_LIST, MICRO_PRICE_MODIFIER_TYPE,
                                   ProductionPriceModifiers) && ok;
            break;
        case CHUNK_CHART_DATA: ok = Load_Chart_Data(r) && ok; break;
        case CHUNK_WEATHER_MODIFIERS: ok = WeatherModifiers.Load(reader) && ok; break;
        case CHUNK_CONTROL_GROUPS: ok = Load_Control_Groups(r) && ok; break;
        case CHUNK_PLANET_UPGRADES:
            if (expansion) ok = Load_Planet_Upgrades(r) && ok;
            break;
        case CHUNK_COST_MODIFIERS:
            if (expansion) ok = ProductionCostModifiers.Load(reader) && ok;
            break;
        default: break;
        }
        r.Close_Chunk();
    }
    return ok;
}

bool PlayerClass::Load_Player_Data(ChunkReaderClass* reader)
{
    if (reader == nullptr) return false;
    ChunkReaderClass& r = *reader;
    bool ok = true;
    int zurrel_count = 0;
    std::string faction_name;
    bool garrison_active = false;
    float garrison_seconds = 0.0f;
    bool garrison_seen = false;
    while (r.Open_Micro_Chunk()) {
        const int id = r.Cur_Micro_Chunk_ID();
        if (id == MICRO_FACTION_NAME) {
            ok = r.Read_String(faction_name) && ok;
        } else if (id == MICRO_GARRISON_ACTIVE) {
            garrison_seen = Read_Micro_Chunk_Value(r, garrison_active) || garrison_seen;
        } else if (id == MICRO_GARRISON_SECONDS_LEFT) {
            Read_Micro_Chunk_Value(r, garrison_seconds);
        } else {
            ok = Load_Data_Micro_Chunk(r, id, zurrel_count) && ok;
        }
        r.Close_Micro_Chunk();
    }
    Faction = FactionList.Find_Faction_By_Name(faction_name);
    if (Faction == nullptr) Assert_Failed("Faction", __FILE__, __LINE__);

    // A game saved during the garrison countdown goes on counting from the frame it was
    // loaded at, so the pending forces still arrive.
    if (garrison_seen && garrison_active) {
        const int frames_left = Seconds_To_Frames(garrison_seconds, FrameRoundingType::NEAREST);
        GarrisonCountdown = FrameCountdownTimerClass(static_cast<int32_t>(GameModeManager.Get_Current_Frame()), frames_left);
        GarrisonCountdownActive = true;
    }
    return ok;
}

void PlayerClass::Register_Loaded_Player()
{
    if (LoadedAddress != 0) SaveLoadClass::Register_Pointer<PlayerClass>(LoadedAddress, this);
    LoadedAddress = 0;
    if (GarrisonCountdownActive) {
        if (LoadedGarrisonCountdowns.empty()) {
            SaveLoadClass::Register_Post_Load_Callback(&PlayerClass::Restart_Loaded_Garrison_Countdowns, nullptr);
        }
        LoadedGarrisonCountdowns.emplace_back(NetworkID, GarrisonCountdown.Get_Duration());
    }
}

void PlayerClass::Restart_Loaded_Garrison_Countdowns(void* user_data)
{
    (void)user_data;
    for (const auto& [id, frames_left] : LoadedGarrisonCountdowns) {
        PlayerClass* player = id >= 0 && id < PlayerList.Get_Num_Players() ? PlayerList.Get_Player_By_ID(id) : nullptr;
        if (player != nullptr && player->GarrisonCountdownActive) {
            player->GarrisonCountdown =
                FrameCountdownTimerClass(static_cast<int32_t>(GameModeManager.Get_Current_Frame()), frames_left);
        }
    }
    LoadedGarrisonCountdowns.clear();
}

// One micro chunk of chunk 0 other than the faction name and the garrison countdown.
// Unknown ids are skipped; a value of the wrong size gives false.
bool PlayerClass::Load_Data_Micro_Chunk(ChunkReaderClass& r, int id, int& zurrel_count)
{
    const bool expansion = Expansion_Data();
    switch (id) {
    case MICRO_NAME: return r.Read_Wide_String(Name);
    case MICRO_INDEX: return Read_Micro_Chunk_Value(r, Index);
    case MICRO_NETWORK_ID: return Read_Micro_Chunk_Value(r, NetworkID);
    case MICRO_COLOR_INDEX: return Read_Micro_Chunk_Value(r, ColorIndex);
    case MICRO_TEAM: return !expansion || Read_Micro_Chunk_Value(r, Team);
    case MICRO_IS_LOCAL: return Read_Micro_Chunk_Value(r, IsLocal);
    case MICRO_IS_HOST: return Read_Micro_Chunk_Value(r, IsHost);
    case MICRO_CREDITS: return Read_Micro_Chunk_Value(r, Credits);
    case MICRO_CREDIT_CAP: return Read_Micro_Chunk_Value(r, CreditCap);
    case MICRO_STATISTICS_1: return Read_Micro_Chunk_Value(r, Statistics[0]);
    case MICRO_STATISTICS_2: return Read_Micro_Chunk_Value(r, Statistics[1]);
    case MICRO_STATISTICS_3: return Read_Micro_Chunk_Value(r, Statistics[2]);
    case MICRO_TECH_LEVEL: return Read_Micro_Chunk_Value(r, TechLevel);
    case MICRO_VIEW_ALL: return Read_Micro_Chunk_Value(r, ViewAll);
    case MICRO_CREDIT_VALUE_CHANGED: return Read_Micro_Chunk_Value(r, CreditValueChanged);
    case MICRO_IS_ACTIVE: return Read_Micro_Chunk_Value(r, IsActive);
    case MICRO_IS_HUMAN: return Read_Micro_Chunk_Value(r, IsHuman);
    case MICRO_SETUP_PHASE_READY: return Read_Micro_Chunk_Value(r, SetupPhaseReady);
    case MICRO_REINFORCEMENTS_ENABLED: return Read_Micro_Chunk_Value(r, ReinforcementsEnabled);
    case MICRO_MAX_TECH_LEVEL: return Read_Micro_Chunk_Value(r, MaxTechLevel);
    case MICRO_HOME_PLANET_TYPE: return Read_Type(r, HomePlanetType);
    case MICRO_THIS_POINTER: {
        uint64_t this_ptr = 0;
        if (!Read_Micro_Chunk_Value(r, this_ptr)) return false;
        // Registered once the list has taken the player (Register_Loaded_Player), so a
        // player dropped on load is never handed to another object's fix-up.
        if (this_ptr == 0) Assert_Failed("this_ptr", __FILE__, __LINE__);
        LoadedAddress = this_ptr;
        return true;
    }
    case MICRO_NEXT_HINT_FRAME: {
        if (r.Cur_Micro_Chunk_Length() != static_cast<int>(sizeof(NextHintFrame))) return false;
        return r.Read(NextHintFrame, sizeof(NextHintFrame));
    }
    case MICRO_NEXT_HINT_INDEX: {
        if (r.Cur_Micro_Chunk_Length() != static_cast<int>(sizeof(NextHintIndex))) return false;
        return r.Read(NextHintIndex, sizeof(NextHintIndex));
    }
    case MICRO_HINTS_ENABLED: {
        unsigned char hints[HINT_MODES];
        if (r.Cur_Micro_Chunk_Length() != HINT_MODES || !r.Read(hints, HINT_MODES)) return false;
        for (int mode = 0; mode < HINT_MODES; ++mode) HintsEnabled[mode] = hints[mode] != 0;
        return true;
    }
    case MICRO_LAST_STRATEGIC_POPULATION: return Read_Micro_Chunk_Value(r, LastStrategicPopulation);
    case MICRO_TACTICAL_POPULATION_CAP: return Read_Micro_Chunk_Value(r, TacticalPopulationCapReached);
    case MICRO_TUTORIAL_PLAYER: return Read_Micro_Chunk_Value(r, TutorialPlayer);
    case MICRO_POPULATION_CAPACITY: return Read_Micro_Chunk_Value(r, PopulationCapacity);
    default: break;
    }
    if (!expansion) return true;
    switch (id) {
    case MICRO_NUM_REMOTE_BOMBS: return Read_Micro_Chunk_Value(r, NumRemoteBombs);
    case MICRO_NUM_REMOTE_BOMBERS: return Read_Micro_Chunk_Value(r, NumRemoteBombers);
    case MICRO_BLACK_MARKET_TUTORIAL: return Read_Micro_Chunk_Value(r, BlackMarketTutorial);
    case MICRO_SABOTAGE_TUTORIAL: return Read_Micro_Chunk_Value(r, SabotageTutorial);
    case MICRO_BOUNTY_COLLECTED: return Read_Micro_Chunk_Value(r, BountyCollected);
    case MICRO_ZURREL_COUNT: return Read_Micro_Chunk_Value(r, zurrel_count);
    case MICRO_ZURREL_COUNTS:
        // Read only after a count that matches the counters this player keeps.
        if (zurrel_count != ZURREL_COUNT) return true;
        if (r.Cur_Micro_Chunk_Length() != static_cast<int>(sizeof(ZurrelCounts))) return false;
        return r.Read(ZurrelCounts, sizeof(ZurrelCounts));
    case MICRO_MANUAL_FIRE_START: return Read_Micro_Chunk_Value(r, ManualFireStartFrame);
    case MICRO_MANUAL_FIRE_COOLDOWN: return Read_Micro_Chunk_Value(r, ManualFireCooldownFrames);
    case MICRO_NO_STRUCTURES_LEFT: return Read_Micro_Chunk_Value(r, NoStructuresLeft);
    default: return true;
    }
}

bool PlayerClass::Load_Build_History(ChunkReaderClass& r)
{
    HistoricallyBuiltObjectsList.Delete_All();
    int count = 0;
    if (!Open_Expected(r, PLAYER_BUILD_HISTORY_LIST_SIZE_MICRO_CHUNK,
                       "reader->Cur_Micro_Chunk_ID() == PLAYER_BUILD_HISTORY_LIST_SIZE_MICRO_CHUNK")) {
        return false;
    }
    bool ok = Read_Micro_Chunk_Value(r, count);
    r.Close_Micro_Chunk();
    for (int entry = 0; ok && entry < count; ++entry) {
        HistoricallyBuiltObjectType list_entry;
        if (!Open_Expected(r, PLAYER_BUILD_HISTORY_ENTRY_TYPE_CRC_MICRO_CHUNK,
                           "reader->Cur_Micro_Chunk_ID() == PLAYER_BUILD_HISTORY_ENTRY_TYPE_CRC_MICRO_CHUNK")) {
            return false;
        }
        uint32_t crc = 0;
        ok = Read_Micro_Chunk_Value(r, crc);
        r.Close_Micro_Chunk();
        if (!ok || !Open_Expected(r, PLAYER_BUILD_HISTORY_ENTRY_COUNT_MICRO_CHUNK,
                                  "reader->Cur_Micro_Chunk_ID() == PLAYER_BUILD_HISTORY_ENTRY_COUNT_MICRO_CHUNK")) {
            return false;
        }
        ok = Read_Micro_Chunk_Value(r, list_entry.BuiltCount);
        r.Close_Micro_Chunk();
        list_entry.Type = GameObjectTypeManager::Find_Object_Type_By_CRC(crc);
        if (list_entry.Type == nullptr) {
            Assert_Failed("list_entry.Type != NULL", __FILE__, __LINE__);
        } else if (list_entry.BuiltCount <= 0) {
            Assert_Failed("list_entry.BuiltCount > 0", __FILE__, __LINE__);
        } else if (ok) {
            HistoricallyBuiltObjectsList.Add(list_entry);
        }
    }
    return ok;
}

bool PlayerClass::Load_Type_List(ChunkReaderClass& r, int size_id, int entry_id, const char* size_text,
                                 const char* entry_text, TypeListType& list)
{
    list.Delete_All();
    int count = 0;
    if (!Open_Expected(r, size_id, size_text)) return false;
    bool ok = Read_Micro_Chunk_Value(r, count);
    r.Close_Micro_Chunk();
    for (int entry = 0; ok && entry < count; ++entry) {
        if (!Open_Expected(r, entry_id, entry_text)) return false;
        uint32_t crc = 0;
        ok = Read_Micro_Chunk_Value(r, crc);
        r.Close_Micro_Chunk();
        GameObjectTypeClass* object_type = GameObjectTypeManager::Find_Object_Type_By_CRC(crc);
        if (object_type == nullptr) {
            Assert_Failed("object_type != NULL", __FILE__, __LINE__);
        } else if (ok) {
            list.Add(object_type);
        }
    }
    return ok;
}

bool PlayerClass::Load_Black_Market(ChunkReaderClass& r)
{
    BlackMarketAbilityList.Delete_All();
    int count = 0;
    if (!Open_Expected(r, PLAYER_BLACK_MARKET_ABILITIES_SIZE_MICRO_CHUNK,
                       "reader->Cur_Micro_Chunk_ID() == PLAYER_BLACK_MARKET_ABILITIES_SIZE_MICRO_CHUNK")) {
        return false;
    }
    bool ok = Read_Micro_Chunk_Value(r, count);
    r.Close_Micro_Chunk();
    for (int entry = 0; ok && entry < count; ++entry) {
        if (!Open_Expected(r, PLAYER_BLACK_MARKET_ABILITIES_MICRO_CHUNK,
                           "reader->Cur_Micro_Chunk_ID() == PLAYER_BLACK_MARKET_ABILITIES_MICRO_CHUNK")) {
            return false;
        }
        int id = -1;
        ok = Read_Micro_Chunk_Value(r, id);
        r.Close_Micro_Chunk();
        BlackMarketItemClass* item =
            id >= 0 && id < BlackMarketItemList.Get_Item_Count() ? BlackMarketItemList.Get_Item(id) : nullptr;
        if (item == nullptr) {
            Assert_Failed("item != NULL", __FILE__, __LINE__);
        } else if (ok) {
            BlackMarketAbilityList.Add(item);
        }
    }
    return ok;
}

// A list of another length loads the statuses it shares with this one; the rest stay
// neutral. Statuses are clamped to friend .. neutral.
bool PlayerClass::Load_Allies(ChunkReaderClass& r)
{
    QV_ASSERT(PlayerAlliesList != NULL);
    int list_size = 0;
    if (!Open_Expected(r, PLAYER_ALLIES_LIST_SIZE_MICRO_CHUNK,
                       "reader->Cur_Micro_Chunk_ID() == PLAYER_ALLIES_LIST_SIZE_MICRO_CHUNK")) {
        return false;
    }
    bool ok = Read_Micro_Chunk_Value(r, list_size);
    r.Close_Micro_Chunk();
    QV_ASSERT(list_size == PlayerListClass::Get_Max_Players());
    const int count = std::min(list_size, PlayerListClass::Get_Max_Players());
    for (int player_id = 0; ok && player_id < count; ++player_id) {
        if (!Open_Expected(r, PLAYER_ALLIES_LIST_ENTRY_MICRO_CHUNK,
                           "reader->Cur_Micro_Chunk_ID() == PLAYER_ALLIES_LIST_ENTRY_MICRO_CHUNK")) {
            return false;
        }
        int status = PLAYER_ALLY_NEUTRAL;
        ok = Read_Micro_Chunk_Value(r, status);
        r.Close_Micro_Chunk();
        if (ok) PlayerAlliesList[static_cast<size_t>(player_id)] = std::clamp(status, 0, 2);
    }
    return ok;
}

bool PlayerClass::Load_Type_Pool(ChunkReaderClass& r, int micro_id, TypeListType& list)
{
    bool ok = true;
    while (r.Open_Micro_Chunk()) {
        if (r.Cur_Micro_Chunk_ID() == micro_id) {
            GameObjectTypeClass* type = nullptr;
            if (Read_Type(r, type)) {
                list.Add(type);
            } else {
                ok = false;
            }
        } else {
            Assert_Failed("false", __FILE__, __LINE__);
            ok = false;
        }
        r.Close_Micro_Chunk();
    }
    return ok;
}

bool PlayerClass::Load_Modifier_Map(ChunkReaderClass& r, uint32_t type_chunk, uint32_t list_chunk, int micro_id,
                                    ProductionModifierMapType& map)
{
    bool ok = true;
    GameObjectTypeClass* type = nullptr;
    while (r.Open_Chunk()) {
        if (r.Cur_Chunk_ID() == type_chunk) {
            type = nullptr;
            while (r.Open_Micro_Chunk()) {
                if (r.Cur_Micro_Chunk_ID() == micro_id) ok = Read_Type(r, type) && ok;
                r.Close_Micro_Chunk();
            }
            if (type == nullptr) Assert_Failed("type != NULL", __FILE__, __LINE__);
        } else if (r.Cur_Chunk_ID() == list_chunk) {
            if (type == nullptr) {
                Assert_Failed("type != NULL", __FILE__, __LINE__);
            } else {
                // Restored lists get the cap new ones get.
                ok = Find_Or_Add(map, type)->Load(&r) && ok;
            }
        }
        r.Close_Chunk();
    }
    return ok;
}

bool PlayerClass::Load_Chart_Data(ChunkReaderClass& r)
{
    ChartData.clear();
    int count = 0;
    if (!Open_Expected(r, PLAYER_CHART_DATA_SIZE_MICRO_CHUNK,
                       "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_SIZE_MICRO_CHUNK")) {
        return false;
    }
    bool ok = Read_Micro_Chunk_Value(r, count);
    r.Close_Micro_Chunk();
    struct FieldStruct
    {
        int         ID;
        const char* Text;
        void*       Value;
    };
    for (int entry = 0; ok && entry < count; ++entry) {
        ChartSample sample;
        const FieldStruct fields[] = {
            {PLAYER_CHART_DATA_FRAME_MICRO_CHUNK, "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_FRAME_MICRO_CHUNK",
             &sample.Frame},
            {PLAYER_CHART_DATA_ECONOMY_MICRO_CHUNK,
             "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_ECONOMY_MICRO_CHUNK", &sample.Economy},
            {PLAYER_CHART_DATA_PLANETS_MICRO_CHUNK,
             "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_PLANETS_MICRO_CHUNK", &sample.Planets},
            {PLAYER_CHART_DATA_TECH_MICRO_CHUNK, "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_TECH_MICRO_CHUNK",
             &sample.Tech},
            {PLAYER_CHART_DATA_MILITARY_MICRO_CHUNK,
             "reader->Cur_Micro_Chunk_ID() == PLAYER_CHART_DATA_MILITARY_MICRO_CHUNK", &sample.Military},
        };
        for (const FieldStruct& field : fields) {
            if (!Open_Expected(r, field.ID, field.Text)) return false;
            ok = r.Cur_Micro_Chunk_Length() == 4 && r.Read(field.Value, 4) && ok;
            r.Close_Micro_Chunk();
        }
        if (ok) ChartData.push_back(sample);
    }
    return ok;
}

bool PlayerClass::Load_Control_Groups(ChunkReaderClass& r)
{
    for (DynamicVectorClass<int>& group : ControlGroups) group.Delete_All();
    bool ok = true;
    while (r.Open_Micro_Chunk()) {
        const int group = r.Cur_Micro_Chunk_ID();
        if (group >= NUM_CONTROL_GROUPS) {
            Assert_Failed("group_index < NUM_CONTROL_GROUPS", __FILE__, __LINE__);
            ok = false;
        } else if (r.Cur_Micro_Chunk_Length() % 4 != 0) {
            ok = false;   // a broken group is left out whole
        } else {
            for (int left = r.Cur_Micro_Chunk_Length(); left >= 4; left -= 4) {
                int object_id = 0;
                if (!r.Read(&object_id, 4)) {
                    ok = false;
                    break;
                }
                ControlGroups[group].Add(object_id);
            }
        }
        r.Close_Micro_Chunk();
    }
    return ok;
}

bool PlayerClass::Load_Planet_Upgrades(ChunkReaderClass& r)
{
    bool ok = true;
    int planet_id = INVALID_PLANET_ID;
    GameObjectTypeClass* type = nullptr;
    while (r.Open_Micro_Chunk()) {
        const int id = r.Cur_Micro_Chunk_ID();
        if (id == MICRO_PLANET_UPGRADE_ID) {
            ok = Read_Micro_Chunk_Value(r, planet_id) && ok;
        } else if (id == MICRO_PLANET_UPGRADE_TYPE) {
            ok = Read_Type(r, type) && ok;
        } else {
            Assert_Failed("false", __FILE__, __LINE__);
            ok = false;
        }
        r.Close_Micro_Chunk();
        if (planet_id != INVALID_PLANET_ID && type != nullptr) {
            PlanetSpecificUpgradePlanetIDs.Add(planet_id);
            PlanetSpecificUpgradeTypes.Add(type);
            planet_id = INVALID_PLANET_ID;
            type = nullptr;
        }
    }
    QV_ASSERT(PlanetSpecificUpgradePlanetIDs.Get_Count() == PlanetSpecificUpgradeTypes.Get_Count());
    return ok;
}
