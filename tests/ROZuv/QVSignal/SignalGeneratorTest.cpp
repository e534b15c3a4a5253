#include "ROZuv/QVSignal/SignalGenerator.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/QVSignal/SignalDispatcher.h"
#include "ROZuv/SaveLoad.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its name to a shared log on every signal, then runs its action, if any.
class ProbeListenerClass : public SignalListenerClass
{
public:
    ProbeListenerClass(const char* name, std::vector<std::string>* log, bool saved = true)
        : Name(name), Log(log), Saved(saved) {}

    void Receive_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data) override
    {
        Log->push_back(Name);
        LastGenerator = generator;
        LastKind = kind;
        LastData = data;
        if (Action) {
            std::function<void()> action = Action;   // an action may replace itself
            action();
        }
    }
    bool Is_Saved_Listener() override { return Saved; }

    std::string              Name;
    std::vector<std::string>* Log;
    bool                     Saved;
    std::function<void()>    Action;
    SignalGeneratorClass*    LastGenerator = nullptr;
    int                      LastKind = -1;
    SignalDataClass*         LastData = nullptr;
};

class UnderConstructionDataClass : public SignalDataClass
{
public:
    static const RuntimeTypeStruct RuntimeType;
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
};
constinit const RuntimeTypeStruct UnderConstructionDataClass::RuntimeType = {"UnderConstructionDataClass",
                                                                             &SignalDataClass::RuntimeType};

typedef std::vector<std::string> Names;

class SignalGeneratorTest : public ::testing::Test
{
protected:
    RecordingLog       Log;
    ScriptedMessageBox Boxes;
    Names              Heard;
};

constexpr int KIND = 5;

} // namespace

