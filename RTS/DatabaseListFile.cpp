#include "RTS/DatabaseListFile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"

namespace {

// The last-write time of a file opened through the file layer; false when it does not open.
bool Get_Time(const std::string& path, uint64_t& time)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) {
        return false;
    }
    time = file.Get_File_Time();
    file.Close();
    return true;
}

} // namespace

bool DatabaseListFileClass::Load(const std::string& list_file_name, bool reload,
                                 const DatabaseListFileTextsStruct& texts, const ElementReaderType& reader)
{
    if (list_file_name.empty()) {
        Assert_Failed("xml_files_database_filename.empty()", __FILE__, __LINE__);
        return false;
    }
    Debug_Printf(texts.CreatingFromList, list_file_name.c_str());
    ListFileName = list_file_name;
    if (!reload) {
        bool ok = true;
        Read_List(list_file_name, ok);
        if (!ok) {
            return false;
        }
    }
    for (auto& entry : Files) {
        const std::string path = std::string(DATA_FOLDER) + entry.first;
        if (reload) {
            uint64_t time = 0;
            if (!Get_Time(path, time)) {
                Assert_Failed("!xml_disk_file.Open()", __FILE__, __LINE__);
                continue;
            }
            if (time <= entry.second) {
                continue;
            }
            entry.second = time;
        }
        Debug_Printf(texts.CreatingFromFile, entry.first.c_str());
        if (!Read_Data_File(path, reload, reader)) {
            Assert_Failed("!SUCCEEDED(result)", __FILE__, __LINE__);
            Debug_Printf(texts.CannotCreate, path.c_str());
        }
    }
    return true;
}

void DatabaseListFileClass::Read_List(const std::string& list_file_name, bool& ok)
{
    XMLDatabase list;
    if (!SUCCEEDED(list.Parse_File(list_file_name, true))) {
        Assert_Failed("!SUCCEEDED(result)", __FILE__, __LINE__);
        ok = false;
        return;
    }
    do {
        std::string key;
        if (!SUCCEEDED(list.Get_Key(&key))) {
            Assert_Failed("!SUCCEEDED(result)", __FILE__, __LINE__);
            break;
        }
        if (key != "File") {
            Assert_Failed("key != \"File\"", __FILE__, __LINE__);
            continue;
        }
        std::string value;
        if (!SUCCEEDED(list.Get_Value(&value))) {
            Assert_Failed("!SUCCEEDED(result)", __FILE__, __LINE__);
            break;
        }
        const std::string path = std::string(DATA_FOLDER) + value;
        uint64_t time = 0;
        if (Get_Time(path, time)) {
            Files.emplace_back(value, time);
        } else {
            Assert_Failed("!xml_file.Open()", __FILE__, __LINE__);
            Debug_Printf("Error: Unable to open listed XML file '%s'\n", path.c_str());
        }
    } while (SUCCEEDED(list.Next_Sibling()));
}

bool DatabaseListFileClass::Load_Single_File(const std::string& file_name, bool reload,
                                             const DatabaseListFileTextsStruct& texts, const ElementReaderType& reader)
{
    if (file_name.empty()) {
        Assert_Failed("xml_files_database_filename.empty()", __FILE__, __LINE__);
        return false;
    }
    Debug_Printf(texts.CreatingFromList, file_name.c_str());
    ListFileName = file_name;
    uint64_t time = 0;
    if (!Get_Time(file_name, time)) {
        Assert_Failed("!xml_disk_file.Open()", __FILE__, __LINE__);
        return false;
    }
    if (reload && time <= SingleFileTime) {
        return true;
    }
    SingleFileTime = time;
    Debug_Printf(texts.CreatingFromFile, file_name.c_str());
    if (!Read_Data_File(file_name, reload, reader)) {
        Assert_Failed("!SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf(texts.CannotCreate, file_name.c_str());
        return false;
    }
    return true;
}

bool DatabaseListFileClass::Read_Data_File(const std::string& path, bool reload, const ElementReaderType& reader)
{
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        return false;
    }
    do {
        reader(xml, reload);
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

bool DatabaseListFileClass::Read_List_By_CRC(const std::string& list_file_name, std::map<uint32_t, std::string>& files,
                                             const char* not_file)
{
    XMLDatabase list;
    if (!SUCCEEDED(list.Parse_File(list_file_name, true))) {
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    files.clear();
    do {
        std::string key;
        std::string value;
        if (!SUCCEEDED(list.Get_Key(&key)) || !SUCCEEDED(list.Get_Value(&value))) {
            Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
            continue;
        }
        if (key != "File") {
            Assert_Failed(not_file, __FILE__, __LINE__);
        }
        const std::string path = std::string(DATA_FOLDER) + value;
        uint64_t time = 0;
        if (Get_Time(path, time)) {
            files.emplace(CRC32_Bytes(value.data(), static_cast<int>(value.size()), 0), value);
        } else {
            Debug_Printf("Error: Unable to open listed XML file '%s'\n", path.c_str());
            Assert_Failed("false", __FILE__, __LINE__);
        }
    } while (SUCCEEDED(list.Next_Sibling()));
    return true;
}
