#include "RTS/DatabaseMap.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <algorithm>
#include <cstring>

DatabaseMapperClass TheDatabaseMapper;

namespace {

// CRC-32 of the key upper-cased (a..z) in a stack buffer; false (asserted) for a key
// of DATABASE_KEY_BUFFER_SIZE characters or more.
bool Key_CRC(const char* key, size_t length, uint32_t& crc, const char* assertion)
{
    char upper[DATABASE_KEY_BUFFER_SIZE];
    if (length >= sizeof(upper)) {
        Assert_Failed(assertion, __FILE__, __LINE__);
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c   = key[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    crc = CRC32_Bytes(upper, static_cast<int>(length), 0);
    return true;
}

} // namespace

DatabaseMapperClass::DatabaseMapperClass()
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    SearchTables.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        SearchTables[static_cast<size_t>(i)] = Build_Search_Table(
            tables[i].Entries, tables[i].Count * static_cast<int>(sizeof(DatabaseMapEntryStruct)));
        if (SearchTables[static_cast<size_t>(i)] == nullptr) {
            Assert_Failed((std::string(tables[i].SearchTableName) + " != NULL").c_str(), __FILE__, __LINE__);
        }
    }
}

DatabaseMapperClass::~DatabaseMapperClass()
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    for (size_t i = 0; i < SearchTables.size(); ++i) {
        if (SearchTables[i] == nullptr && static_cast<int>(i) < count) {
            Assert_Failed((std::string(tables[i].SearchTableName) + " != NULL").c_str(), __FILE__, __LINE__);
        }
        delete[] SearchTables[i];
        SearchTables[i] = nullptr;
    }
}

DatabaseMapSearchEntryStruct* DatabaseMapperClass::Build_Search_Table(const DatabaseMapEntryStruct* data_map,
                                                                      int data_map_byte_size)
{
    if (data_map == nullptr) {
        Assert_Failed("data_map != NULL", __FILE__, __LINE__);
        return nullptr;
    }
    if (data_map_byte_size <= 0) {
        Assert_Failed("data_map_byte_size > 0", __FILE__, __LINE__);
        return nullptr;
    }
    const int count = data_map_byte_size / static_cast<int>(sizeof(DatabaseMapEntryStruct));
    auto* search_table = new DatabaseMapSearchEntryStruct[static_cast<size_t>(count)]();
    for (int index = 0; index < count; ++index) {
        search_table[index].MapTableIndex = static_cast<uint32_t>(index);
        const char* key = data_map[index].KeyName;
        Key_CRC(key, std::strlen(key), search_table[index].KeyCRC,
                "strlen( data_map[ index ].KeyName ) < sizeof( uppercase_key_name )");
    }
    std::stable_sort(search_table, search_table + count,
                     [](const DatabaseMapSearchEntryStruct& a, const DatabaseMapSearchEntryStruct& b) {
                         return a.KeyCRC < b.KeyCRC;
                     });
    return search_table;
}

const DatabaseMapEntryStruct* DatabaseMapperClass::Find_Entry(const std::string& key,
                                                              const DatabaseMapEntryStruct* table,
                                                              const DatabaseMapSearchEntryStruct* search_table,
                                                              unsigned count)
{
    uint32_t crc = 0;
    if (key.empty() || !Key_CRC(key.c_str(), key.size(), crc, "db_key_name.size() < sizeof( uppercase_key_name )")) {
        return nullptr;
    }
    const DatabaseMapSearchEntryStruct* end   = search_table + count;
    const DatabaseMapSearchEntryStruct* found = std::lower_bound(
        search_table, end, crc, [](const DatabaseMapSearchEntryStruct& entry, uint32_t value) { return entry.KeyCRC < value; });
    if (found == end || found->KeyCRC != crc) {
        return nullptr;
    }
    if (found->MapTableIndex >= count) {
        Assert_Failed("found_entry->MapTableIndex < remap_table_entries_count", __FILE__, __LINE__);
        return nullptr;
    }
    return &table[found->MapTableIndex];
}

bool DatabaseMapperClass::Map_DB_Data(const std::string& key, const std::string& value, void* object,
                                      const DatabaseMapEntryStruct* table,
                                      const DatabaseMapSearchEntryStruct* search_table, unsigned count,
                                      XMLDatabase* xml, bool clear_lists)
{
    QV_ASSERT(key.empty() == false);
    QV_ASSERT(object != nullptr);
    QV_ASSERT(table != nullptr);
    QV_ASSERT(count > 0);
    QV_ASSERT(search_table != nullptr);
    if (key.empty()) {
        return false;
    }
    if (value.empty()) {
        return true;
    }
    if (object == nullptr || table == nullptr || search_table == nullptr || count == 0) {
        return false;
    }
    const DatabaseMapEntryStruct* row = Find_Entry(key, table, search_table, count);
    if (row == nullptr) {
        return false;
    }
    return Map_Class_Data_Member(object, *row, value, xml, clear_lists);
}

