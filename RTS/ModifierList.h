#pragma once
// Modifier lists: temporary or permanent adjustments of one value (a unit's speed, a
// planet's income, a player's visibility) from many sources, combined on demand.
//
// ModifierList<T> groups modifiers by an integer category: within a category a
// comparison operator picks one value (the first of equal ones stays), across
// categories a calculation operator combines the picks in ascending category order.
// SimpleModifierListClass<T> has no categories and combines in insertion order. Both
// clamp the result to optional caps, expire modifiers by simulation frame, replace or
// remove the modifiers of one source, and save and load themselves.
//
// Everything here is lock-step state: containers are ordered (map by signed category,
// arrays in insertion order), durations become frames through the shared
// seconds-to-frames helper, and the combine walks in a fixed order. Caps and the trace
// flag are not saved: owners set them again when they build the list.

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/ModifierSource.h"
#include "RTS/SyncLogPrintf.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

// Category bit of the modifier trace in the sync log filter.
constexpr uint32_t SYNC_LOG_MODIFIERS = 128;
// End frame of a modifier that never expires.
constexpr uint32_t MODIFIER_NEVER_EXPIRES = 0xFFFFFFFFu;
// Room a category's array (and a simple list) reserves on first use.
constexpr int MODIFIER_RESERVE = 16;

// The end frame of a modifier added now for duration seconds: > 0 counts from the
// current frame (rounded to the nearest frame), exactly -1 never expires, anything
// else gives 0 (expires at the next removal pass).
uint32_t Modifier_End_Frame(float duration);
// CRC-32 (seed 0) of a description text id; 0 for none.
uint32_t Modifier_Description_CRC(const char* text_id);

// ---- The record ------------------------------------------------------------------

template <class T>
class Modifier
{
public:
    T                   Value{};
    uint32_t            EndFrame = 0;         // last frame the modifier applies
    uint32_t            DescriptionCRC = 0;   // CRC of the describing text id; 0 none
    ModifierSourceClass Source;

    // The value's bits for trace lines.
    uint32_t Value_Bits() const
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &Value, sizeof(T) < 4 ? sizeof(T) : 4);
        return bits;
    }

    // Chunk 0 (micro 0 value, 1 end frame, 2 description CRC), then chunk 1 (source).
    bool Save(ChunkWriterClass& writer) const
    {
        bool ok = writer.Begin_Chunk(0);
        ok = Write_Micro_Chunk_Value(writer, 0, Value) && ok;
        ok = Write_Micro_Chunk_Value(writer, 1, EndFrame) && ok;
        ok = Write_Micro_Chunk_Value(writer, 2, DescriptionCRC) && ok;
        ok = writer.End_Chunk() && ok;
        ok = writer.Begin_Chunk(1) && ok;
        ok = Source.Save(&writer) && ok;
        ok = writer.End_Chunk() && ok;
        return ok;
    }
    // Fields missing from the record keep their values; a field of the wrong size
    // makes the result false and is not taken.
    bool Load(ChunkReaderClass& reader)
    {
        bool ok = true;
        while (reader.Open_Chunk()) {
            if (reader.Cur_Chunk_ID() == 0) {
                while (reader.Open_Micro_Chunk()) {
                    switch (reader.Cur_Micro_Chunk_ID()) {
                    case 0: ok = Read_Micro_Chunk_Value(reader, Value) && ok; break;
                    case 1: ok = Read_Micro_Chunk_Value(reader, EndFrame) && ok; break;
                    case 2: ok = Read_Micro_Chunk_Value(reader, DescriptionCRC) && ok; break;
                    default: break;
                    }
                    reader.Close_Micro_Chunk();
                }
            } else if (reader.Cur_Chunk_ID() == 1) {
                ok = Source.Load(&reader) && ok;
            }
            reader.Close_Chunk();
        }
        return ok;
    }
};

// ---- Operators -------------------------------------------------------------------

template <class T>
class CalculationOp
{
public:
    virtual ~CalculationOp() = default;
    // The new result from the current result and the next value.
    virtual T Calculate(const T& a, const T& b) const = 0;
};

template <class T>
class ComparisonOp
{
public:
    virtual ~ComparisonOp() = default;
    // True when the candidate's value should replace the current one (strict).
    virtual bool Compare(const Modifier<T>& candidate, const T& current) const = 0;
};

