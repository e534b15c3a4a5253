#pragma once
// The list-file load shared by the managers of named records.
//
// A record kind is read from a list file under ".\Data\XML\" whose "File" elements
// name its data files. Each data file holds one top-level element per record, found by
// its "Name" attribute; the manager's element reader merges the element into the
// record of that name (creating it when new). The load remembers each listed file's
// last-write time, so that a reload reads again only the files whose time moved
// forward (a file inside an archive has the time 0 and is never read again), never
// reads the list again and never removes a record.
//
// The single-file variant reads one data file, named directly, the same way.
//
// Every problem but an empty name or an unreadable list (single file: an unreadable
// data file) is reported by an assertion and a log line, and loading goes on.

#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The manager's own log texts, each with one %s.
struct DatabaseListFileTextsStruct
{
    const char* CreatingFromList;   // the list (or single file) name, before anything is read
    const char* CreatingFromFile;   // a listed file's name, before it is parsed
    const char* CannotCreate;       // a listed file's path, when it cannot be parsed
};

class DatabaseListFileClass
{
public:
    // Called with the cursor on one top-level element of a data file. reload tells
    // whether this is a reload pass.
    using ElementReaderType = std::function<void(XMLDatabase& xml, bool reload)>;
    // The folder every listed name is taken from.
    static constexpr const char* DATA_FOLDER = ".\\Data\\XML\\";

    // The list-file load. False for an empty name or a list that cannot be parsed.
    bool Load(const std::string& list_file_name, bool reload, const DatabaseListFileTextsStruct& texts,
              const ElementReaderType& reader);
    // The single-file variant: the name is the data file itself. False for an empty
    // name or a file that cannot be opened or parsed.
    bool Load_Single_File(const std::string& file_name, bool reload, const DatabaseListFileTextsStruct& texts,
                          const ElementReaderType& reader);

    // The variant of the hard-point and mouse-pointer managers: the files a list names,
    // keyed by the CRC-32 of each name as written (so they are read in ascending key
    // order, and a name listed twice alike once). A child not tagged "File" raises
    // not_file and is used all the same; a file that does not open is logged and
    // skipped. False (asserted) when the list cannot be parsed.
    static bool Read_List_By_CRC(const std::string& list_file_name, std::map<uint32_t, std::string>& files,
                                 const char* not_file);

    const std::string& Get_List_File_Name() const { return ListFileName; }
    // (listed name, last-write time) in list order.
    const std::vector<std::pair<std::string, uint64_t>>& Get_Files() const { return Files; }
    void Clear() { Files.clear(); SingleFileTime = 0; }

private:
    void Read_List(const std::string& list_file_name, bool& ok);
    // Parses path and hands each top-level element to the reader; false on a parse failure.
    static bool Read_Data_File(const std::string& path, bool reload, const ElementReaderType& reader);

    std::string                                   ListFileName;     // kept for the reload
    std::vector<std::pair<std::string, uint64_t>> Files;            // listed name, last-write time
    uint64_t                                      SingleFileTime = 0;
};
