#include "ROZuv/DatabaseUIntConversion.h"

#include "ROZuv/Assert.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A converter over a fixed word table, as the enum converters are.
class TableConverterClass : public DatabaseUIntConversionClass
{
public:
    struct EntryStruct { const char* Word; uint64_t Value; };

    explicit TableConverterClass(const std::string& name) : DatabaseUIntConversionClass(name) {}

    bool String_To_UInt(const std::string& text, uint64_t& value) const override
    {
        for (const EntryStruct& e : Entries) {
            if (text == e.Word) {
                value = e.Value;
                return true;
            }
        }
        return false;
    }

    std::string UInt_To_String(uint64_t value) const override
    {
        for (const EntryStruct& e : Entries) {
            if (value == e.Value) return e.Word;
        }
        return CONVERTER_BAD_VALUE_TEXT;
    }

private:
    static constexpr EntryStruct Entries[] = {{"Button_Left", 0}, {"Button_Right", 1}, {"Button_Middle", 4}};
};

} // namespace

TEST(DatabaseUIntConversionTest, FoundByExactNameOnly)
{
    TableConverterClass converter("PerceptionTokenType");
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("PerceptionTokenType"), &converter);
    for (const char* other : {"perceptiontokentype", "PERCEPTIONTOKENTYPE", " PerceptionTokenType",
                              "PerceptionTokenType ", "PerceptionToken", ""}) {
        EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter(other), nullptr) << '"' << other << '"';
    }
}

TEST(DatabaseUIntConversionTest, DuplicateNameKeepsFirstEntry)
{
    RecordingLog log;
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;

    TableConverterClass first("GUIGadgetComponentType");
    EXPECT_FALSE(log.Contains("Expr: false"));
    {
        TableConverterClass second("GUIGadgetComponentType");
        EXPECT_TRUE(log.Contains("Expr: false"));
        EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("GUIGadgetComponentType"), &first);
        // The unregistered duplicate still converts.
        uint64_t value = 99;
        EXPECT_TRUE(second.String_To_UInt("Button_Right", value));
        EXPECT_EQ(value, 1u);
        EXPECT_FALSE(DatabaseUIntConversionClass::Unregister_Converter(&second));
    }
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("GUIGadgetComponentType"), &first);
    Reset_Asserts_For_Test();
}

TEST(DatabaseUIntConversionTest, DestroyedConverterFreesItsName)
{
    RecordingLog log;
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;

    auto converter = std::make_unique<TableConverterClass>("FreedName");
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("FreedName"), converter.get());
    converter.reset();
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("FreedName"), nullptr);

    TableConverterClass again("FreedName");
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("FreedName"), &again);
    EXPECT_FALSE(log.Contains("Expr: false"));
    Reset_Asserts_For_Test();
}

TEST(DatabaseUIntConversionTest, RegisterAndUnregisterReportTheirOutcome)
{
    RecordingLog log;
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;

    TableConverterClass owner("RegisteredByHand");
    EXPECT_FALSE(DatabaseUIntConversionClass::Register_Converter("RegisteredByHand", &owner));
    EXPECT_TRUE(log.Contains("Expr: false"));
    EXPECT_TRUE(DatabaseUIntConversionClass::Unregister_Converter(&owner));
    EXPECT_FALSE(DatabaseUIntConversionClass::Unregister_Converter(&owner));
    EXPECT_TRUE(DatabaseUIntConversionClass::Register_Converter("RegisteredByHand", &owner));
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("RegisteredByHand"), &owner);
    Reset_Asserts_For_Test();
}

TEST(DatabaseUIntConversionTest, KnownAndUnknownWordsAndValues)
{
    TableConverterClass converter("MouseButtonType");
    const DatabaseUIntConversionClass* found = DatabaseUIntConversionClass::Find_Converter("MouseButtonType");
    ASSERT_NE(found, nullptr);

    uint64_t value = 0;
    EXPECT_TRUE(found->String_To_UInt("Button_Middle", value));
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(found->UInt_To_String(4), "Button_Middle");

    for (const char* bad : {"button_middle", "Button_Middle ", "", "Nonsense"}) {
        EXPECT_FALSE(found->String_To_UInt(bad, value)) << '"' << bad << '"';
    }
    EXPECT_EQ(found->UInt_To_String(2), "-BAD VALUE-");
    EXPECT_EQ(found->UInt_To_String(~0ull), "-BAD VALUE-");
}
