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
// Kinds. The old addresses come from a file, so a damaged or crafted save can name any
// registered object in any field. Every registration and every request therefore
// carries the kind of object it is about: the pointee type of the pointer registered,
// and the pointee type of the field queued. A field is only ever given an object that
// was registered under exactly its own kind; anything else is refused with the
// request's file and line, and the field is left null. A counted field is only queued
// through Request_Ref_Counted_Pointer_Remap, whose kind is a counted type, so the
// reference it gains is always taken on a real counted object. Kinds exist only in
// memory; the saved bytes are the plain 64-bit addresses.
//
// How callers use the kinds:
//   - Register an object under each pointer type that fields hold it as, with the
//     address converted to that type: a ProbeListenerClass that list slots hold as
//     SignalListenerClass* registers Register_Pointer<SignalListenerClass>(old, this).
//     The same old address may be registered under several kinds.
//   - Queue a field of type T* as Request_Pointer_Remap(&field, ...), which takes T
//     from the field; a counted field (T* or SmartPtr<T>, T counted) goes through
//     Request_Ref_Counted_Pointer_Remap.
//   - Kinds compare by identity of the pointee type: no base or derived class matches,
//     and const is ignored.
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
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <type_traits>

class IRefCountClass;

// The kind of a registered pointer or of a queued field: one record per pointee type,
// compared by address. Signature is the text the compiler gives the type's kind
// function; Save_Load_Kind_Name takes the type's name out of it for messages.
struct SaveLoadKindStruct
{
    const char* Signature;
};

template <class T>
constexpr const char* Save_Load_Kind_Signature()
{
    return __PRETTY_FUNCTION__;
}

// One record per type in the program; reached through Save_Load_Kind.
template <class T>
inline constexpr SaveLoadKindStruct SaveLoadKindRecord = {Save_Load_Kind_Signature<T>()};

// The kind of T, const and volatile ignored.
template <class T>
constexpr const SaveLoadKindStruct* Save_Load_Kind()
{
    return &SaveLoadKindRecord<std::remove_cv_t<T>>;
}

// The type name in a kind's signature; the whole signature when it has no "T = ".
std::string Save_Load_Kind_Name(const SaveLoadKindStruct* kind);

class SaveLoadClass
{
public:
    typedef void (*PostLoadCallbackType)(void* user_data);
    // Turns an object of a counted field's kind into its counting interface.
    typedef IRefCountClass* (*CountedInterfaceType)(void* object);

    // The object id that means "nothing"; mapped like a null address.
    static constexpr uint64_t INVALID_OBJECT_ID = 0x3FFFFF;
    // Every reset leaves room for this many requests per list, so a typical load
    // never grows them.
    static constexpr int FIXUP_LIST_RESERVE = 10000;

    // One queued request.
    class ObjectPointerPairClass
    {
    public:
        void*                     PointerToFix = nullptr;   // address of the pointer field rewritten
        uint64_t                  OldPointer = 0;           // the address the field held when saved
        const SaveLoadKindStruct* Kind = nullptr;           // the kind the field holds
        CountedInterfaceType      Counted = nullptr;        // counted requests: object -> its interface
        const char*               File = nullptr;           // requesting source file (not owned)
        int32_t                   Line = 0;                 // requesting source line
    };

    // ---- Loading ----------------------------------------------------------------

    static void Reset();   // empties the loading-side tables of both phases

    // The object saved at old_pointer now lives at new_pointer, as a T. Null old:
    // nothing. Null new: "new_pointer" reported, registered anyway. An old address
    // already mapped under kind T elsewhere: collision logged, "false", first mapping
    // kept. Registering the same old address under another kind is no collision.
    template <class T>
    static void Register_Pointer(uint64_t old_pointer, T* new_pointer);

    // Queues the T* field for the mapping of old_pointer; returns the request's
    // position in its list. The field receives only an object registered as a T.
    template <class T>
    static int Request_Pointer_Remap(T** pointer_field, uint64_t old_pointer, const char* file, int line);

    // A counted field: once mapped, it gains one reference under its own address as
    // the owner tag. A second request for the same field with the same old address is
    // accepted and ignored; with another, reported and false. T derives from
    // IRefCountClass.
    template <class T>
    static bool Request_Ref_Counted_Pointer_Remap(T** pointer_field, uint64_t old_pointer, const char* file,
                                                  int line);
    // A smart pointer's storage is its one raw pointer and its owner tag its address,
    // so it is queued like a raw counted field. It must hold null until processing.
    template <class T>
    static bool Request_Ref_Counted_Pointer_Remap(SmartPtr<T>* pointer_field, uint64_t old_pointer,
                                                  const char* file, int line);

