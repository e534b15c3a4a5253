#include "RTS/TargetingPrioritySetManager.h"

#include "ROZuv/Assert.h"

TargetingPrioritySetManagerClass* TheTargetingPrioritySetManagerPtr = nullptr;

TargetingPrioritySetManagerClass::TargetingPrioritySetManagerClass(const std::string& type_name)
    : DatabaseObjectManagerClass<TargetingPrioritySetClass>(type_name)
{
}

TargetingPrioritySetManagerClass::~TargetingPrioritySetManagerClass()
{
    Cleanup();
    Files.Clear();
}

void TargetingPrioritySetManagerClass::Cleanup_Object(TargetingPrioritySetClass* set) const
{
    delete set;
}

bool TargetingPrioritySetManagerClass::System_Initialize(const std::string& list_file_name, bool reload)
{
    static const DatabaseListFileTextsStruct texts = {
        "Creating targeting priority sets from XML database file %s...\n",
        "Creating targeting priority sets from database file %s\n",
        "Error: Can't create targeting priority sets from database file %s\n",
    };
    ResetThisPass.clear();
    bool result = Files.Load(list_file_name, reload, texts,
                             [this](XMLDatabase& xml, bool is_reload) { Read_Element(xml, is_reload); });
    ResetThisPass.clear();
    return result;
}

void TargetingPrioritySetManagerClass::Read_Element(XMLDatabase& xml, bool reload)
{
    std::string name;
    xml.Get_Attribute("Name", name);
    TargetingPrioritySetClass* set = Get_Managed_Object(name);
    if (set == nullptr) {
        set = new TargetingPrioritySetClass(name);
        Add_Managed_Object(name, set);
        set = Get_Managed_Object(name);
    } else if (reload && ResetThisPass.insert(set).second) {
        set->Reset();
    }
    if (set == nullptr) {
        Assert_Failed("!priority_set", __FILE__, __LINE__);
        return;
    }
    set->Parse_Database_Entry(xml);
}

void TargetingPrioritySetManagerClass::Fixup_Exclusions()
{
    for (auto it = Get_Iterator(); it != Get_Iterator_End(); ++it) {
        if (it->second != nullptr) {
            it->second->Fixup_Exclusions();
        }
    }
}
