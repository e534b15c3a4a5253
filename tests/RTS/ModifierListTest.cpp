// Modifier lists: combining by operators and caps, replacement by source, expiry by
// frame, and the saved form.

#include "RTS/ModifierList.h"

#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"

#include <gtest/gtest.h>

namespace {

class ModifierListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        Mode.Set_Current_Frame(0);
        GameModeManager.Push_Mode(&Mode);
        GameObjectTypeManager::Add_Object_Type(&TypeA);
    }
    void TearDown() override
    {
        GameModeManager.Pop_Mode();
        GameObjectTypeManager::Remove_All_Object_Types();
    }

    ModifierSourceClass Source(int object_id, int64_t unique_id = -1)
    {
        return ModifierSourceClass(object_id, &TypeA, unique_id, 0);
    }

    // Saves with save, then loads into load from a fresh reader.
    template <class SaveFn, class LoadFn>
    bool Round_Trip(SaveFn save, LoadFn load)
    {
        return ChunkRoundTrip::Load_Bytes(ChunkRoundTrip::Save_Bytes(save), load);
    }

    GameModeClass Mode;
    GameObjectTypeClass TypeA{"Trooper_A"};
};

TEST_F(ModifierListTest, CombinesCategoriesByOperators)
{
    ModifierList<int> sums;
    sums.Add(10, 1, Source(1), nullptr, -1.0f);
    sums.Add(30, 1, Source(2), nullptr, -1.0f);
    sums.Add(20, 1, Source(3), nullptr, -1.0f);
    sums.Add(5, 2, Source(4), nullptr, -1.0f);
    EXPECT_EQ(sums.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 35);

    ModifierList<float> factors;
    factors.Add(0.5f, -4, Source(1), nullptr, -1.0f);
    factors.Add(0.8f, -4, Source(2), nullptr, -1.0f);
    factors.Add(2.0f, 9, Source(3), nullptr, -1.0f);
    EXPECT_FLOAT_EQ(factors.Get_Modified_Value(Multiply<float>(), LessThan<float>()), 1.0f);

    ModifierList<float> extreme;
    extreme.Add(0.3f, 1, Source(1), nullptr, -1.0f);
    extreme.Add(-0.7f, 1, Source(2), nullptr, -1.0f);
    extreme.Add(0.5f, 2, Source(3), nullptr, -1.0f);
    EXPECT_FLOAT_EQ(extreme.Get_Modified_Value(Plus<float>(), MostExtreme<float>()), -0.2f);
}

TEST_F(ModifierListTest, CapsClampAnEmptyOrFullResult)
{
    ModifierList<int> list;
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 0) << "empty list";
    list.Set_Min_Cap(5);
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 5) << "min cap on empty list";
    list.Add(20, 1, Source(1), nullptr, -1.0f);
    list.Set_Max_Cap(20);
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 20) << "equal to the max cap";
    list.Add(7, 2, Source(2), nullptr, -1.0f);
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 20) << "above the max cap";
    list.Remove_Max_Cap();
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 27);

    ModifierList<float> nan_list;
    nan_list.Add(std::nanf(""), 1, Source(1), nullptr, -1.0f);
    nan_list.Set_Max_Cap(3.0f);
    EXPECT_FLOAT_EQ(nan_list.Get_Modified_Value(Plus<float>(), GreaterThan<float>()), 3.0f) << "NaN takes the cap";
}

TEST_F(ModifierListTest, EqualValuesKeepTheFirstAdded)
{
    ModifierList<int> list;
    list.Add(10, 1, Source(1), nullptr, -1.0f);
    list.Add(10, 1, Source(2), nullptr, -1.0f);
    // Removing the first source leaves the second as the pick; before that the pick
    // is the first (observable only through its source).
    EXPECT_EQ(list.Get_Modified_Value(Plus<int>(), GreaterThan<int>()), 10);
    EXPECT_EQ(list.Get_Categories().at(1).front().Source.Get_Source_Object_ID(), 1);
}

