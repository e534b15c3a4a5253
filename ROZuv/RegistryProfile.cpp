#include "ROZuv/RegistryProfile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/Registry.h"

#include <cstdint>
#include <cstdio>

const char* RegistryProfileClass::Get_Profiles_Key_Name()
{
    return Get_Edition().ProfilesKeyName;
}

DynamicVectorClass<RegistryProfileClass*> RegistryProfileClass::RegisteredProfiles;
int RegistryProfileClass::CurrentProfile = 0;
int RegistryProfileClass::ProfileOverride = 0;

RegistryProfileClass TheRegistryProfile;

void RegistryProfileClass::Load_From_Registry()
{
    RegistryClass profiles(Get_Profiles_Key_Name(), true);
    CurrentProfile = profiles.Get_Int("CurrentProfile", 0);

    // A missing profile key is created and filled with every profile's defaults here.
    std::string key_name;
    Ensure_Profile_Key(key_name);

    for (int i = 0; i < RegisteredProfiles.Count(); ++i) {
        RegisteredProfiles[i]->Load_From_Registry();
    }
}

void RegistryProfileClass::Save_To_Registry()
{
    RegistryClass profiles(Get_Profiles_Key_Name(), true);
    profiles.Set_Int("CurrentProfile", CurrentProfile);

    std::string key_name;
    Get_Profile_Key_Name(Get_Profile_Number(), key_name);
    RegistryClass profile(key_name.c_str(), true);

    for (int i = 0; i < RegisteredProfiles.Count(); ++i) {
        RegisteredProfiles[i]->Save_To_Registry();
    }
}

const std::string& RegistryProfileClass::Get_Sub_Key_Name()
{
    static const std::string none;
    QV_ASSERT(false);
    return none;
}

bool RegistryProfileClass::Register_Profile(RegistryProfileClass* profile)
{
    if (RegisteredProfiles.Contains(profile)) return false;
    return RegisteredProfiles.Add(profile);
}

int RegistryProfileClass::Get_Profile_Number()
{
    return ProfileOverride != 0 ? ProfileOverride : CurrentProfile;
}

void RegistryProfileClass::Set_Profile_Override(int profile)
{
    ProfileOverride = profile;
}

void RegistryProfileClass::Get_Profile_Key_Name(int profile, std::string& key_name)
{
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "\\Profile%d", profile);
    key_name = Get_Profiles_Key_Name();
    key_name += suffix;
}

void RegistryProfileClass::Ensure_Profile_Key(std::string& key_name)
{
    Get_Profile_Key_Name(Get_Profile_Number(), key_name);
    {
        RegistryClass existing(key_name.c_str(), false);
        if (existing.Is_Valid()) return;
    }
    RegistryClass created(key_name.c_str(), true);
    Save_To_Registry();
}

void RegistryProfileClass::Get_Registry_Key_Name(std::string& key_name)
{
    Ensure_Profile_Key(key_name);
    key_name += '\\';
    key_name += Get_Sub_Key_Name();
}

bool RegistryProfileClass::Load_Field(const RegistryClass& key, const FieldStruct& field)
{
    switch (field.Kind) {
        case FIELD_INT: {
            int* value = static_cast<int*>(field.Field);
            *value = key.Get_Int(field.Name, *value);
            return true;
        }
        case FIELD_PORT: {
            uint16_t* value = static_cast<uint16_t*>(field.Field);
            *value = static_cast<uint16_t>(key.Get_Int(field.Name, *value));
            return true;
        }
        case FIELD_BOOL: {
            bool* value = static_cast<bool*>(field.Field);
            *value = key.Get_Bool(field.Name, *value);
            return true;
        }
        case FIELD_FLOAT: {
            float* value = static_cast<float*>(field.Field);
            *value = key.Get_Float(field.Name, *value);
            return true;
        }
        case FIELD_TEXT:
            key.Get_String(field.Name, *static_cast<std::string*>(field.Field));
            return true;
        case FIELD_WIDE_TEXT:
            key.Get_Wide_String(field.Name, *static_cast<std::wstring*>(field.Field));
            return true;
        case FIELD_OWN:
            break;
    }
    return false;
}

bool RegistryProfileClass::Save_Field(RegistryClass& key, const FieldStruct& field)
{
    switch (field.Kind) {
        case FIELD_INT:       key.Set_Int(field.Name, *static_cast<const int*>(field.Field)); return true;
        case FIELD_PORT:      key.Set_Int(field.Name, *static_cast<const uint16_t*>(field.Field)); return true;
        case FIELD_BOOL:      key.Set_Bool(field.Name, *static_cast<const bool*>(field.Field)); return true;
        case FIELD_FLOAT:     key.Set_Float(field.Name, *static_cast<const float*>(field.Field)); return true;
        case FIELD_TEXT:      key.Set_String(field.Name, *static_cast<const std::string*>(field.Field)); return true;
        case FIELD_WIDE_TEXT: key.Set_Wide_String(field.Name, *static_cast<const std::wstring*>(field.Field)); return true;
        case FIELD_OWN:       break;
    }
    return false;
}

void RegistryProfileClass::Reset_For_Test()
{
    RegisteredProfiles.Clear();
    CurrentProfile = 0;
    ProfileOverride = 0;
}

void RegistryProfileClass::Remove_Absent_Fields(std::vector<FieldStruct>& table)
{
    const char* const* absent = Get_Edition().AbsentProfileValues;
    std::erase_if(table, [absent](const FieldStruct& field) { return Is_Name_In_List(absent, field.Name); });
}
