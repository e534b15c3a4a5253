#pragma once
// The localised text database: wide texts looked up by text ID.
//
// One GameTextClass object holds the texts of one language, loaded from that
// language's runtime file (".\Data\Text\MasterTextFile_GERMAN.DAT" for the master
// text ".\Data\Text\MasterTextFile.txt"). A lookup costs one CRC-32 of the ID, one
// search of the added-text store and one binary search of the index, which the
// runtime file keeps sorted by CRC; IDs are never compared as strings, so letter case
// matters. TheGameText serves the game's texts, TheCreditsText the credits (read by
// position, in the order of their source).
//
// A missing ID never fails the caller: it is reported once per initialisation (debug
// log and "_Missing_Text.txt") and most lookups then store the ID as its own text, so
// the gap shows on screen under its own name. The added-text store outlives shutdown
// and re-initialisation: what Set_Text gave keeps taking precedence after a language
// change.
//
// Runtime file (all integers unsigned 32-bit little-endian, no padding):
//   N (> 0); N records {CRC of the ID, text length L in UTF-16 units, ID length I in
//   bytes}; the N texts (UTF-16LE, no terminator); the N IDs (bytes, no terminator).
//
// The rebuild operations (Update_/Build_Runtime_Text_Data_Files and the master-text
// parse) turn the UTF-16 tab-separated master text into those files for every
// language; they run in asset processing and use none of the loaded state.
//
// One thread at a time; lookups may write the missing-text log.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/Language.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class GameTextClass
{
public:
    // One ID that a lookup failed to find since the last initialisation.
    class TrackedUnfoundEntryClass
    {
    public:
        bool operator==(const TrackedUnfoundEntryClass& other) const { return CRC == other.CRC; }

        uint32_t    CRC = 0;
        std::string ID;
    };

    // One parsed row of the master text.
    struct MasterTextRowStruct
    {
        uint32_t     CRC = 0;                // of the ID's UTF-8 bytes; 0 for an empty ID
        std::string  ID;
        std::wstring Text[LANGUAGE_TOTAL];   // "[TBL]" where not localised
    };

    GameTextClass();
    ~GameTextClass();

    GameTextClass(const GameTextClass&)            = delete;
    GameTextClass& operator=(const GameTextClass&) = delete;

    // Life cycle. The file name is the source text's; the language's runtime file
    // beside it is loaded. False (and still uninitialised) when it cannot be loaded.
    bool System_Initialize(int language, const char* unicode_text_file_name);
    void System_Shutdown();

    // Lookups that copy into `text`; true when a text was delivered. The forms taking
    // an ID store a missing ID as its own text (the std::string form only when asked);
    // the CRC form never stores.
    bool Find_Text(const char* text_identifier, std::wstring& text);
    bool Find_Text(const std::string& text_identifier, std::wstring& text, bool store_missing);
    bool Find_Text(const std::wstring& text_identifier, std::wstring& text);
    bool Find_Text(uint32_t crc, std::wstring& text);

    // Lookups that return a reference: into the loaded texts (until shutdown), into
    // the added-text store (for the object's life) or to the constant "[MISSING]".
    const std::wstring& Get_Text(const char* text_identifier);
    const std::wstring& Get_Text(const std::string& text_identifier, bool store_missing);
    const std::wstring& Get_Text(const std::wstring& text_identifier);
    const std::wstring& Get_Text(uint32_t crc);

    // Access by position in file order (credits roll, text checks).
    unsigned            Get_Total_Strings() const { return TotalStrings; }
    const std::wstring& Get_Indexed_Text(unsigned index) const;      // index < Get_Total_Strings()
    const std::string&  Get_Indexed_Text_ID(unsigned index) const;   // index < Get_Total_Strings()

    // Adds or replaces the text of a CRC; it takes precedence over the loaded texts.
    void Set_Text(uint32_t crc, const std::wstring& text);

    // Rebuild from the master text. Update rebuilds when the English runtime file is
    // missing or not newer than the master text; Build always rebuilds. The runtime
    // files go to output_folder + the master's base name + "_" + language + ".DAT".
    static bool Update_Runtime_Text_Data_Files(const std::string& master_file_name, const std::string& output_folder,
                                               bool sort_by_crc, bool check_duplicates);
    static bool Build_Runtime_Text_Data_Files(const std::string& master_file_name, const std::string& output_folder,
                                              bool sort_by_crc, bool check_duplicates);
    static bool Parse_Master_Text_File(const char* unicode_text_file_name,
                                       DynamicVectorClass<MasterTextRowStruct>& rows);
    static void Read_Master_Text_Row(const char16_t* buffer, int total_widechars, int& position,
                                     MasterTextRowStruct& row, const char* master_file_name);
    static void Read_Master_Text_Cell(const char16_t* buffer, int total_widechars, int& position,
                                      std::wstring& cell, bool& end_of_row, bool& quoted_break,
                                      int language_column);
    static void Skip_To_Next_Line(const char16_t* buffer, int total_widechars, int& position);

    // The constant answer of lookups that find nothing.
    static const std::wstring& Missing_Text();

    // Tests only: as in a fresh process, the next successful initialisation empties
    // "_Missing_Text.txt" again.
    static void Reset_Missing_Text_Log_For_Test();

private:
    // One record of the runtime file's index.
    struct TextHeaderStruct
    {
        uint32_t EntryIndex;         // position in the file
        uint32_t CRC;                // of the ID
        uint32_t TextWideCharSize;   // UTF-16 units
        uint32_t TextIDNameSize;     // bytes
    };

    bool                Load_Runtime_Text_Data_File(const char* unicode_text_file_name, int language);
    void                Assert_Loaded() const;
    bool                Lookup_Text(uint32_t crc, std::wstring& text) const;
    const std::wstring& Lookup_Text(uint32_t crc, bool* found) const;
    void                Report_Missing_Text(uint32_t crc, const char* text_identifier);
    void                Write_Missing_Text_Log() const;

    bool                                          Initialized;      // between initialise and shutdown
    unsigned                                      TotalStrings;     // loaded entries
    std::unique_ptr<TextHeaderStruct[]>           TextHeaderData;   // index, file order (sorted by CRC)
    std::unique_ptr<std::wstring[]>               TextStringData;   // texts, file order
    std::unique_ptr<std::string[]>                TextIDData;       // IDs, file order
    std::map<uint32_t, std::wstring>              AddedText;        // Set_Text and stored missing IDs
    DynamicVectorClass<TrackedUnfoundEntryClass>  TrackedUnfound;   // order of first failure
};

extern GameTextClass TheGameText;      // the master text
extern GameTextClass TheCreditsText;   // the credits
