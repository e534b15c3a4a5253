#include "ROZuv/RuntimeType.h"

// Walks from the object's own record up through the parents, so a class counts as
// itself. Records are compared by identity: one record per class.
bool Is_Derived_Type(const RuntimeTypeStruct* type, const RuntimeTypeStruct* wanted)
{
    for (const RuntimeTypeStruct* record = type; record != nullptr; record = record->Parent) {
        if (record == wanted) return true;
    }
    return false;
}
