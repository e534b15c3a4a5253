#include "RTS/ReferenceClasses.h"

#include "RTS/AudioEvents/MusicEventManager.h"
#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/AudioEvents/SpeechEventManager.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The failure text goes into a buffer of this size; a longer text is cut short.
constexpr size_t FIXUP_MESSAGE_SIZE = 264;

// Initial capacities: roughly what the shipped data registers, so the lists do not
// grow while the object types load.
constexpr int NAME_LIST_CAPACITY        = 95000;
constexpr int MULTI_NAME_LIST_CAPACITY  = 46000;
constexpr int SFX_LIST_CAPACITY         = 180000;
constexpr int SPEECH_LIST_CAPACITY      = 6500;
constexpr int MUSIC_LIST_CAPACITY       = 4200;
constexpr int FACTION_LIST_CAPACITY     = 2000;

// A pending list that may be used before the static initialisation of this file has
// run: a plain object of static storage is all zeros until then, and the flag tells
// the vector's constructor whether an earlier user has built it already.
template <class T>
struct PendingListStruct
{
    using ListType = DynamicVectorClass<T*>;

    // Builds the list with its capacity unless an earlier user built it.
    void Initialize(int capacity) { new (Storage) ListType(true, &Initialized, capacity); }
    ListType& Get()
    {
        if (!Initialized) {
            Initialize(0);
        }
        return *std::launder(reinterpret_cast<ListType*>(Storage));
    }

    bool Initialized;
    alignas(ListType) unsigned char Storage[sizeof(ListType)];
};

PendingListStruct<NameReferenceClass>        NameFixupList;
PendingListStruct<MultiNameReferenceClass>   MultiNameFixupList;
PendingListStruct<SFXEventReferenceClass>    SFXEventFixupList;
PendingListStruct<SpeechEventReferenceClass> SpeechEventFixupList;
PendingListStruct<MusicEventReferenceClass>  MusicEventFixupList;
PendingListStruct<FactionReferenceClass>     FactionFixupList;

// The lists live until the process ends: references in static objects may still
// leave them during static destruction.
struct PendingListInitializerStruct
{
    PendingListInitializerStruct()
    {
        NameFixupList.Initialize(NAME_LIST_CAPACITY);
        MultiNameFixupList.Initialize(MULTI_NAME_LIST_CAPACITY);
        SFXEventFixupList.Initialize(SFX_LIST_CAPACITY);
        SpeechEventFixupList.Initialize(SPEECH_LIST_CAPACITY);
        MusicEventFixupList.Initialize(MUSIC_LIST_CAPACITY);
        FactionFixupList.Initialize(FACTION_LIST_CAPACITY);
    }
} PendingListInitializer;

template <class T>
void Remove_First(PendingListStruct<T>& list, T* reference)
{
    list.Get().Delete(reference);
}

template <class T>
void Remove_Every(PendingListStruct<T>& list, T* reference)
{
    while (list.Get().Delete(reference)) {
    }
}

template <class T>
int Fixup_List(PendingListStruct<T>& list)
{
    DynamicVectorClass<T*>& entries = list.Get();
    const int count = entries.Count();
    for (int i = 0; i < count; ++i) {
        entries[i]->Fixup();
    }
    return count;
}

template <class T>
void Clear_List(PendingListStruct<T>& list, const char* message)
{
    Debug_Printf(message, list.Get().Count());
    list.Get().Clear();
}

// "None" in any case (a..z folded only).
bool Is_None(const char* name)
{
    static const char NONE[] = "NONE";
    for (int i = 0; i < 5; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != NONE[i]) {
            return false;
        }
    }
    return true;
}

char* Copy_Name(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    size_t length = std::strlen(name);
    char*  copy   = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// The failure report of every kind: the log, the warning box, then the assertion.
void Report_Fixup_Failure(const char* format, const char* name, const char* assertion)
{
    char message[FIXUP_MESSAGE_SIZE];
    std::snprintf(message, sizeof(message), format, name);
    Debug_Print("%s", message);
    Warning_Message_Popup(message);
    Assert_Failed(assertion, __FILE__, __LINE__);
}

} // namespace

