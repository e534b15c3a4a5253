// Profiling sections bound to C++ scopes.
#include "ROZuv/QVDebug/ProfileScope.h"

#include "ROZuv/QVDebug/Profile.h"

ProfileScopeClass::ProfileScopeClass(const char* label, bool create) :
    Began(Profile_Begin_Section(label, create))
{
}

ProfileScopeClass::~ProfileScopeClass()
{
    if (Began) Profile_End_Section();
}