template <class T> class Plus : public CalculationOp<T>
{ public: T Calculate(const T& a, const T& b) const override { return a + b; } };
template <class T> class Multiply : public CalculationOp<T>
{ public: T Calculate(const T& a, const T& b) const override { return a * b; } };
template <class T> class BitwiseAnd : public CalculationOp<T>
{ public: T Calculate(const T& a, const T& b) const override { return static_cast<T>(a & b); } };
template <class T> class BitwiseOr : public CalculationOp<T>
{ public: T Calculate(const T& a, const T& b) const override { return static_cast<T>(a | b); } };

template <class T> class GreaterThan : public ComparisonOp<T>
{ public: bool Compare(const Modifier<T>& c, const T& current) const override { return c.Value > current; } };
template <class T> class LessThan : public ComparisonOp<T>
{ public: bool Compare(const Modifier<T>& c, const T& current) const override { return c.Value < current; } };
template <class T> class MostExtreme : public ComparisonOp<T>
{ public: bool Compare(const Modifier<T>& c, const T& current) const override { return std::fabs(c.Value) > std::fabs(current); } };

// ---- Shared by both list kinds -----------------------------------------------------

template <class T>
class ModifierCapsClass
{
public:
    // Min cap: raises a lower result. Max cap: lowers a result that is not below it
    // (for floats also NaN), so a result equal to the cap is left alone.
    T Apply_Caps(T result) const
    {
        if (HasMinCap && MinCap > result) result = MinCap;
        if (HasMaxCap && !(result < MaxCap) && result != MaxCap) result = MaxCap;
        return result;
    }

    T    MinCap{};
    T    MaxCap{};
    bool HasMinCap = false;
    bool HasMaxCap = false;
};

// Removes the expired modifiers of one array (end frame below the current frame,
// unsigned), calling trace for each; true when any was removed.
template <class T, class TraceFn>
bool Remove_Expired_From(std::vector<Modifier<T>>& mods, uint32_t current_frame, TraceFn trace)
{
    bool removed = false;
    for (size_t index = 0; index < mods.size();) {
        if (mods[index].EndFrame < current_frame) {
            trace(mods[index]);
            mods.erase(mods.begin() + static_cast<long>(index));
            removed = true;
        } else {
            ++index;
        }
    }
    return removed;
}

template <class T>
bool Remove_Source_From(std::vector<Modifier<T>>& mods, const ModifierSourceClass& source)
{
    bool removed = false;
    for (size_t index = 0; index < mods.size();) {
        if (mods[index].Source == source) {
            mods.erase(mods.begin() + static_cast<long>(index));
            removed = true;
        } else {
            ++index;
        }
    }
    return removed;
}

// Updates the one modifier of the source in place, or appends a new one. A second
// modifier of the same source is reported and left alone.
template <class T>
void Set_Source_In(std::vector<Modifier<T>>& mods, const Modifier<T>& mod)
{
    bool already_found = false;
    for (Modifier<T>& existing : mods) {
        if (existing.Source == mod.Source) {
            if (already_found) {
                Assert_Failed("already_found == true", __FILE__, __LINE__);
                return;
            }
            existing.Value = mod.Value;
            existing.EndFrame = mod.EndFrame;
            existing.DescriptionCRC = mod.DescriptionCRC;
            already_found = true;
        }
    }
    if (!already_found) mods.push_back(mod);
}

// ---- ModifierList ------------------------------------------------------------------

template <class T>
class ModifierList : public ModifierCapsClass<T>
{
public:
    explicit ModifierList(bool debug = false) : Debug(debug) {}

    bool Set_Modifier(T value, int32_t category, const ModifierSourceClass& source, const char* description,
                      float duration);
    bool Add(T value, int32_t category, const ModifierSourceClass& source, const char* description, float duration);
    bool Remove_Modifiers_From_Source(const ModifierSourceClass& source, int32_t category);
    bool Remove_Modifiers_From_Source(const ModifierSourceClass& source);
    bool Remove_Expired_Modifiers();
    void Remove_All_Modifiers();

    void Set_Min_Cap(T value);
    void Set_Max_Cap(T value);
    void Remove_Min_Cap();
    void Remove_Max_Cap();
    T    Get_Min_Cap() const { return this->MinCap; }
    void Destroy();

    // Per non-empty category (ascending) the value cmp prefers, combined with calc,
    // then the caps; 0 (capped) when nothing is held. Expired modifiers count until
    // Remove_Expired_Modifiers runs. Allocates nothing.
    T Get_Modified_Value(const CalculationOp<T>& calc, const ComparisonOp<T>& cmp) const;

