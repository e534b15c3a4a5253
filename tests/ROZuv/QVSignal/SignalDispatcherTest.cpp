#include "ROZuv/QVSignal/SignalDispatcher.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/SaveLoad.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Names;

class ProbeListenerClass : public SignalListenerClass
{
public:
    ProbeListenerClass(const char* name, Names* log, bool saved = true) : Name(name), Log(log), Saved(saved) {}

    void Receive_Signal(SignalGeneratorClass*, int kind, SignalDataClass*) override
    {
        Log->push_back(Name + "@" + std::to_string(kind));
        if (Action) {
            std::function<void()> action = Action;
            action();
        }
    }
    bool Is_Saved_Listener() override { return Saved; }

    std::string           Name;
    Names*                Log;
    bool                  Saved;
    std::function<void()> Action;
};

uint64_t Old(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

class SignalDispatcherTest : public ::testing::Test
{
protected:
    SignalDispatcherTest()
    {
        Dispatcher->Reset();
        SaveLoadClass::Reset();
        SaveLoadClass::Clear_Pointer_Linkage_Tests();
    }

    std::string Path(const char* name) const { return Log.Folder().File(name); }

    // The dispatcher's data inside chunk 1003, as the save-game manager writes it.
    bool Save_Game(const std::string& path)
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1003);
        const bool ok = Dispatcher->Save(&writer);
        writer.End_Chunk();
        return ok;
    }

    bool Load_Game(const std::string& path)
    {
        FileClass file(path);
        ChunkReaderClass reader(&file);
        bool ok = false;
        while (reader.Open_Chunk()) {
            if (reader.Cur_Chunk_ID() == 1003) ok = Dispatcher->Load(&reader);
            reader.Close_Chunk();
        }
        return ok;
    }

    void Send_All(SignalGeneratorClass& generator)
    {
        for (int kind = 0; kind < QV_SIGNAL_COUNT; ++kind) Dispatcher->Send_Signal(&generator, kind, nullptr);
    }

    SignalDispatcherClass* Dispatcher = SignalDispatcherClass::Get();
    RecordingLog           Log;
    ScriptedMessageBox     Boxes;
    Names                  Heard;
};

} // namespace