bool DatabaseMapperClass::Map_DB_Data_By_Table(int table_id, const std::string& key, const std::string& value,
                                               void* object, XMLDatabase* xml, bool clear_lists) const
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    if (table_id < 0 || table_id >= count || static_cast<size_t>(table_id) >= SearchTables.size()) {
        Assert_Failed("search_table != NULL", __FILE__, __LINE__);
        return false;
    }
    const DatabaseMapTableStruct& table = tables[table_id];
    return Map_DB_Data(key, value, object, table.Entries, SearchTables[static_cast<size_t>(table_id)],
                       static_cast<unsigned>(table.Count), xml, clear_lists);
}

const DatabaseMapSearchEntryStruct* DatabaseMapperClass::Get_Search_Table(int table_id) const
{
    if (table_id < 0 || static_cast<size_t>(table_id) >= SearchTables.size()) {
        return nullptr;
    }
    return SearchTables[static_cast<size_t>(table_id)];
}

namespace {

struct EntryWalkStruct
{
    const char*          ClassName;
    const std::string*   ObjectName;
    const char*          MapFailure;
    DatabaseEntryMapType Map;
    void*                Context;
    unsigned             Flags;
};

// The cursor's element and its following siblings; nested walks go down into children.
void Walk_Entry_Level(XMLDatabase& xml, const EntryWalkStruct& walk)
{
    do {
        std::string key;
        if (!SUCCEEDED(xml.Get_Key(&key))) {
            Assert_Failed("!SUCCEEDED(xml.Get_Key(&key))", __FILE__, __LINE__);
            continue;
        }
        std::string value;
        if (!SUCCEEDED(xml.Get_Value(&value))) {
            Assert_Failed("!SUCCEEDED(xml.Get_Value(&value))", __FILE__, __LINE__);
            continue;
        }
        if ((walk.Flags & DB_WALK_UPPERCASE_KEYS) != 0) {
            key = Build_Uppercase_String(key);
        }
        if ((walk.Flags & DB_WALK_UPPERCASE_VALUES) != 0) {
            value = Build_Uppercase_String(value);
        }
        const bool nested = (walk.Flags & DB_WALK_NESTED) != 0;
        const bool skip_empty = (walk.Flags & (DB_WALK_NESTED | DB_WALK_SKIP_EMPTY)) != 0;
        bool       mapped     = !skip_empty || !value.empty();
        if (value == "TBD") {
            if ((walk.Flags & DB_WALK_TBD_KEY_ONLY) != 0) {
                Debug_Printf("Warning: %s::Parse_Database_Entry() - key %s value is TBD.\n", walk.ClassName, key.c_str());
            } else {
                Debug_Printf("Warning: %s::Parse_Database_Entry() - %s key %s value is TBD.\n", walk.ClassName,
                             walk.ObjectName->c_str(), key.c_str());
            }
            value.clear();
            mapped = !skip_empty;
        }
        if (mapped && !walk.Map(walk.Context, key, value, xml) && walk.MapFailure != nullptr) {
            Assert_Failed(walk.MapFailure, __FILE__, __LINE__);
        }
        if (nested && xml.Has_Children() && SUCCEEDED(xml.Enter_First_Child())) {
            Walk_Entry_Level(xml, walk);
            xml.Return_To_Parent();
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
}

} // namespace

bool Parse_Database_Entry_Children(XMLDatabase& xml, const char* class_name, const std::string& object_name,
                                   const char* no_children, const char* map_failure, DatabaseEntryMapType map,
                                   void* context, unsigned flags)
{
    if (!SUCCEEDED(xml.Enter_First_Child())) {
        Assert_Failed(no_children, __FILE__, __LINE__);
        return false;
    }
    Walk_Entry_Level(xml, EntryWalkStruct{class_name, &object_name, map_failure, map, context, flags});
    xml.Return_To_Parent();
    return true;
}

bool Parse_Database_Record(XMLDatabase& xml, const char* class_name, const std::string& object_name, int table_id,
                           void* fields, unsigned flags)
{
    struct ContextStruct
    {
        const char*        ClassName;
        const std::string* ObjectName;
        int                TableId;
        void*              Fields;
        bool               KeyOnly;
    } context{class_name, &object_name, table_id, fields, (flags & DB_WALK_UNKNOWN_KEY_ONLY) != 0};
    return Parse_Database_Entry_Children(
        xml, class_name, object_name, "SUCCEEDED(result)", nullptr,
        [](void* data, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            auto* record = static_cast<ContextStruct*>(data);
            if (!TheDatabaseMapper.Map_DB_Data_By_Table(record->TableId, key, value, record->Fields, &cursor, false)) {
                if (record->KeyOnly) {
                    Debug_Printf("Warning: %s::Parse_Database_Entry() - Unprocessed entry '%s'.\n", record->ClassName,
                                 key.c_str());
                    return true;
                }
                Debug_Printf("Warning: %s::Parse_Database_Entry() - Unprocessed entry '%s' in object '%s'.\n",
                             record->ClassName, key.c_str(), record->ObjectName->c_str());
            }
            return true;
        },
        &context, flags);
}
