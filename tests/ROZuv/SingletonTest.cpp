#include "ROZuv/Singleton.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A manager that counts its constructions and destructions.
class ManagerClass
{
public:
    ManagerClass() { ++Constructed; }
    virtual ~ManagerClass() { ++Destroyed; }
    static inline int Constructed = 0;
    static inline int Destroyed = 0;
};

// A manager that carries its own holder.
class SelfHeldManagerClass : public Singleton<SelfHeldManagerClass>
{
public:
    virtual ~SelfHeldManagerClass() = default;
    int Value = 42;
};

SingletonInstance<ManagerClass> TheManagerHolder;

} // namespace

TEST(SingletonTest, GetCreatesOnFirstUseAndDestroyUnregisters)
{
    ManagerClass::Constructed = ManagerClass::Destroyed = 0;
    EXPECT_FALSE(TheManagerHolder.IsInstantiated());
    EXPECT_FALSE(SingletonManager::Is_Registered(&TheManagerHolder));

    ManagerClass* first = TheManagerHolder.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(TheManagerHolder.IsInstantiated());
    EXPECT_TRUE(SingletonManager::Is_Registered(&TheManagerHolder));
    EXPECT_EQ(TheManagerHolder.Get(), first) << "later calls return the same instance";
    EXPECT_EQ(ManagerClass::Constructed, 1);

    SingletonManager* as_base = &TheManagerHolder;
    as_base->Destroy_Instance();
    EXPECT_EQ(ManagerClass::Destroyed, 1);
    EXPECT_FALSE(TheManagerHolder.IsInstantiated());
    EXPECT_FALSE(SingletonManager::Is_Registered(&TheManagerHolder));

    ManagerClass* second = TheManagerHolder.Get();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(ManagerClass::Constructed, 2) << "a Get after destruction creates a new instance";
    EXPECT_TRUE(SingletonManager::Is_Registered(&TheManagerHolder));
    TheManagerHolder.Destroy_Instance();
}

TEST(SingletonTest, MisuseIsReportedAndChangesNothing)
{
    ManagerClass::Constructed = ManagerClass::Destroyed = 0;
    {
        ScriptedMessageBox boxes;
        TheManagerHolder.Destroy_Instance();
        EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"mPtr != NULL"});
        EXPECT_EQ(ManagerClass::Destroyed, 0);
        EXPECT_FALSE(SingletonManager::Is_Registered(&TheManagerHolder));
    }
    {
        ScriptedMessageBox boxes;
        TheManagerHolder.Create();
        ManagerClass* existing = TheManagerHolder.Get();
        TheManagerHolder.Create();
        EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"mPtr == NULL"});
        EXPECT_EQ(TheManagerHolder.Get(), existing) << "a second Create keeps the instance";
        EXPECT_EQ(ManagerClass::Constructed, 1);
        TheManagerHolder.Destroy_Instance();
        EXPECT_FALSE(SingletonManager::Is_Registered(&TheManagerHolder))
            << "registered once, so one unregistration empties it";
    }
    {
        ScriptedMessageBox boxes;
        SingletonManager::Register_Singleton(nullptr);
        EXPECT_FALSE(SingletonManager::Unregister_Singleton(nullptr));
        EXPECT_FALSE(SingletonManager::Unregister_Singleton(&TheManagerHolder));
        EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>(2, "singleton != NULL"));
        EXPECT_FALSE(SingletonManager::Is_Registered(nullptr));
    }
}

TEST(SingletonTest, HolderDestructionLeavesTheManagerAlive)
{
    ManagerClass::Constructed = ManagerClass::Destroyed = 0;
    auto* holder = new SingletonInstance<ManagerClass>;
    ManagerClass* manager = holder->Get();
    EXPECT_TRUE(SingletonManager::Unregister_Singleton(holder));
    delete holder;
    EXPECT_EQ(ManagerClass::Destroyed, 0);
    delete manager;
}

TEST(SingletonTest, ManagerWithItsOwnHolder)
{
    SelfHeldManagerClass* manager = SelfHeldManagerClass::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Value, 42);
    EXPECT_EQ(SelfHeldManagerClass::Get(), manager);
    EXPECT_TRUE(SingletonManager::Is_Registered(&SelfHeldManagerClass::Instance));
    SelfHeldManagerClass::Instance.Destroy_Instance();
    EXPECT_FALSE(SelfHeldManagerClass::Instance.IsInstantiated());
}
