#pragma once
// Hero-clash types: the kinds of scripted duel between two heroes that meet on the
// battlefield, read at start-up from the single file ".\Data\XML\HeroClash.xml" into
// HeroClashTypes (file order). The hero-clash manager walks that list; the clashes
// read the fields while they run. A type owns the actions of its Clash_Actions.
//
// Keys may sit at any depth below a type's element: an element with children is
// entered and its children read as keys of the same type, unless it carries
// SubObjectList="Yes", in which case its children become sub-objects (actions).
// Win exchange chances adding up to more than 1.0 fall back to 0.3 each.

#include "RTS/DatabaseFieldRecords.h"
#include "RTS/EnumConversion.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GameObjectTypeClass;

enum ClashType : int32_t {};
EnumConversionClass<ClashType>* Create_ClashType_Converter();   // "Melee_Duel" 0, "Action_Driven" 1

class HeroClashTypeClass : public HeroClashTypeFieldsStruct
{
public:
    // Defaults, then the element's keys, then the win-chance check.
    explicit HeroClashTypeClass(XMLDatabase* xml);
    ~HeroClashTypeClass();   // deletes the actions
    HeroClashTypeClass(const HeroClashTypeClass&)            = delete;
    HeroClashTypeClass& operator=(const HeroClashTypeClass&) = delete;

    static bool System_Initialize(const char* file_name);
    static void System_Shutdown();

    void  Parse_Database_Entry(XMLDatabase* xml);
    void  Validate_Win_Exchange_Chances();
    // The multiplier of the side whose hero type this is (the first when both are); 0
    // (reported) for no type or a type of neither side.
    float Get_Damage_Multiplier(const GameObjectTypeClass* hero_type) const;

    const std::string& Get_Name() const { return Name; }

    std::string Name;                   // the "Name" attribute, upper-cased
    uint32_t    Classification_CRC = 0; // CRC-32 of the element's upper-cased tag

private:
    void Parse_Level(XMLDatabase& xml);
};

extern std::vector<HeroClashTypeClass*>   HeroClashTypes;          // owned, file order
extern std::map<uint32_t, std::string>    NameClassificationMap;   // tag CRC -> upper-cased tag
