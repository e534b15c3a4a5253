#pragma once
// Reference counting for shared objects, with optional tracking of who holds what.
//
// An object is born with count 0; its creator takes the first reference. Every
// reference is taken and dropped under an owner tag: smart pointers pass their own
// address, reference lists the address of the membership node, 0 means "untracked".
// The Release_Ref that brings the count to 0 deletes the object through Delete_This;
// nothing may touch it after that call.
//
// While RefCountTrackingEnabled is set, each object keeps one record per non-zero
// owner tag with the call stack that took the reference, and Dump_References writes
// the holders of a leaked object to the debug log. Turning tracking on affects only
// references taken afterwards: releasing a tag that was never recorded finds nothing.
//
// Threads: the counts are plain integers without a lock; each object is counted by
// one thread at a time. RefTrackingLock guards only the tables and the report.

#include <atomic>
#include <cstdint>
#include <map>

// The reference-counting interface: Add_Ref and Release_Ref return the new count.
class IRefCountClass
{
public:
    virtual uint32_t Add_Ref(uint64_t owner) = 0;
    virtual uint32_t Release_Ref(uint64_t owner) = 0;

protected:
    ~IRefCountClass() = default;   // objects are deleted through RefCountClass
};

// One tracked reference: the return addresses of the code that took it.
struct ReferenceRecord
{
    static constexpr int MAX_ADDRESSES = 31;

    uint64_t Count = 0;                         // captured addresses in Addresses
    void*    Addresses[MAX_ADDRESSES] = {};
};

class RefCountClass : public IRefCountClass
{
public:
    RefCountClass() = default;
    // A copy is a new object: count 0, no records. Assignment keeps the target's own
    // count and records, which belong to its holders, not to its value.
    RefCountClass(const RefCountClass&) : RefCountClass() {}
    RefCountClass& operator=(const RefCountClass&) { return *this; }

    // Tracking on and owner != 0: records the owner with the current call stack; a
    // second reference under one tag is reported ("it == RefTable.end()") and the first
    // record kept. The count rises in every case. Returns the new count.
    uint32_t Add_Ref(uint64_t owner) override;
    // Drops the owner's record (when tracking is on and there is one), then the count.
    // At 0 the object is deleted through Delete_This and 0 is returned; below 0 it is
    // reported ("RefCount >= 0"), the negative count stays and nothing is deleted.
    uint32_t Release_Ref(uint64_t owner) override;
    // Reports "RefCount == 0" when references remain, then dies anyway.
    virtual ~RefCountClass();
    // Deletes the object. Classes whose deletion must happen elsewhere (another
    // thread, a pool) override it.
    virtual void Delete_This();

    int Get_Reference_Count() const { return RefCount; }

    // Tracking on only: writes this object's count and every recorded holder to the
    // debug log, holders in ascending tag order.
    void Dump_References();

private:
    std::map<uint64_t, ReferenceRecord> RefTable;   // holder records; empty unless tracking is on
    int32_t                             RefCount = 0;
};

// Reference tracking switch: false at start; "REFCOUNTTRACKING" on the command line and
// the console's "RefCountTracking" command switch it on.
extern std::atomic<bool> RefCountTrackingEnabled;
