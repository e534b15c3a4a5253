// Game object: its own script, the effective level of a damaged star base, and the
// planet queries (zurrel state, the modifiers an object contributes to its planet).

#include "RTS/GameObject.h"

#include "RTS/DataPacks/PlanetaryDataPack.h"
#include "QVLua/LuaScript.h"
#include "QVLua/UtilityCommands.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

// ---------------------------------------------------------------------------------
// The object's script.

bool GameObjectClass::Create_Script(const char* script_name, bool from_save)
{
    QV_ASSERT(!LuaScript);
    if (script_name == nullptr || script_name[0] == '\0') return false;

    if (from_save) {
        // A saved script brings its own state and threads; only the built-ins are set up.
        LuaScript = LuaScriptClass::Create_Script_For_Load(script_name);
        Register_Utility_Commands(LuaScript.Get());
    } else {
        LuaScript = LuaScriptClass::Get_Pooled_Script(script_name);
        if (!LuaScript) {
            Assert_Failed("!LuaScript", __FILE__, __LINE__);
            return false;
        }
        Register_Utility_Commands(LuaScript.Get());
        if (LuaScript->Is_Valid()) {
            LuaScript->Call_Function("Base_Definitions", nullptr);
        }
        LuaScript->Create_Thread("main", nullptr, false);
        // The script sees its object as the global "Object" once object wrappers exist.
    }

    if (!Serviced && GameObjectManager != nullptr) {
        GameObjectManager->Add_To_Service_List(this);
        Serviced = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// The effective level of a star base: a station loses levels as its destroyable hard
// points go, L - (L * destroyed) / destroyable in whole levels, and stands for the type
// of that lower level.

const GameObjectTypeClass* GameObjectClass::Get_Effective_Base_Type(int* base_level) const
{
    int dummy = 0;
    int& level = base_level != nullptr ? *base_level : dummy;
    level = BASE_NONE;

    if (!Behaves_Like(BEHAVIOR_DUMMY_STAR_BASE)) {
        Assert_Failed("Behaves_Like( BEHAVIOR_DUMMY_STAR_BASE )", __FILE__, __LINE__);
        return nullptr;
    }
    if (Is_Delete_Pending() || !(Health > 0.0f) || Type == nullptr) return nullptr;

    const int type_level = Type->Get_Base_Level();
    if (!(type_level >= BASE_LEVEL_1)) Assert_Failed("base_type_level >= BASE_LEVEL_1", __FILE__, __LINE__);
    if (!(type_level <= BASE_LEVEL_MAXIMUM)) Assert_Failed("base_type_level <= BASE_LEVEL_MAXIMUM", __FILE__, __LINE__);

    const int destroyable = Get_Total_Destroyable_Hard_Points();
    const int destroyed = Get_Total_Destroyed_Hard_Points();
    if (destroyable == 0) {
        Debug_Printf("ERROR: Base %s found without any hard points encoded for it!\n", Type->Get_Name().c_str());
        level = type_level;
        return Type;
    }
    if (destroyable < type_level) {
        Assert_Failed("total_destroyable_hard_points >= base_type_level", __FILE__, __LINE__);
        level = type_level;
        return Type;
    }
    if (!(destroyed >= 0)) Assert_Failed("total_destroyed_hard_points >= 0", __FILE__, __LINE__);
    if (!(destroyed <= destroyable)) Assert_Failed("total_destroyed_hard_points <= total_destroyable_hard_points", __FILE__, __LINE__);
    if (destroyed >= destroyable) return nullptr;

    int new_level = type_level - (type_level * destroyed) / destroyable;
    if (!(new_level >= BASE_NONE)) Assert_Failed("new_base_level >= BASE_NONE", __FILE__, __LINE__);
    if (!(new_level <= BASE_LEVEL_MAXIMUM)) Assert_Failed("new_base_level <= BASE_LEVEL_MAXIMUM", __FILE__, __LINE__);
    if (!(new_level <= type_level)) Assert_Failed("new_base_level <= base_type_level", __FILE__, __LINE__);
    if (new_level < 0) new_level = 0;
    if (new_level > type_level) new_level = type_level;
    level = new_level;
    if (new_level == 0) return nullptr;
    if (new_level == type_level) return Type;

    // Down the chain of lower levels; the bound stops a chain that loops.
    const GameObjectTypeClass* type = Type;
    for (int step = 0; type != nullptr && step <= BASE_LEVEL_MAXIMUM; ++step) {
        if (type->Get_Base_Level() == new_level) return type;
        type = type->Prev_Level_Base.Get();
    }
    Assert_Failed("type != NULL", __FILE__, __LINE__);
    level = BASE_NONE;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Planet queries.

int GameObjectClass::Get_Zurrel_Type() const
{
    return PlanetaryData != nullptr ? PlanetaryData->Get_Zurrel_Type() : ZURREL_NONE;
}

bool GameObjectClass::Is_Zurreled() const
{
    return PlanetaryData != nullptr && PlanetaryData->Get_Zurrel_Type() != ZURREL_NONE;
}

float GameObjectClass::Get_Planet_Modifier_Sum() const
{
    if (Behaves_Like(BEHAVIOR_PLANET)) {
        // The planet behaviour answers for a planet: the sum of all its income terms.
        if (const_cast<GameObjectClass*>(this)->Get_Behavior(BEHAVIOR_PLANET) == nullptr || PlanetaryData == nullptr) {
            Assert_Failed("planet_behavior == NULL", __FILE__, __LINE__);
            return 0.0f;
        }
        float sum = 0.0f;
        for (const Modifier<float>& mod : PlanetaryData->IncomeMods.Get_Modifiers()) sum = sum + mod.Value;
        return sum;
    }
    const GameObjectClass* planet = Get_Containing_Planet();
    if (planet == nullptr) return 0.0f;
    const PlanetaryDataPackClass* planet_data = planet->Get_Planetary_Data();
    if (planet_data == nullptr) {
        Assert_Failed("planet_data == NULL", __FILE__, __LINE__);
        return 0.0f;
    }
    float sum = 0.0f;
    for (const Modifier<float>& mod : planet_data->IncomeMods.Get_Modifiers()) {
        if (mod.Source.Get_Source_Object_ID() != static_cast<int32_t>(ID)) continue;
        QV_ASSERT(mod.Source.Get_Source_Type() == Type);
        sum = sum + mod.Value;
    }
    return sum;
}