// --- NameReferenceClass -----------------------------------------------------------------

NameReferenceClass::NameReferenceClass() : Name(nullptr), Object(nullptr) {}

NameReferenceClass::NameReferenceClass(const NameReferenceClass& other) : Name(nullptr), Object(other.Object)
{
    Set_Name(other.Name);
}

NameReferenceClass& NameReferenceClass::operator=(const NameReferenceClass& other)
{
    if (this != &other) {
        Object = other.Object;
        Set_Name(other.Name);
    }
    return *this;
}

NameReferenceClass::~NameReferenceClass()
{
    Remove_Every(NameFixupList, this);
    delete[] Name;
}

void NameReferenceClass::Set_Name(const char* name)
{
    if (Name == nullptr && name != nullptr) {
        NameFixupList.Get().Add(this);
    }
    char* copy = Copy_Name(name);   // before the old goes: name may be our own text
    delete[] Name;
    Name = copy;
}

void NameReferenceClass::Fixup()
{
    if (Name == nullptr) {
        return;
    }
    if (Is_None(Name)) {
        Object = nullptr;
        return;
    }
    Object = GameObjectTypeManager::Find_Object_Type(Name);
    if (Object == nullptr) {
        Report_Fixup_Failure("NameReferenceClass::Fixup(): Failed to find XML object fixup reference named '%s'\n",
                             Name, "Object != NULL");
    }
}

void NameReferenceClass::Fixup_All()
{
    Fixup_List(NameFixupList);
}

void NameReferenceClass::Clear_Fixup_List()
{
    Clear_List(NameFixupList, "Name fixup list size = %d\n");
}

int NameReferenceClass::Get_Fixup_List_Count()
{
    return NameFixupList.Get().Count();
}

// --- MultiNameReferenceClass ------------------------------------------------------------

MultiNameReferenceClass::MultiNameReferenceClass() : ReplaceOnAdd(false)
{
    MultiNameFixupList.Get().Add(this);
}

// A copy appends from its first name on: it is a fresh list, not an inherited one.
MultiNameReferenceClass::MultiNameReferenceClass(const MultiNameReferenceClass& other)
    : Entries(other.Entries), ReplaceOnAdd(false)
{
    MultiNameFixupList.Get().Add(this);
}

MultiNameReferenceClass& MultiNameReferenceClass::operator=(const MultiNameReferenceClass& other)
{
    QV_ASSERT(this != &other);
    if (this != &other) {
        Entries.Clear();
        Entries = other.Entries;
    }
    ReplaceOnAdd = true;
    return *this;
}

MultiNameReferenceClass::~MultiNameReferenceClass()
{
    Remove_First(MultiNameFixupList, this);
}

void MultiNameReferenceClass::Add(const std::string& name)
{
    NameReferenceClass entry;
    entry.Set_Name(name);
    if (ReplaceOnAdd) {
        Entries.Clear();
    }
    Entries.Add(entry);
    ReplaceOnAdd = false;
    // The list resolves its own entries; the entry need not wait in the name list.
    Remove_First(NameFixupList, &Entries[Entries.Count() - 1]);
}

GameObjectTypeClass* MultiNameReferenceClass::Get(int index) const
{
    return Entries[index].Get();
}

const char* MultiNameReferenceClass::Get_Name(int index) const
{
    return Entries[index].Get_Name();
}

void MultiNameReferenceClass::Fixup()
{
    for (int i = 0; i < Entries.Count(); ++i) {
        Entries[i].Fixup();
    }
}

bool MultiNameReferenceClass::Contains(const GameObjectTypeClass* type) const
{
    for (int i = 0; i < Entries.Count(); ++i) {
        if (Entries[i].Get() == type) {
            return true;
        }
    }
    return false;
}

