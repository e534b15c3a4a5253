#pragma once
// Unit ability data and special abilities made in code, for object types built in tests.

#include "RTS/Abilities/SpecialAbility.h"
#include "RTS/Abilities/SpecialAbilityData.h"

class FakeUnitAbilityDataClass : public SpecialAbilityDataClass
{
public:
    FakeUnitAbilityDataClass(int type, bool autofire)
    {
        Type = type;
        Supports_Autofire = autofire;
    }
    bool        Load_From_Database(const XMLDatabase::XMLNodeClass*) override { return true; }
    const char* Get_XML_Name() const override { return "Unit_Ability"; }
};

class FakeSpecialAbilityClass : public SpecialAbilityClass
{
public:
    bool        Load_From_Database(const XMLDatabase::XMLNodeClass*) override { return true; }
    const char* Get_XML_Name() const override { return "Fake_Ability"; }
};
