#include "ROZuv/SaveLoad.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/RefCount.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

typedef SaveLoadClass::ObjectPointerPairClass PairClass;

struct LinkageTestStruct
{
    const char* File;      // not owned
    int32_t     Line;
    uint64_t    Pointer;   // the referenced address
};

// The six tables of one phase. Lookups only: nothing here is iterated into a file or
// into the order of any work, so hashed containers are fine.
struct PhaseTablesStruct
{
    std::unordered_map<uint64_t, void*>                                   PointerTable;
    DynamicVectorClass<PairClass>                                         PointerFixups;
    DynamicVectorClass<PairClass>                                         RefFixups;
    std::vector<std::pair<SaveLoadClass::PostLoadCallbackType, void*>>    Callbacks;
    std::unordered_set<uint64_t>                                          SavedPointers;
    std::vector<LinkageTestStruct>                                        LinkageTests;
};

bool MapPhase = false;
bool LoadingGame = false;
bool Reading32BitPointers = false;

// Built on first use, so a saver running in another static's constructor finds them.
PhaseTablesStruct& Tables(bool map_phase)
{
    static PhaseTablesStruct normal;
    static PhaseTablesStruct map;
    return map_phase ? map : normal;
}

PhaseTablesStruct& Current()
{
    return Tables(MapPhase);
}

uint64_t Address_Value(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Pointer fields are of any pointer type; their bytes are read and written whole.
void* Read_Field(const void* field)
{
    void* value = nullptr;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

void Write_Field(void* field, void* value)
{
    std::memcpy(field, &value, sizeof(value));
}

void Reset_List(DynamicVectorClass<PairClass>& list)
{
    list.Delete_All();
    if (list.Get_Max_Count() < SaveLoadClass::FIXUP_LIST_RESERVE) {
        list.Resize(SaveLoadClass::FIXUP_LIST_RESERVE);
    }
}

bool Overlaps(uint64_t start, int size, uint64_t address)
{
    return start < address + 8 && address < start + static_cast<uint64_t>(size);
}

const char* Name_Or_Empty(const char* file)
{
    return file != nullptr ? file : "";
}

} // namespace

// ---------------------------------------------------------------------------------
// Loading

void SaveLoadClass::Reset()
{
    for (bool map_phase : {true, false}) {
        PhaseTablesStruct& tables = Tables(map_phase);
        Reset_List(tables.PointerFixups);
        Reset_List(tables.RefFixups);
        tables.PointerTable.clear();
        tables.Callbacks.clear();
    }
}

void SaveLoadClass::Register_Pointer(uint64_t old_pointer, void* new_pointer)
{
    if (old_pointer == 0) return;
    QV_ASSERT(new_pointer);

    auto& table = Current().PointerTable;
    auto found = table.find(old_pointer);
    if (found == table.end()) {
        table.emplace(old_pointer, new_pointer);
        return;
    }
    if (found->second == new_pointer) return;
    Debug_Printf("Pointer fixup collision: 0x%016llX (old) is currently pointing to 0x%016llX, "
                 "but 0x%016llX is also trying to reference it\n",
                 static_cast<unsigned long long>(old_pointer),
                 static_cast<unsigned long long>(Address_Value(found->second)),
                 static_cast<unsigned long long>(Address_Value(new_pointer)));
    QV_ASSERT(false);
}

int SaveLoadClass::Request_Pointer_Remap(void* fixup_pointer, uint64_t old_pointer, const char* file, int line)
{
    QV_ASSERT(fixup_pointer != NULL);
    PairClass request;
    request.PointerToFix = fixup_pointer;
    request.OldPointer = old_pointer;
    request.File = file;
    request.Line = line;
    DynamicVectorClass<PairClass>& list = Current().PointerFixups;
    list.Add(request);
    return list.Count() - 1;
}

bool SaveLoadClass::Request_Ref_Counted_Pointer_Remap(void* fixup_pointer, const IRefCountClass* converted_dummy,
                                                      uint64_t id, const char* file, int line)
{
    QV_ASSERT(fixup_pointer != NULL);
    DynamicVectorClass<PairClass>& list = Current().RefFixups;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].PointerToFix != fixup_pointer) continue;
        if (list[i].OldPointer == id) return true;
        Assert_Failed(MapPhase ? "MapRefFixupList[i].File == id" : "RefFixupList[i].File == id", __FILE__, __LINE__);
        return false;
    }
    Request_Pointer_Remap(fixup_pointer, id, file, line);
    PairClass request;
    request.PointerToFix = fixup_pointer;
    request.OldPointer = id;
    request.InterfaceAdjust = static_cast<int64_t>(Address_Value(converted_dummy)) - 16;
    list.Add(request);
    return true;
}

void SaveLoadClass::Register_Post_Load_Callback(PostLoadCallbackType callback, void* user_data)
{
    Current().Callbacks.emplace_back(callback, user_data);
}

