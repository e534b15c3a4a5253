#include "RTS/ModifierSource.h"

#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

namespace {
enum
{
    SOURCE_CHUNK = 0,
    SOURCE_OBJECT_ID_MICRO_CHUNK = 0,
    SOURCE_TYPE_CRC_MICRO_CHUNK = 1,
    SOURCE_UNIQUE_ID_MICRO_CHUNK = 2,
    SOURCE_USER_DATA_MICRO_CHUNK = 3,
};
}

ModifierSourceClass::ModifierSourceClass(const GameObjectClass* object, int64_t unique_id, int32_t user_data)
    : UniqueID(unique_id), UserData0(user_data)
{
    if (object != nullptr) {
        SourceObjectID = static_cast<int32_t>(object->Get_ID());
        SourceType = object->Get_Type();
    }
}

GameObjectClass* ModifierSourceClass::Get_Source_Object() const
{
    if (SourceObjectID == INVALID_OBJECT_ID) return nullptr;
    const GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode == nullptr || mode->Get_Object_Manager() == nullptr) return nullptr;
    return mode->Get_Object_Manager()->Get_Object_From_ID(SourceObjectID);
}

const char* ModifierSourceClass::Get_Source_Type_Name() const
{
    return SourceType != nullptr ? SourceType->Get_Name().c_str() : "(NULL)";
}

bool ModifierSourceClass::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    const uint32_t type_crc = SourceType != nullptr ? SourceType->Get_Name_CRC() : 0;
    bool ok = writer->Begin_Chunk(SOURCE_CHUNK);
    ok = Write_Micro_Chunk_Value(*writer, SOURCE_OBJECT_ID_MICRO_CHUNK, SourceObjectID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, SOURCE_TYPE_CRC_MICRO_CHUNK, type_crc) && ok;
    ok = Write_Micro_Chunk_Value(*writer, SOURCE_UNIQUE_ID_MICRO_CHUNK, UniqueID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, SOURCE_USER_DATA_MICRO_CHUNK, UserData0) && ok;
    ok = writer->End_Chunk() && ok;
    return ok;
}

bool ModifierSourceClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == SOURCE_CHUNK) {
            while (reader->Open_Micro_Chunk()) {
                switch (reader->Cur_Micro_Chunk_ID()) {
                case SOURCE_OBJECT_ID_MICRO_CHUNK:
                    Read_Micro_Chunk_Value(*reader, SourceObjectID);
                    break;
                case SOURCE_TYPE_CRC_MICRO_CHUNK: {
                    uint32_t type_crc = 0;
                    const bool read = Read_Micro_Chunk_Value(*reader, type_crc);
                    if (!read) type_crc = 0;
                    ok = read && ok;
                    SourceType = type_crc != 0 ? GameObjectTypeManager::Find_Object_Type_By_CRC(type_crc) : nullptr;
                    if (read && type_crc != 0 && SourceType == nullptr) {
                        Assert_Failed("SourceType != NULL", __FILE__, __LINE__);
                    }
                    break;
                }
                case SOURCE_UNIQUE_ID_MICRO_CHUNK:
                    Read_Micro_Chunk_Value(*reader, UniqueID);
                    break;
                case SOURCE_USER_DATA_MICRO_CHUNK:
                    Read_Micro_Chunk_Value(*reader, UserData0);
                    break;
                default:
                    break;
                }
                reader->Close_Micro_Chunk();
            }
        }
        reader->Close_Chunk();
    }
    return ok;
}
