#pragma once
// A player's table of special-ability locks per object type: story rewards, hard
// points and the enable-ability kind lock or unlock an ability for one player's objects
// of one type, and an entry overrides whether the ability starts enabled.
//
// Entries are kept in the order they were added, at most one per (type, lower-cased
// name CRC); they are saved and loaded with the player (chunk 0 empty, chunk 1 holding
// chunk 2, which holds one chunk 3 per entry with micro chunks 0 type name CRC, 1 name,
// 2 name CRC, 3 locked byte).
//
// The least interface until the ability framework is built: a lock is accepted for
// any type, since object types do not list their abilities yet.

#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpecialAbilityLockStruct
{
    const GameObjectTypeClass* Type = nullptr;   // never null in the table
    std::string                Name;             // the ability's XML name, lower-cased
    uint32_t                   NameCRC = 0;      // CRC-32 of Name
    bool                       Locked = false;
};

class SpecialAbilityLockingClass
{
public:
    // True when the table changed.
    bool Set_Special_Ability_Type_Lock(const GameObjectTypeClass* type, const std::string& name, bool locked)
    {
        SpecialAbilityLockStruct* entry = Find_Lock_Struct(type, name);
        if (entry != nullptr) {
            if (entry->Locked == locked) return false;
            entry->Locked = locked;
            return true;
        }
        if (type == nullptr) return false;
        SpecialAbilityLockStruct lock;
        lock.Type = type;
        lock.Name = Lower(name);
        lock.NameCRC = CRC32_Text(lock.Name);
        lock.Locked = locked;
        Locks.push_back(lock);
        return true;
    }
    // True (and the flag, when asked for) when an entry exists.
    bool Get_Special_Ability_Type_Lock(const GameObjectTypeClass* type, const std::string& name, bool* locked) const
    {
        const SpecialAbilityLockStruct* entry = const_cast<SpecialAbilityLockingClass*>(this)->Find_Lock_Struct(type, name);
        if (entry == nullptr) return false;
        if (locked != nullptr) *locked = entry->Locked;
        return true;
    }
    // The entry of (type, name), or null; a null type is reported.
    SpecialAbilityLockStruct* Find_Lock_Struct(const GameObjectTypeClass* type, const std::string& name)
    {
        if (type == nullptr) {
            Assert_Failed("object_type == NULL", __FILE__, __LINE__);
            return nullptr;
        }
        const uint32_t crc = CRC32_Text(Lower(name));
        for (SpecialAbilityLockStruct& entry : Locks) {
            if (entry.Type == type && entry.NameCRC == crc) return &entry;
        }
        return nullptr;
    }
    const std::vector<SpecialAbilityLockStruct>& Get_Locks() const { return Locks; }

    bool Save(ChunkWriterClass* writer) const
    {
        if (writer == nullptr) {
            Assert_Failed("writer == NULL", __FILE__, __LINE__);
            return false;
        }
        bool ok = writer->Begin_Chunk(0);
        ok = writer->End_Chunk() && ok;
        ok = writer->Begin_Chunk(1) && ok;
        ok = writer->Begin_Chunk(2) && ok;
        for (const SpecialAbilityLockStruct& entry : Locks) {
            ok = writer->Begin_Chunk(3) && ok;
            ok = Write_Micro_Chunk_Value(*writer, 0, entry.Type->Get_Name_CRC()) && ok;
            ok = Write_Micro_Chunk_String(*writer, 1, entry.Name.c_str()) && ok;
            ok = Write_Micro_Chunk_Value(*writer, 2, entry.NameCRC) && ok;
            ok = Write_Micro_Chunk_Value(*writer, 3, entry.Locked) && ok;
            ok = writer->End_Chunk() && ok;
        }
        ok = writer->End_Chunk() && ok;
        ok = writer->End_Chunk() && ok;
        return ok;
    }
    // Appends the saved entries; one whose type no longer exists is dropped.
    bool Load(ChunkReaderClass* reader)
    {
        if (reader == nullptr) {
            Assert_Failed("reader == NULL", __FILE__, __LINE__);
            return false;
        }
        bool ok = true;
        while (reader->Open_Chunk()) {
            if (reader->Cur_Chunk_ID() == 1) {
                while (reader->Open_Chunk()) {
                    if (reader->Cur_Chunk_ID() == 2) {
                        while (reader->Open_Chunk()) {
                            if (reader->Cur_Chunk_ID() == 3) Load_Entry(*reader);
                            ok = reader->Close_Chunk() && ok;
                        }
                    }
                    ok = reader->Close_Chunk() && ok;
                }
            }
            ok = reader->Close_Chunk() && ok;
        }
        return ok;
    }

private:
    static std::string Lower(std::string text)
    {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    }
    void Load_Entry(ChunkReaderClass& reader)
    {
        SpecialAbilityLockStruct load;
        uint32_t type_crc = 0;
        while (reader.Open_Micro_Chunk()) {
            switch (reader.Cur_Micro_Chunk_ID()) {
            case 0: Read_Micro_Chunk_Value(reader, type_crc); break;
            case 1: reader.Read_String(load.Name); break;
            case 2: Read_Micro_Chunk_Value(reader, load.NameCRC); break;
            case 3: Read_Micro_Chunk_Value(reader, load.Locked); break;
            default: break;
            }
            reader.Close_Micro_Chunk();
        }
        load.Type = GameObjectTypeManager::Find_Object_Type_By_CRC(type_crc);
        if (load.Type == nullptr) {
            Assert_Failed("load.Type != NULL", __FILE__, __LINE__);
            return;
        }
        Locks.push_back(load);
    }

    std::vector<SpecialAbilityLockStruct> Locks;   // in the order added
};
