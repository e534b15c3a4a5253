// Profile tree nodes.
#include "ROZuv/QVDebug/ProfileNode.h"

#include "ROZuv/QVDebug/Profile.h"

ProfileNodeClass::ProfileNodeClass(const char* name, ProfileNodeClass* parent) :
    Sibling(nullptr),
    Parent(parent),
    Child(nullptr),
    Name(name),
    Calls(0),
    TotalTicks(0),
    StartTicks(0),
    IsRunning(false)
{
}

/*
** Deletes the whole child list; each child deletes its own children in turn.
*/
ProfileNodeClass::~ProfileNodeClass()
{
    ProfileNodeClass* child = Child;
    while (child != nullptr) {
        ProfileNodeClass* next = child->Sibling;
        delete child;
        child = next;
    }
}

/*
** Returns the child made for this label pointer, making it at the front of the child
** list on first use.
*/
ProfileNodeClass* ProfileNodeClass::Find_Or_Add_Child(const char* name)
{
    for (ProfileNodeClass* child = Child; child != nullptr; child = child->Sibling) {
        if (child->Name == name) return child;
    }
    ProfileNodeClass* child = new ProfileNodeClass(name, this);
    child->Sibling = Child;
    Child = child;
    return child;
}

void ProfileNodeClass::Start()
{
    if (IsRunning) return;
    IsRunning = true;
    StartTicks = Profile_Read_Counter();
}

void ProfileNodeClass::Stop()
{
    const long long now = Profile_Read_Counter();
    ++Calls;
    IsRunning = false;
    TotalTicks += now - StartTicks;
}

void ProfileNodeClass::Reset()
{
    Calls = 0;
    TotalTicks = 0;
}

unsigned ProfileNodeClass::Percent_Of_Parent() const
{
    if (Parent == nullptr) return 100;
    if (Parent->Calls > 0 && Calls > 0 && Parent->TotalTicks != 0) {
        return static_cast<unsigned>(TotalTicks * 100 / Parent->TotalTicks);
    }
    return 0;
}