    // How many modifiers the category holds; 0 when it does not exist (never creates it).
    int  Get_Category_Modifier_Count(int32_t category) const;
    // True when no category holds a modifier (empty categories do not count).
    bool Is_Empty() const;
    // Appends a copy of each of the other list's modifiers to the same category here
    // (categories ascending, each in its order; nothing de-duplicated), and takes the
    // tighter of the two caps on each side (the larger minimum, the smaller maximum).
    void Merge(const ModifierList<T>& other);

    // Chunk 0: per non-empty category a chunk 1 holding chunk 2 (micro 0 category)
    // and a chunk 3 per modifier. Load appends to what the list holds.
    bool Save(ChunkWriterClass* writer) const;
    bool Load(ChunkReaderClass* reader);

    const std::map<int32_t, std::vector<Modifier<T>>>& Get_Categories() const { return Categories; }

private:
    std::vector<Modifier<T>>& Category(int32_t category)
    {
        std::vector<Modifier<T>>& mods = Categories[category];
        if (mods.capacity() < MODIFIER_RESERVE) mods.reserve(MODIFIER_RESERVE);
        return mods;
    }
    void Trace_Mod(const char* operation, const Modifier<T>& mod, int32_t category) const
    {
        if (Debug) {
            Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS,
                                       "ModifierList::%s -- Mod: 0x%8.8X, Cat: 0x%8.8X, FFrame: %d, Source: %d, SType: %s, UID: %d\n",
                                       operation, mod.Value_Bits(), static_cast<unsigned>(category),
                                       static_cast<int>(mod.EndFrame), mod.Source.Get_Source_Object_ID(),
                                       mod.Source.Get_Source_Type_Name(), static_cast<int>(mod.Source.Get_Unique_ID()));
        }
    }

    std::map<int32_t, std::vector<Modifier<T>>> Categories;   // ascending signed order
    bool Debug;                                               // trace every change
};

template <class T>
bool ModifierList<T>::Set_Modifier(T value, int32_t category, const ModifierSourceClass& source,
                                   const char* description, float duration)
{
    Modifier<T> mod;
    mod.Value = value;
    mod.EndFrame = Modifier_End_Frame(duration);
    mod.DescriptionCRC = Modifier_Description_CRC(description);
    mod.Source = source;
    Trace_Mod("Set_Modifier", mod, category);
    Set_Source_In(Category(category), mod);
    return true;
}

template <class T>
bool ModifierList<T>::Add(T value, int32_t category, const ModifierSourceClass& source, const char* description,
                          float duration)
{
    Modifier<T> mod;
    mod.Value = value;
    mod.EndFrame = Modifier_End_Frame(duration);
    mod.DescriptionCRC = Modifier_Description_CRC(description);
    mod.Source = source;
    Category(category).push_back(mod);
    Trace_Mod("Add", mod, category);
    return true;
}

template <class T>
bool ModifierList<T>::Remove_Modifiers_From_Source(const ModifierSourceClass& source, int32_t category)
{
    if (Debug) {
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS,
                                   "ModifierList::Remove_Modifiers_From_Source -- Cat: 0x%8.8X, Source: %d, SType: %s, UID: %d\n",
                                   static_cast<unsigned>(category), source.Get_Source_Object_ID(),
                                   source.Get_Source_Type_Name(), static_cast<int>(source.Get_Unique_ID()));
    }
    auto entry = Categories.find(category);
    return entry != Categories.end() && Remove_Source_From(entry->second, source);
}

template <class T>
bool ModifierList<T>::Remove_Modifiers_From_Source(const ModifierSourceClass& source)
{
    if (Debug) {
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS,
                                   "ModifierList::Remove_Modifiers_From_Source -- Source: %d, SType: %s, UID: %d\n",
                                   source.Get_Source_Object_ID(), source.Get_Source_Type_Name(),
                                   static_cast<int>(source.Get_Unique_ID()));
    }
    bool removed = false;
    for (auto& entry : Categories) {
        removed = Remove_Source_From(entry.second, source) || removed;
    }
    return removed;
}

