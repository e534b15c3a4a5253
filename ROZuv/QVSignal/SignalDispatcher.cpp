#include "ROZuv/QVSignal/SignalDispatcher.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/SaveLoad.h"

namespace {

// Smallest room one saved generator takes in chunk 2: chunk 5 with its address and an
// empty chunk 4. Bounds a damaged count before anything is allocated for it.
constexpr int MIN_GENERATOR_BYTES = 8 + 8 + 8;

} // namespace

// ---------------------------------------------------------------------------------
// Connections

bool SignalDispatcherClass::Add_Listener(SignalGeneratorClass* generator, SignalListenerClass* listener, int kind)
{
    QV_ASSERT(generator && listener);
    if (generator == nullptr || listener == nullptr) return false;
    return generator->Add_Listener(kind, listener);
}

bool SignalDispatcherClass::Remove_Listener(SignalGeneratorClass* generator, SignalListenerClass* listener, int kind)
{
    QV_ASSERT(generator && listener);
    if (generator == nullptr || listener == nullptr) return false;
    return generator->Remove_Listener(kind, listener);
}

void SignalDispatcherClass::Send_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data)
{
    QV_ASSERT(generator);
    if (generator == nullptr) return;
    generator->Send_Signal(kind, data);
}

/// Walks the listener's own chain of memberships; the next link is taken before the
/// current membership is removed.
void SignalDispatcherClass::Remove_Listener_From_All(SignalListenerClass* listener)
{
    QV_ASSERT(listener);
    if (listener == nullptr) return;
    MultiLinkedListNode* node = listener->Get_List_Node();
    while (node != nullptr) {
        MultiLinkedListNode* next = node->NextListNode;
        SignalListClass* list = QV_Dynamic_Cast<SignalListClass>(node->List);
        if (list != nullptr) {
            list->Remove(listener);
            list->Get_Parent_Mark_Changed();
        }
        node = next;
    }
}

void SignalDispatcherClass::Remove_All_Listeners(SignalGeneratorClass* generator)
{
    QV_ASSERT(generator);
    if (generator == nullptr) return;
    generator->Remove_All_Listeners();
}

// ---------------------------------------------------------------------------------
// Registry

void SignalDispatcherClass::Register_Generator(SignalGeneratorClass* generator)
{
    const auto retval = GeneratorIndex.emplace(generator, Generators.end());
    QV_ASSERT(retval.second);
    if (!retval.second) return;
    retval.first->second = Generators.insert(Generators.end(), generator);
}

void SignalDispatcherClass::Unregister_Generator(SignalGeneratorClass* generator)
{
    auto found = GeneratorIndex.find(generator);
    if (found == GeneratorIndex.end()) {
        QV_ASSERT(false);
        return;
    }
    Generators.erase(found->second);
    GeneratorIndex.erase(found);
}

bool SignalDispatcherClass::Is_Registered(const SignalGeneratorClass* generator) const
{
    return GeneratorIndex.count(generator) != 0;
}

/// Each generator leaves the registry while it drops its listeners, so the walk
/// steps on first.
void SignalDispatcherClass::Reset()
{
    for (auto it = Generators.begin(); it != Generators.end();) {
        SignalGeneratorClass* generator = *it;
        ++it;
        generator->Remove_All_Listeners();
    }
    Generators.clear();
    GeneratorIndex.clear();
}

// ---------------------------------------------------------------------------------
// Persistence

bool SignalDispatcherClass::Save(ChunkWriterClass* writer)
{
    QV_ASSERT(writer != NULL);
    if (writer == nullptr) return false;

    bool ok = writer->Begin_Chunk(SAVE_CHUNK_COUNT);
    ok = writer->Begin_Micro_Chunk(SAVE_MICRO_CHUNK_COUNT) && ok;
    ok = SignalGeneratorClass::Write_Saved_Int(writer, static_cast<int32_t>(Generators.size())) && ok;
    ok = writer->End_Micro_Chunk() && ok;
    ok = writer->End_Chunk() && ok;

    ok = writer->Begin_Chunk(SAVE_CHUNK_GENERATORS) && ok;
    for (SignalGeneratorClass* generator : Generators) {
        SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, generator);
        ok = writer->Begin_Chunk(SAVE_CHUNK_GENERATOR) && ok;
        ok = SignalGeneratorClass::Write_Saved_Pointer(writer, generator) && ok;
        ok = writer->End_Chunk() && ok;
        ok = writer->Begin_Chunk(SAVE_CHUNK_GENERATOR_LISTS) && ok;
        ok = generator->Save(writer) && ok;
        ok = writer->End_Chunk() && ok;
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

/// The temporary containers are sized once, by the first generator chunk, from the
/// count read before it; a second generator chunk (a damaged file) is reported and
/// skipped, since resizing would move slots the fix-ups already point at.
bool SignalDispatcherClass::Load(ChunkReaderClass* reader)
{
    QV_ASSERT(reader != NULL);
    if (reader == nullptr) return false;
    // A second copy of the data in one load (a damaged save game) would free slots the
    // queued fix-ups are about to write; it is skipped and the first copy stays.
    if (Temporaries_Awaiting_Fixups()) {
        Debug_Printf("SignalDispatcherClass: signal connections loaded again before the pointer fix-ups ran in %s; "
                     "the second copy is skipped\n", reader->Get_File_Name());
        return false;
    }
    TempListenerLists.clear();
    TempGeneratorList.clear();
    Reset();

    bool ok = true;
    bool generators_read = false;
    int generator_count = 0;
    while (reader->Open_Chunk()) {
        const uint32_t id = reader->Cur_Chunk_ID();
        if (id == SAVE_CHUNK_COUNT) {
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == SAVE_MICRO_CHUNK_COUNT) {
                    int32_t count = 0;
                    ok = SignalGeneratorClass::Read_Saved_Int(reader, count) && ok;
                    generator_count = count;
                } else {
                    QV_ASSERT(false);
                }
                reader->Close_Micro_Chunk();
            }
        } else if (id == SAVE_CHUNK_GENERATORS && !generators_read) {
            generators_read = true;
            ok = Load_Generators(reader, generator_count) && ok;
        } else {
            QV_ASSERT(false);
        }
        reader->Close_Chunk();
    }
    return ok;
}

