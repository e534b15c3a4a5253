#include "RTS/CombatModifiers.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"

namespace {

// The cap each list gets, by position.
struct CombatModifierCapStruct
{
    bool  HasMin;
    float Min;
    bool  HasMax;
    float Max;
};

const CombatModifierCapStruct COMBAT_MOD_CAPS[COMBAT_MOD_LIST_COUNT] = {
    {false, 0.0f, true, 0.75f},    // defence: never immune
    {true, -1.0f, false, 0.0f},    // damage: never negative
    {true, -0.99f, false, 0.0f},   // health
    {true, -1.0f, false, 0.0f},    // shield
    {true, -1.0f, false, 0.0f},    // energy
    {true, -0.99f, false, 0.0f},   // speed
    {true, -0.99f, false, 0.0f},   // fire rate
    {false, 0.0f, false, 0.0f},    // fog-of-war reveal range
    {false, 0.0f, false, 0.0f},    // fire range
    {true, -0.99f, false, 0.0f},   // ability recharge time
    {true, -0.99f, false, 0.0f},   // tactical build time
};

// A type's chunk id is the type, but the defence list is chunk 0.
constexpr uint32_t Chunk_ID_Of_Position(int position)
{
    return position == 0 ? 0u : static_cast<uint32_t>(position + COMBAT_MOD_FIRST);
}

// The position of a chunk id; -1 for an id no list is saved under (1 among them).
int Position_Of_Chunk_ID(uint32_t chunk_id)
{
    if (chunk_id == 0) return 0;
    if (chunk_id >= 2 && chunk_id < static_cast<uint32_t>(COMBAT_MOD_TOTAL)) {
        return static_cast<int>(chunk_id) - COMBAT_MOD_FIRST;
    }
    return -1;
}

ModifierList<float>* List_At(ModifierList<float>* lists, CombatModifierType type)
{
    if (type < COMBAT_MOD_FIRST || type >= COMBAT_MOD_TOTAL) return nullptr;
    return &lists[type - COMBAT_MOD_FIRST];
}

} // namespace

CombatModifiersClass::CombatModifiersClass(bool log_changes)
{
    for (int position = 0; position < COMBAT_MOD_LIST_COUNT; ++position) {
        Lists[position] = ModifierList<float>(log_changes);
    }
    for (int position = 0; position < COMBAT_MOD_LIST_COUNT; ++position) {
        const CombatModifierCapStruct& cap = COMBAT_MOD_CAPS[position];
        if (cap.HasMax) Lists[position].Set_Max_Cap(cap.Max);
        if (cap.HasMin) Lists[position].Set_Min_Cap(cap.Min);
    }
}

CombatModifiersClass::~CombatModifiersClass()
{
    for (int position = COMBAT_MOD_LIST_COUNT - 1; position >= 0; --position) {
        Lists[position].Destroy();
    }
}

bool CombatModifiersClass::Add_Modifier(CombatModifierType type, float value, int32_t category,
                                        const ModifierSourceClass& source, const char* name, float duration)
{
    ModifierList<float>* list = Get_Modifier_List(type);
    if (list == nullptr) return false;
    if (list->Get_Category_Modifier_Count(category) != 0) return false;
    return list->Set_Modifier(value, category, source, name, duration);
}

void CombatModifiersClass::Merge(const CombatModifiersClass& other)
{
    for (int position = 0; position < COMBAT_MOD_LIST_COUNT; ++position) {
        Lists[position].Merge(other.Lists[position]);
    }
}

void CombatModifiersClass::Remove_Expired_Modifiers(int frame)
{
    (void)frame;
    for (ModifierList<float>& list : Lists) {
        list.Remove_Expired_Modifiers();
    }
}

ModifierList<float>* CombatModifiersClass::Get_Modifier_List(CombatModifierType type)
{
    return List_At(Lists, type);
}

const ModifierList<float>* CombatModifiersClass::Get_Modifier_List(CombatModifierType type) const
{
    return List_At(const_cast<ModifierList<float>*>(Lists), type);
}

bool CombatModifiersClass::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    for (int position = 0; position < COMBAT_MOD_LIST_COUNT; ++position) {
        ok = writer->Begin_Chunk(Chunk_ID_Of_Position(position)) && ok;
        ok = Lists[position].Save(writer) && ok;
        ok = writer->End_Chunk() && ok;
    }
    return ok;
}

bool CombatModifiersClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        const int position = Position_Of_Chunk_ID(reader->Cur_Chunk_ID());
        if (position >= 0) ok = Lists[position].Load(reader) && ok;
        reader->Close_Chunk();
    }
    return ok;
}
