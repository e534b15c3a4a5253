#include "ROZuv/QVSignal/SignalGenerator.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVSignal/SignalDispatcher.h"
#include "ROZuv/SaveLoad.h"

#include <cstring>

bool SignalGeneratorClass::Write_Saved_Int(ChunkWriterClass* writer, int32_t value)
{
    unsigned char bytes[4];
    Write_UInt32_LE(bytes, static_cast<uint32_t>(value));
    return writer->Write(bytes, 4);
}

bool SignalGeneratorClass::Write_Saved_Pointer(ChunkWriterClass* writer, const void* pointer)
{
    const uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    unsigned char bytes[8];
    Write_UInt32_LE(bytes, static_cast<uint32_t>(value));
    Write_UInt32_LE(bytes + 4, static_cast<uint32_t>(value >> 32));
    return writer->Write(bytes, 8);
}

bool SignalGeneratorClass::Read_Saved_Int(ChunkReaderClass* reader, int32_t& value)
{
    unsigned char bytes[4];
    if (!reader->Read(bytes, 4)) return false;
    value = static_cast<int32_t>(Read_UInt32_LE(bytes));
    return true;
}

bool SignalGeneratorClass::Read_Saved_Pointer(ChunkReaderClass* reader, uint64_t& value)
{
    unsigned char bytes[8];
    if (!reader->Read(bytes, 8)) return false;
    value = Read_UInt32_LE(bytes) | (static_cast<uint64_t>(Read_UInt32_LE(bytes + 4)) << 32);
    return true;
}

// ---------------------------------------------------------------------------------
// Payloads, listeners, lists

constinit const RuntimeTypeStruct SignalDataClass::RuntimeType = {"SignalDataClass", nullptr};

const RuntimeTypeStruct* SignalDataClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

void SignalListenerClass::Receive_Signal(SignalGeneratorClass*, int, SignalDataClass*)
{
}

bool SignalListenerClass::Is_Saved_Listener()
{
    return true;
}

constinit const RuntimeTypeStruct SignalListClass::RuntimeType = {"SignalListClass",
                                                                  &GenericMultiLinkedList::RuntimeType};

const RuntimeTypeStruct* SignalListClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

SignalGeneratorClass* SignalListClass::Get_Parent_Mark_Changed()
{
    QV_ASSERT(Parent);
    if (Parent != nullptr) Parent->ListsChanged = true;
    return Parent;
}

// ---------------------------------------------------------------------------------
// Generator

SignalGeneratorClass::~SignalGeneratorClass()
{
    QV_ASSERT(RecurseLevel == 0);
    Send_Signal(QV_SIGNAL_OBJECT_DESTRUCTION, nullptr);
    if (SignalMap != nullptr) {
        if (SignalDispatcherClass::Instance.IsInstantiated()) {
            SignalDispatcherClass::Get()->Unregister_Generator(this);
        }
        Delete_Signal_Map();
    }
}

/// Releasing the map's references deletes the lists, which unlink their listeners.
void SignalGeneratorClass::Delete_Signal_Map()
{
    SignalMapType* map = SignalMap;
    SignalMap = nullptr;
    delete map;
}

bool SignalGeneratorClass::Add_Listener(int kind, SignalListenerClass* listener)
{
    if (SignalMap == nullptr) {
        SignalMap = new SignalMapType();
        SignalDispatcherClass::Get()->Register_Generator(this);
    }
    SmartPtr<SignalListClass>& list = (*SignalMap)[kind];
    if (!list) list = new SignalListClass(this);
    return list->Add_Tail(listener, true);
}

bool SignalGeneratorClass::Remove_Listener(int kind, SignalListenerClass* listener)
{
    if (SignalMap == nullptr) return false;
    auto found = SignalMap->find(kind);
    if (found == SignalMap->end() || !found->second) return false;
    ListsChanged = true;
    return found->second->Remove(listener) != nullptr;
}

void SignalGeneratorClass::Remove_All_Listeners()
{
    QV_ASSERT(RecurseLevel == 0);
    if (RecurseLevel != 0 || SignalMap == nullptr) return;
    SignalDispatcherClass::Get()->Unregister_Generator(this);
    Delete_Signal_Map();
}

