#include "Game/StaticGameCRC.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/Version.h"

#include <map>
#include <memory>

uint32_t XML_CRC = 0;

namespace
{

// What each mod folder adds to the start of the checksum, and the constant terms that
// keep the expansion's value apart from other programs'.
constexpr uint32_t MOD_FOLDER_WEIGHT = 19;
constexpr uint32_t XML_CRC_OFFSET = 7;
constexpr uint32_t EXPANSION_CRC_OFFSET = 0x5000000;

const char* const DATA_XML = "Data\\XML\\";
const char* const DATA_XML_KEY = "\\DATA\\XML\\";

// The folder with a separator at its end, so a mod given as "Mods\A" and as "Mods\A\"
// (or "Mods/A/") is searched alike.
std::string With_Separator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

// The folders in the order their copies take precedence from (later ones win).
std::vector<std::string> Data_Folders()
{
    std::vector<std::string> folders;
    folders.push_back(std::string(".\\") + DATA_XML);
    if (Get_Edition().ChecksumCoversFallbackAndModCount && !FALLBACK_PATH.empty()) {
        folders.push_back(With_Separator(FALLBACK_PATH) + DATA_XML);
    }
    const DynamicVectorClass<std::string>& mods = FileClass::Get_Mod_Package_File_Paths();
    for (int i = 0; i < mods.Count(); ++i) folders.push_back(With_Separator(mods[i]) + DATA_XML);
    return folders;
}

// Upper-cased path by key: the tail from the last "\DATA\XML\", with '/' as the
// separator. Paths are upper-cased with '\' everywhere first, so a folder written with
// '/' finds its key too.
std::map<std::string, std::string> Key_Files(const std::vector<std::string>& paths)
{
    std::map<std::string, std::string> files;
    for (const std::string& path : paths) {
        std::string upper = Build_Uppercase_String(path);
        for (char& c : upper) {
            if (c == '/') c = '\\';
        }
        const size_t tail = upper.rfind(DATA_XML_KEY);
        if (tail == std::string::npos) continue;
        std::string key = upper.substr(tail);
        for (char& c : key) {
            if (c == '\\') c = '/';
        }
        files[key] = upper;
    }
    return files;
}

bool Is_Mega_Files_List(const std::string& key)
{
    const size_t slash = key.rfind('/');
    return key.compare(slash + 1, std::string::npos, "MEGAFILES.XML") == 0;
}

} // namespace

void Collect_Files(const std::string& folder, const char* pattern, std::vector<std::string>& list)
{
    if (TheMegaFileManager == nullptr) return;
    FindFileDataStruct found{};
    FindHandleType handle = TheMegaFileManager->Subfile_Find_First(folder + pattern, &found);
    if (handle == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            Collect_Files(path + "\\", pattern, list);
        } else {
            list.push_back(path);
        }
    } while (TheMegaFileManager->Subfile_Find_Next(handle, &found));
    if (!TheMegaFileManager->Subfile_Find_Close(handle)) {
        Assert_Failed("TheMegaFileManager->Subfile_Find_Close(file_handle)", __FILE__, __LINE__);
    }
}

uint32_t CRC_File(const std::string& path, uint32_t crc)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) {
        Assert_Failed("file.Open() == false", __FILE__, __LINE__);
        if (Get_Edition().ChecksumCoversFallbackAndModCount) Debug_Printf("Could not open file: %s\n", path.c_str());
        return crc;
    }
    const int size = file.Get_Size();
    if (size > 0) {
        std::unique_ptr<char[]> buffer(new char[size]);
        int read = 0;
        while (read < size) {
            int got = file.Read(buffer.get() + read, size - read);
            if (got <= 0) break;
            read += got;
        }
        crc = Calculate_CRC32(buffer.get(), read, crc);
        Debug_Printf("CRC: %08X - %s\n", crc, path.c_str());
    }
    file.Close();
    return crc;
}

uint32_t Get_Static_Game_CRC()
{
    Debug_Printf("Get_Static_Game_CRC -- Scanning for XML files\n");
    std::vector<std::string> paths;
    paths.reserve(4096);
    for (const std::string& folder : Data_Folders()) Collect_Files(folder, "*.*", paths);

    const bool expansion = Get_Edition().ChecksumCoversFallbackAndModCount;
    uint32_t crc = expansion ? MOD_FOLDER_WEIGHT * static_cast<uint32_t>(FileClass::Get_Mod_Package_File_Paths().Count())
                             : 0;
    for (const auto& [key, path] : Key_Files(paths)) {
        if (!Is_Mega_Files_List(key)) crc = CRC_File(path, crc);
    }
    XML_CRC = crc + XML_CRC_OFFSET;
    uint32_t result = XML_CRC + Get_Build_Number();
    if (expansion) result += EXPANSION_CRC_OFFSET;
    return result;
}
