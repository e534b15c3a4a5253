#pragma once
// One node of the profile tree: the summed counter ticks and the number of completed
// calls of one named section under one parent.
//
// Nodes are matched by the label pointer, never by its characters, so two labels
// with the same text make two nodes and every label must have static storage. New
// children go to the front of their list, so a list runs from the newest node to the
// oldest. Nodes are made once and reused every frame; only Profile_Free_All deletes
// them.

class ProfileNodeClass
{
public:
    ProfileNodeClass(const char* name, ProfileNodeClass* parent);
    ~ProfileNodeClass();                            // deletes the children, not the siblings

    ProfileNodeClass* Find_Or_Add_Child(const char* name);  // by pointer; a new child goes first
    void Start();                                   // nothing when already running
    void Stop();                                    // one more call, its ticks added to the total
    void Reset();                                   // calls and total to 0; the tree stays

    // Share of the parent's total in whole percent: 100 without a parent, 0 when
    // either node has no calls or the parent's total is 0.
    unsigned Percent_Of_Parent() const;

    const char* Get_Name() const                    { return Name; }
    int Get_Calls() const                           { return Calls; }
    long long Get_Total_Ticks() const               { return TotalTicks; }
    bool Is_Running() const                         { return IsRunning; }
    ProfileNodeClass* Get_Sibling() const           { return Sibling; }
    ProfileNodeClass* Get_Parent() const            { return Parent; }
    ProfileNodeClass* Get_Child() const             { return Child; }
    void Set_Sibling(ProfileNodeClass* sibling)     { Sibling = sibling; }

private:
    ProfileNodeClass* Sibling;      // next node of the same parent (or the next root)
    ProfileNodeClass* Parent;       // null for a root
    ProfileNodeClass* Child;        // newest child, null when none
    const char* Name;               // the label pointer the scope passed
    int Calls;                      // completed sections
    long long TotalTicks;           // counter ticks summed over completed sections
    long long StartTicks;           // counter at the start of the running section
    bool IsRunning;

    ProfileNodeClass(const ProfileNodeClass&) = delete;
    ProfileNodeClass& operator=(const ProfileNodeClass&) = delete;
};