// Connections saved as chunk 1003 come back on fresh objects, each kind in its saved
// order, once the pointer fix-ups have run.
TEST_F(SignalDispatcherTest, SavedConnectionsAreRestoredOnFreshObjects)
{
    const std::string path = Path("game.sav");
    SignalGeneratorClass g1, g2, only_unsaved;
    ProbeListenerClass l1("l1", &Heard), l2("l2", &Heard), l3("l3", &Heard), unsaved("unsaved", &Heard, false);
    Dispatcher->Add_Listener(&g1, &l2, 3);
    Dispatcher->Add_Listener(&g1, &l1, 3);
    Dispatcher->Add_Listener(&g1, &l3, 3);
    Dispatcher->Add_Listener(&g1, &l3, 9);
    Dispatcher->Add_Listener(&g2, &l1, 0);
    Dispatcher->Add_Listener(&g2, &unsaved, 0);
    Dispatcher->Add_Listener(&only_unsaved, &unsaved, 4);
    for (const void* object : {static_cast<const void*>(&g1), static_cast<const void*>(&g2),
                               static_cast<const void*>(&only_unsaved), static_cast<const void*>(&l1),
                               static_cast<const void*>(&l2), static_cast<const void*>(&l3)}) {
        SaveLoadClass::Register_Saved_Pointer(object);
    }
    ASSERT_TRUE(Save_Game(path));
    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_TRUE(Boxes.Failed_Expressions().empty()) << "every saved generator and listener was linked";

    SignalGeneratorClass n1, n2, n_only_unsaved;
    ProbeListenerClass m1("m1", &Heard), m2("m2", &Heard), m3("m3", &Heard);
    Dispatcher->Add_Listener(&n1, &m3, 30);   // dropped by the load
    SaveLoadClass::Reset();
    ASSERT_TRUE(Load_Game(path));
    EXPECT_FALSE(n1.Has_Connections()) << "loading drops what was connected before";
    EXPECT_FALSE(g1.Has_Connections());
    EXPECT_EQ(Dispatcher->Get_Generator_Count(), 0);

    const std::pair<const void*, SignalGeneratorClass*> generator_moves[] = {
        {&g1, &n1}, {&g2, &n2}, {&only_unsaved, &n_only_unsaved},
    };
    const std::pair<SignalListenerClass*, SignalListenerClass*> listener_moves[] = {
        {&l1, &m1}, {&l2, &m2}, {&l3, &m3},
    };
    for (const auto& [old_address, new_address] : generator_moves) {
        SaveLoadClass::Register_Pointer(Old(old_address), new_address);
    }
    for (const auto& [old_address, new_address] : listener_moves) {
        SaveLoadClass::Register_Pointer(Old(old_address), new_address);
    }
    SaveLoadClass::Process_Pointer_Fixups();

    Send_All(n1);
    EXPECT_EQ(Heard, (Names{"m2@3", "m1@3", "m3@3", "m3@9"}));
    Heard.clear();
    Send_All(n2);
    EXPECT_EQ(Heard, Names{"m1@0"}) << "the unsaved listener is not restored";
    EXPECT_FALSE(n_only_unsaved.Has_Connections()) << "kinds with no saved listener connect nothing";
    EXPECT_FALSE(Dispatcher->Is_Registered(&n_only_unsaved));
    EXPECT_EQ(Dispatcher->Get_Generator_Count(), 2);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(SignalDispatcherTest, EmptyRegistrySavesACountOfZero)
{
    const std::string path = Path("empty.sav");
    ASSERT_TRUE(Save_Game(path));
    const std::string expected("\xEB\x03\x00\x00\x16\x00\x00\x80"   // chunk 1003, 22 bytes of chunks
                               "\x00\x00\x00\x00\x06\x00\x00\x00"   // chunk 0
                               "\x03\x04\x00\x00\x00\x00"           // micro chunk 3: count 0
                               "\x02\x00\x00\x00\x00\x00\x00\x00",  // chunk 2, empty
                               30);
    EXPECT_EQ(Read_Whole_File(path), expected);

    SignalGeneratorClass generator;
    ProbeListenerClass listener("l", &Heard);
    Dispatcher->Add_Listener(&generator, &listener, 1);
    ASSERT_TRUE(Load_Game(path));
    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_FALSE(generator.Has_Connections());
    EXPECT_EQ(Dispatcher->Get_Generator_Count(), 0);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(SignalDispatcherTest, RemoveFromAllLeavesOtherListsAlone)
{
    SignalGeneratorClass generators[3];
    ProbeListenerClass target("target", &Heard), first("first", &Heard);
    MultiLinkedListClass<SignalListenerClass> plain;
    plain.Add_Tail(&target);
    for (SignalGeneratorClass& generator : generators) {
        Dispatcher->Add_Listener(&generator, &first, 1);
        Dispatcher->Add_Listener(&generator, &target, 1);
        Dispatcher->Add_Listener(&generator, &target, 2);
    }
    // Removed while the first generator is sending: the send must not reach it.
    first.Action = [&] {
        first.Action = nullptr;
        Dispatcher->Remove_Listener_From_All(&target);
    };
    Dispatcher->Send_Signal(&generators[0], 1, nullptr);
    EXPECT_EQ(Heard, Names{"first@1"});
    for (SignalGeneratorClass& generator : generators) {
        EXPECT_FALSE(generator.Remove_Listener(1, &target));
        EXPECT_FALSE(generator.Remove_Listener(2, &target));
    }
    EXPECT_TRUE(plain.Is_In_List(&target));
    EXPECT_EQ(target.Get_List_Node()->NextListNode, nullptr) << "only the plain membership is left";

    plain.Remove(&target);
    Dispatcher->Remove_Listener_From_All(&target);   // in no list: nothing to do
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(SignalDispatcherTest, MisuseIsReported)
{
    SignalGeneratorClass generator;
    ProbeListenerClass listener("l", &Heard);
    EXPECT_FALSE(Dispatcher->Add_Listener(&generator, nullptr, 1));
    EXPECT_FALSE(Dispatcher->Remove_Listener(nullptr, &listener, 1));
    Dispatcher->Send_Signal(nullptr, 1, nullptr);
    Dispatcher->Remove_Listener_From_All(nullptr);
    Dispatcher->Remove_All_Listeners(nullptr);
    EXPECT_FALSE(generator.Has_Connections());

    Dispatcher->Add_Listener(&generator, &listener, 1);
    Dispatcher->Register_Generator(&generator);
    SignalGeneratorClass stranger;
    Dispatcher->Unregister_Generator(&stranger);
    EXPECT_EQ(Boxes.Failed_Expressions(), (Names{"generator && listener", "generator && listener", "generator",
                                                "listener", "generator", "retval.second", "false"}));
    EXPECT_EQ(Dispatcher->Get_Generator_Count(), 1);
}

// Damaged dispatcher data: reported, nothing indexed past the announced count, and
// what can be restored is restored.
TEST_F(SignalDispatcherTest, DamagedDataIsReportedWithoutHarm)
{
    const std::string path = Path("damaged.sav");
    SignalGeneratorClass old_generator, unmapped_generator, fresh;
    ProbeListenerClass old_listener("old", &Heard), fresh_listener("fresh", &Heard);
    auto write_generator = [](ChunkWriterClass& writer, const void* generator, const void* listener) {
        const uint64_t g = Old(generator), l = Old(listener);
        const int32_t lists[] = {1, 6, 1};
        writer.Begin_Chunk(5);
        writer.Write(&g, 8);
        writer.End_Chunk();
        writer.Begin_Chunk(4);
        writer.Begin_Chunk(3);
        writer.Write(lists, sizeof(lists));
        writer.Write(&l, 8);
        writer.End_Chunk();
        writer.End_Chunk();
    };
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1003);
        writer.Begin_Chunk(0);
        const int32_t count = 2;
        writer.Begin_Micro_Chunk(3);
        writer.Write(&count, 4);
        writer.End_Micro_Chunk();
        writer.Begin_Micro_Chunk(8);   // unknown
        writer.End_Micro_Chunk();
        writer.End_Chunk();
        writer.Begin_Chunk(2);
        write_generator(writer, &old_generator, &old_listener);
        write_generator(writer, &unmapped_generator, &old_listener);
        write_generator(writer, &unmapped_generator, &old_listener);   // one more than announced
        writer.Begin_Chunk(77);                                       // unknown
        writer.End_Chunk();
        writer.End_Chunk();
        writer.Begin_Chunk(2);   // a second generator chunk would move the slots
        write_generator(writer, &old_generator, &old_listener);
        writer.End_Chunk();
        writer.End_Chunk();
    }
    EXPECT_TRUE(Load_Game(path));
    SaveLoadClass::Register_Pointer(Old(&old_generator), &fresh);
    SaveLoadClass::Register_Pointer(Old(&unmapped_generator), static_cast<SignalGeneratorClass*>(nullptr));
    SaveLoadClass::Register_Pointer(Old(&old_listener), static_cast<SignalListenerClass*>(&fresh_listener));
    SaveLoadClass::Process_Pointer_Fixups();

    Dispatcher->Send_Signal(&fresh, 6, nullptr);
    EXPECT_EQ(Heard, Names{"fresh@6"});
    EXPECT_EQ(Boxes.Failed_Expressions(), (Names{"false", "i < generator_count", "i < generator_count", "false",
                                                "false", "new_pointer",
                                                "TempGeneratorList[i]"}));
    EXPECT_EQ(Dispatcher->Get_Generator_Count(), 1);
}

// Two copies of the dispatcher's data in one save game: the second Load comes before
// the fix-ups have run, so it must leave the first copy's slots where they are.
TEST_F(SignalDispatcherTest, SecondLoadBeforeTheFixupsIsSkipped)
{
    const std::string once = Path("once.sav");
    SignalGeneratorClass old_generator;
    ProbeListenerClass old_listener("old", &Heard);
    Dispatcher->Add_Listener(&old_generator, &old_listener, 7);
    ASSERT_TRUE(Save_Game(once));
    const std::string data = Read_Whole_File(once);
    const std::string twice = Path("twice.sav");
    {
        FileClass file(twice);
        ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
        const std::string both = data + data;
        ASSERT_EQ(file.Write(both.data(), static_cast<int>(both.size())), static_cast<int>(both.size()));
        file.Close();
    }

    SignalGeneratorClass fresh;
    ProbeListenerClass fresh_listener("fresh", &Heard);
    SaveLoadClass::Reset();
    EXPECT_FALSE(Load_Game(twice)) << "the second copy is refused";
    EXPECT_TRUE(Log.Contains("loaded again before the pointer fix-ups ran")) << Log.Text();
    SaveLoadClass::Register_Pointer(Old(&old_generator), &fresh);
    SaveLoadClass::Register_Pointer(Old(&old_listener), static_cast<SignalListenerClass*>(&fresh_listener));
    SaveLoadClass::Process_Pointer_Fixups();

    Dispatcher->Send_Signal(&fresh, 7, nullptr);
    EXPECT_EQ(Heard, Names{"fresh@7"}) << "the first copy is restored once";
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());

    // After the fix-ups have run, the next load goes ahead as usual.
    SaveLoadClass::Reset();
    EXPECT_TRUE(Load_Game(once));
    SaveLoadClass::Process_Pointer_Fixups();
}