template <class T>
bool ModifierList<T>::Remove_Expired_Modifiers()
{
    const uint32_t current = GameModeManager.Get_Current_Frame();
    bool removed = false;
    for (auto& entry : Categories) {
        const int32_t category = entry.first;
        removed = Remove_Expired_From(entry.second, current, [&](const Modifier<T>& mod) {
                      if (Debug) {
                          Sync_Log_Printf(SYNC_LOG_MODIFIERS,
                                          "ModifierList::Remove_Expired_Modifiers -- CF: %d, Mod: 0x%8.8X, Cat: 0x%8.8X, FFrame: %d, Source: %d, SType: %s, UID: %d\n",
                                          static_cast<int>(current), mod.Value_Bits(), static_cast<unsigned>(category),
                                          static_cast<int>(mod.EndFrame), mod.Source.Get_Source_Object_ID(),
                                          mod.Source.Get_Source_Type_Name(), static_cast<int>(mod.Source.Get_Unique_ID()));
                      }
                  }) || removed;
    }
    return removed;
}

template <class T>
void ModifierList<T>::Remove_All_Modifiers()
{
    if (Debug) Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "ModifierList::Remove_All_Modifiers");
    Categories.clear();
}

template <class T>
void ModifierList<T>::Set_Min_Cap(T value)
{
    if (Debug) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T) < 4 ? sizeof(T) : 4);
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "ModifierList::Set_Min_Cap -- Min: %8.8X\n", bits);
    }
    this->MinCap = value;
    this->HasMinCap = true;
}

template <class T>
void ModifierList<T>::Set_Max_Cap(T value)
{
    if (Debug) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T) < 4 ? sizeof(T) : 4);
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "ModifierList::Set_Max_Cap -- Max: %8.8X\n", bits);
    }
    this->MaxCap = value;
    this->HasMaxCap = true;
}

template <class T>
void ModifierList<T>::Remove_Min_Cap()
{
    if (Debug) Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "ModifierList::Remove_Min_Cap\n");
    this->MinCap = T{};
    this->HasMinCap = false;
}

template <class T>
void ModifierList<T>::Remove_Max_Cap()
{
    if (Debug) Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "ModifierList::Remove_Max_Cap\n");
    this->MaxCap = T{};
    this->HasMaxCap = false;
}

template <class T>
void ModifierList<T>::Destroy()
{
    Remove_All_Modifiers();
    Remove_Min_Cap();
    Remove_Max_Cap();
}

template <class T>
T ModifierList<T>::Get_Modified_Value(const CalculationOp<T>& calc, const ComparisonOp<T>& cmp) const
{
    T result{};
    bool first = true;
    for (const auto& entry : Categories) {
        const std::vector<Modifier<T>>& mods = entry.second;
        if (mods.empty()) continue;
        T chosen = mods.front().Value;
        for (const Modifier<T>& mod : mods) {
            if (cmp.Compare(mod, chosen)) chosen = mod.Value;
        }
        if (first) {
            result = chosen;
            first = false;
        } else {
            result = calc.Calculate(result, chosen);
        }
    }
    return this->Apply_Caps(result);
}

template <class T>
int ModifierList<T>::Get_Category_Modifier_Count(int32_t category) const
{
    auto entry = Categories.find(category);
    return entry != Categories.end() ? static_cast<int>(entry->second.size()) : 0;
}

template <class T>
bool ModifierList<T>::Is_Empty() const
{
    for (const auto& entry : Categories) {
        if (!entry.second.empty()) return false;
    }
    return true;
}

template <class T>
void ModifierList<T>::Merge(const ModifierList<T>& other)
{
    if (&other == this) {   // appending to the lists being walked would never end
        const ModifierList<T> copy = other;
        Merge(copy);
        return;
    }
    for (const auto& entry : other.Categories) {
        std::vector<Modifier<T>>& mods = Category(entry.first);
        mods.insert(mods.end(), entry.second.begin(), entry.second.end());
    }
    if (other.HasMinCap && (!this->HasMinCap || other.MinCap > this->MinCap)) {
        this->MinCap = other.MinCap;
        this->HasMinCap = true;
    }
    if (other.HasMaxCap && (!this->HasMaxCap || other.MaxCap < this->MaxCap)) {
        this->MaxCap = other.MaxCap;
        this->HasMaxCap = true;
    }
}

