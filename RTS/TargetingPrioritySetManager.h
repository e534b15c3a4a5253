#pragma once
// The targeting priority sets by name, read from the XML files that
// ".\Data\XML\TargetingPrioritySetFiles.xml" lists. Object types name their set
// through this manager as a converter ("TargetingPrioritySetClass").
//
// A reload reads again only the listed files that changed; a set met again in a
// reload is read afresh (its lists replaced, not extended).

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseObjectManager.h"
#include "RTS/TargetingPrioritySet.h"

#include <set>
#include <string>

class TargetingPrioritySetManagerClass : public DatabaseObjectManagerClass<TargetingPrioritySetClass>
{
public:
    explicit TargetingPrioritySetManagerClass(const std::string& type_name);
    ~TargetingPrioritySetManagerClass() override;

    // The list-file load; false for an empty name or a list that cannot be read.
    bool System_Initialize(const std::string& list_file_name, bool reload);
    // Resolves the unit exclusions of every set, in key order.
    void Fixup_Exclusions();

    const DatabaseListFileClass& Get_Files() const { return Files; }

protected:
    void Cleanup_Object(TargetingPrioritySetClass* set) const override;

private:
    void Read_Element(XMLDatabase& xml, bool reload);

    DatabaseListFileClass                      Files;
    std::set<const TargetingPrioritySetClass*> ResetThisPass;   // sets already read afresh in this reload
};

extern TargetingPrioritySetManagerClass* TheTargetingPrioritySetManagerPtr;