TEST_F(SignalGeneratorTest, ListenersHearTheirKindInConnectionOrder)
{
    SignalGeneratorClass generator;
    ProbeListenerClass a("A", &Heard), b("B", &Heard), c("C", &Heard), other("other", &Heard);
    EXPECT_FALSE(generator.Has_Connections());
    generator.Send_Signal(KIND, nullptr);   // no map: nothing happens
    EXPECT_FALSE(SignalDispatcherClass::Get()->Is_Registered(&generator));

    EXPECT_TRUE(generator.Add_Listener(KIND, &b));
    EXPECT_TRUE(SignalDispatcherClass::Get()->Is_Registered(&generator)) << "the first connection registers";
    EXPECT_TRUE(generator.Add_Listener(KIND, &a));
    EXPECT_TRUE(generator.Add_Listener(KIND, &c));
    EXPECT_FALSE(generator.Add_Listener(KIND, &a)) << "one connection per kind";
    EXPECT_TRUE(generator.Add_Listener(KIND + 1, &other));

    UnderConstructionDataClass payload;
    generator.Send_Signal(KIND, &payload);
    EXPECT_EQ(Heard, (Names{"B", "A", "C"}));
    EXPECT_EQ(a.LastGenerator, &generator);
    EXPECT_EQ(a.LastKind, KIND);
    EXPECT_NE(QV_Dynamic_Cast<UnderConstructionDataClass>(a.LastData), nullptr);

    Heard.clear();
    EXPECT_TRUE(generator.Remove_Listener(KIND + 1, &other));
    EXPECT_FALSE(generator.Remove_Listener(KIND + 1, &other));
    EXPECT_FALSE(generator.Remove_Listener(KIND + 2, &a)) << "no list for the kind";
    generator.Send_Signal(KIND + 1, nullptr);   // an empty list notifies nobody
    generator.Send_Signal(KIND + 3, nullptr);
    EXPECT_TRUE(Heard.empty());
    EXPECT_EQ(generator.Get_Recurse_Level(), 0);

    generator.Remove_All_Listeners();
    EXPECT_FALSE(generator.Has_Connections());
    EXPECT_FALSE(SignalDispatcherClass::Get()->Is_Registered(&generator));
    EXPECT_EQ(a.Get_List_Node(), nullptr) << "the lists are gone";
    generator.Send_Signal(KIND, nullptr);
    EXPECT_TRUE(Heard.empty());
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

// Connections made and broken during a send: listeners A, B, C connected in that
// order; B acts when it hears the signal. Each row shows who hears the first send and
// who hears a second, quiet one.
TEST_F(SignalGeneratorTest, SendingSurvivesChangesMadeByListeners)
{
    struct CaseStruct
    {
        const char* Name;
        std::function<void(SignalGeneratorClass&, ProbeListenerClass&, ProbeListenerClass&, ProbeListenerClass&,
                           ProbeListenerClass&)>
              Action;   // generator, A, B, C, D (D starts unconnected)
        Names First;
        Names Second;
    };
    const CaseStruct cases[] = {
        {"B disconnects itself",
         [](SignalGeneratorClass& g, auto&, auto& b, auto&, auto&) { g.Remove_Listener(KIND, &b); },
         {"A", "B", "C"}, {"A", "C"}},
        {"B connects D",
         [](SignalGeneratorClass& g, auto&, auto&, auto&, auto& d) { g.Add_Listener(KIND, &d); },
         {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {"B disconnects C",
         [](SignalGeneratorClass& g, auto&, auto&, auto& c, auto&) { g.Remove_Listener(KIND, &c); },
         {"A", "B"}, {"A", "B"}},
        {"B disconnects A, already notified",
         [](SignalGeneratorClass& g, auto& a, auto&, auto&, auto&) { g.Remove_Listener(KIND, &a); },
         {"A", "B", "C"}, {"B", "C"}},
        {"B disconnects and reconnects itself",
         [](SignalGeneratorClass& g, auto&, auto& b, auto&, auto&) {
             g.Remove_Listener(KIND, &b);
             g.Add_Listener(KIND, &b);
         },
         {"A", "B", "C", "B"}, {"A", "C", "B"}},
        {"B disconnects A and C, connects D and A",
         [](SignalGeneratorClass& g, auto& a, auto&, auto& c, auto& d) {
             g.Remove_Listener(KIND, &a);
             g.Remove_Listener(KIND, &c);
             g.Add_Listener(KIND, &d);
             g.Add_Listener(KIND, &a);
         },
         {"A", "B", "D", "A"}, {"B", "D", "A"}},
        {"B removes C from everything through the dispatcher",
         [](SignalGeneratorClass&, auto&, auto&, auto& c, auto&) {
             SignalDispatcherClass::Get()->Remove_Listener_From_All(&c);
         },
         {"A", "B"}, {"A", "B"}},
        {"B makes the generator send again",
         [](SignalGeneratorClass& g, auto&, auto&, auto&, auto&) { g.Send_Signal(KIND, nullptr); },
         {"A", "B", "A", "B", "C", "C"}, {"A", "B", "C"}},
        {"B changes another kind's list",
         [](SignalGeneratorClass& g, auto&, auto&, auto&, auto& d) { g.Remove_Listener(KIND + 1, &d); },
         {"A", "B", "C"}, {"A", "B", "C"}},
    };
    for (const CaseStruct& test : cases) {
        SCOPED_TRACE(test.Name);
        Heard.clear();
        SignalGeneratorClass generator;
        ProbeListenerClass a("A", &Heard), b("B", &Heard), c("C", &Heard), d("D", &Heard);
        generator.Add_Listener(KIND, &a);
        generator.Add_Listener(KIND, &b);
        generator.Add_Listener(KIND, &c);
        generator.Add_Listener(KIND + 1, &d);
        b.Action = [&] {
            b.Action = nullptr;   // once
            test.Action(generator, a, b, c, d);
        };
        generator.Send_Signal(KIND, nullptr);
        EXPECT_EQ(Heard, test.First);
        Heard.clear();
        generator.Send_Signal(KIND, nullptr);
        EXPECT_EQ(Heard, test.Second);
        EXPECT_EQ(generator.Get_Recurse_Level(), 0);
    }
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(SignalGeneratorTest, SixteenthNestedSendIsReportedAndProceeds)
{
    SignalGeneratorClass generator;
    ProbeListenerClass echo("echo", &Heard);
    int depth = 0;
    int deepest = 0;
    echo.Action = [&] {
        ++depth;
        deepest = std::max(deepest, generator.Get_Recurse_Level());
        if (depth < 17) generator.Send_Signal(KIND, nullptr);
    };
    generator.Add_Listener(KIND, &echo);
    generator.Send_Signal(KIND, nullptr);
    EXPECT_EQ(Heard.size(), 17u) << "every nested send went ahead";
    EXPECT_EQ(deepest, 17);
    EXPECT_EQ(generator.Get_Recurse_Level(), 0);
    EXPECT_EQ(Boxes.Failed_Expressions(), (Names{"RecurseLevel < 16", "RecurseLevel < 16"}))
        << "the sixteenth and seventeenth levels";
}

TEST_F(SignalGeneratorTest, DestructionIsAnnouncedOnceBeforeTheListsGo)
{
    ProbeListenerClass watcher("watcher", &Heard), other("other", &Heard), dying("dying", &Heard);
    auto* generator = new SignalGeneratorClass();
    generator->Add_Listener(QV_SIGNAL_OBJECT_DESTRUCTION, &watcher);
    generator->Add_Listener(QV_SIGNAL_OBJECT_DESTRUCTION, &dying);
    generator->Add_Listener(KIND, &other);
    watcher.Action = [&] { EXPECT_TRUE(generator->Has_Connections()) << "still whole"; };
    {
        ProbeListenerClass gone("gone", &Heard);
        generator->Add_Listener(QV_SIGNAL_OBJECT_DESTRUCTION, &gone);
    }   // a destroyed listener leaves its lists by itself
    delete generator;

    EXPECT_EQ(Heard, (Names{"watcher", "dying"}));
    EXPECT_EQ(watcher.LastKind, QV_SIGNAL_OBJECT_DESTRUCTION);
    EXPECT_EQ(watcher.LastData, nullptr);
    for (ProbeListenerClass* listener : {&watcher, &other, &dying}) EXPECT_EQ(listener->Get_List_Node(), nullptr);
    EXPECT_FALSE(SignalDispatcherClass::Get()->Is_Registered(generator));
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(SignalGeneratorTest, ClearingDuringASendIsRefused)
{
    SignalGeneratorClass generator;
    ProbeListenerClass a("A", &Heard), b("B", &Heard);
    generator.Add_Listener(KIND, &a);
    generator.Add_Listener(KIND, &b);
    a.Action = [&] {
        a.Action = nullptr;
        generator.Remove_All_Listeners();
    };
    generator.Send_Signal(KIND, nullptr);
    EXPECT_EQ(Heard, (Names{"A", "B"}));
    EXPECT_TRUE(generator.Has_Connections());
    EXPECT_EQ(Boxes.Failed_Expressions(), Names{"RecurseLevel == 0"});
}

TEST_F(SignalGeneratorTest, SaveWritesSavedListenersPerKind)
{
    LogScratchFolder folder;
    const std::string path = folder.File("lists.chk");
    SignalGeneratorClass generator, unconnected;
    ProbeListenerClass a("A", &Heard), c("C", &Heard), hidden("hidden", &Heard, false);
    generator.Add_Listener(2, &a);
    generator.Add_Listener(2, &hidden);
    generator.Add_Listener(2, &c);
    generator.Add_Listener(7, &hidden);

    SaveLoadClass::Clear_Pointer_Linkage_Tests();
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(unconnected.Save(&writer));
        EXPECT_EQ(file.Tell(), 0) << "no connections, no chunk";
        EXPECT_TRUE(generator.Save(&writer));
    }
    std::string expected;
    auto put = [&expected](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) expected += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(3, 4);
    put(4 + 4 + 4 + 16 + 4 + 4, 4);
    put(2, 4);   // kinds
    put(2, 4);
    put(2, 4);
    put(reinterpret_cast<uintptr_t>(static_cast<SignalListenerClass*>(&a)), 8);
    put(reinterpret_cast<uintptr_t>(static_cast<SignalListenerClass*>(&c)), 8);
    put(7, 4);
    put(0, 4);
    EXPECT_EQ(Read_Whole_File(path), expected);

    // Each saved listener was queued for the linkage test.
    SaveLoadClass::Register_Saved_Pointer(static_cast<SignalListenerClass*>(&a));
    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_EQ(Boxes.Failed_Expressions(), Names{"false"}) << "C was not saved";

    // And the list loader reads it back into slots queued for fix-up.
    SaveLoadClass::Reset();
    SignalListenerMapType lists;
    {
        FileClass file(path);
        ChunkReaderClass reader(&file);
        EXPECT_TRUE(SignalGeneratorClass::Load_Listener_Lists(&reader, lists));
    }
    ProbeListenerClass new_a("new A", &Heard), new_c("new C", &Heard);
    SaveLoadClass::Register_Pointer(reinterpret_cast<uintptr_t>(static_cast<SignalListenerClass*>(&a)),
                                    static_cast<SignalListenerClass*>(&new_a));
    SaveLoadClass::Register_Pointer(reinterpret_cast<uintptr_t>(static_cast<SignalListenerClass*>(&c)),
                                    static_cast<SignalListenerClass*>(&new_c));
    SaveLoadClass::Process_Pointer_Fixups();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[2], (std::vector<SignalListenerClass*>{&new_a, &new_c}));
    EXPECT_TRUE(lists[7].empty());
}
