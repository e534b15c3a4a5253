// The static game checksum over small data trees: the files counted and left out, the
// order of precedence of mods, the base edition's root and the program's own files,
// letter case and mod folders written with or without their separator.
#include "Game/StaticGameCRC.h"

#include "ROZuv/CRC.h"
#include "ROZuv/Edition.h"
#include "ROZuv/Version.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class StaticGameCRCTest : public FileLayerSandbox
{
protected:
    void TearDown() override
    {
        FALLBACK_PATH.clear();
        Install_Edition(nullptr);
        FileLayerSandbox::TearDown();
    }

    // The expansion's result for a running file checksum.
    static uint32_t Expansion_Result(uint32_t file_crc) { return file_crc + 7 + Get_Build_Number() + 0x5000000u; }
    // The CRC-32 of text continued from seed.
    static uint32_t CRC(const char* text, uint32_t seed) { return CRC32_Bytes(text, static_cast<int>(std::strlen(text)), seed); }
};

TEST_F(StaticGameCRCTest, NothingToCount)
{
    EXPECT_EQ(Get_Static_Game_CRC(), Expansion_Result(0));
    EXPECT_EQ(XML_CRC, 7u);
    EXPECT_TRUE(Log.Contains("Get_Static_Game_CRC -- Scanning for XML files\r\n"));

    FileClass::Add_Mod_Package_File_Path("Mods\\Empty\\");
    EXPECT_EQ(Get_Static_Game_CRC(), Expansion_Result(19)) << "each mod folder adds 19 to the start";
}

TEST_F(StaticGameCRCTest, KnownTreeInKeyOrder)
{
    Make_File("Data/XML/Units/B.xml", "defg");
    Make_File("Data/XML/A.xml", "abc");
    Make_File("Data/XML/MegaFiles.xml", "left out");
    Make_File("Data/XML/Empty.xml", "");
    Make_File("Data/Other/C.xml", "not data");
    // /DATA/XML/A.XML before /DATA/XML/UNITS/B.XML: one CRC over "abc" then "defg".
    EXPECT_EQ(Get_Static_Game_CRC(), Expansion_Result(0x312A6AA6u));
    EXPECT_EQ(CRC("abcdefg", 0), 0x312A6AA6u);
    EXPECT_TRUE(Log.Contains(" - .\\DATA\\XML\\UNITS\\B.XML\r\n"));
    EXPECT_FALSE(Log.Contains("MEGAFILES.XML"));
}

TEST_F(StaticGameCRCTest, LetterCaseDoesNotMatter)
{
    Make_File("data/xml/units/b.XML", "defg");
    Make_File("data/xml/A.Xml", "abc");
    EXPECT_EQ(Get_Static_Game_CRC(), Expansion_Result(0x312A6AA6u));
}

TEST_F(StaticGameCRCTest, ModCopyThenFallbackCopyThenOwnCopyCounts)
{
    Make_File("Data/XML/A.xml", "own");
    Make_File("Data/XML/B.xml", "own b");
    Make_File("Base/Data/XML/B.xml", "base b");
    Make_File("Base/Data/XML/C.xml", "base c");
    Make_File("Mods/M/Data/XML/A.xml", "mod a");
    FALLBACK_PATH = "Base\\";
    FileClass::Add_Mod_Package_File_Path("Mods\\M\\");
    uint32_t expected = CRC("base c", CRC("base b", CRC("mod a", 19)));
    EXPECT_EQ(Get_Static_Game_CRC(), Expansion_Result(expected));
}

TEST_F(StaticGameCRCTest, ModFolderWithOrWithoutItsSeparator)
{
    Make_File("Mods/M/Data/XML/A.xml", "mod a");
    const uint32_t expected = Expansion_Result(CRC("mod a", 19));
    const char* spellings[] = {"Mods\\M", "Mods\\M\\", "Mods/M/", "Mods/M"};
    for (const char* folder : spellings) {
        FileClass::Clear_File_Paths_For_Test();
        FileClass::Add_Mod_Package_File_Path(folder);
        EXPECT_EQ(Get_Static_Game_CRC(), expected) << folder;
    }
}

TEST_F(StaticGameCRCTest, BaseEditionCountsItsOwnDataAndMods)
{
    static const EditionStruct base = [] {
        EditionStruct e = ExpansionEdition;
        e.ChecksumCoversFallbackAndModCount = false;
        return e;
    }();
    Install_Edition(&base);
    Make_File("Data/XML/A.xml", "abc");
    Make_File("Base/Data/XML/B.xml", "not searched");
    Make_File("Mods/M/Data/XML/Units/B.xml", "defg");
    FALLBACK_PATH = "Base\\";
    FileClass::Add_Mod_Package_File_Path("Mods\\M\\");
    EXPECT_EQ(Get_Static_Game_CRC(), 0x312A6AA6u + 7 + Get_Build_Number());
}

TEST_F(StaticGameCRCTest, UnreadableFileIsSkipped)
{
    EXPECT_EQ(CRC_File("Data\\XML\\Missing.xml", 1234u), 1234u);
    EXPECT_TRUE(Reported("file.Open() == false"));
    EXPECT_TRUE(Log.Contains("Could not open file: Data\\XML\\Missing.xml\r\n"));
}

} // namespace
