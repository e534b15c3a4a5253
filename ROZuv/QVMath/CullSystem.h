#pragma once
// The contract shared by the cull systems: spatial indexes over objects that carry
// an axis-aligned box, answering which objects touch a box, which a segment passes
// through and which lie in a view frustum.
//
// An object may be filed in several systems; each system keeps one link per object,
// and the object keeps its links in a singly linked list (newest first). Queries
// return their hits through the links' own NextCollected pointers, last added
// first, so no query allocates result storage; a collection stays valid until the
// next query or reset of that system, or until one of its links is deleted.
// Everything here runs on the main thread; nothing is locked.

#include "ROZuv/QVMath/AABox.h"

class CullLinkClass;
class CullSystemClass;

// The base part of everything that can be filed in a cull system.
class CullObjectClass
{
public:
    CullObjectClass() : CullLink(NULL) {}
    // Asserts that the object was removed from every system first.
    virtual ~CullObjectClass();

    // The object's current world-space box.
    virtual const AABoxClass& Get_Cull_Box() const = 0;

    // Pushes the link onto the front of the object's list.
    void           Add_Cull_Link(CullLinkClass* link);
    // Splices the link out; false (nothing changed) when it is not in the list.
    bool           Remove_Cull_Link(CullLinkClass* link);
    // The object's link in the given system, or null.
    CullLinkClass* Find_Cull_Link(const CullSystemClass* system) const;
    CullLinkClass* Get_Cull_Link() const { return CullLink; }
    // Called by the owner whenever its box changes: every system re-files it,
    // the most recently joined system first.
    void           Update_Cull_Box(const AABoxClass& box);

private:
    CullLinkClass* CullLink;    // first link; null while in no system
};

// One object's entry in one cull system, owned by the system.
class CullLinkClass
{
public:
    CullLinkClass(CullSystemClass* system, CullObjectClass* object);
    virtual ~CullLinkClass() {}

    CullSystemClass* Get_Cull_System() const { return CullSystem; }
    CullObjectClass* Get_Cull_Object() const { return CullObject; }
    CullLinkClass*   Get_Next_Collected() const { return NextCollected; }

    CullSystemClass* CullSystem;    // never null
    CullObjectClass* CullObject;    // never null
    CullLinkClass*   NextLink;      // the object's next link
    CullLinkClass*   NextCollected; // the next link of the owning system's collection
};

class CullSystemClass
{
public:
    CullSystemClass() : CollectionHead(NULL) {}
    virtual ~CullSystemClass() {}

    // Adding twice is the caller's error and is not checked.
    virtual void Add_Object(CullObjectClass* object) = 0;
    // An object not in this system is ignored.
    virtual void Remove_Object(CullObjectClass* object) = 0;
    // Whether node bound changes are written to the synchronisation log.
    virtual bool Is_Debug_Logging() const { return false; }
    virtual void Update_Object(CullLinkClass* link, const AABoxClass& box) = 0;

    void           Reset_Collection() { CollectionHead = NULL; }
    void           Add_To_Collection(CullLinkClass* link);
    CullLinkClass* Get_First_Collected() const { return CollectionHead; }

protected:
    CullLinkClass* CollectionHead;  // the most recently collected link
};