void MultiNameReferenceClass::Fixup_All()
{
    Fixup_List(MultiNameFixupList);
}

void MultiNameReferenceClass::Clear_Fixup_List()
{
    Clear_List(MultiNameFixupList, "Multi name fixup list size = %d\n");
}

int MultiNameReferenceClass::Get_Fixup_List_Count()
{
    return MultiNameFixupList.Get().Count();
}

// --- SFXEventReferenceClass -------------------------------------------------------------

SFXEventReferenceClass::SFXEventReferenceClass() : Event(nullptr), Name(nullptr)
{
    SFXEventFixupList.Get().Add(this);
}

SFXEventReferenceClass::SFXEventReferenceClass(const SFXEventReferenceClass& other)
    : Event(other.Event), Name(Copy_Name(other.Name))
{
    SFXEventFixupList.Get().Add(this);
}

SFXEventReferenceClass& SFXEventReferenceClass::operator=(const SFXEventReferenceClass& other)
{
    if (this != &other) {
        Event = other.Event;
        Set_Name(other.Name);
    }
    return *this;
}

SFXEventReferenceClass::~SFXEventReferenceClass()
{
    Remove_First(SFXEventFixupList, this);
    delete[] Name;
}

void SFXEventReferenceClass::Set_Name(const char* name)
{
    char* copy = Copy_Name(name);
    delete[] Name;
    Name = copy;
}

void SFXEventReferenceClass::Fixup()
{
    if (Name == nullptr) {
        return;
    }
    if (Is_None(Name)) {
        Event = nullptr;
        return;
    }
    Event = TheSFXEventManager.Find_Event(Name);
    if (Event == nullptr) {
        Report_Fixup_Failure("SFXEventReferenceClass::Fixup(): Failed to find XML SFXEvent fixup reference named '%s'\n",
                             Name, "SFXEvent != NULL");
    }
}

void SFXEventReferenceClass::Fixup_All()
{
    Fixup_List(SFXEventFixupList);
}

void SFXEventReferenceClass::Clear_Fixup_List()
{
    Clear_List(SFXEventFixupList, "SFXEventFixupList size = %d\n");
}

int SFXEventReferenceClass::Get_Fixup_List_Count()
{
    return SFXEventFixupList.Get().Count();
}

// --- Speech, music and faction references -----------------------------------------------

SpeechEventReferenceClass::SpeechEventReferenceClass() : Event(nullptr)
{
    SpeechEventFixupList.Get().Add(this);
}

SpeechEventReferenceClass::SpeechEventReferenceClass(const SpeechEventReferenceClass& other)
    : Name(other.Name), Event(other.Event)
{
    SpeechEventFixupList.Get().Add(this);
}

SpeechEventReferenceClass& SpeechEventReferenceClass::operator=(const SpeechEventReferenceClass& other)
{
    Name  = other.Name;
    Event = other.Event;
    return *this;
}

SpeechEventReferenceClass::~SpeechEventReferenceClass()
{
    Remove_First(SpeechEventFixupList, this);
}

void SpeechEventReferenceClass::Fixup()
{
    if (Name.empty()) {
        return;
    }
    if (Is_None(Name.c_str())) {
        Event = nullptr;
        return;
    }
    Event = TheSpeechEventManager.Find_Speech_Event(Name, true);
    if (Event == nullptr) {
        Report_Fixup_Failure(
            "SpeechEventReferenceClass::Fixup(): Failed to find XML SpeechEvent fixup reference named '%s'\n",
            Name.c_str(), "SpeechEvent != NULL");
    }
}

void SpeechEventReferenceClass::Fixup_All()
{
    Fixup_List(SpeechEventFixupList);
}

void SpeechEventReferenceClass::Clear_Fixup_List()
{
    Clear_List(SpeechEventFixupList, "SpeechEventFixupList size = %d\n");
}

int SpeechEventReferenceClass::Get_Fixup_List_Count()
{
    return SpeechEventFixupList.Get().Count();
}

