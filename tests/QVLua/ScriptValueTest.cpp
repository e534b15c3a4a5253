// Script values and host objects: conversions both ways, host objects as userdata
// with members, calls, printing and comparison, copies for other scripts, value
// persistence and the table pool.

#include "ScriptFixture.h"

#include "QVLua/BlockingStatus.h"
#include "QVLua/GetEvent.h"
#include "interpreter/LuaInterpreter.h"

#include <gtest/gtest.h>

namespace
{

class ScriptValueTest : public ScriptFixture
{
};

// A host object with a member that adds its arguments; calling it records the
// arguments and returns two results.
class Adder : public LuaUserVar
{
public:
    Adder() { Register_Member("Add", new LuaMemberFunctionWrapper<Adder>(this, &Adder::Add)); }
    LuaVar* Add(LuaScriptClass*, LuaTable* params)
    {
        double sum = 0;
        for (auto& value : params->Value) {
            if (LuaNumber* number = QV_Dynamic_Cast<LuaNumber>(value.Get())) sum += number->Value;
        }
        return LuaScriptClass::Return_Variable(new LuaNumber(sum));
    }
    LuaVar* Function_Call(LuaScriptClass*, LuaTable* params) override
    {
        LastTypes.clear();
        for (auto& value : params->Value) LastTypes.push_back(value ? value->Get_Var_Type() : 0);
        LuaTable* results = Get_Lua_Table_From_Pool();
        results->Value.push_back(new LuaString("first"));
        results->Value.push_back(new LuaNumber(2));
        return results;
    }
    std::vector<int> LastTypes;
};

TEST_F(ScriptValueTest, ScriptValuesConvertToTheirKinds)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Kinds", R"(
Seq = {10, 20, 30}
Str = "a\0b"
Bool = true
function F() end
Co = coroutine.create(F)
)");
    SmartPtr<LuaVar> array = script->Map_Global_From_Lua("Seq");
    LuaTable* table = QV_Dynamic_Cast<LuaTable>(array.Get());
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(3u, table->Value.size());
    EXPECT_EQ(20.0, static_cast<LuaNumber*>(table->Value[1].Get())->Value);
    SmartPtr<LuaVar> as_map = script->Map_Global_From_Lua("Seq", true);
    LuaMap* map = QV_Dynamic_Cast<LuaMap>(as_map.Get());
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(3u, map->Value.size());
    EXPECT_EQ(1.0, static_cast<LuaNumber*>(map->Value.begin()->first.Get())->Value) << "keys in order";
    SmartPtr<LuaVar> text = script->Map_Global_From_Lua("Str");
    ASSERT_TRUE(QV_Is_Type<LuaString>(text.Get()));
    EXPECT_EQ(std::string("a\0b", 3), static_cast<LuaString*>(text.Get())->Value);
    EXPECT_TRUE(QV_Is_Type<LuaBool>(script->Map_Global_From_Lua("Bool").Get()));
    EXPECT_TRUE(QV_Is_Type<LuaFunction>(script->Map_Global_From_Lua("F").Get()));
    EXPECT_TRUE(QV_Is_Type<LuaThread>(script->Map_Global_From_Lua("Co").Get()));
    // And back: the string keeps its zero byte, a void pushes nil.
    script->Map_Global_To_Lua(text.Get(), "Back");
    ASSERT_TRUE(Run(script.Get(), "Length = string.len(Back)"));
    EXPECT_EQ(3.0, Number_Global(script.Get(), "Length"));
    script->Map_Global_To_Lua(new LuaVoid(nullptr), "Bool");
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("Bool")->Get_Var_Type());
}

TEST_F(ScriptValueTest, ASharedSubTableConvertsOnceAndIsReported)
{
    SmartPtr<LuaScriptClass> script = Load_Script("SharedSub", "local s = {1}\nTwice = {s, s}\n");
    SmartPtr<LuaVar> value = script->Map_Global_From_Lua("Twice");
    LuaTable* table = QV_Dynamic_Cast<LuaTable>(value.Get());
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(2u, table->Value.size());
    size_t first = static_cast<LuaTable*>(table->Value[0].Get())->Value.size();
    size_t second = static_cast<LuaTable*>(table->Value[1].Get())->Value.size();
    EXPECT_EQ(1u, first + second) << "one of the two occurrences is empty";
    EXPECT_TRUE(Reported("retval.second == false"));
}

TEST_F(ScriptValueTest, EmptyStackAndForeignUserdataConvertToVoid)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Foreign", "Proxy = newproxy(true)\n");
    lua_State* L = script->Get_State();
    lua_settop(L, 0);
    SmartPtr<LuaVar> empty(LuaScriptClass::Map_Var_From_Lua(L, false, false));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, empty->Get_Var_Type());
    EXPECT_TRUE(Log.Contains("LuaScriptClass::Map_Var_From_Lua -- Unknown Lua_Type!"));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("Proxy")->Get_Var_Type());
}