bool SignalDispatcherClass::Load_Generators(ChunkReaderClass* reader, int generator_count)
{
    SaveLoadClass::Register_Post_Load_Callback(Reconnect_Callback, this);

    const int room = reader->Cur_Chunk_Length() / MIN_GENERATOR_BYTES;
    if (generator_count < 0 || generator_count > room) {
        Debug_Printf("SignalDispatcherClass: generator count %d does not fit its %d-byte chunk in %s\n",
                     generator_count, reader->Cur_Chunk_Length(), reader->Get_File_Name());
        generator_count = generator_count < 0 ? 0 : room;
    }
    TempGeneratorList.assign(static_cast<size_t>(generator_count), nullptr);
    TempListenerLists.assign(static_cast<size_t>(generator_count), SignalListenerMapType());

    bool ok = true;
    int i = 0;
    while (reader->Open_Chunk()) {
        const uint32_t id = reader->Cur_Chunk_ID();
        if (id == SAVE_CHUNK_GENERATOR || id == SAVE_CHUNK_GENERATOR_LISTS) {
            QV_ASSERT(i < generator_count);
        } else {
            QV_ASSERT(false);
        }
        if (i < generator_count && id == SAVE_CHUNK_GENERATOR) {
            uint64_t old_address = 0;
            if (SignalGeneratorClass::Read_Saved_Pointer(reader, old_address)) {
                SaveLoadClass::Request_Pointer_Remap(&TempGeneratorList[static_cast<size_t>(i)], old_address,
                                                     __FILE__, __LINE__);
            } else {
                ok = false;
            }
        } else if (i < generator_count && id == SAVE_CHUNK_GENERATOR_LISTS) {
            ok = SignalGeneratorClass::Load_Listener_Lists(reader, TempListenerLists[static_cast<size_t>(i)]) && ok;
            ++i;
        }
        reader->Close_Chunk();
    }
    QV_ASSERT(i == generator_count);
    return ok;
}

bool SignalDispatcherClass::Temporaries_Awaiting_Fixups() const
{
    const auto has_fixup = [](const void* start, size_t bytes) {
        return bytes != 0 && SaveLoadClass::Has_Fixup_In_Range(start, static_cast<int>(bytes));
    };
    if (has_fixup(TempGeneratorList.data(), TempGeneratorList.size() * sizeof(SignalGeneratorClass*))) return true;
    for (const SignalListenerMapType& lists : TempListenerLists) {
        for (const auto& [kind, slots] : lists) {
            if (has_fixup(slots.data(), slots.size() * sizeof(SignalListenerClass*))) return true;
        }
    }
    return false;
}

void SignalDispatcherClass::Reconnect_Callback(void* dispatcher)
{
    static_cast<SignalDispatcherClass*>(dispatcher)->Reconnect_Loaded_Listeners();
}

/// Runs after every saved address has been remapped: each kind's listeners are added
/// back in their saved order, which registers the generators again.
void SignalDispatcherClass::Reconnect_Loaded_Listeners()
{
    for (size_t i = 0; i < TempGeneratorList.size(); ++i) {
        SignalGeneratorClass* generator = TempGeneratorList[i];
        QV_ASSERT(TempGeneratorList[i]);
        if (generator == nullptr) continue;
        for (const auto& [kind, listeners] : TempListenerLists[i]) {
            for (SignalListenerClass* listener : listeners) Add_Listener(generator, listener, kind);
        }
    }
    TempGeneratorList.clear();
    TempListenerLists.clear();
}
