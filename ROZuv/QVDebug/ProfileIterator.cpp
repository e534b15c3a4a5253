// Walking the profile tree.
#include "ROZuv/QVDebug/ProfileIterator.h"

#include "ROZuv/QVDebug/Profile.h"
#include "ROZuv/QVDebug/ProfileNode.h"

ProfileIteratorClass::ProfileIteratorClass() :
    Current(nullptr)
{
}

ProfileNodeClass* ProfileIteratorClass::First_Child() const
{
    return (Current == nullptr) ? ProfileRoots : Current->Get_Child();
}

ProfileNodeClass* ProfileIteratorClass::Get_Child(int index) const
{
    if (index < 0) return nullptr;
    ProfileNodeClass* child = First_Child();
    for (int i = 0; child != nullptr && i < index; ++i) {
        child = child->Get_Sibling();
    }
    return child;
}

int ProfileIteratorClass::Get_Child_Count() const
{
    int count = 0;
    for (ProfileNodeClass* child = First_Child(); child != nullptr; child = child->Get_Sibling()) {
        ++count;
    }
    return count;
}

ProfileIteratorClass* ProfileIteratorClass::Enter_Child(int index)
{
    ProfileNodeClass* child = Get_Child(index);
    if (child == nullptr || child->Get_Child() == nullptr) return nullptr;
    Current = child;
    return this;
}

void ProfileIteratorClass::Enter_Parent()
{
    if (Current == nullptr) return;
    Current = Current->Get_Parent();
}
