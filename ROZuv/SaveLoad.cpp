#include "ROZuv/SaveLoad.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/RefCount.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

typedef SaveLoadClass::ObjectPointerPairClass PairClass;

// One registration of an old address: the object's new address as one kind.
struct RegistrationStruct
{
    const SaveLoadKindStruct* Kind;
    void*                     NewPointer;
};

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
    std::unordered_map<uint64_t, std::vector<RegistrationStruct>>         PointerTable;   // in registration order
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

// The registration of old_pointer as kind in the current phase, or null.
const RegistrationStruct* Find_Registration(uint64_t old_pointer, const SaveLoadKindStruct* kind)
{
    const auto& table = Current().PointerTable;
    auto found = table.find(old_pointer);
    if (found == table.end()) return nullptr;
    for (const RegistrationStruct& registration : found->second) {
        if (registration.Kind == kind) return &registration;
    }
    return nullptr;
}

// The first kind old_pointer was registered as in the current phase, or null.
const SaveLoadKindStruct* Any_Registered_Kind(uint64_t old_pointer)
{
    const auto& table = Current().PointerTable;
    auto found = table.find(old_pointer);
    if (found == table.end() || found->second.empty()) return nullptr;
    return found->second.front().Kind;
}

} // namespace

std::string Save_Load_Kind_Name(const SaveLoadKindStruct* kind)
{
    if (kind == nullptr || kind->Signature == nullptr) return "(no kind)";
    const std::string signature = kind->Signature;
    const size_t start = signature.find("T = ");
    if (start == std::string::npos) return signature;
    const size_t end = signature.find_first_of(";]", start);
    return signature.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4);
}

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

void SaveLoadClass::Register_Kind_Pointer(uint64_t old_pointer, const SaveLoadKindStruct* kind, void* new_pointer)
{
    if (old_pointer == 0) return;
    QV_ASSERT(new_pointer);

    std::vector<RegistrationStruct>& registrations = Current().PointerTable[old_pointer];
    for (const RegistrationStruct& registration : registrations) {
        if (registration.Kind != kind) continue;
        if (registration.NewPointer == new_pointer) return;
        Debug_Printf("Pointer fixup collision: 0x%016llX (old) is currently pointing to 0x%016llX, "
                     "but 0x%016llX is also trying to reference it\n",
                     static_cast<unsigned long long>(old_pointer),
                     static_cast<unsigned long long>(Address_Value(registration.NewPointer)),
                     static_cast<unsigned long long>(Address_Value(new_pointer)));
        QV_ASSERT(false);
        return;
    }
    registrations.push_back({kind, new_pointer});
}

int SaveLoadClass::Request_Kind_Remap(void* fixup_pointer, uint64_t old_pointer, const SaveLoadKindStruct* kind,
                                      const char* file, int line)
{
    QV_ASSERT(fixup_pointer != NULL);
    PairClass request;
    request.PointerToFix = fixup_pointer;
    request.OldPointer = old_pointer;
    request.Kind = kind;
    request.File = file;
    request.Line = line;
    DynamicVectorClass<PairClass>& list = Current().PointerFixups;
    list.Add(request);
    return list.Count() - 1;
}

bool SaveLoadClass::Request_Counted_Remap(void* fixup_pointer, uint64_t id, const SaveLoadKindStruct* kind,
                                          CountedInterfaceType counted, const char* file, int line)
{
    QV_ASSERT(fixup_pointer != NULL);
    DynamicVectorClass<PairClass>& list = Current().RefFixups;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].PointerToFix != fixup_pointer) continue;
        if (list[i].OldPointer == id) return true;
        Assert_Failed(MapPhase ? "MapRefFixupList[i].File == id" : "RefFixupList[i].File == id", __FILE__, __LINE__);
        return false;
    }
    Request_Kind_Remap(fixup_pointer, id, kind, file, line);
    PairClass request;
    request.PointerToFix = fixup_pointer;
    request.OldPointer = id;
    request.Kind = kind;
    request.Counted = counted;
    request.File = file;
    request.Line = line;
    list.Add(request);
    return true;
}

void SaveLoadClass::Register_Post_Load_Callback(PostLoadCallbackType callback, void* user_data)
{
    Current().Callbacks.emplace_back(callback, user_data);
}

void* SaveLoadClass::Map_Kind_Pointer(uint64_t old_pointer, const SaveLoadKindStruct* kind, const char* file,
                                      int line)
{
    if (old_pointer == 0 || old_pointer == INVALID_OBJECT_ID) return nullptr;
    if (const RegistrationStruct* registration = Find_Registration(old_pointer, kind)) {
        return registration->NewPointer;
    }
    const SaveLoadKindStruct* other = Any_Registered_Kind(old_pointer);
    if (other == nullptr) {
        Debug_Printf("%s(%d) : SaveLoadClass::Map_Pointer -- Request to fixup old pointer 0x%8.8X failed!\n",
                     Name_Or_Empty(file), line, static_cast<unsigned>(old_pointer & 0xFFFFFFFFu));
    } else {
        Debug_Printf("%s(%d) : SaveLoadClass::Map_Pointer -- Old pointer 0x%8.8X names a %s, not the %s the field "
                     "holds; the field stays null\n",
                     Name_Or_Empty(file), line, static_cast<unsigned>(old_pointer & 0xFFFFFFFFu),
                     Save_Load_Kind_Name(other).c_str(), Save_Load_Kind_Name(kind).c_str());
    }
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
        Write_Field(request.PointerToFix,
                    Map_Kind_Pointer(request.OldPointer, request.Kind, request.File, request.Line));
    }
}

/// One reference per counted field that ended up holding an object, under the
/// field's address as owner tag. The reference is taken only on the very object the
/// field's own kind maps to, through that kind's conversion, so nothing but a counted
/// object of the field's type is ever counted, whatever else wrote the field.
void SaveLoadClass::Add_Counted_References(bool map_phase)
{
    const bool saved_phase = MapPhase;
    MapPhase = map_phase;
    DynamicVectorClass<PairClass>& list = Tables(map_phase).RefFixups;
    for (int i = 0; i < list.Count(); ++i) {
        const PairClass& request = list[i];
        if (request.PointerToFix == nullptr || request.Counted == nullptr) continue;
        void* object = Read_Field(request.PointerToFix);
        if (object == nullptr) continue;
        const RegistrationStruct* registration = Find_Registration(request.OldPointer, request.Kind);
        if (registration == nullptr || registration->NewPointer != object) {
            Debug_Printf("%s(%d) : SaveLoadClass::Process_Pointer_Fixups -- counted field holds an object it was "
                         "not given as a %s; no reference taken\n",
                         Name_Or_Empty(request.File), request.Line, Save_Load_Kind_Name(request.Kind).c_str());
            QV_ASSERT(false);
            continue;
        }
        request.Counted(object)->Add_Ref(Address_Value(request.PointerToFix));
    }
    MapPhase = saved_phase;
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
        for (const RegistrationStruct& registration : entry.second) {
            if (Overlaps(from, size, Address_Value(registration.NewPointer))) return true;
        }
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
