#pragma once
// Registry profiles: numbered groups of the player's saved options.
//
// Each profile is the key "<profiles key>\Profile<n>" (the profiles key is the edition's,
// "Software\Quorvane\Korvadyn VTR\Profiles" in the expansion); inside it
// every kind of options object owns one sub-key, named by its Get_Sub_Key_Name
// ("Player", "Network"). RegistryProfileClass is the base of those options objects and,
// as a plain object of the base class (TheRegistryProfile), the manager that loads and
// saves all registered profiles together.
//
// The profile in use is the command line's "PROFILE=" number when it is non-zero, else
// the stored "CurrentProfile". A profile chosen on the command line never becomes the
// stored current profile.
//
// Profile objects are global objects that live as long as the process; they are
// registered once at start-up (the player profile first, the network profile second)
// and never unregistered. Main thread only.

#include "ROZuv/DynamicVector.h"

#include <string>
#include <vector>

class RegistryClass;

class RegistryProfileClass
{
public:
    // Key of the profiles, holding "CurrentProfile": the edition's
    // ("Software\Quorvane\Korvadyn VTR\Profiles" in the expansion).
    static const char* Get_Profiles_Key_Name();

    // On the manager: loads, respectively saves, every registered profile. On a derived
    // profile: its own values from, respectively into, its sub-key.
    virtual void Load_From_Registry();
    virtual void Save_To_Registry();
    // The profile's sub-key name; the base has none (asserted, empty name).
    virtual const std::string& Get_Sub_Key_Name();

    // Appends the profile unless it is registered already.
    static bool Register_Profile(RegistryProfileClass* profile);
    static int  Get_Profile_Number();              // the override when non-zero, else CurrentProfile
    static void Set_Profile_Override(int profile); // "PROFILE=" from the command line; 0 for none
    static void Get_Profile_Key_Name(int profile, std::string& key_name);

    // Key name of the profile in use; creates the key, filled by this object's save,
    // when it is missing.
    void Ensure_Profile_Key(std::string& key_name);
    // Ensure_Profile_Key, then "\" and the sub-key name: the key a derived profile opens.
    void Get_Registry_Key_Name(std::string& key_name);

    // Tests only: forgets the registrations, the stored number and the override.
    static void Reset_For_Test();

protected:
    // How one stored value of a derived profile is encoded, by the member's type.
    enum FieldKindType
    {
        FIELD_INT,         // int: integer
        FIELD_PORT,        // uint16_t: integer of which the low 16 bits are kept
        FIELD_BOOL,        // bool: flag
        FIELD_FLOAT,       // float: its bit pattern
        FIELD_TEXT,        // std::string: narrow text, empty when missing
        FIELD_WIDE_TEXT,   // std::wstring: wide text, kept when missing or empty
        FIELD_OWN,         // read and written by the profile itself
    };
    // One stored value: its name, its encoding and the member that holds it. A derived
    // profile lists its values in a table of these, in their stored order, and loads
    // and saves them through the two functions below.
    struct FieldStruct
    {
        const char*   Name;
        FieldKindType Kind;
        void*         Field;
    };
    // Reads the value into its member, the member's current value being the default;
    // writes the member's value. False for a FIELD_OWN entry, which is left alone.
    static bool Load_Field(const RegistryClass& key, const FieldStruct& field);
    // Drops the values the edition's profiles do not have (the base edition lacks some
    // of the expansion's): they keep their defaults and are never stored.
    static void Remove_Absent_Fields(std::vector<FieldStruct>& table);
    static bool Save_Field(RegistryClass& key, const FieldStruct& field);

    static DynamicVectorClass<RegistryProfileClass*> RegisteredProfiles;   // registration order, not owned
    static int CurrentProfile;     // "CurrentProfile" as last loaded
    static int ProfileOverride;    // 0 when none
};

// The manager of all profiles.
extern RegistryProfileClass TheRegistryProfile;
