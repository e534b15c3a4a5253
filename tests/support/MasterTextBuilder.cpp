#include "MasterTextBuilder.h"

#include <fstream>

namespace {

void Append_UInt32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

void Append_Unit(std::string& bytes, uint32_t unit)
{
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>((unit >> 8) & 0xFF);
}

} // namespace

MasterTextBuilder& MasterTextBuilder::Add_Row(const std::wstring& id, const std::vector<std::wstring>& texts)
{
    std::wstring line = id;
    for (int i = 0; i < 12; ++i) line += L'\t';
    for (const std::wstring& text : texts) line += L'\t' + text;
    return Add_Raw_Row(line);
}

MasterTextBuilder& MasterTextBuilder::Add_Raw_Row(const std::wstring& line)
{
    Body += line + L"\r\n";
    return *this;
}

MasterTextBuilder& MasterTextBuilder::Add_Raw_Text(const std::wstring& text)
{
    Body += text;
    return *this;
}

std::wstring MasterTextBuilder::Standard_Heading_Row()
{
    return L"TEXT ID\tFILE NAME\tTYPE\tLEVEL\tSCENE NAME\tSCENE ID\tCHARACTER\tCONV\tLINE\tDESIGNATION\tSFX\t"
           L"GENDER\tCOMMENTS\tENGLISH\tGERMAN\tFRENCH\tSPANISH\tITALIAN\tJAPANESE\tKOREAN\tCHINESE\tRUSSIAN\t"
           L"POLISH\tTHAI";
}

std::string MasterTextBuilder::Bytes() const
{
    return To_UTF16LE(L"\uFEFF" + Heading + L"\r\n" + Body);
}

std::string Build_Runtime_Text_File(const std::vector<RuntimeTextEntry>& entries)
{
    std::string bytes;
    Append_UInt32(bytes, static_cast<uint32_t>(entries.size()));
    std::vector<std::string> texts;
    for (const RuntimeTextEntry& entry : entries) {
        texts.push_back(To_UTF16LE(entry.Text));
        Append_UInt32(bytes, entry.CRC);
        Append_UInt32(bytes, static_cast<uint32_t>(texts.back().size() / 2));
        Append_UInt32(bytes, static_cast<uint32_t>(entry.ID.size()));
    }
    for (const std::string& text : texts) bytes += text;
    for (const RuntimeTextEntry& entry : entries) bytes += entry.ID;
    return bytes;
}

std::string To_UTF16LE(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        uint32_t code = static_cast<uint32_t>(c);
        if (code > 0xFFFF) {
            code -= 0x10000;
            Append_Unit(bytes, 0xD800 + (code >> 10));
            Append_Unit(bytes, 0xDC00 + (code & 0x3FF));
        } else {
            Append_Unit(bytes, code);
        }
    }
    return bytes;
}

bool Write_Bytes_To_File(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