TEST_F(ScriptValueTest, HostObjectsHaveMembersCallsTextAndIdentity)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Host", "x = 1\n");
    SmartPtr<Adder> adder(new Adder);
    script->Map_Global_To_Lua(adder.Get(), "Adder");
    script->Map_Global_To_Lua(adder.Get(), "Again");
    ASSERT_TRUE(Run(script.Get(), "Sum = Adder.Add(1, 2, 3)"));
    EXPECT_EQ(6.0, Number_Global(script.Get(), "Sum"));
    ASSERT_TRUE(Run(script.Get(), "A, B = Adder(nil, 5, nil)"));
    EXPECT_EQ((std::vector<int>{LUA_VAR_TYPE_VOID, LUA_VAR_TYPE_NUMBER, LUA_VAR_TYPE_VOID}), adder->LastTypes)
        << "nil arguments keep their places";
    EXPECT_EQ("first", String_Global(script.Get(), "A"));
    EXPECT_EQ(2.0, Number_Global(script.Get(), "B"));
    ASSERT_TRUE(Run(script.Get(), "Missing = Adder.Nope\nSame = rawequal(Adder, Again)\nText = tostring(Adder)"));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("Missing")->Get_Var_Type());
    SmartPtr<LuaVar> same = script->Map_Global_From_Lua("Same");
    EXPECT_TRUE(static_cast<LuaBool*>(same.Get())->Value) << "one userdata per object and state";
    char expected[64];
    std::snprintf(expected, sizeof(expected), "LuaUserVar:%8.8X", static_cast<unsigned>(adder->Get_Object_ID()));
    EXPECT_EQ(expected, String_Global(script.Get(), "Text")) << "printed by creation number, not address";
}

TEST_F(ScriptValueTest, AnObjectWithoutACopyReachesAnotherStateAsNil)
{
    SmartPtr<LuaScriptClass> first = Load_Script("First", "x = 1\n");
    SmartPtr<LuaScriptClass> second = Load_Script("Second", "x = 1\n");
    SmartPtr<Adder> adder(new Adder);
    first->Map_Global_To_Lua(adder.Get(), "Adder");
    second->Map_Global_To_Lua(adder.Get(), "Adder");
    EXPECT_EQ(LUA_VAR_TYPE_VOID, second->Map_Global_From_Lua("Adder")->Get_Var_Type());
    EXPECT_TRUE(Reported("!var"));
}

TEST_F(ScriptValueTest, CollectedUserdataDetachesAndAMemberOutlivingItsOwnerFindsNoObject)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Collect", "x = 1\n");
    {
        SmartPtr<Adder> adder(new Adder);
        script->Map_Global_To_Lua(adder.Get(), "Adder");
        EXPECT_NE(nullptr, adder->Get_Wrapper());
        ASSERT_TRUE(Run(script.Get(), "Kept = Adder.Add\nAdder = nil"));
        script->Collect_Garbage();
        EXPECT_EQ(nullptr, adder->Get_Wrapper());
        script->Map_Global_To_Lua(adder.Get(), "Adder");
        EXPECT_NE(nullptr, adder->Get_Wrapper()) << "a new block after the old one was collected";
        ASSERT_TRUE(Run(script.Get(), "Adder = nil"));
        script->Collect_Garbage();
    }
    // The member still lives in the script; its owner is gone.
    ASSERT_TRUE(Run(script.Get(), "Result = Kept(1, 2)"));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("Result")->Get_Var_Type());
    EXPECT_TRUE(Reported("Object"));
}

TEST_F(ScriptValueTest, FunctionsOnlyGoBackToTheirOwnState)
{
    SmartPtr<LuaScriptClass> first = Load_Script("FnA", "function F() return 1 end\n");
    SmartPtr<LuaScriptClass> second = Load_Script("FnB", "x = 1\n");
    SmartPtr<LuaVar> function = first->Map_Global_From_Lua("F");
    second->Map_Global_To_Lua(function.Get(), "Foreign");
    EXPECT_EQ(LUA_VAR_TYPE_VOID, second->Map_Global_From_Lua("Foreign")->Get_Var_Type());
    EXPECT_TRUE(Reported("function of this state"));
    first->Map_Global_To_Lua(function.Get(), "Again");
    ASSERT_TRUE(Run(first.Get(), "One = Again()"));
    EXPECT_EQ(1.0, Number_Global(first.Get(), "One"));
}

