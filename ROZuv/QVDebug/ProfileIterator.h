#pragma once
// A cursor over the profile tree for the on-screen profile display. At the top (no
// current node) its children are the root list; below, a node's children.

class ProfileNodeClass;

class ProfileIteratorClass
{
public:
    ProfileIteratorClass();

    ProfileNodeClass* Get_Child(int index) const;       // the index-th child in list order, or null
    int Get_Child_Count() const;
    ProfileIteratorClass* Enter_Child(int index);       // moves only to a child that has children; null otherwise
    void Enter_Parent();                                // nothing at the top

    ProfileNodeClass* Get_Current() const               { return Current; }

private:
    ProfileNodeClass* First_Child() const;

    ProfileNodeClass* Current;      // null for the top level
};
