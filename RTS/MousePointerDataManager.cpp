#include "RTS/MousePointerDataManager.h"

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseMap.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

MousePointerDataManagerClass TheMousePointerDataManager;

namespace {

// Entry names are upper-cased in a buffer of this size.
constexpr size_t ENTRY_NAME_SIZE = 256;

} // namespace

MousePointerDataClass::MousePointerDataClass(XMLDatabase& xml)
{
    Anim_Frame_Delay = 1;
    xml.Get_Attribute("Name", Name);
    NameCRC = CRC32_Text(Name);
    Parse_Database_Record(xml, "MousePointerDataClass", Name, DB_TABLE_MOUSE_POINTER_DATA,
                          static_cast<MousePointerDataFieldsStruct*>(this), DB_WALK_NESTED);
}

MousePointerDataManagerClass::~MousePointerDataManagerClass()
{
    QV_ASSERT(Initialized == false);
    QV_ASSERT(MousePointerDataMap.empty() == true);
    QV_ASSERT(MousePointerDataVector.empty() == true);
    Reset();
}

void MousePointerDataManagerClass::Reset()
{
    Initialized = false;
    ListFileName.clear();
    XMLFileMap.clear();
    QV_ASSERT(MousePointerDataMap.empty() == true);
    QV_ASSERT(MousePointerDataVector.empty() == true);
}

bool MousePointerDataManagerClass::System_Initialize(const std::string& list_file_name)
{
    QV_ASSERT(list_file_name.empty() == false);
    QV_ASSERT(MousePointerDataMap.size() == MousePointerDataVector.size());
    Debug_Printf("Creating data from XML database file %s...\n", list_file_name.c_str());
    ListFileName = list_file_name;
    if (!DatabaseListFileClass::Read_List_By_CRC(list_file_name, XMLFileMap, "key == \"File\"")) {
        return false;
    }
    for (const auto& file : XMLFileMap) {
        if (!Read_File(file.second)) {
            return false;
        }
    }
    QV_ASSERT(MousePointerDataMap.size() == MousePointerDataVector.size());
    Initialized = true;
    return true;
}

bool MousePointerDataManagerClass::Read_File(const std::string& file_name)
{
    Debug_Printf("Creating data from database file %s\n", file_name.c_str());
    QV_ASSERT(file_name.size() > 0);
    const std::string path = std::string(DatabaseListFileClass::DATA_FOLDER) + file_name;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        Debug_Printf("Error: Can't create XML data from database file %s\n", path.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    do {
        std::string name;
        xml.Get_Attribute("Name", name);
        if (name.size() >= ENTRY_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("key_name.size() < sizeof( entry_name )", __FILE__, __LINE__);
            continue;
        }
        auto* entry    = new MousePointerDataClass(xml);
        entry->Name    = Build_Uppercase_String(name);
        entry->NameCRC = CRC32_Text(entry->Name);
        auto found = MousePointerDataMap.find(entry->NameCRC);
        if (found != MousePointerDataMap.end()) {
            // A name met again: the new definition takes the old one's place and index.
            for (MousePointerDataClass*& slot : MousePointerDataVector) {
                if (slot == found->second) {
                    slot = entry;
                }
            }
            delete found->second;
            found->second = entry;
        } else {
            MousePointerDataMap.emplace(entry->NameCRC, entry);
            MousePointerDataVector.push_back(entry);
        }
        Debug_Printf("--- Created new MousePointerDataClass for key '%s' - CRC %u\n", entry->Name.c_str(),
                     entry->NameCRC);
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void MousePointerDataManagerClass::System_Shutdown()
{
    QV_ASSERT(Initialized == true);
    QV_ASSERT(MousePointerDataMap.size() == MousePointerDataVector.size());
    for (auto& pair : MousePointerDataMap) {
        delete pair.second;
    }
    MousePointerDataMap.clear();
    MousePointerDataVector.clear();
    Reset();
}

bool MousePointerDataManagerClass::Check_For_Hot_Reload()
{
    Debug_Printf("MousePointerDataManagerClass: Checking for hot XML data reload...\n");
    const std::string list_file_name = ListFileName;
    System_Shutdown();
    const bool result = System_Initialize(list_file_name);
    Debug_Printf("MousePointerDataManagerClass: Done checking for hot XML data reload.\n");
    for (const MousePointerDataClass* entry : MousePointerDataVector) {
        if (entry == nullptr) {
            Assert_Failed("entry != NULL", __FILE__, __LINE__);
            continue;
        }
        Get_Mouse_Pointer()->Update_Pointer_Data(entry->Name, entry->Hot_X, entry->Hot_Y, entry->Anim_Frame_Delay);
    }
    return result;
}

int MousePointerDataManagerClass::Get_Total_Entries() const
{
    if (!Initialized) {
        Assert_Failed("Initialized == false", __FILE__, __LINE__);
        return 0;
    }
    if (MousePointerDataMap.size() != MousePointerDataVector.size()) {
        Assert_Failed("MousePointerDataMap.size() != MousePointerDataVector.size()", __FILE__, __LINE__);
        return 0;
    }
    return static_cast<int>(MousePointerDataVector.size());
}

MousePointerDataClass* MousePointerDataManagerClass::Get_Entry(int entry_index) const
{
    if (entry_index < 0) {
        Assert_Failed("entry_index < 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (entry_index >= static_cast<int>(MousePointerDataVector.size())) {
        Assert_Failed("entry_index >= (int) MousePointerDataVector.size()", __FILE__, __LINE__);
        return nullptr;
    }
    if (MousePointerDataMap.size() != MousePointerDataVector.size()) {
        Assert_Failed("MousePointerDataMap.size() != MousePointerDataVector.size()", __FILE__, __LINE__);
        return nullptr;
    }
    MousePointerDataClass* entry = MousePointerDataVector[static_cast<size_t>(entry_index)];
    if (entry == nullptr) {
        Assert_Failed("MousePointerDataVector[ entry_index ] == NULL", __FILE__, __LINE__);
    }
    return entry;
}