void* SaveLoadClass::Map_Pointer(uint64_t old_pointer, const char* file, int line)
{
    if (old_pointer == 0 || old_pointer == INVALID_OBJECT_ID) return nullptr;
    const auto& table = Current().PointerTable;
    auto found = table.find(old_pointer);
    if (found != table.end()) return found->second;
    Debug_Printf("%s(%d) : SaveLoadClass::Map_Pointer -- Request to fixup old pointer 0x%8.8X failed!\n",
                 Name_Or_Empty(file), line, static_cast<unsigned>(old_pointer & 0xFFFFFFFFu));
    QV_ASSERT(false);
    return nullptr;
}

/// Every queued field of the phase is written, null when its mapping fails. The
/// phase flag must select the phase while this runs, so Map_Pointer looks in the
/// right table.
void SaveLoadClass::Apply_Plain_Fixups(bool map_phase)
{
    DynamicVectorClass<PairClass>& list = Tables(map_phase).PointerFixups;
    for (int i = 0; i < list.Count(); ++i) {
        const PairClass& request = list[i];
        if (request.PointerToFix == nullptr) continue;
        Write_Field(request.PointerToFix, Map_Pointer(request.OldPointer, request.File, request.Line));
    }
}

/// One reference per counted field that ended up holding an object, under the
/// field's address as owner tag.
void SaveLoadClass::Add_Counted_References(bool map_phase)
{
    DynamicVectorClass<PairClass>& list = Tables(map_phase).RefFixups;
    for (int i = 0; i < list.Count(); ++i) {
        const PairClass& request = list[i];
        if (request.PointerToFix == nullptr) continue;
        void* object = Read_Field(request.PointerToFix);
        if (object == nullptr) continue;
        IRefCountClass* counted =
            reinterpret_cast<IRefCountClass*>(static_cast<char*>(object) + request.InterfaceAdjust);
        counted->Add_Ref(Address_Value(request.PointerToFix));
    }
}

void SaveLoadClass::Process_Pointer_Fixups()
{
    MapPhase = true;
    Apply_Plain_Fixups(true);
    MapPhase = false;
    Add_Counted_References(true);
    Apply_Plain_Fixups(false);
    Add_Counted_References(false);

    // By index: a callback may register another, which then runs in this pass.
    for (bool map_phase : {true, false}) {
        auto& callbacks = Tables(map_phase).Callbacks;
        for (size_t i = 0; i < callbacks.size(); ++i) {
            const auto entry = callbacks[i];
            if (entry.first != nullptr) entry.first(entry.second);
        }
    }
    Reset();
}

bool SaveLoadClass::Has_Fixup_In_Range(const void* start, int size)
{
    const uint64_t from = Address_Value(start);
    const PhaseTablesStruct& tables = Current();
    for (int i = 0; i < tables.PointerFixups.Count(); ++i) {
        if (Overlaps(from, size, Address_Value(tables.PointerFixups[i].PointerToFix))) return true;
    }
    for (const auto& entry : tables.PointerTable) {
        if (Overlaps(from, size, Address_Value(entry.second))) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Saving

void SaveLoadClass::Register_Saved_Pointer(const void* pointer)
{
    Current().SavedPointers.insert(Address_Value(pointer));
}

bool SaveLoadClass::Is_Pointer_Saved(const void* pointer)
{
    return Current().SavedPointers.count(Address_Value(pointer)) != 0;
}

void SaveLoadClass::Request_Pointer_Linkage_Test(const char* file, int line, const void* pointer)
{
    Current().LinkageTests.push_back({file, line, Address_Value(pointer)});
}

void SaveLoadClass::Test_Pointer_Linkage()
{
    const PhaseTablesStruct& tables = Current();
    const char* format = MapPhase
        ? "%s(%d) : SaveLoadClass::Map_Test_Pointer_Linkage -- Object at 0x%8.8X was not saved!\n"
        : "%s(%d) : SaveLoadClass::Test_Pointer_Linkage -- Object at 0x%8.8X was not saved!\n";
    for (const LinkageTestStruct& test : tables.LinkageTests) {
        if (tables.SavedPointers.count(test.Pointer) != 0) continue;
        Debug_Printf(format, Name_Or_Empty(test.File), test.Line, static_cast<unsigned>(test.Pointer & 0xFFFFFFFFu));
        QV_ASSERT(false);
    }
    Clear_Pointer_Linkage_Tests();
}

void SaveLoadClass::Clear_Pointer_Linkage_Tests()
{
    PhaseTablesStruct& tables = Current();
    tables.LinkageTests.clear();
    tables.SavedPointers.clear();
}

// ---------------------------------------------------------------------------------
// Flags

void SaveLoadClass::Set_Map_Phase(bool map_phase)            { MapPhase = map_phase; }
bool SaveLoadClass::Is_Map_Phase()                           { return MapPhase; }
void SaveLoadClass::Set_Loading_Game(bool loading)           { LoadingGame = loading; }
bool SaveLoadClass::Is_Loading_Game()                        { return LoadingGame; }
void SaveLoadClass::Set_Reading_32_Bit_Pointers(bool reading) { Reading32BitPointers = reading; }
bool SaveLoadClass::Is_Reading_32_Bit_Pointers()             { return Reading32BitPointers; }