TEST_F(ModifierListTest, SetModifierReplacesBySourceAddAppends)
{
    ModifierList<int> list;
    list.Set_Modifier(3, 1, Source(1), nullptr, -1.0f);
    list.Set_Modifier(8, 1, Source(1), nullptr, -1.0f);
    ASSERT_EQ(list.Get_Categories().at(1).size(), 1u);
    EXPECT_EQ(list.Get_Categories().at(1).front().Value, 8);

    list.Add(4, 2, Source(1), nullptr, -1.0f);
    list.Add(4, 2, Source(1), nullptr, -1.0f);
    EXPECT_EQ(list.Get_Categories().at(2).size(), 2u);

    // Unique id -2 matches every unique id of the same object and type.
    ModifierList<int> wild;
    wild.Add(1, 1, Source(5, 11), nullptr, -1.0f);
    wild.Add(2, 1, Source(5, 12), nullptr, -1.0f);
    wild.Add(3, 1, Source(6, 11), nullptr, -1.0f);
    EXPECT_TRUE(wild.Remove_Modifiers_From_Source(Source(5, ModifierSourceClass::ANY_UNIQUE_ID), 1));
    ASSERT_EQ(wild.Get_Categories().at(1).size(), 1u);
    EXPECT_EQ(wild.Get_Categories().at(1).front().Value, 3);
    EXPECT_FALSE(wild.Remove_Modifiers_From_Source(Source(5, 11)));

    SimpleModifierListClass<float> simple;
    simple.Set_Modifier(1.0f, Source(1, 7), nullptr, -1.0f);
    simple.Set_Modifier(2.0f, Source(1, ModifierSourceClass::ANY_UNIQUE_ID), nullptr, -1.0f);
    ASSERT_EQ(simple.Get_Count(), 1);
    EXPECT_FLOAT_EQ(simple.Get_Modified_Value(Plus<float>()), 2.0f);
}

TEST_F(ModifierListTest, ExpiryByFrame)
{
    Mode.Set_Current_Frame(100);
    ModifierList<int> list;
    list.Add(1, 1, Source(1), nullptr, -1.0f);   // never
    list.Add(2, 1, Source(2), nullptr, 0.0f);    // frame 0
    list.Add(4, 1, Source(3), nullptr, 1.0f);    // frame 130
    list.Add(8, 1, Source(4), nullptr, -3.0f);   // frame 0
    EXPECT_EQ(list.Get_Categories().at(1)[2].EndFrame, 130u);
    EXPECT_EQ(list.Get_Categories().at(1)[0].EndFrame, MODIFIER_NEVER_EXPIRES);

    EXPECT_TRUE(list.Remove_Expired_Modifiers());
    EXPECT_EQ(list.Get_Categories().at(1).size(), 2u);
    Mode.Set_Current_Frame(130);
    EXPECT_FALSE(list.Remove_Expired_Modifiers()) << "still applies at its end frame";
    Mode.Set_Current_Frame(131);
    EXPECT_TRUE(list.Remove_Expired_Modifiers());
    ASSERT_EQ(list.Get_Categories().at(1).size(), 1u);
    EXPECT_EQ(list.Get_Categories().at(1).front().Value, 1);
}

TEST_F(ModifierListTest, SimpleListCombinesInOrderAndCopies)
{
    SimpleModifierListClass<bool> flags;
    EXPECT_FALSE(flags.Get_Modified_Value(BitwiseAnd<bool>()));
    flags.Add(true, Source(1), nullptr, -1.0f);
    flags.Add(false, Source(2), nullptr, -1.0f);
    EXPECT_FALSE(flags.Get_Modified_Value(BitwiseAnd<bool>()));
    EXPECT_TRUE(flags.Get_Modified_Value(BitwiseOr<bool>()));

    SimpleModifierListClass<bool> copy;
    flags.Copy_Modifiers_To(&copy);
    flags.Copy_Modifiers_To(nullptr);
    EXPECT_EQ(copy.Get_Count(), 2);
    flags.Copy_Modifiers_To(&flags);
    EXPECT_EQ(flags.Get_Count(), 4);
}

