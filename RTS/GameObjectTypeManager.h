#pragma once
// The object types by name: the CRC-32 of the upper-cased name finds a type.
//
// The table does not own the types; the object-type loader adds each type it has read.

#include "RTS/FileStampTracker.h"
#include "RTS/GameObjectType.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class GameObjectTypeManager
{
public:
    // The type stored under the CRC of the upper-cased name; null for a null or empty
    // name, one of 128 characters or more, or one that no type has.
    static GameObjectTypeClass* Find_Object_Type(const char* name)
    {
        QV_ASSERT(name != nullptr);
        if (name == nullptr || name[0] == '\0') {
            return nullptr;
        }
        const size_t length = std::strlen(name);
        if (length >= 128) {
            Assert_Failed("strlen(find_object_name) < 128", __FILE__, __LINE__);
            return nullptr;
        }
        return Find_Object_Type_By_CRC(Name_CRC(name));
    }
    static GameObjectTypeClass* Find_Object_Type_By_CRC(uint32_t crc)
    {
        auto entry = Types().find(crc);
        return entry != Types().end() ? entry->second : nullptr;
    }
    // Adds a type under its name; a name already present keeps its first type.
    static void Add_Object_Type(GameObjectTypeClass* type)
    {
        if (type != nullptr) {
            Types().emplace(Name_CRC(type->Get_Name()), type);
        }
    }
    static int Get_Total_Object_Types() { return static_cast<int>(Types().size()); }
    // Forgets every type (the types themselves belong to the loader).
    static void Remove_All_Object_Types() { Types().clear(); }

    // Hot reload: the object-type files read so far, the names of those changed on disk
    // since (true when any), and re-reading the object types. Until the object-type
    // loader exists the files are read whole and a re-read takes up the changed ones.
    static TrackedDataFilesClass& Get_Data_Files()
    {
        static TrackedDataFilesClass files;
        return files;
    }
    static bool Get_Changed_Files(std::vector<std::string>& changed) { return Get_Data_Files().Get_Changed_Files(changed); }
    static void Reload_Object_Types() { Get_Data_Files().Reread_Changed_Files(); }

private:
    static uint32_t Name_CRC(const std::string& name) { return GameObjectTypeClass::Compute_Name_CRC(name); }
    static std::map<uint32_t, GameObjectTypeClass*>& Types()
    {
        static std::map<uint32_t, GameObjectTypeClass*> types;
        return types;
    }
};
