// The script pool: preloading, recycling, scripts that are never pooled, the scripts
// checksum, the per-save collection, reloading changed scripts and validation.

#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace
{

class ScriptPoolTest : public ScriptFixture
{
};

const char* const PooledScript = R"(
ScriptPoolCount = 4
function Base_Definitions() Counter = 0 end
function Flush_G() Flushed = (Flushed or 0) + 1 end
Base_Definitions()
)";

TEST_F(ScriptPoolTest, PreloadedCopiesAreHandedOutBeforeANewOneIsLoaded)
{
    Make_File("Plan.lua", PooledScript);
    std::vector<SmartPtr<LuaScriptClass>> taken;
    for (int i = 0; i < 4; ++i) {
        taken.push_back(LuaScriptClass::Get_Pooled_Script("Plan"));
        ASSERT_TRUE(taken.back()) << i;
        EXPECT_TRUE(taken.back()->Is_In_Use());
        EXPECT_TRUE(taken.back()->Is_Pooled());
    }
    EXPECT_EQ(4u, LuaScriptClass::Get_Script_Map().size()) << "the first request loaded four copies";
    taken.push_back(LuaScriptClass::Get_Pooled_Script("Plan"));
    EXPECT_EQ(5u, LuaScriptClass::Get_Script_Map().size()) << "the fifth request loads another";
    EXPECT_EQ(taken[0].Get(), LuaScriptClass::Find_Active_Pooled_Script("Plan"));
    EXPECT_EQ(nullptr, LuaScriptClass::Find_Active_Pooled_Script("Other"));
}

TEST_F(ScriptPoolTest, ARecycledCopyComesBackWithItsGlobalsResetAndIsNotNew)
{
    Make_File("Plan.lua", std::string(PooledScript) + "ScriptPoolCount = 1\n");
    SmartPtr<LuaScriptClass> script = LuaScriptClass::Get_Pooled_Script("Plan");
    EXPECT_TRUE(script->Is_Valid());
    ASSERT_TRUE(Run(script.Get(), "Counter = 99"));
    script->Release_State();
    EXPECT_FALSE(script->Is_In_Use());
    EXPECT_NE(nullptr, script->Get_State()) << "a pooled state stays open";
    SmartPtr<LuaScriptClass> again = LuaScriptClass::Get_Pooled_Script("Plan");
    EXPECT_EQ(script.Get(), again.Get());
    EXPECT_FALSE(again->Is_Valid());
    EXPECT_FALSE(again->Is_Finished());
    EXPECT_EQ(0.0, Number_Global(again.Get(), "Counter"));
    EXPECT_EQ(1.0, Number_Global(again.Get(), "Flushed"));
}

TEST_F(ScriptPoolTest, AScriptAskingForNoCopiesIsNeverPooled)
{
    Make_File("Single.lua", "ScriptPoolCount = 0\n");
    SmartPtr<LuaScriptClass> script = LuaScriptClass::Get_Pooled_Script("Single");
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->Is_Pooled());
    EXPECT_EQ(0, LuaScriptClass::Get_Pool_Entry_Count());
    script->Release_State();
    EXPECT_EQ(nullptr, script->Get_State());
}

TEST_F(ScriptPoolTest, AScriptThatFailsToLoadGivesNull)
{
    Make_File("Bad.lua", "this is not lua\n");
    EXPECT_FALSE(LuaScriptClass::Get_Pooled_Script("Bad"));
    EXPECT_TRUE(Reported("!script->Load_From_File(name)"));
    EXPECT_TRUE(LuaScriptClass::Get_Script_Map().empty());
}

TEST_F(ScriptPoolTest, ChecksumOfAnEmptyPoolIsItsSeedAndCoversInUseCopiesOnly)
{
    EXPECT_EQ(1234u, LuaScriptClass::Calculate_Scripts_CRC(1234, true));
    Make_File("Plan.lua", PooledScript);
    SmartPtr<LuaScriptClass> script = LuaScriptClass::Get_Pooled_Script("Plan");
    uint32_t with_one = LuaScriptClass::Calculate_Scripts_CRC(0, false);
    EXPECT_EQ(script->Calculate_State_CRC(0), with_one);
    EXPECT_EQ(1, script->Get_CRC_Count());
    ASSERT_TRUE(Run(script.Get(), "Counter = 5"));
    EXPECT_NE(with_one, LuaScriptClass::Calculate_Scripts_CRC(0, false)) << "script state takes part";
    script->Release_State();
    EXPECT_EQ(0u, LuaScriptClass::Calculate_Scripts_CRC(0, false)) << "idle copies are left out";
}