    static void Register_Post_Load_Callback(PostLoadCallbackType callback, void* user_data);
    static void Process_Pointer_Fixups();

    // The new address of old_pointer as a T in the current phase; null for 0, for
    // INVALID_OBJECT_ID (silently), for an unregistered address and for one
    // registered only under other kinds (both logged with file and line, "false").
    template <class T>
    static T* Map_Pointer(uint64_t old_pointer, const char* file, int line);

    // Whether a queued field (8 bytes) or a registered new address (8 bytes) of the
    // current phase overlaps [start, start + size).
    static bool Has_Fixup_In_Range(const void* start, int size);

    // ---- Saving -----------------------------------------------------------------

    static void Register_Saved_Pointer(const void* pointer);
    static bool Is_Pointer_Saved(const void* pointer);
    static void Request_Pointer_Linkage_Test(const char* file, int line, const void* pointer);
    static void Test_Pointer_Linkage();          // checks, then clears
    static void Clear_Pointer_Linkage_Tests();   // clears the current phase's records

    // ---- Flags ------------------------------------------------------------------

    static void Set_Map_Phase(bool map_phase);   // the base-map loader's switch
    static bool Is_Map_Phase();
    static void Set_Loading_Game(bool loading);
    static bool Is_Loading_Game();
    static void Set_Reading_32_Bit_Pointers(bool reading);
    static bool Is_Reading_32_Bit_Pointers();

private:
    // The typed calls above reduce to these, with the kind beside each address.
    static void  Register_Kind_Pointer(uint64_t old_pointer, const SaveLoadKindStruct* kind, void* new_pointer);
    static int   Request_Kind_Remap(void* pointer_field, uint64_t old_pointer, const SaveLoadKindStruct* kind,
                                    const char* file, int line);
    static bool  Request_Counted_Remap(void* pointer_field, uint64_t old_pointer, const SaveLoadKindStruct* kind,
                                       CountedInterfaceType counted, const char* file, int line);
    static void* Map_Kind_Pointer(uint64_t old_pointer, const SaveLoadKindStruct* kind, const char* file,
                                  int line);

    static void Apply_Plain_Fixups(bool map_phase);
    static void Add_Counted_References(bool map_phase);

    template <class T>
    static IRefCountClass* Counted_Interface(void* object)
    {
        return static_cast<T*>(object);
    }
};

// ---------------------------------------------------------------------------------

template <class T>
void SaveLoadClass::Register_Pointer(uint64_t old_pointer, T* new_pointer)
{
    static_assert(!std::is_void_v<T>, "register an object under the type its fields hold");
    Register_Kind_Pointer(old_pointer, Save_Load_Kind<T>(),
                          const_cast<void*>(static_cast<const volatile void*>(new_pointer)));
}

template <class T>
int SaveLoadClass::Request_Pointer_Remap(T** pointer_field, uint64_t old_pointer, const char* file, int line)
{
    static_assert(!std::is_void_v<T>, "a field of an untyped pointer cannot be checked");
    return Request_Kind_Remap(pointer_field, old_pointer, Save_Load_Kind<T>(), file, line);
}

template <class T>
bool SaveLoadClass::Request_Ref_Counted_Pointer_Remap(T** pointer_field, uint64_t old_pointer, const char* file,
                                                      int line)
{
    static_assert(std::is_base_of_v<IRefCountClass, T>, "a counted field holds a counted type");
    return Request_Counted_Remap(pointer_field, old_pointer, Save_Load_Kind<T>(),
                                 &Counted_Interface<std::remove_cv_t<T>>, file, line);
}

template <class T>
bool SaveLoadClass::Request_Ref_Counted_Pointer_Remap(SmartPtr<T>* pointer_field, uint64_t old_pointer,
                                                      const char* file, int line)
{
    static_assert(std::is_base_of_v<IRefCountClass, T>, "a counted field holds a counted type");
    static_assert(sizeof(SmartPtr<T>) == sizeof(T*), "a smart pointer is its raw pointer");
    return Request_Counted_Remap(pointer_field, old_pointer, Save_Load_Kind<T>(),
                                 &Counted_Interface<std::remove_cv_t<T>>, file, line);
}

template <class T>
T* SaveLoadClass::Map_Pointer(uint64_t old_pointer, const char* file, int line)
{
    return static_cast<T*>(Map_Kind_Pointer(old_pointer, Save_Load_Kind<T>(), file, line));
}
