#pragma once
// A profiling section for the lifetime of a C++ scope:
//
//     ProfileScopeClass scope("NetworkClass::Service", false);
//
// The label must have static storage (sections are matched by its pointer). A scope
// that began nothing (another thread, or the same label as the enclosing section)
// ends nothing either, so it never closes a section it did not open.

class ProfileScopeClass
{
public:
    ProfileScopeClass(const char* label, bool create = false);
    ~ProfileScopeClass();

private:
    bool Began;                     // whether the constructor began a section

    ProfileScopeClass(const ProfileScopeClass&) = delete;
    ProfileScopeClass& operator=(const ProfileScopeClass&) = delete;
};
