#pragma once
// The lightning types of ".\Data\XML\LightningEffectTypes.xml": one configured
// prototype effect per type, keyed by the CRC-32 of the upper-cased name. Every child
// of the root is a type named by its "name" attribute; every element below it, at any
// depth, is a key. Keys and values are upper-cased first. Two types whose names differ
// only in case share one key: the first one stays.
//
// Prototypes are never handed out: Create_Lightning_Effect gives every caller its own
// copy. Main thread only.

#include "QVRender/LightningEffect.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/SmartPtr.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <map>
#include <string>

// The record one type is read into before its prototype is made.
class LightningTypeSettingsClass : public LightningTypeManagerFieldsStruct
{
public:
    LightningTypeSettingsClass() { Reset(); }
    void Reset();   // every member to its default

    std::string Name;
};

class LightningTypeManagerClass
{
public:
    // Reads the file and makes the prototypes. With reload the file is read again only
    // when its last-write time moved on, and the prototypes stay as they are. False
    // when the file cannot be parsed.
    bool System_Initialize(const std::string& database_filename, bool reload);
    void System_Shutdown();
    // Reads the entry's keys into CurrentSettings.
    void Parse_Database_Entry(XMLDatabase* xml);
    // A new copy of the type's prototype between the two points (the caller owns it and
    // takes its first reference); null for a name no type has.
    LightningEffectClass* Create_Lightning_Effect(const Vector3& start, const Vector3& end,
                                                  const std::string& effect_name, bool remove_when_done) const;

    bool                              Is_Loaded() const { return Loaded; }
    int                               Get_Count() const { return static_cast<int>(Prototypes.size()); }
    const LightningTypeSettingsClass& Get_Current_Settings() const { return CurrentSettings; }

private:
    void Make_Prototype();

    std::string                                      MasterXMLFileName;
    uint64_t                                         FileTime = 0;
    bool                                             Loaded   = false;
    LightningTypeSettingsClass                       CurrentSettings;
    std::map<uint32_t, SmartPtr<LightningEffectClass>> Prototypes;
};

extern LightningTypeManagerClass TheLightningTypeManager;
