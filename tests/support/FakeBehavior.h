#pragma once
// Fake behaviours for game-object tests: any row of the behaviour-name table can be made
// to create a fake that answers a chosen set of behaviour types, asks for service or not
// with a chosen period, and records every service call in one shared log (so tests can
// check the order in which an object's behaviours ran).
//
// FakeBehaviorTable installs the fakes for the names given and removes them again when it
// goes, so each test starts from a table that creates nothing.

#include "RTS/Behavior.h"
#include "RTS/GameObject.h"

#include <functional>
#include <string>
#include <vector>

struct FakeBehaviorSetup
{
    std::vector<int> Types;           // the behaviour types Is_Type answers
    bool             Serviced = false;
    int              Period = 0;
    // Run when the behaviour is attached (to create the data packs it keeps state in).
    std::function<void(GameObjectClass*)> On_Attach;
    // Run inside each service call.
    std::function<void(GameObjectClass*, int)> On_Service;
};

struct FakeServiceRecord
{
    std::string Name;
    uint32_t    ObjectID;
    int         Frame;
};

class FakeBehaviorClass : public BehaviorClass
{
public:
    FakeBehaviorClass(const std::string& name, const FakeBehaviorSetup& setup) : Name(name), Setup(setup) { ++Live_Count(); }
    ~FakeBehaviorClass() override { --Live_Count(); }

    BehaviorClass* Is_Type(int type) override
    {
        for (int t : Setup.Types) {
            if (t == type) return this;
        }
        return nullptr;
    }
    bool     Needs_Service() override { return Setup.Serviced; }
    int32_t  Service_Period() override { return Setup.Period; }
    uint32_t Service(GameObjectClass* object, int32_t frame) override
    {
        Service_Log().push_back({Name, object != nullptr ? object->Get_ID() : 0u, frame});
        if (Setup.On_Service) Setup.On_Service(object, frame);
        return BehaviorClass::Service(object, frame);
    }
    void Attach(GameObjectClass* object) override
    {
        ++Attaches;
        if (Setup.On_Attach) Setup.On_Attach(object);
    }
    const char* Get_Class_Name() const override { return Name.c_str(); }
    void Shutdown(GameObjectClass* object) override { (void)object; ++Shutdowns; }

    const std::string& Get_Name() const { return Name; }
    // Changes the answer of Needs_Service after the attach.
    void Set_Serviced(bool serviced) { Setup.Serviced = serviced; }

    static std::vector<FakeServiceRecord>& Service_Log()
    {
        static std::vector<FakeServiceRecord> log;
        return log;
    }
    static int& Live_Count()
    {
        static int count = 0;
        return count;
    }

    int Attaches = 0;
    int Shutdowns = 0;

private:
    std::string      Name;
    FakeBehaviorSetup Setup;
};

class FakeBehaviorTable
{
public:
    static constexpr int SLOT_COUNT = 24;

    FakeBehaviorTable() { FakeBehaviorClass::Service_Log().clear(); }
    ~FakeBehaviorTable()
    {
        for (const std::string& name : Installed) BehaviorClass::Set_Create_Function(name.c_str(), nullptr);
        for (Slot& slot : Slots()) slot = Slot();
        FakeBehaviorClass::Service_Log().clear();
    }
    FakeBehaviorTable(const FakeBehaviorTable&) = delete;
    FakeBehaviorTable& operator=(const FakeBehaviorTable&) = delete;

    // Rows of that name create a fake with the setup (the class name is the row name).
    void Install(const char* name, const FakeBehaviorSetup& setup)
    {
        const int index = static_cast<int>(Installed.size());
        Slots()[index].Name = name;
        Slots()[index].Setup = setup;
        BehaviorClass::Set_Create_Function(name, Creator(index));
        Installed.push_back(name);
    }

private:
    struct Slot
    {
        std::string      Name;
        FakeBehaviorSetup Setup;
    };
    static std::vector<Slot>& Slots()
    {
        static std::vector<Slot> slots(SLOT_COUNT);
        return slots;
    }
    template <int N>
    static BehaviorClass* Create() { return new FakeBehaviorClass(Slots()[N].Name, Slots()[N].Setup); }
    template <int... N>
    static BehaviorClass::CreateFunctionType Pick(int index, std::integer_sequence<int, N...>)
    {
        static const BehaviorClass::CreateFunctionType functions[] = {&Create<N>...};
        return functions[index];
    }
    static BehaviorClass::CreateFunctionType Creator(int index) { return Pick(index, std::make_integer_sequence<int, SLOT_COUNT>()); }

    std::vector<std::string> Installed;
};