/// Notifies each connected listener once, in connection order, however the lists
/// change during the calls: after a change the walk restarts at the head and skips,
/// in step with the notified vector, the listeners already notified.
void SignalGeneratorClass::Send_Signal(int kind, SignalDataClass* data)
{
    if (SignalMap == nullptr) return;
    auto found = SignalMap->find(kind);
    if (found == SignalMap->end() || !found->second) return;
    SignalListClass* list = found->second.Get();

    std::vector<SignalListenerClass*> notified;
    notified.reserve(static_cast<size_t>(list->Get_Count()));
    ++RecurseLevel;
    QV_ASSERT(RecurseLevel < 16);

    bool changed = ListsChanged;
    ListsChanged = false;
    size_t skip = 0;
    MultiLinkedListIteratorClass<SignalListenerClass> cursor(list);
    cursor.First();
    while (!cursor.Is_Done()) {
        for (; skip < notified.size() && !cursor.Is_Done(); ++skip) {
            if (cursor.Current_Object() == notified[skip]) cursor.Next();
        }
        if (cursor.Is_Done()) break;

        SignalListenerClass* listener = cursor.Current_Object();
        notified.push_back(listener);
        listener->Receive_Signal(this, kind, data);

        if (ListsChanged) {
            cursor.First();
            skip = 0;
            changed = true;
            ListsChanged = false;
        } else {
            cursor.Next();
        }
    }
    // An enclosing send of this generator must learn of changes made below it.
    ListsChanged = changed;
    --RecurseLevel;
}

bool SignalGeneratorClass::Save(ChunkWriterClass* writer)
{
    QV_ASSERT(RecurseLevel == 0);
    QV_ASSERT(writer != NULL);
    if (writer == nullptr) return false;
    if (SignalMap == nullptr) return true;

    bool ok = writer->Begin_Chunk(SAVE_CHUNK_LISTS);
    ok = Write_Saved_Int(writer, static_cast<int32_t>(SignalMap->size())) && ok;
    for (const auto& [kind, list] : *SignalMap) {
        std::vector<SignalListenerClass*> saved;
        if (list) {
            MultiLinkedListIteratorClass<SignalListenerClass> it(list.Get());
            for (it.First(); !it.Is_Done(); it.Next()) {
                if (it.Current_Object()->Is_Saved_Listener()) saved.push_back(it.Current_Object());
            }
        }
        ok = Write_Saved_Int(writer, kind) && ok;
        ok = Write_Saved_Int(writer, static_cast<int32_t>(saved.size())) && ok;
        for (SignalListenerClass* listener : saved) {
            SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, listener);
            ok = Write_Saved_Pointer(writer, listener) && ok;
        }
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

bool SignalGeneratorClass::Load_Listener_Lists(ChunkReaderClass* reader, SignalListenerMapType& lists)
{
    QV_ASSERT(reader != NULL);
    if (reader == nullptr) return false;
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == SAVE_CHUNK_LISTS) {
            ok = Load_Kinds(reader, lists) && ok;
        } else {
            QV_ASSERT(false);
        }
        reader->Close_Chunk();
    }
    return ok;
}

/// Slots are sized before their addresses are queued for fix-up and never resized
/// afterwards: a kind saved twice (a damaged file) is reported and its second copy
/// skipped, and a count the chunk cannot hold stops the chunk.
bool SignalGeneratorClass::Load_Kinds(ChunkReaderClass* reader, SignalListenerMapType& lists)
{
    int32_t kind_count = 0;
    if (!Read_Saved_Int(reader, kind_count)) return false;
    const int max_entries = reader->Cur_Chunk_Length() / 8;
    if (kind_count < 0 || kind_count > max_entries) {
        Debug_Printf("SignalGeneratorClass: bad kind count %d in %s\n", kind_count, reader->Get_File_Name());
        return false;
    }
    for (int k = 0; k < kind_count; ++k) {
        int32_t type = 0;
        int32_t count = 0;
        if (!Read_Saved_Int(reader, type) || !Read_Saved_Int(reader, count)) return false;
        QV_ASSERT(type >= QV_SIGNAL_OBJECT_DESTRUCTION && type < QV_SIGNAL_COUNT);
        if (count < 0 || count > max_entries) {
            Debug_Printf("SignalGeneratorClass: bad listener count %d for kind %d in %s\n", count, type,
                         reader->Get_File_Name());
            return false;
        }
        if (lists.count(type) != 0) {
            Debug_Printf("SignalGeneratorClass: kind %d saved twice in %s; second copy skipped\n", type,
                         reader->Get_File_Name());
            if (!reader->Skip(8 * count)) return false;
            continue;
        }
        std::vector<SignalListenerClass*>& slots = lists[type];
        slots.assign(static_cast<size_t>(count), nullptr);
        for (int i = 0; i < count; ++i) {
            uint64_t old_address = 0;
            const bool ok = Read_Saved_Pointer(reader, old_address);
            const bool obj = old_address != 0;
            QV_ASSERT(ok && obj);
            if (!ok) return false;
            if (!obj) continue;
            SaveLoadClass::Request_Pointer_Remap(&slots[static_cast<size_t>(i)], old_address, __FILE__, __LINE__);
        }
    }
    return true;
}