TEST_F(ModifierListTest, SaveDropsEmptyCategoriesAndLoadsEveryField)
{
    Mode.Set_Current_Frame(50);
    ModifierList<float> list;
    list.Add(1.5f, -3, ModifierSourceClass(9, &TypeA, 123456789012LL, 4), "TEXT_TOOLTIP_TRADE_ROUTES", 2.0f);
    list.Add(0.25f, 7, ModifierSourceClass(10, nullptr, -1, 0), nullptr, -1.0f);
    list.Add(9.0f, 8, Source(3), nullptr, -1.0f);
    list.Remove_Modifiers_From_Source(Source(3), 8);   // category 8 stays, empty
    list.Set_Max_Cap(1.0f);

    ModifierList<float> loaded;
    EXPECT_TRUE(Round_Trip([&](ChunkWriterClass* w) { return list.Save(w); },
                           [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    ASSERT_EQ(loaded.Get_Categories().size(), 2u) << "the empty category is not saved";
    const Modifier<float>& first = loaded.Get_Categories().at(-3).front();
    EXPECT_FLOAT_EQ(first.Value, 1.5f);
    EXPECT_EQ(first.EndFrame, 110u);
    EXPECT_EQ(first.DescriptionCRC, Modifier_Description_CRC("TEXT_TOOLTIP_TRADE_ROUTES"));
    EXPECT_EQ(first.Source.Get_Source_Object_ID(), 9);
    EXPECT_EQ(first.Source.Get_Source_Type(), &TypeA);
    EXPECT_EQ(first.Source.Get_Unique_ID(), 123456789012LL);
    EXPECT_EQ(first.Source.Get_User_Data_0(), 4);
    EXPECT_EQ(loaded.Get_Categories().at(7).front().Source.Get_Source_Type(), nullptr);
    EXPECT_FLOAT_EQ(loaded.Get_Modified_Value(Plus<float>(), GreaterThan<float>()), 1.75f) << "caps are not saved";

    SimpleModifierListClass<bool> simple;
    simple.Add(true, Source(1), nullptr, -1.0f);
    simple.Add(false, Source(2), nullptr, 1.0f);
    SimpleModifierListClass<bool> simple_loaded;
    simple_loaded.Add(true, Source(3), nullptr, -1.0f);
    EXPECT_TRUE(Round_Trip([&](ChunkWriterClass* w) { return simple.Save(w); },
                           [&](ChunkReaderClass* r) { return simple_loaded.Load(r); }));
    ASSERT_EQ(simple_loaded.Get_Count(), 3) << "loading appends";
    EXPECT_FALSE(simple_loaded.Get_Modifiers()[2].Value);
    EXPECT_EQ(simple_loaded.Get_Modifiers()[2].EndFrame, 80u);
}

TEST_F(ModifierListTest, LoadRefusesModifiersWithoutACategoryAndUnknownTypes)
{
    using ChunkBytes::Chunk;
    auto micro32 = [](uint8_t id, uint32_t v) { return ChunkBytes::Micro(id, ChunkBytes::U32(v)); };
    auto chunk = [](uint32_t id, const std::string& body, bool sub) { return Chunk(id, body, sub); };
    const std::string source = chunk(1, chunk(0, micro32(0, 5) + micro32(1, 0xDEADBEEF), false), true);
    const std::string record = chunk(0, micro32(0, 42) + micro32(1, 7) + micro32(2, 0), false) + source;
    // A modifier before any category, then a category and a modifier.
    const std::string group = chunk(3, record, true) + chunk(2, micro32(0, 4), false) + chunk(3, record, true);
    const std::string body = chunk(0, chunk(1, group, true), true);
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    file.Write(body.data(), int(body.size()));
    file.Close();
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    ChunkReaderClass reader(&file);
    ModifierList<int> list;
    EXPECT_FALSE(list.Load(&reader));
    ASSERT_EQ(list.Get_Categories().size(), 1u);
    ASSERT_EQ(list.Get_Categories().at(4).size(), 1u);
    EXPECT_EQ(list.Get_Categories().at(4).front().Value, 42);
    EXPECT_EQ(list.Get_Categories().at(4).front().Source.Get_Source_Type(), nullptr) << "unknown type CRC";
    EXPECT_FALSE(list.Load(nullptr));
}

} // namespace
