#pragma once
// Factions and the list that finds them by name (without regard to case). So far a
// faction keeps only its name; the faction loader fills the rest.

#include "ROZuv/Assert.h"

#include <string>
#include <vector>

class FactionClass
{
public:
    explicit FactionClass(const std::string& name) : Name(name) {}
    virtual ~FactionClass() = default;
    const std::string& Get_Name() const { return Name; }

private:
    std::string Name;
};

class FactionListClass
{
public:
    // The first faction whose name equals name without regard to case (a..z), or null.
    FactionClass* Find_Faction_By_Name(const std::string& name) const
    {
        QV_ASSERT(Initialized == true);
        for (FactionClass* faction : Factions) {
            if (Same_Name(faction->Get_Name(), name)) {
                return faction;
            }
        }
        return nullptr;
    }
    int           Get_Num_Factions() const { return static_cast<int>(Factions.size()); }
    // The faction at index (in the order added), or null outside the list.
    FactionClass* Get_Faction(int index) const
    {
        return index >= 0 && index < Get_Num_Factions() ? Factions[static_cast<size_t>(index)] : nullptr;
    }
    // The list does not own its factions.
    void Add_Faction(FactionClass* faction)
    {
        Factions.push_back(faction);
        Initialized = true;
    }
    void Remove_All() { Factions.clear(); Initialized = false; }

private:
    static bool Same_Name(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
            char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
            if (x != y) {
                return false;
            }
        }
        return true;
    }

    std::vector<FactionClass*> Factions;      // in the order added
    bool                       Initialized = false;
};

inline FactionListClass FactionList;