TEST_F(ScriptPoolTest, PartialChecksumPicksEntriesByTheRunningValue)
{
    // Five entries, c = 2: the entry at 0, then the one at 2 + d with d from the new value.
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<SmartPtr<LuaScriptClass>> scripts;
    for (const char* name : names) {
        Make_File(std::string(name) + ".lua", "ScriptPoolCount = 1\nScriptShouldCRC = false\n");
        scripts.push_back(LuaScriptClass::Get_Pooled_Script(name));
    }
    // A script without the checksum flag adds 1: entry 0 gives 1, so d = 1 % 2 = 1 and the
    // next pick is position 2 * 1 + 1 = 3, giving 2; then d = 0, position 4, giving 3.
    EXPECT_EQ(3u, LuaScriptClass::Calculate_Scripts_CRC(0, true));
    EXPECT_EQ(5u, LuaScriptClass::Calculate_Scripts_CRC(0, false));
}

TEST_F(ScriptPoolTest, PerSaveCollectionRunsOncePerSaveAndDropsIdleCopies)
{
    Make_File("Plan.lua", PooledScript);
    SmartPtr<LuaScriptClass> used = LuaScriptClass::Get_Pooled_Script("Plan");
    EXPECT_EQ(4u, LuaScriptClass::Get_Script_Map().size());
    LuaScriptClass::Increment_Save_Counter();
    used->Collect_Garbage_Once_Per_Save();
    EXPECT_EQ(1u, LuaScriptClass::Get_Script_Map().size()) << "the three idle copies were closed";
    SmartPtr<LuaScriptClass> another = LuaScriptClass::Get_Pooled_Script("Plan");
    used->Collect_Garbage_Once_Per_Save();
    EXPECT_EQ(2u, LuaScriptClass::Get_Script_Map().size()) << "no second collection in one save";
}

TEST_F(ScriptPoolTest, ChangedFilesDropTheirPoolEntriesAndIdleCopies)
{
    Make_File("Plan.lua", PooledScript);
    Make_File("Other.lua", "ScriptPoolCount = 1\n");
    SmartPtr<LuaScriptClass> in_use = LuaScriptClass::Get_Pooled_Script("Plan");
    SmartPtr<LuaScriptClass> other = LuaScriptClass::Get_Pooled_Script("Other");
    LuaScriptClass::Reload_Changed_Scripts({"Data\\Scripts\\plan.LUA"});
    EXPECT_TRUE(in_use->Is_Stale());
    EXPECT_NE(nullptr, in_use->Get_State()) << "a copy in use keeps running";
    EXPECT_FALSE(in_use->Is_Pooled());
    EXPECT_FALSE(other->Is_Stale());
    EXPECT_EQ(1, LuaScriptClass::Get_Pool_Entry_Count());
    in_use->Release_State();
    EXPECT_EQ(nullptr, in_use->Get_State()) << "released later, it is closed";
}

TEST_F(ScriptPoolTest, FreeingThePoolReportsCopiesStillInUse)
{
    Make_File("Plan.lua", PooledScript);
    SmartPtr<LuaScriptClass> in_use = LuaScriptClass::Get_Pooled_Script("Plan");
    LuaScriptClass::Free_Script_Pool();
    EXPECT_TRUE(Log.Contains("LuaScript::Free_Script_Pool -- Script: Plan:"));
    EXPECT_NE(nullptr, in_use->Get_State());
    in_use->Release_State();
    EXPECT_EQ(nullptr, in_use->Get_State());
}

TEST_F(ScriptPoolTest, ValidationLoadsEveryScriptOfTheFoldersAndNamesTheBrokenOnes)
{
    LuaScriptClass::Add_Search_Path("Data/Scripts/Library/");
    Make_File("Data/Scripts/Library/Good.lua", "x = 1\n");
    Make_File("Data/Scripts/Library/Broken.lua", "x = = 1\n");
    LuaScriptClass::Validate_All_Scripts();
    std::string popups = Read_Whole_File(Root + "/_warn_message_popup.txt");
    EXPECT_NE(std::string::npos, popups.find("Lua script Broken failed to parse.  See AILog.txt for details."));
    EXPECT_EQ(std::string::npos, popups.find("Lua script Good failed"));
    EXPECT_EQ(0, LuaScriptClass::Get_Pool_Entry_Count());
}

TEST_F(ScriptPoolTest, PoolCountsGoToTheDebugLog)
{
    Make_File("Plan.lua", PooledScript);
    SmartPtr<LuaScriptClass> used = LuaScriptClass::Get_Pooled_Script("Plan");
    LuaScriptClass::Dump_Lua_Script_Pool_Counts();
    char line[128];
    std::snprintf(line, sizeof(line), "%50s%8d%8d%8d%8d%8d", "Plan", 1, 4, 0, 0, 4);
    EXPECT_TRUE(Log.Contains(line)) << Log.Text();
}

}   // namespace