template <class T>
bool ModifierList<T>::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(0);
    for (const auto& entry : Categories) {
        if (entry.second.empty()) continue;   // empty categories are not kept across a save
        ok = writer->Begin_Chunk(1) && ok;
        ok = writer->Begin_Chunk(2) && ok;
        ok = Write_Micro_Chunk_Value(*writer, 0, entry.first) && ok;
        ok = writer->End_Chunk() && ok;
        for (const Modifier<T>& mod : entry.second) {
            ok = writer->Begin_Chunk(3) && ok;
            ok = mod.Save(*writer) && ok;
            ok = writer->End_Chunk() && ok;
        }
        ok = writer->End_Chunk() && ok;
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

template <class T>
bool ModifierList<T>::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == 0) {
            while (reader->Open_Chunk()) {
                if (reader->Cur_Chunk_ID() == 1) {
                    bool category_is_valid = false;
                    int32_t category = 0;
                    while (reader->Open_Chunk()) {
                        if (reader->Cur_Chunk_ID() == 2) {
                            bool read_category = false;
                            while (reader->Open_Micro_Chunk()) {
                                if (reader->Cur_Micro_Chunk_ID() == 0) {
                                    read_category = Read_Micro_Chunk_Value(*reader, category);
                                }
                                reader->Close_Micro_Chunk();
                            }
                            if (read_category) {
                                category_is_valid = true;
                                Category(category);
                            } else if (!category_is_valid) {
                                Assert_Failed("category_is_valid == false", __FILE__, __LINE__);
                                ok = false;
                            }
                        } else if (reader->Cur_Chunk_ID() == 3) {
                            if (!category_is_valid) {
                                Assert_Failed("category_is_valid == false", __FILE__, __LINE__);
                                ok = false;
                            } else {
                                Modifier<T> mod;
                                ok = mod.Load(*reader) && ok;
                                Categories[category].push_back(mod);
                            }
                        }
                        reader->Close_Chunk();
                    }
                }
                reader->Close_Chunk();
            }
        }
        reader->Close_Chunk();
    }
    return ok;
}

// ---- SimpleModifierListClass ---------------------------------------------------------

template <class T>
class SimpleModifierListClass : public ModifierCapsClass<T>
{
public:
    explicit SimpleModifierListClass(bool debug = false) : Debug(debug) {}

    bool Set_Modifier(T value, const ModifierSourceClass& source, const char* description, float duration);
    bool Add(T value, const ModifierSourceClass& source, const char* description, float duration);
    bool Remove_Modifiers_From_Source(const ModifierSourceClass& source);
    bool Remove_Expired_Modifiers();
    void Remove_All_Modifiers();
    void Set_Min_Cap(T value);
    void Set_Max_Cap(T value)   { this->MaxCap = value; this->HasMaxCap = true; }
    void Remove_Min_Cap()       { this->MinCap = T{}; this->HasMinCap = false; }
    void Remove_Max_Cap()       { this->MaxCap = T{}; this->HasMaxCap = false; }
    T    Get_Min_Cap() const    { return this->MinCap; }

    // The first value, then calc(result, next) in list order, then the caps; 0 (capped)
    // for an empty list.
    T Get_Modified_Value(const CalculationOp<T>& calc) const;
    // Appends a copy of every modifier, in order, to the other list.
    void Copy_Modifiers_To(SimpleModifierListClass<T>* mods) const;

    bool Is_Empty() const { return Mods.empty(); }
    int  Get_Count() const { return static_cast<int>(Mods.size()); }
    const std::vector<Modifier<T>>& Get_Modifiers() const { return Mods; }

    // Chunk 0 holding a chunk 1 per modifier in list order. Load appends each record
    // that loads; one that does not is dropped and the result is false.
    bool Save(ChunkWriterClass* writer) const;
    bool Load(ChunkReaderClass* reader);

private:
    void Trace_Mod(const char* operation, const Modifier<T>& mod) const
    {
        if (Debug) {
            Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS,
                                       "SimpleModifierListClass::%s -- Mod: 0x%8.8X, FFrame: %d, Source: %d, SType: %s, UID: %d\n",
                                       operation, mod.Value_Bits(), static_cast<int>(mod.EndFrame),
                                       mod.Source.Get_Source_Object_ID(), mod.Source.Get_Source_Type_Name(),
                                       static_cast<int>(mod.Source.Get_Unique_ID()));
        }
    }
    Modifier<T> Make(T value, const ModifierSourceClass& source, const char* description, float duration) const
    {
        Modifier<T> mod;
        mod.Value = value;
        mod.EndFrame = Modifier_End_Frame(duration);
        mod.DescriptionCRC = Modifier_Description_CRC(description);
        mod.Source = source;
        return mod;
    }

    std::vector<Modifier<T>> Mods;   // insertion order
    bool Debug;
};

