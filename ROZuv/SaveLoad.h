#pragma once
// Pointer fix-ups for saved object graphs.
//
// Objects are saved with their own address and with the raw addresses of the objects
// they point at. After loading, those old addresses mean nothing: every loaded object
// registers old -> new, every pointer field is queued with the old address it holds,
// and Process_Pointer_Fixups rewrites the fields once everything has been read. While
// saving, every written reference is queued for a linkage test, which checks at the
// end that the referenced object was saved too.
//
// Two phases keep a saved game and the map it was played on apart: the map is loaded
// first with the map-phase flag set, and every registration, request and test goes to
// the tables of the phase the flag selects. An old address is only ever looked up in
// its own phase's table, so the same numeric address may appear in both sources.
//
// Processing order, the contract callers rely on:
//   1. map-phase plain fields, 2. map-phase counted fields gain their reference,
//   3. normal plain fields, 4. normal counted fields gain their reference,
//   5. post-load callbacks, the map phase's list then the normal one, each in
//      registration order (a callback registered by a callback runs in the same pass),
//   6. Reset: a second Process_Pointer_Fixups finds nothing to do.
// Every queued field is written, so a failed mapping leaves null behind.
//
// All state is static and in memory only. One load or save at a time, on one thread.

#include "ROZuv/DynamicVector.h"

#include <cstdint>

class IRefCountClass;

class SaveLoadClass
{
public:
    typedef void (*PostLoadCallbackType)(void* user_data);

    // The object id that means "nothing"; mapped like a null address.
    static constexpr uint64_t INVALID_OBJECT_ID = 0x3FFFFF;
    // Every reset leaves room for this many requests per list, so a typical load
    // never grows them.
    static constexpr int FIXUP_LIST_RESERVE = 10000;

    // One queued request.
    class ObjectPointerPairClass
    {
    public:
        void*       PointerToFix = nullptr;   // address of the pointer field rewritten
        uint64_t    OldPointer = 0;           // the address the field held when saved
        int64_t     InterfaceAdjust = 0;      // counted requests: object address -> IRefCountClass
        const char* File = nullptr;           // plain requests: requesting source file (not owned)
        int32_t     Line = 0;                 // plain requests: requesting source line
    };

    // Loading.
    static void  Reset();   // empties the loading-side tables of both phases
    // Null old: nothing. Null new: "new_pointer" reported, registered anyway. An old
    // address already mapped elsewhere: collision logged, "false", first mapping kept.
    static void  Register_Pointer(uint64_t old_pointer, void* new_pointer);
    // Queues the field at pointer_field (which holds a pointer of any type) for the
    // mapping of old_pointer; returns the request's position in its list.
    static int   Request_Pointer_Remap(void* pointer_field, uint64_t old_pointer, const char* file, int line);
    // converted_dummy: the address 16 taken as the field's pointee type and converted
    // to IRefCountClass*. The field gains one reference once mapped. A second request
    // for the same field with the same old address is accepted and ignored; with
    // another, reported and false.
    static bool  Request_Ref_Counted_Pointer_Remap(void* pointer_field, const IRefCountClass* converted_dummy,
                                                   uint64_t old_pointer, const char* file, int line);
    static void  Register_Post_Load_Callback(PostLoadCallbackType callback, void* user_data);
    static void  Process_Pointer_Fixups();
    // The new address of old_pointer in the current phase; null for 0, for
    // INVALID_OBJECT_ID (silently) and for an unregistered address (logged, "false").
    static void* Map_Pointer(uint64_t old_pointer, const char* file, int line);
    // Whether a queued field (8 bytes) or a registered new address (8 bytes) of the
    // current phase overlaps [start, start + size).
    static bool  Has_Fixup_In_Range(const void* start, int size);

    // Saving.
    static void Register_Saved_Pointer(const void* pointer);
    static bool Is_Pointer_Saved(const void* pointer);
    static void Request_Pointer_Linkage_Test(const char* file, int line, const void* pointer);
    static void Test_Pointer_Linkage();          // checks, then clears
    static void Clear_Pointer_Linkage_Tests();   // clears the current phase's records

    // Flags.
    static void Set_Map_Phase(bool map_phase);   // the base-map loader's switch
    static bool Is_Map_Phase();
    static void Set_Loading_Game(bool loading);
    static bool Is_Loading_Game();
    static void Set_Reading_32_Bit_Pointers(bool reading);
    static bool Is_Reading_32_Bit_Pointers();

private:
    static void Apply_Plain_Fixups(bool map_phase);
    static void Add_Counted_References(bool map_phase);
};
