#pragma once
// Display names of individual ships.
//
// The game constants name, for each object type that carries names, a text file of
// names (UTF-16, one per line). The manager reads each file once into a name list;
// types naming the same file (in any letter case) share one list, its position and
// its pass count. A game hands out each list's names one after another in an order
// shuffled at the game's first request; once a list is used up it starts again with
// a Roman numeral after each name ("Name I", then "Name II", ...).
//
// Lock-step: the names are part of the game, so the shuffle draws from its own
// Mersenne Twister seeded with the synchronised generator's state, read without
// drawing; the table is kept in the order the types were first given a list (never
// in pointer or hash order), so every machine shuffles and saves the lists alike.
//
// The state (names in their order, positions, pass counts and sharing) travels in a
// save game inside the game-mode manager's chunk. Created on first use; main thread.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/Singleton.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class GameObjectTypeClass;

// The numeral of 1 .. 3999 into the buffer, or null (4000 and above, or a buffer too
// small for it). 0 and below give the empty text.
char* Int_To_Roman_Numeral(int value, char* buffer, int buffer_size);

class TheShipNamesManagerClass : public Singleton<TheShipNamesManagerClass>
{
public:
    // One file's names, shared by every type that names the file.
    struct NameListStruct : public RefCountClass
    {
        std::string               FileName;          // as the game constants give it
        std::vector<std::wstring> Names;             // in hand-out order
        int32_t                   NextNameIndex = 0; // next name to hand out
        int32_t                   PassCount = 0;     // times the list was used up since the reset

        bool Save(ChunkWriterClass* writer);
        bool Load(ChunkReaderClass* reader);
    };

    // Chunks and micro chunks of the saved state.
    enum
    {
        CHUNK_TABLE = 6,
        CHUNK_LIST = 8,
        MICRO_NEXT_NAME_INDEX = 0,
        MICRO_PASS_COUNT = 1,
        MICRO_FILE_NAME = 2,
        MICRO_NAME_COUNT = 3,
        MICRO_NAME = 4,
        MICRO_LIST_ADDRESS = 5,
        MICRO_ENTRY_TYPE = 7,
        MICRO_ENTRY_LIST = 9,
        MICRO_ENTRY_COUNT = 10,
    };

    // Reads every name file of the game constants; always true.
    bool Load_Name_Lists();
    // The next name for an object of the type, within double quotes, in a buffer
    // shared by every call (valid until the next); null for a type without names and
    // during the attract-mode demonstration.
    const wchar_t* Get_Next_Name(const GameObjectTypeClass* type);
    // Every list back to its first name and pass; the next request shuffles again.
    void Reset();

    bool Save(ChunkWriterClass* writer);
    bool Load(ChunkReaderClass* reader);
    static void Post_Load_Fixup(void* manager);

    static std::wstring Get_Roman_Numeral(int value);

    // The table, for inspection: entries in table order.
    int                   Get_Entry_Count() const { return static_cast<int>(NameLists.size()); }
    const GameObjectTypeClass* Get_Entry_Type(int index) const { return NameLists[static_cast<size_t>(index)].first; }
    NameListStruct*       Get_Entry_List(int index) const { return NameLists[static_cast<size_t>(index)].second.Get(); }
    NameListStruct*       Find_List(const GameObjectTypeClass* type) const;

private:
    friend class SingletonInstance<TheShipNamesManagerClass>;
    TheShipNamesManagerClass();
    virtual ~TheShipNamesManagerClass() = default;

    typedef std::pair<const GameObjectTypeClass*, SmartPtr<NameListStruct>> EntryType;

    void Set_List(const GameObjectTypeClass* type, NameListStruct* list);   // replaces or appends
    void Shuffle_Lists();
    bool Load_Table(ChunkReaderClass* reader, int& entry_index);

    std::vector<EntryType> NameLists;       // the list of each type, in the order types got one
    std::vector<EntryType> LoadedEntries;   // the table of a save being loaded; sized once, then fixed up
    std::vector<NameListStruct*> LoadedLists;   // lists of a save being loaded, held (one reference) until the fix-ups
    bool                   ListsShuffled;   // the lists were shuffled since the last reset
};
