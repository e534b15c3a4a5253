#pragma once
// Where a modifier came from: the source object, its type, a unique id that tells
// apart several modifiers of one object, and a user value.
//
// Two sources are the same source when their object ids and object types are equal
// and their unique ids are equal or either of them is ANY_UNIQUE_ID; the user value
// takes no part. A source is saved with its type's name CRC, so a load finds the type
// again through the type manager.
//
// The least interface of this class until the galactic-mode subsystem completes it.

#include <cstdint>
#include <string>

class ChunkReaderClass;
class ChunkWriterClass;
class GameObjectClass;
class GameObjectTypeClass;

class ModifierSourceClass
{
public:
    static constexpr int32_t INVALID_OBJECT_ID = 0x3FFFFF;
    static constexpr int64_t NO_UNIQUE_ID = -1;
    // Matches every unique id in comparisons (removal of all of an object's modifiers).
    static constexpr int64_t ANY_UNIQUE_ID = -2;

    // No object, no type, no unique id, user value 0.
    ModifierSourceClass() = default;
    // A source object (its id and type; none for null), a unique id and a user value.
    ModifierSourceClass(const GameObjectClass* object, int64_t unique_id, int32_t user_data);
    // A source that is a type rather than an object.
    ModifierSourceClass(const GameObjectTypeClass* type, int64_t unique_id, int32_t user_data)
        : SourceType(type), UniqueID(unique_id), UserData0(user_data) {}
    ModifierSourceClass(int32_t object_id, const GameObjectTypeClass* type, int64_t unique_id, int32_t user_data)
        : SourceObjectID(object_id), SourceType(type), UniqueID(unique_id), UserData0(user_data) {}

    // (no object, no type, unique id 0, user 0).
    void Reset() { *this = ModifierSourceClass(INVALID_OBJECT_ID, nullptr, 0, 0); }

    bool operator==(const ModifierSourceClass& other) const
    {
        return SourceObjectID == other.SourceObjectID && SourceType == other.SourceType
               && (UniqueID == other.UniqueID || UniqueID == ANY_UNIQUE_ID || other.UniqueID == ANY_UNIQUE_ID);
    }
    bool operator!=(const ModifierSourceClass& other) const { return !(*this == other); }

    int32_t                    Get_Source_ID() const        { return SourceObjectID; }
    int32_t                    Get_Source_Object_ID() const { return SourceObjectID; }
    const GameObjectTypeClass* Get_Source_Type() const      { return SourceType; }
    int64_t                    Get_Unique_ID() const        { return UniqueID; }
    int32_t                    Get_User_Data_0() const      { return UserData0; }
    // The source object in the active mode's object manager; null without an object id,
    // a mode or its manager, or once the object is gone (the id stays recorded).
    GameObjectClass*           Get_Source_Object() const;
    // The type's name for trace lines, "(NULL)" without a type.
    const char*                Get_Source_Type_Name() const;

    // Chunk 0 with micro chunks 0 (object id), 1 (type name CRC, 0 for none),
    // 2 (unique id, 8 bytes), 3 (user value). Load skips other ids; a CRC that finds no
    // type is reported and leaves the source without a type. Load fails only when the
    // type CRC cannot be read: the other fields keep their value on a bad read.
    bool Save(ChunkWriterClass* writer) const;
    bool Load(ChunkReaderClass* reader);

private:
    int32_t                    SourceObjectID = INVALID_OBJECT_ID;
    const GameObjectTypeClass* SourceType = nullptr;   // not owned
    int64_t                    UniqueID = NO_UNIQUE_ID;
    int32_t                    UserData0 = 0;
};
