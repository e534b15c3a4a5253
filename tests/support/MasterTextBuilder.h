#pragma once
// Builders of localised-text fixtures: the UTF-16LE master text (byte-order mark,
// heading row, one row per ID, CR-LF row ends) and runtime text files, as bytes.

#include <cstdint>
#include <string>
#include <vector>

class MasterTextBuilder
{
public:
    // A row with the ID, twelve empty fixed cells and the given texts in language
    // order (fewer than eleven leave the row short: the later cells are not written).
    MasterTextBuilder& Add_Row(const std::wstring& id, const std::vector<std::wstring>& texts);
    // A row written exactly as given (cells joined by TAB by the caller), then CR-LF.
    MasterTextBuilder& Add_Raw_Row(const std::wstring& line);
    // Text appended after everything else without a row end.
    MasterTextBuilder& Add_Raw_Text(const std::wstring& text);

    // The file's bytes; the heading row may be replaced for tests of a broken one.
    std::string Bytes() const;
    void        Set_Heading_Row(const std::wstring& line) { Heading = line; }

    static std::wstring Standard_Heading_Row();

private:
    std::wstring Heading = Standard_Heading_Row();
    std::wstring Body;
};

// One record of a runtime text file.
struct RuntimeTextEntry
{
    uint32_t     CRC;
    std::wstring Text;
    std::string  ID;
};

// Count, index, texts (UTF-16LE) and IDs, in the given order.
std::string Build_Runtime_Text_File(const std::vector<RuntimeTextEntry>& entries);

// UTF-16LE bytes of wide text (code points above 0xFFFF as surrogate pairs).
std::string To_UTF16LE(const std::wstring& text);

// Writes bytes to a file (replacing it); false on failure.
bool Write_Bytes_To_File(const std::string& path, const std::string& bytes);