template <class T>
bool SimpleModifierListClass<T>::Set_Modifier(T value, const ModifierSourceClass& source, const char* description,
                                              float duration)
{
    const Modifier<T> mod = Make(value, source, description, duration);
    Trace_Mod("Set_Modifier", mod);
    if (Mods.capacity() < MODIFIER_RESERVE) Mods.reserve(MODIFIER_RESERVE);
    Set_Source_In(Mods, mod);
    return true;
}

template <class T>
bool SimpleModifierListClass<T>::Add(T value, const ModifierSourceClass& source, const char* description,
                                     float duration)
{
    const Modifier<T> mod = Make(value, source, description, duration);
    Trace_Mod("Add", mod);
    if (Mods.capacity() < MODIFIER_RESERVE) Mods.reserve(MODIFIER_RESERVE);
    Mods.push_back(mod);
    return true;
}

template <class T>
bool SimpleModifierListClass<T>::Remove_Modifiers_From_Source(const ModifierSourceClass& source)
{
    if (Debug) {
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS,
                                   "SimpleModifierListClass::Remove_Modifiers_From_Source -- Source: %d, SType: %s, UID: %d\n",
                                   source.Get_Source_Object_ID(), source.Get_Source_Type_Name(),
                                   static_cast<int>(source.Get_Unique_ID()));
    }
    return Remove_Source_From(Mods, source);
}

template <class T>
bool SimpleModifierListClass<T>::Remove_Expired_Modifiers()
{
    const uint32_t current = GameModeManager.Get_Current_Frame();
    return Remove_Expired_From(Mods, current, [&](const Modifier<T>& mod) {
        if (Debug) {
            Sync_Log_Printf(SYNC_LOG_MODIFIERS,
                            "SimpleModifierListClass::Remove_Expired_Modifiers -- CF: %d, Mod: 0x%8.8X, FFrame: %d, Source: %d, SType: %s, UID: %d\n",
                            static_cast<int>(current), mod.Value_Bits(), static_cast<int>(mod.EndFrame),
                            mod.Source.Get_Source_Object_ID(), mod.Source.Get_Source_Type_Name(),
                            static_cast<int>(mod.Source.Get_Unique_ID()));
        }
    });
}

template <class T>
void SimpleModifierListClass<T>::Remove_All_Modifiers()
{
    if (Debug) Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "SimpleModifierListClass::Remove_All_Modifiers");
    Mods.clear();
}

template <class T>
void SimpleModifierListClass<T>::Set_Min_Cap(T value)
{
    if (Debug) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T) < 4 ? sizeof(T) : 4);
        Sync_Log_Printf_With_Stack(SYNC_LOG_MODIFIERS, "SimpleModifierListClass::Set_Min_Cap -- Min: %8.8X\n", bits);
    }
    this->MinCap = value;
    this->HasMinCap = true;
}

template <class T>
T SimpleModifierListClass<T>::Get_Modified_Value(const CalculationOp<T>& calc) const
{
    T result{};
    for (size_t index = 0; index < Mods.size(); ++index) {
        result = index == 0 ? Mods[index].Value : calc.Calculate(result, Mods[index].Value);
    }
    return this->Apply_Caps(result);
}

template <class T>
void SimpleModifierListClass<T>::Copy_Modifiers_To(SimpleModifierListClass<T>* mods) const
{
    if (mods == nullptr) {
        Assert_Failed("mods == NULL", __FILE__, __LINE__);
        return;
    }
    if (mods == this) {   // copying onto itself would grow the list while walking it
        const std::vector<Modifier<T>> copy = Mods;
        mods->Mods.insert(mods->Mods.end(), copy.begin(), copy.end());
        return;
    }
    mods->Mods.insert(mods->Mods.end(), Mods.begin(), Mods.end());
}

template <class T>
bool SimpleModifierListClass<T>::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(0);
    for (const Modifier<T>& mod : Mods) {
        ok = writer->Begin_Chunk(1) && ok;
        ok = mod.Save(*writer) && ok;
        ok = writer->End_Chunk() && ok;
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

template <class T>
bool SimpleModifierListClass<T>::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == 0) {
            while (reader->Open_Chunk()) {
                if (reader->Cur_Chunk_ID() == 1) {
                    Modifier<T> mod;
                    if (mod.Load(*reader)) {
                        Mods.push_back(mod);
                    } else {
                        ok = false;
                    }
                }
                reader->Close_Chunk();
            }
        }
        reader->Close_Chunk();
    }
    return ok;
}