TEST_F(ScriptValueTest, MapsWithNilKeysPushWithoutThem)
{
    SmartPtr<LuaScriptClass> script = Load_Script("NilKeys", "x = 1\n");
    SmartPtr<LuaMap> map(new LuaMap);
    map->Value[SmartPtr<LuaVar>(new LuaVoid(nullptr))] = new LuaNumber(1);
    map->Value[SmartPtr<LuaVar>(new LuaString("k"))] = new LuaNumber(2);
    script->Map_Global_To_Lua(map.Get(), "M");
    ASSERT_TRUE(Run(script.Get(), "V = M.k"));
    EXPECT_EQ(2.0, Number_Global(script.Get(), "V"));
}

TEST_F(ScriptValueTest, TablePoolRecyclesOnlyUnsharedTablesAndNeverOverfills)
{
    Fill_Lua_Table_Pool();
    EXPECT_EQ(LUA_TABLE_POOL_MAX, Get_Lua_Table_Pool_Size());
    Fill_Lua_Table_Pool();
    EXPECT_EQ(LUA_TABLE_POOL_MAX, Get_Lua_Table_Pool_Size());
    SmartPtr<LuaTable> taken(Get_Lua_Table_From_Pool());
    EXPECT_EQ(1, taken->Get_Reference_Count());
    EXPECT_EQ(LUA_TABLE_POOL_MAX - 1, Get_Lua_Table_Pool_Size());
    SmartPtr<LuaTable> shared = taken;
    Return_Lua_Table_To_Pool(taken);
    EXPECT_EQ(LUA_TABLE_POOL_MAX - 1, Get_Lua_Table_Pool_Size()) << "a table held elsewhere stays out";
    shared = nullptr;
    taken->Value.push_back(new LuaNumber(1));
    Return_Lua_Table_To_Pool(taken);
    EXPECT_EQ(LUA_TABLE_POOL_MAX, Get_Lua_Table_Pool_Size());
    EXPECT_TRUE(taken->Value.empty()) << "emptied on the way back";
}

TEST_F(ScriptValueTest, KeyOrderIsByTypeThenContent)
{
    LuaHashCompare less;
    SmartPtr<LuaVar> number(new LuaNumber(5));
    SmartPtr<LuaVar> smaller(new LuaNumber(-1));
    SmartPtr<LuaVar> text(new LuaString("abc"));
    SmartPtr<LuaVar> prefix(new LuaString("ab"));
    SmartPtr<LuaVar> no(new LuaBool(false));
    SmartPtr<LuaVar> yes(new LuaBool(true));
    SmartPtr<LuaVar> older(new BlockingStatus);
    SmartPtr<LuaVar> newer(new BlockingStatus);
    EXPECT_TRUE(less(number, text)) << "type 4 before type 6";
    EXPECT_TRUE(less(smaller, number));
    EXPECT_TRUE(less(prefix, text));
    EXPECT_TRUE(less(no, yes));
    EXPECT_TRUE(less(older, newer)) << "host objects by creation number";
    EXPECT_FALSE(less(newer, older));
}

}   // namespace

namespace
{

class ValuePersistenceTest : public ScriptFixture
{
protected:
    // Writes the value into one chunk of a file and reads it back after a fresh fix-up round.
    SmartPtr<LuaVar> Round_Trip(LuaVar* value, LuaScriptClass* script, bool* loaded = nullptr)
    {
        SaveLoadClass::Reset();
        SaveLoadClass::Clear_Pointer_Linkage_Tests();
        {
            FileClass file;
            EXPECT_TRUE(file.Open("value.bin", FILE_OPEN_GENERIC_WRITE));
            ChunkWriterClass writer(&file);
            writer.Begin_Chunk(1);
            EXPECT_TRUE(Save_Lua_Var(&writer, value, script));
            writer.End_Chunk();
        }
        SaveLoadClass::Clear_Pointer_Linkage_Tests();
        SmartPtr<LuaVar> result;
        {
            FileClass file;
            EXPECT_TRUE(file.Open("value.bin", FILE_OPEN_GENERIC_READ));
            ChunkReaderClass reader(&file);
            EXPECT_TRUE(reader.Open_Chunk());
            bool ok = Load_Lua_Var(&reader, result, script);
            if (loaded != nullptr) *loaded = ok;
            reader.Close_Chunk();
        }
        // As the owning script's own load would: its saved address names it again.
        if (script != nullptr) SaveLoadClass::Register_Pointer(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(script)), script);
        SaveLoadClass::Process_Pointer_Fixups();
        return result;
    }
};

