#include "RTS/DynamicEnumConversion.h"
#include "RTS/EnumNameTables.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class EnumConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    RecordingLog Log;
};

uint64_t To_UInt(const DatabaseUIntConversionClass& converter, const std::string& text, bool expect_ok = true)
{
    uint64_t value = 0x5555;
    EXPECT_EQ(converter.String_To_UInt(text, value), expect_ok) << text;
    return value;
}

} // namespace

TEST_F(EnumConversionTest, WordsMatchTrimmedInAnyCaseAndComeBackAsRegistered)
{
    std::unique_ptr<EnumConversionClass<ProductionQueueType>> queue(Create_ProductionQueueType_Converter());
    std::unique_ptr<EnumConversionClass<LocomotorStateType>>  locomotor(Create_LocomotorStateType_Converter());
    std::unique_ptr<BitfieldConversionClass<CellPassabilityType>> cells(Create_CellPassabilityType_Converter());
    std::unique_ptr<EnumConversionClass<UnitCollisionClassType>> collision(Create_UnitCollisionClassType_Converter());

    EXPECT_EQ(To_UInt(*queue, "  tactical_units\r\n"), 2u);
    EXPECT_EQ(To_UInt(*locomotor, "Fly STOPPING"), 6u);
    EXPECT_EQ(To_UInt(*collision, "Landing  Transport", false), 0x5555u) << "inner blanks count";
    EXPECT_EQ(cells->Enum_To_String(static_cast<CellPassabilityType>(8)), "BrindarWall");
    EXPECT_EQ(To_UInt(*collision, "none"), UINT64_MAX) << "-1 widens with its sign";
    EXPECT_EQ(collision->UInt_To_String(0xFFFFFFFFu), "None");
    EXPECT_EQ(collision->UInt_To_String(UINT64_MAX), "None");

    ProductionQueueType value = static_cast<ProductionQueueType>(3);
    EXPECT_FALSE(queue->String_To_Enum("Tactical", value));
    EXPECT_EQ(value, 3) << "an unknown word leaves the output";
    EXPECT_EQ(queue->String_To_Enum_Value("space"), 1);
}

TEST_F(EnumConversionTest, TablesKeepTheirGapsAndHighestValues)
{
    std::unique_ptr<EnumConversionClass<UnitAbilityType>> ability(Create_UnitAbilityType_Converter());
    std::unique_ptr<EnumConversionClass<tDamageType>>     damage(Create_DamageType_Converter());
    std::unique_ptr<EnumConversionClass<LocomotorStateType>> locomotor(Create_LocomotorStateType_Converter());
    std::unique_ptr<BitfieldConversionClass<AIGoalApplicationType>> goals(Create_AIGoalApplicationType_Converter());
    std::unique_ptr<EnumConversionClass<ZurrelTypeEnum>> zurrel(Create_ZurrelType_Converter());

    EXPECT_EQ(ability->UInt_To_String(0), "-BAD VALUE-");
    EXPECT_EQ(damage->UInt_To_String(17), "-BAD VALUE-");
    EXPECT_EQ(damage->UInt_To_String(19), "-BAD VALUE-");
    EXPECT_EQ(ability->Get_Highest_Value(), 75u);
    EXPECT_EQ(locomotor->Get_Highest_Value(), 42u);
    EXPECT_EQ(goals->Get_Highest_Value(), 32768u);
    EXPECT_EQ(zurrel->Get_Highest_Value(), UINT64_MAX);
    EXPECT_EQ(To_UInt(*goals, "Friendly|Enemy_Structure"), 257u);
}

TEST_F(EnumConversionTest, BitSetsSplitOnSeparatorsAndJoinWithBars)
{
    std::unique_ptr<BitfieldConversionClass<SpaceLayerType>>     layers(Create_SpaceLayerType_Converter());
    std::unique_ptr<BitfieldConversionClass<SpaceCollisionType>> collision(Create_SpaceCollisionType_Converter());
    std::unique_ptr<BitfieldConversionClass<CellPassabilityType>> cells(Create_CellPassabilityType_Converter());

    struct
    {
        const char* Text;
        bool        Ok;
        uint64_t    Value;
    } const cases[] = {
        {"Capital|Frigate, Corvette", true, 7},
        {"", true, 0},
        {" | ,\t\n", true, 0},
        {"Capital | Destroyer", false, 0x5555},
        {"capital\r\n", true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(To_UInt(*layers, c.Text, c.Ok), c.Value) << c.Text;
    }
    EXPECT_EQ(layers->Enum_To_String(static_cast<SpaceLayerType>(6)), "Frigate | Corvette");
    EXPECT_EQ(layers->Enum_To_String(static_cast<SpaceLayerType>(0)), "");
    EXPECT_EQ(collision->UInt_To_String(63), "Moving | Static | Asteroid | Ion_Storm | Nebula | -BAD VALUE-");
    EXPECT_EQ(To_UInt(*collision, "Moving|Static"), 3u);
    EXPECT_EQ(To_UInt(*collision, "All"), 63u);
    EXPECT_EQ(To_UInt(*cells, "Water, Shield"), 96u);
    EXPECT_EQ(cells->UInt_To_String(96), "Water | Shield");
    EXPECT_EQ(layers->String_To_Enum_Value("Capital|Frigate"), -1) << "the single-word form takes one word";
}

TEST_F(EnumConversionTest, DuplicateEntriesAreRefusedWithTheirMessages)
{
    std::unique_ptr<BitfieldConversionClass<CellPassabilityType>> cells(Create_CellPassabilityType_Converter());
    EXPECT_FALSE(cells->Add_Entry(static_cast<CellPassabilityType>(512), " clear"));
    EXPECT_TRUE(Log.Contains("ERROR: enum entry ( clear) already exists!"));
    EXPECT_FALSE(cells->Add_Entry(static_cast<CellPassabilityType>(-1), "Fresh"));
    EXPECT_TRUE(Log.Contains("ERROR: enum value (ffffffff) already exists!"));
    EXPECT_EQ(cells->String_To_Enum_Value("Fresh"), -1);

    DynamicEnumConversionClass<ProductionQueueType> grown("GrownTestType");
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("GrownTestType"), &grown);
    EXPECT_TRUE(grown.Add_Entry(static_cast<ProductionQueueType>(grown.Get_Highest_Value() + 1), "First"));
    EXPECT_TRUE(grown.Add_Entry(static_cast<ProductionQueueType>(grown.Get_Highest_Value() + 1), "Second"));
    EXPECT_EQ(grown.String_To_Enum_Value("second"), 2);
}