MusicEventReferenceClass::MusicEventReferenceClass() : Event(nullptr)
{
    MusicEventFixupList.Get().Add(this);
}

MusicEventReferenceClass::MusicEventReferenceClass(const MusicEventReferenceClass& other)
    : Name(other.Name), Event(other.Event)
{
    MusicEventFixupList.Get().Add(this);
}

MusicEventReferenceClass& MusicEventReferenceClass::operator=(const MusicEventReferenceClass& other)
{
    Name  = other.Name;
    Event = other.Event;
    return *this;
}

MusicEventReferenceClass::~MusicEventReferenceClass()
{
    Remove_First(MusicEventFixupList, this);
}

void MusicEventReferenceClass::Fixup()
{
    if (Name.empty()) {
        return;
    }
    if (Is_None(Name.c_str())) {
        Event = nullptr;
        return;
    }
    Event = TheMusicEventManager.Find_Music_Event(Name);
    if (Event == nullptr) {
        Report_Fixup_Failure(
            "MusicEventReferenceClass::Fixup(): Failed to find XML MusicEvent fixup reference named '%s'\n",
            Name.c_str(), "MusicEvent != NULL");
    }
}

void MusicEventReferenceClass::Fixup_All()
{
    Fixup_List(MusicEventFixupList);
}

void MusicEventReferenceClass::Clear_Fixup_List()
{
    Clear_List(MusicEventFixupList, "MusicEventFixupList size = %d\n");
}

int MusicEventReferenceClass::Get_Fixup_List_Count()
{
    return MusicEventFixupList.Get().Count();
}

FactionReferenceClass::FactionReferenceClass() : Faction(nullptr)
{
    FactionFixupList.Get().Add(this);
}

FactionReferenceClass::FactionReferenceClass(const FactionReferenceClass& other)
    : Name(other.Name), Faction(other.Faction)
{
    FactionFixupList.Get().Add(this);
}

FactionReferenceClass& FactionReferenceClass::operator=(const FactionReferenceClass& other)
{
    Name    = other.Name;
    Faction = other.Faction;
    return *this;
}

FactionReferenceClass::~FactionReferenceClass()
{
    Remove_First(FactionFixupList, this);
}

void FactionReferenceClass::Fixup()
{
    if (Name.empty()) {
        return;
    }
    if (Is_None(Name.c_str())) {
        Faction = nullptr;
        return;
    }
    Faction = FactionList.Find_Faction_By_Name(Name);
    if (Faction == nullptr) {
        Report_Fixup_Failure("FactionReferenceClass::Fixup(): Failed to find XML Faction fixup reference named '%s'\n",
                             Name.c_str(), "Faction != NULL");
    }
}

int FactionReferenceClass::Fixup_All()
{
    return Fixup_List(FactionFixupList);
}

void FactionReferenceClass::Clear_Fixup_List()
{
    Clear_List(FactionFixupList, "FactionFixupList size = %d\n");
}

int FactionReferenceClass::Get_Fixup_List_Count()
{
    return FactionFixupList.Get().Count();
}

// --- The whole pass ---------------------------------------------------------------------

void Fixup_All_References()
{
    NameReferenceClass::Fixup_All();
    MultiNameReferenceClass::Fixup_All();
    SFXEventReferenceClass::Fixup_All();
    SpeechEventReferenceClass::Fixup_All();
    MusicEventReferenceClass::Fixup_All();
    FactionReferenceClass::Fixup_All();
}

void Clear_All_Reference_Fixup_Lists()
{
    NameReferenceClass::Clear_Fixup_List();
    MultiNameReferenceClass::Clear_Fixup_List();
    SFXEventReferenceClass::Clear_Fixup_List();
    SpeechEventReferenceClass::Clear_Fixup_List();
    MusicEventReferenceClass::Clear_Fixup_List();
    FactionReferenceClass::Clear_Fixup_List();
}
