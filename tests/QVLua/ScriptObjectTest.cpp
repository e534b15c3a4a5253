// Script objects: names, the search path, loading through require from disk and from
// archives, load errors and the reload box, globals, release, and the system reset.

#include "ScriptFixture.h"

#include "support/MegaFileWriter.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace
{

class ScriptObjectTest : public ScriptFixture
{
};

TEST_F(ScriptObjectTest, NamesAreTheFilePartCutAtTheLastDot)
{
    struct Case
    {
        const char* Given;
        const char* Name;
    };
    const Case cases[] = {
        {"Data\\Scripts\\AI\\Plan.Attack.lua", "Plan.Attack"},
        {"Data/Scripts/Story/Intro", "Intro"},
        {"Simple.lua", "Simple"},
        {"Mixed/Case\\Name.LUA", "Name"},
    };
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    for (const Case& c : cases) {
        script->Set_Name(c.Given);
        EXPECT_STREQ(c.Name, script->Get_Name()) << c.Given;
    }
}

TEST_F(ScriptObjectTest, SearchPathKeepsOneEntryPerFolderAndNewStatesSeeTheirOwnText)
{
    EXPECT_EQ("./?.lua;./?.lc", LuaScriptClass::Get_Search_Path_Text());
    SmartPtr<LuaScriptClass> before(new LuaScriptClass);
    LuaScriptClass::Add_Search_Path("Data/Scripts/Story");
    LuaScriptClass::Add_Search_Path("Data/Scripts/Story/");
    LuaScriptClass::Add_Search_Path("./Data/Scripts/Story/");
    ASSERT_EQ(2u, LuaScriptClass::Get_Search_List().size());
    EXPECT_EQ("./?.lua;./?.lc;Data/Scripts/Story/?.lua;Data/Scripts/Story/?.lc;./Data/Scripts/Story/?.lua;"
              "./Data/Scripts/Story/?.lc",
              LuaScriptClass::Get_Search_Path_Text());
    SmartPtr<LuaScriptClass> after(new LuaScriptClass);
    EXPECT_EQ("./?.lua;./?.lc", String_Global(before.Get(), "LUA_PATH")) << "a state keeps the text it was made with";
    EXPECT_EQ(LuaScriptClass::Get_Search_Path_Text(), String_Global(after.Get(), "LUA_PATH"));
}

TEST_F(ScriptObjectTest, RequireFindsScriptsOnDiskThroughTheSearchPathAndInArchives)
{
    LuaScriptClass::Add_Search_Path("Data/Scripts/Library/");
    LuaScriptClass::Add_Search_Path("Data/Scripts/Story/");
    Make_File("Data/Scripts/Library/Helper.lua", "HelperLoaded = 7\n");
    Make_File("Data/Scripts/Story/OnDisk.lua", "require(\"Helper\")\nValue = HelperLoaded * 2\n");
    MegaFileWriterClass archive;
    archive.Add("Data\\Scripts\\Story\\Packed.lua", "require(\"Helper\")\nValue = HelperLoaded + 100\n");
    Make_File("Data/Packed.meg", archive.Build());
    ASSERT_NE(TheMegaFileManager->Add_Megafile("Data/Packed.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);

    std::vector<std::string> loaded;
    static std::vector<std::string>* sink = nullptr;
    sink = &loaded;
    LuaScriptClass::Set_File_Hook([](const char* path) { sink->push_back(path); });

    SmartPtr<LuaScriptClass> disk(new LuaScriptClass);
    ASSERT_TRUE(disk->Load_From_File("Data\\Scripts\\Story\\OnDisk.lua"));
    EXPECT_STREQ("OnDisk", disk->Get_Name());
    EXPECT_EQ(14.0, Number_Global(disk.Get(), "Value"));
    EXPECT_STREQ("Data/Scripts/Story/OnDisk.lua", disk->Get_File_Path());
    EXPECT_EQ(2u, loaded.size()) << "the file hook hears of the script and the module it required";

    SmartPtr<LuaScriptClass> packed(new LuaScriptClass);
    ASSERT_TRUE(packed->Load_From_File("Packed"));
    EXPECT_EQ(107.0, Number_Global(packed.Get(), "Value"));
    EXPECT_STREQ("Data/Scripts/Story/Packed.lua", packed->Get_File_Path());
}

TEST_F(ScriptObjectTest, AScriptNameIsNeverScriptCode)
{
    Make_File("Harmless.lua", "Loaded = true\n");
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    // Pasted into a require line this name would close the string and run code.
    EXPECT_FALSE(script->Load_From_File("x\") Injected = 1 --"));
    EXPECT_TRUE(script->Map_Global_From_Lua("Injected")->Get_Var_Type() == LUA_VAR_TYPE_VOID);
}

TEST_F(ScriptObjectTest, SyntaxErrorIsReportedAndTheReloadBoxAnsweredNoFailsTheLoad)
{
    Make_File("Broken.lua", "function f(\n");
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    EXPECT_FALSE(script->Load_From_File("Broken"));
    EXPECT_TRUE(Has_Line_Containing("E: LuaScriptClass::ERROR -- ")) << "the interpreter's message went to the hook";
    EXPECT_TRUE(Log.Contains("LuaScriptClass::ALERT -- "));
    EXPECT_TRUE(Reported("Script crash or parse error - see AI log for details!"));
    EXPECT_TRUE(Read_Whole_File(Root + "/_warn_message_popup.txt").find("LuaScript Error in Broken.lua!") != std::string::npos)
        << "with boxes off the reload question goes to the popup file";
}

// Answers Yes to the reload question and Ignore to assertion boxes; fixes the file as
// the user would have before answering.
class ReloadProvider : public MessageBoxProviderClass
{
public:
    explicit ReloadProvider(std::string path) : Path(std::move(path)) {}
    int Show(void*, const char* text, const char*, unsigned style) override
    {
        if ((style & MSGBOX_BUTTON_MASK) != MSGBOX_YES_NO) return MSGBOX_RESULT_IGNORE;
        if (std::string(text).find("LuaScript Error in ") != 0) return MSGBOX_RESULT_NO;
        Questions.push_back(text);
        Write_Test_File(Path, "Fixed = 1\n");
        return MSGBOX_RESULT_YES;
    }
    std::string              Path;
    std::vector<std::string> Questions;
};

TEST_F(ScriptObjectTest, ReloadBoxAnsweredYesRequiresTheFixedFileAgain)
{
    Make_File("Retry.lua", "Fixed = = 1\n");
    ReloadProvider provider(Root + "/Retry.lua");
    Platform_Set_Message_Box_Provider(&provider);
    IgnoreAsserts = false;
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    bool loaded = script->Load_From_File("Retry");
    IgnoreAsserts = true;
    Platform_Set_Message_Box_Provider(nullptr);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(1u, provider.Questions.size());
    EXPECT_EQ(0u, provider.Questions[0].find("LuaScript Error in Retry.lua!\n\n"));
    EXPECT_NE(std::string::npos, provider.Questions[0].find("Do you wish to reload the script now?"));
    EXPECT_EQ(1.0, Number_Global(script.Get(), "Fixed"));
}

TEST_F(ScriptObjectTest, InAMultiplayerGameNoReloadBoxHoldsTheGameUp)
{
    Make_File("Retry.lua", "Fixed = = 1\n");
    ReloadProvider provider(Root + "/Retry.lua");
    Platform_Set_Message_Box_Provider(&provider);
    IgnoreAsserts = false;
    LuaScriptClass::Set_Multiplayer_Game(true);
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    bool loaded = script->Load_From_File("Retry");
    LuaScriptClass::Set_Multiplayer_Game(false);
    IgnoreAsserts = true;
    Platform_Set_Message_Box_Provider(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(provider.Questions.empty());
    EXPECT_TRUE(Log.Contains("LuaScript Error in Retry.lua!"));
}

TEST_F(ScriptObjectTest, MissingFileFailsWithoutAPath)
{
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    EXPECT_FALSE(script->Load_From_File("Nowhere"));
    EXPECT_STREQ("", script->Get_File_Path());
    EXPECT_TRUE(Has_Line_Containing("Nowhere"));
}

TEST_F(ScriptObjectTest, GlobalsCrossBothWaysAndAMissingOneIsVoid)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Globals", "function Twice() return Given * 2 end\n");
    script->Map_Global_To_Lua(new LuaNumber(21), "Given");
    SmartPtr<LuaVar> result = script->Call_Function("Twice", nullptr);
    ASSERT_TRUE(QV_Is_Type<LuaNumber>(result.Get()));
    EXPECT_EQ(42.0, static_cast<LuaNumber*>(result.Get())->Value);
    SmartPtr<LuaVar> missing = script->Map_Global_From_Lua("NeverSet");
    ASSERT_TRUE(missing);
    EXPECT_EQ(LUA_VAR_TYPE_VOID, missing->Get_Var_Type());
}

TEST_F(ScriptObjectTest, ScriptShouldCRCIsTakenFromTheScript)
{
    SmartPtr<LuaScriptClass> off = Load_Script("NoCRC", "ScriptShouldCRC = false\n");
    SmartPtr<LuaScriptClass> other = Load_Script("OtherCRC", "ScriptShouldCRC = 3\n");
    EXPECT_FALSE(off->Get_Should_CRC());
    EXPECT_TRUE(other->Get_Should_CRC()) << "a value that is not a boolean leaves the flag";
}

TEST_F(ScriptObjectTest, ReleaseClosesTheStateAndLeavesTheScriptMap)
{
    struct Counter : LuaDebugCallbackClass
    {
        int Added = 0;
        int Removed = 0;
        void Script_Added(LuaScriptClass*) override { ++Added; }
        void Script_Removed(LuaScriptClass*) override { ++Removed; }
    };
    SmartPtr<Counter> callbacks(new Counter);
    LuaScriptClass::Set_Debug_Callbacks(callbacks.Get());
    SmartPtr<LuaScriptClass> script = Load_Script("Released", "x = 1\n");
    int id = script->Get_Instance_ID();
    EXPECT_EQ(script.Get(), LuaScriptClass::Find_Script(id));
    EXPECT_EQ(1, callbacks->Added);
    script->Release_State();
    EXPECT_EQ(nullptr, script->Get_State());
    EXPECT_EQ(nullptr, LuaScriptClass::Find_Script(id));
    EXPECT_EQ(1, callbacks->Removed);
    EXPECT_TRUE(script->Is_Finished());
    script->Release_State();
    EXPECT_TRUE(Reported("!State"));
}

TEST_F(ScriptObjectTest, TheScriptPrintsByItsInstanceIdAndIsVisibleAsScript)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Printed", "Text = tostring(Script)\nSame = (Script == Script)\n");
    std::string expected = "LuaScriptClass:" + std::to_string(script->Get_Instance_ID()) + ", Name: Printed";
    EXPECT_EQ(expected, String_Global(script.Get(), "Text"));
    SmartPtr<LuaVar> self = script->Map_Global_From_Lua("Script");
    EXPECT_EQ(script.Get(), self.Get());
}

TEST_F(ScriptObjectTest, SystemResetRestartsInstanceNumbers)
{
    SmartPtr<LuaScriptClass> first(new LuaScriptClass);
    first->Release_State();
    LuaScriptClass::Shutdown_Script_System();
    LuaScriptClass::Initialize_Script_System();
    EXPECT_TRUE(LuaScriptClass::Is_Fresh_Reset());
    SmartPtr<LuaScriptClass> second(new LuaScriptClass);
    EXPECT_EQ(1, second->Get_Instance_ID());
}

}   // namespace
