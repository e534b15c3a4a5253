#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseObjectManager.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

namespace {

// A record that counts how often it was parsed and keeps its "Value" children.
struct NamedRecord
{
    explicit NamedRecord(const std::string& name) : Name(name) {}
    std::string              Name;
    int                      Parses = 0;
    std::vector<std::string> Values;
};

class NamedRecordManager : public DatabaseObjectManagerClass<NamedRecord>
{
public:
    NamedRecordManager() : DatabaseObjectManagerClass<NamedRecord>("NamedRecordTestType") {}
    ~NamedRecordManager() override { Cleanup(); }

    bool Load(const std::string& list, bool reload)
    {
        static const DatabaseListFileTextsStruct texts = {"Creating records from XML database file %s...\n",
                                                          "Creating records from database file %s\n",
                                                          "Error: Can't create records from database file %s\n"};
        return Files.Load(list, reload, texts, [this](XMLDatabase& xml, bool) {
            std::string name;
            xml.Get_Attribute("Name", name);
            NamedRecord* record = Get_Managed_Object(name);
            if (record == nullptr) {
                record = new NamedRecord(name);
                Add_Managed_Object(name, record);
            }
            ++record->Parses;
            if (SUCCEEDED(xml.Enter_First_Child())) {
                do {
                    std::string value;
                    xml.Get_Value(&value);
                    record->Values.push_back(value);
                } while (SUCCEEDED(xml.Next_Sibling()));
                xml.Return_To_Parent();
            }
        });
    }
    using DatabaseObjectManagerClass<NamedRecord>::Add_Managed_Object;

    DatabaseListFileClass Files;

protected:
    void Cleanup_Object(NamedRecord* record) const override { delete record; }
};

class DatabaseObjectManagerTest : public FileLayerSandbox
{
};

} // namespace

TEST_F(DatabaseObjectManagerTest, RecordsAreFoundByNameInAnyCaseAndConvertBothWays)
{
    NamedRecordManager manager;
    auto* heavy = new NamedRecord("Heavy_Set");
    manager.Add_Managed_Object("Heavy_Set", heavy);
    EXPECT_EQ(manager.Get_Managed_Object("HEAVY_SET"), heavy);
    EXPECT_EQ(manager.Get_Managed_Object("heavy_set"), heavy);
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("NamedRecordTestType"), &manager);

    uint64_t address = 7;
    EXPECT_TRUE(manager.String_To_UInt("heavy_SET", address));
    EXPECT_EQ(manager.UInt_To_String(address), "HEAVY_SET");
    uint64_t untouched = 7;
    EXPECT_FALSE(manager.String_To_UInt("Light_Set", untouched));
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(manager.UInt_To_String(1), "-BAD VALUE-");

    auto* second = new NamedRecord("HEAVY_set");
    manager.Add_Managed_Object("HEAVY_set", second);
    EXPECT_TRUE(Reported("false"));
    EXPECT_EQ(manager.Get_Managed_Object("Heavy_Set"), heavy);
    delete second;
    EXPECT_FALSE(manager.Remove_Managed_Object("Nothing"));

    // The walk is in key order whatever the order of insertion.
    manager.Add_Managed_Object("Zeta", new NamedRecord("Zeta"));
    manager.Add_Managed_Object("alpha", new NamedRecord("alpha"));
    std::vector<std::string> keys;
    for (auto it = manager.Get_Iterator(); it != manager.Get_Iterator_End(); ++it) {
        keys.push_back(it->first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"ALPHA", "HEAVY_SET", "ZETA"}));
    EXPECT_TRUE(manager.Remove_Managed_Object("ZETA"));
}

TEST_F(DatabaseObjectManagerTest, ListFileLoadSkipsMissingFilesAndReloadsOnlyChangedOnes)
{
    Make_File("Data/XML/Records.xml",
              "<?xml version=\"1.0\"?><List><File>Missing.xml</File><file>Cased.xml</file><File>Good.xml</File></List>");
    Make_File("Data/XML/Good.xml",
              "<?xml version=\"1.0\"?><Records><Record Name=\"One\"><Value>a</Value></Record><Record Name=\"one\"><Value>b</Value></Record>"
              "<Record Name=\"Two\"><Value>c</Value></Record></Records>");
    NamedRecordManager manager;
    EXPECT_TRUE(manager.Load(".\\Data\\XML\\Records.xml", false));
    EXPECT_TRUE(Log.Contains("Error: Unable to open listed XML file '.\\Data\\XML\\Missing.xml'"));
    EXPECT_TRUE(Reported("key != \"File\""));
    ASSERT_EQ(manager.Files.Get_Files().size(), 1u);
    NamedRecord* one = manager.Get_Managed_Object("ONE");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Parses, 2) << "two elements of one name merge into one record";
    EXPECT_EQ(one->Values, (std::vector<std::string>{"a", "b"}));

    Log.Clear();
    EXPECT_TRUE(manager.Load(".\\Data\\XML\\Records.xml", true));
    EXPECT_EQ(one->Parses, 2) << "a reload with no changed file parses nothing";
    EXPECT_FALSE(Log.Contains("Creating records from database file"));

    EXPECT_FALSE(manager.Load("", false));
    EXPECT_TRUE(Reported("xml_files_database_filename.empty()"));
    Make_File("Data/XML/Empty.xml", "<?xml version=\"1.0\"?><List></List>");
    EXPECT_FALSE(manager.Load(".\\Data\\XML\\Empty.xml", false));
}
