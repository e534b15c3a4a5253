#include "RTS/DynamicEnumConversion.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

enum TestEnumType : int32_t {};
enum TestFlagsType : int32_t {};

const std::string FOLDER = ".\\Data\\XML\\Enum\\";

class DynamicEnumTest : public FileLayerSandbox
{
protected:
    void Write_Enum(const std::string& name, const std::string& children)
    {
        Make_File("Data/XML/Enum/" + name + ".XML", "<?xml version=\"1.0\"?>\n<" + name + ">" + children + "</" + name + ">");
    }
    std::unique_ptr<DynamicEnumConversionClass<TestEnumType>> Load_Enum(const std::string& name)
    {
        return std::unique_ptr<DynamicEnumConversionClass<TestEnumType>>(
            Create_Dynamic_Enum_Converter<TestEnumType>(FOLDER, name));
    }
    std::unique_ptr<DynamicBitfieldConversionClass<TestFlagsType>> Load_Flags(const std::string& name)
    {
        return std::unique_ptr<DynamicBitfieldConversionClass<TestFlagsType>>(
            Create_Dynamic_Bitfield_Converter<TestFlagsType>(FOLDER, name));
    }
};

std::string Flag_Children(int count)
{
    std::string children;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof(line), "<Bit_%d>0x%llx</Bit_%d>", i, 1ULL << (i % 64), i);
        children += line;
    }
    return children;
}

} // namespace

TEST_F(DynamicEnumTest, WordsWithoutTextTakeTheirPositionAndTheHighestValueFollowsTheLargest)
{
    Write_Enum("Numbers", "<First></First><Second> 5 </Second><Third/>");
    auto numbers = Load_Enum("Numbers");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->String_To_Enum_Value("First"), 0);
    EXPECT_EQ(numbers->String_To_Enum_Value("  second\t"), 5) << "any case, surrounding blanks ignored";
    EXPECT_EQ(numbers->String_To_Enum_Value("THIRD"), 2) << "its position, whatever the others' values";
    EXPECT_EQ(numbers->Get_Highest_Value(), 5);
    EXPECT_EQ(numbers->Enum_To_String(static_cast<TestEnumType>(5)), "Second") << "the word as written";
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("Numbers"), numbers.get());

    struct ValueCase
    {
        const char* Text;
        int32_t     Value;
    } cases[] = {{"12abc", 12}, {"  -3", -3}, {"+7", 7}, {"abc", 0}};
    int position = 0;
    std::string children;
    for (const ValueCase& row : cases) {
        const std::string word = "W" + std::to_string(position++);
        children += "<" + word + ">" + row.Text + "</" + word + ">";
    }
    Write_Enum("Texts", children);
    auto texts = Load_Enum("Texts");
    ASSERT_NE(texts, nullptr);
    position = 0;
    for (const ValueCase& row : cases) {
        EXPECT_EQ(texts->String_To_Enum_Value("W" + std::to_string(position++)), row.Value) << row.Text;
    }
    EXPECT_EQ(texts->Get_Highest_Value(), 12) << "the negative value leaves the highest value alone";
}

TEST_F(DynamicEnumTest, NegativeValuesNeverWrapTheHighestValue)
{
    Write_Enum("Negative", "<Minus_One>-1</Minus_One><Minus_Two>-2</Minus_Two>");
    auto negative = Load_Enum("Negative");
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->Get_Highest_Value(), 0) << "a table sized by it plus one stays one entry";
    EXPECT_EQ(negative->String_To_Enum_Value("minus_two"), -2);
}

TEST_F(DynamicEnumTest, DuplicatesMissingFilesAndEmptyRootsFailTheWholeConverter)
{
    struct FailureCase
    {
        const char* Name;
        const char* Children;   // null: no file at all
        const char* Message;
    } cases[] = {
        {"ValueClash", "<A></A><B>0</B>", "ERROR: enum value (0) already exists!"},
        {"CaseClash", "<Word>1</Word><WORD>2</WORD>", "ERROR: enum entry (WORD) already exists!"},
        {"Missing", nullptr, "Error: can't open XML file .\\Data\\XML\\Enum\\Missing.XML"},
        {"Empty", "", "Error: Can't create database data from file .\\Data\\XML\\Enum\\Empty.XML"},
    };
    for (const FailureCase& row : cases) {
        Forget_Reports();
        if (row.Children != nullptr) {
            Write_Enum(row.Name, row.Children);
        }
        auto converter = Load_Enum(row.Name);
        EXPECT_EQ(converter, nullptr) << row.Name;
        EXPECT_TRUE(Log.Contains(row.Message)) << row.Name;
        EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter(row.Name), nullptr) << row.Name << ": nothing left behind";
        if (row.Children == nullptr || row.Children[0] == '\0') {
            EXPECT_TRUE(Reported("SUCCEEDED(result)")) << row.Name;
        }
    }
    Forget_Reports();
    Write_Enum("ValueClash", "<A></A><B>0</B>");
    EXPECT_EQ(Load_Enum("ValueClash"), nullptr);
    EXPECT_TRUE(Log.Contains("ERROR: couldn't add enum entry (B) with value 0 to enum ValueClash"));
}

TEST_F(DynamicEnumTest, FlagSetsReadHexMasksAndCombineWords)
{
    Write_Enum("Flags", "<Small>0x1</Small><Large> 0X2 </Large><High>8000000000000000</High><Unset></Unset>");
    auto flags = Load_Flags("Flags");
    ASSERT_NE(flags, nullptr);
    uint64_t mask = 0;
    ASSERT_TRUE(flags->String_To_UInt("small | LARGE, high", mask));
    EXPECT_EQ(mask, 0x8000000000000003ULL) << "64-bit masks combine";
    EXPECT_EQ(flags->UInt_To_String(0x8000000000000001ULL), "Small | High");
    ASSERT_TRUE(flags->String_To_UInt("Unset", mask));
    EXPECT_EQ(mask, 0x4u) << "a word without text takes the lowest bit no other word uses";
    EXPECT_FALSE(flags->String_To_UInt("Small | Nothing", mask));
    EXPECT_EQ(flags->String_To_Enum_Value(" large "), 2);
    EXPECT_EQ(flags->String_To_Enum_Value("Nothing"), -1);
    EXPECT_EQ(flags->Get_Highest_Value(), 0x8000000000000000ULL);
}

TEST_F(DynamicEnumTest, FlagSetsHoldAtMostSixtyFourWords)
{
    Write_Enum("SixtyFour", Flag_Children(64));
    auto full = Load_Flags("SixtyFour");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Get_Word_Count(), 64);

    Forget_Reports();
    Write_Enum("SixtyFive", Flag_Children(64) + "<Extra>0</Extra>");
    EXPECT_EQ(Load_Flags("SixtyFive"), nullptr);
    EXPECT_TRUE(Log.Contains("Error - too many entries for bitfield SixtyFive, max_bits: 64"));

    Forget_Reports();
    EXPECT_EQ(Load_Flags("NoSuchFlags"), nullptr);
    EXPECT_TRUE(Log.Contains("Error - can't open XML file .\\Data\\XML\\Enum\\NoSuchFlags.XML"));
}
