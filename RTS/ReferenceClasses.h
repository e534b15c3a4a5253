#pragma once
// References by name: fields of XML records that name another record (an object type,
// a sound, speech or music event, a faction).
//
// The named record may be read after the record that names it, so the value mapper
// stores only the name. Each reference registers itself in a pending list of its kind
// and a fix-up pass, run after the target records exist, looks every pending name up
// and stores the pointer. The object-type loader runs the pass after each of its
// parsing passes and then clears the lists; records read later call Fixup themselves.
//
// Rules every kind keeps:
//  - the pointer is null until a fix-up finds the record (copies take the pointer of
//    their source) and is not touched when the name changes: a reference resolved to
//    A that is renamed B still gives A until the next fix-up;
//  - each fix-up looks the name up again and overwrites the pointer, with null on a
//    failure, which is reported in the log, in the warning box and by an assertion;
//  - a name equal to "None" in any case resolves to null silently: that is how the
//    data names no record; a reference never named is left alone by its fix-up.
//
// The pending lists hold non-owning pointers in the order of registration; removal
// takes the first match and keeps the order of the rest. Main thread only.

#include "ROZuv/DynamicVector.h"

#include <string>

class GameObjectTypeClass;
class SFXEventClass;
class SpeechEventClass;
class MusicEventClass;
class FactionClass;

// --- Object types -------------------------------------------------------------------

class NameReferenceClass
{
public:
    NameReferenceClass();                                   // no name, not registered
    NameReferenceClass(const NameReferenceClass& other);    // takes the pointer, then the name
    NameReferenceClass& operator=(const NameReferenceClass& other);
    ~NameReferenceClass();                                  // leaves the pending list

    // A reference without a name that receives one enters the pending list. Null
    // clears the name but keeps the reference listed. The pointer is not touched.
    void        Set_Name(const char* name);
    void        Set_Name(const std::string& name) { Set_Name(name.c_str()); }
    const char* Get_Name() const { return Name; }           // null when never named

    void                 Fixup();
    GameObjectTypeClass* Get() const { return Object; }

    // The pending list: the object-type loader walks it and clears it.
    static void Fixup_All();
    static void Clear_Fixup_List();
    static int  Get_Fixup_List_Count();

private:
    char*                Name;     // owned copy; null when none
    GameObjectTypeClass* Object;   // not owned
};

// A list of object types by name. Assignment copies the other's entries and sets the
// replace flag: the first Add afterwards replaces the inherited entries, so a record
// that starts as a copy of its base and names the list itself gets its own names only.
class MultiNameReferenceClass
{
public:
    MultiNameReferenceClass();
    MultiNameReferenceClass(const MultiNameReferenceClass& other);
    MultiNameReferenceClass& operator=(const MultiNameReferenceClass& other);   // self: asserts, keeps entries
    ~MultiNameReferenceClass();

    void                 Add(const std::string& name);
    GameObjectTypeClass* Get(int index) const;
    int                  Get_Count() const { return Entries.Count(); }
    const char*          Get_Name(int index) const;
    void                 Fixup();
    bool                 Contains(const GameObjectTypeClass* type) const;

    static void Fixup_All();
    static void Clear_Fixup_List();
    static int  Get_Fixup_List_Count();

private:
    DynamicVectorClass<NameReferenceClass> Entries;
    bool                                   ReplaceOnAdd;   // set by assignment, cleared by Add
};

// --- Sound effects --------------------------------------------------------------------

class SFXEventReferenceClass
{
public:
    SFXEventReferenceClass();                                 // registered, no name
    SFXEventReferenceClass(const SFXEventReferenceClass& other);
    SFXEventReferenceClass& operator=(const SFXEventReferenceClass& other);
    ~SFXEventReferenceClass();

    void           Set_Name(const char* name);
    void           Set_Name(const std::string& name) { Set_Name(name.c_str()); }
    const char*    Get_Name() const { return Name; }
    void           Fixup();
    SFXEventClass* Get() const { return Event; }

    static void Fixup_All();
    static void Clear_Fixup_List();       // logs "SFXEventFixupList size = %d"
    static int  Get_Fixup_List_Count();

private:
    SFXEventClass* Event;   // not owned
    char*          Name;    // owned copy; null when none
};

// --- Speech, music, faction: a plain string name the mapper assigns ---------------------

class SpeechEventReferenceClass
{
public:
    SpeechEventReferenceClass();
    SpeechEventReferenceClass(const SpeechEventReferenceClass& other);
    SpeechEventReferenceClass& operator=(const SpeechEventReferenceClass& other);
    ~SpeechEventReferenceClass();

    void              Fixup();   // an empty name is left alone
    SpeechEventClass* Get() const { return Event; }

    static void Fixup_All();
    static void Clear_Fixup_List();
    static int  Get_Fixup_List_Count();

    std::string Name;

private:
    SpeechEventClass* Event;
};

class MusicEventReferenceClass
{
public:
    MusicEventReferenceClass();
    MusicEventReferenceClass(const MusicEventReferenceClass& other);
    MusicEventReferenceClass& operator=(const MusicEventReferenceClass& other);
    ~MusicEventReferenceClass();

    void             Fixup();
    MusicEventClass* Get() const { return Event; }

    static void Fixup_All();
    static void Clear_Fixup_List();
    static int  Get_Fixup_List_Count();

    std::string Name;

private:
    MusicEventClass* Event;
};

class FactionReferenceClass
{
public:
    FactionReferenceClass();
    FactionReferenceClass(const FactionReferenceClass& other);
    FactionReferenceClass& operator=(const FactionReferenceClass& other);
    ~FactionReferenceClass();

    void          Fixup();
    FactionClass* Get() const { return Faction; }

    static int  Fixup_All();              // the number of references it walked
    static void Clear_Fixup_List();
    static int  Get_Fixup_List_Count();

    std::string Name;

private:
    FactionClass* Faction;
};

// The whole pass in the object-type loader's order: names, multi-names, then the SFX,
// speech, music and faction lists; and the clearing step that follows the last pass.
void Fixup_All_References();
void Clear_All_Reference_Fixup_Lists();