TEST_F(ValuePersistenceTest, ASelfContainingTableAndASharedTableComeBackShared)
{
    SmartPtr<LuaTable> outer(new LuaTable);
    SmartPtr<LuaTable> shared(new LuaTable);
    shared->Value.push_back(new LuaString("inside"));
    outer->Value.push_back(outer.Get());
    outer->Value.push_back(shared.Get());
    outer->Value.push_back(shared.Get());
    SmartPtr<LuaVar> result = Round_Trip(outer.Get(), nullptr);
    outer->Value.clear();   // the cycle would keep the original alive
    LuaTable* table = QV_Dynamic_Cast<LuaTable>(result.Get());
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(3u, table->Value.size());
    EXPECT_EQ(table, table->Value[0].Get()) << "the table contains itself again";
    EXPECT_EQ(table->Value[1].Get(), table->Value[2].Get()) << "one shared table";
    table->Value.clear();
}

TEST_F(ValuePersistenceTest, MapsWithHostObjectKeysAndHeldFunctionsAreRestored)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Holder", "function Handler() return 3 end\n");
    SmartPtr<LuaMap> map(new LuaMap);
    SmartPtr<LuaVar> first(Create_User_Var(LUA_CHUNK_BLOCKING_STATUS));
    SmartPtr<LuaVar> second(Create_User_Var(LUA_CHUNK_BLOCKING_STATUS));
    map->Value[first] = new LuaNumber(1);
    map->Value[second] = script->Map_Global_From_Lua("Handler");
    map->Value[SmartPtr<LuaVar>(new LuaString("plain"))] = new LuaUserVar;   // not persistable: null
    bool loaded = false;
    SmartPtr<LuaVar> result = Round_Trip(map.Get(), script.Get(), &loaded);
    EXPECT_TRUE(loaded);
    LuaMap* restored = QV_Dynamic_Cast<LuaMap>(result.Get());
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(3u, restored->Value.size());
    int statuses = 0;
    bool function_found = false;
    for (auto& pair : restored->Value) {
        if (QV_Is_Type<BlockingStatus>(pair.first.Get())) ++statuses;
        if (QV_Is_Type<LuaFunction>(pair.second.Get())) {
            function_found = script->Is_Same_Function(pair.second.Get(), script->Map_Global_From_Lua("Handler").Get());
        }
        if (QV_Is_Type<LuaString>(pair.first.Get())) {
            EXPECT_FALSE(pair.second) << "a host object of chunk id 0 is null";
        }
    }
    EXPECT_EQ(2, statuses);
    EXPECT_TRUE(function_found);
}

TEST_F(ValuePersistenceTest, EventQueuesComeBackPerThreadInOrder)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Queues", "function A() end\nfunction B() end\n");
    SmartPtr<GetEvent> events(static_cast<GetEvent*>(Create_User_Var(LUA_CHUNK_GET_EVENT)));
    SmartPtr<LuaVar> a = script->Map_Global_From_Lua("A");
    SmartPtr<LuaVar> b = script->Map_Global_From_Lua("B");
    events->Add_Event(a.Get(), 0, new LuaNumber(1));
    events->Add_Event(b.Get(), 0, new LuaNumber(2));
    events->Add_Event(b.Get(), 2, new LuaNumber(3));
    SmartPtr<LuaVar> result = Round_Trip(events.Get(), script.Get());
    GetEvent* restored = QV_Dynamic_Cast<GetEvent>(result.Get());
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(3, restored->Get_Thread_Slot_Count());
    EXPECT_EQ(2, restored->Get_Event_Count(0));
    EXPECT_EQ(0, restored->Get_Event_Count(1));
    EXPECT_EQ(1, restored->Get_Event_Count(2));
    EXPECT_TRUE(restored->Has_Event(script.Get(), b.Get(), 2));
    EXPECT_FALSE(restored->Has_Event(script.Get(), a.Get(), 2));
}

TEST_F(ValuePersistenceTest, AValueWithAWrongHeadFailsAndLeavesTheDestination)
{
    {
        FileClass file;
        ASSERT_TRUE(file.Open("wrong.bin", FILE_OPEN_GENERIC_WRITE));
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1);
        writer.Begin_Chunk(9);
        int32_t junk = 3;
        writer.Write(&junk, 4);
        writer.End_Chunk();
        writer.End_Chunk();
    }
    FileClass file;
    ASSERT_TRUE(file.Open("wrong.bin", FILE_OPEN_GENERIC_READ));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    SmartPtr<LuaVar> destination(new LuaNumber(5));
    EXPECT_FALSE(Load_Lua_Var(&reader, destination, nullptr));
    EXPECT_TRUE(Reported("reader->Cur_Chunk_ID() != LUA_CHUNK_VAR_CHUNK_DATA"));
    ASSERT_TRUE(QV_Is_Type<LuaNumber>(destination.Get()));
}

}   // namespace
