#pragma once
// The field tables of the XML-read classes and the value mapper.
//
// Every data class read from the XML definition files fills its members through a
// static field table: a constant array naming each XML key the class accepts, the
// type code of its value and the member (by byte offset) that receives it. A class's
// parse routine hands each key/value pair of its XML entry to the mapper's method for
// that class, Map_DB_Data_To_<Class>, which finds the key without regard to case and
// lets the value mapper turn the text into the member by the row's type code.
//
// Search: each table has an index of (CRC-32 of the upper-cased key, row) sorted by
// CRC, built once when TheDatabaseMapper is constructed (static initialisation) and
// never rebuilt. A lookup upper-cases the key into a stack buffer, takes its CRC and
// binary-searches the index; only the CRC is compared. Keys of 256 characters or more
// are refused. The tables are constant data; TheDatabaseMapper keeps no other state.
//
// Results: true when the key is known and the value was stored or left alone by its
// code's rule; false when the key is unknown or the value was rejected (a converter
// that failed or is missing, a pair list that broke off, a sub-object load that
// failed, an unknown code). Other bad values are reported (log, warning box or
// assertion) and the member keeps what could be read. An empty value changes nothing.
//
// clear_lists: the list codes marked "cleared first" empty their list before adding
// the value's items when it is set (a record parsed over a copy of its base replaces
// the inherited lists); otherwise they append.
//
// Main thread only (start-up and hot reload). Each call uses its own buffers.

#include "RTS/Abilities/SpecialAbility.h"
#include "RTS/Abilities/SpecialAbilityData.h"
#include "RTS/Actions/Action.h"
#include "RTS/CampaignDataEntries.h"
#include "RTS/CubicInterpolator.h"
#include "RTS/DatabaseMapTables.h"
#include "RTS/LinearInterpolator.h"
#include "RTS/ParabolicInterpolator.h"
#include "RTS/ReferenceClasses.h"
#include "ROZuv/DatabaseUIntConversion.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/Quadratic.h"
#include "ROZuv/RGBA.h"
#include "ROZuv/SmartPtr.h"
#include "ROZuv/XMLDatabase.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class WeightedTypeListClass;

// --- Value type codes -----------------------------------------------------------------
// The numbers are what the compiled tables hold. The member kind of each code is the
// type named beside it (the Database...Type aliases below).
enum DatabaseMapDataType : uint32_t
{
    DB_MAP_BOOL                      = 0,    // bool
    DB_MAP_INT_1                     = 1,    // int32_t
    DB_MAP_BYTE_2                    = 2,    // int8_t (low 8 bits)
    DB_MAP_BYTE_3                    = 3,    // int8_t
    DB_MAP_PERCENT_BYTE              = 4,    // uint8_t, at most 100
    DB_MAP_INT_5                     = 5,    // int32_t
    DB_MAP_INT_6                     = 6,    // int32_t
    DB_MAP_PERCENT_INT               = 7,    // uint32_t, at most 100
    DB_MAP_FLOAT                     = 8,    // float
    DB_MAP_UNIT_FLOAT                = 9,    // float clamped to [0, 1]
    DB_MAP_DOUBLE                    = 10,   // double
    DB_MAP_UNIT_DOUBLE               = 11,   // double clamped to [0, 1]
    DB_MAP_HEX_12                    = 12,   // int32_t, hexadecimal
    DB_MAP_HEX_13                    = 13,   // int32_t, hexadecimal
    DB_MAP_CONVERTED_ENUM            = 14,   // int32_t through the row's converter
    DB_MAP_VECTOR2                   = 15,   // Vector2
    DB_MAP_VECTOR3                   = 16,   // Vector3
    DB_MAP_VECTOR4                   = 17,   // Vector4
    DB_MAP_INT_LIST                  = 18,   // DatabaseIntListType, cleared first
    DB_MAP_FLOAT_LIST                = 19,   // DatabaseFloatListType, cleared first
    DB_MAP_VECTOR3_LIST              = 20,   // DatabaseVector3ListType, cleared first
    DB_MAP_VECTOR2_LIST              = 21,   // DatabaseVector2ListType, cleared first
    DB_MAP_RGBA_COLOR                = 22,   // RGBAClass
    DB_MAP_STRING                    = 23,   // std::string
    DB_MAP_STRING_LIST_B             = 24,   // DatabaseStringLinkedListType, cleared first
    DB_MAP_INT_VECTOR                = 25,   // DatabaseIntVectorType, cleared first
    DB_MAP_HEX_LIST                  = 26,   // DatabaseIntVectorType, cleared first
    DB_MAP_STRING_LIST               = 27,   // DatabaseStringVectorType, cleared first
    DB_MAP_UPPERCASE_STRING          = 28,   // std::string
    DB_MAP_NAME_REFERENCE            = 29,   // NameReferenceClass
    DB_MAP_NAME_LIST                 = 30,   // MultiNameReferenceClass
    DB_MAP_SFX_EVENT                 = 31,   // SFXEventReferenceClass
    DB_MAP_SPEECH_EVENT              = 32,   // SpeechEventReferenceClass
    DB_MAP_MUSIC_EVENT               = 33,   // MusicEventReferenceClass
    DB_MAP_NAME_PAIR                 = 34,   // DatabaseNamePairListType
    DB_MAP_WEATHER_SFX_LOOP          = 35,   // DynamicVectorClass<WeatherSFXEventLoopEntryClass>
    DB_MAP_WEATHER_SFX_INTERMITTENT  = 36,   // DynamicVectorClass<WeatherSFXEventIntermittentEntryClass>
    DB_MAP_WEATHER_SFX_EVENT         = 37,   // SFXEventReferenceClass[DATABASE_WEATHER_KIND_COUNT]
    DB_MAP_AMBIENT_SFX_INTERMITTENT  = 38,   // DynamicVectorClass<AmbientSFXEventIntermittentEntryClass>
    DB_MAP_SFX_EVENT_LIST            = 39,   // DynamicVectorClass<SFXEventReferenceClass>
    DB_MAP_TYPE_TRIPLE_SPEECH_EVENT  = 40,   // DynamicVectorClass<TripleObjectTypeSpeechEventClass>
    DB_MAP_FACTION_MUSIC_EVENT       = 41,   // DynamicVectorClass<FactionAndMusicEventPairClass>
    DB_MAP_STRING_VECTOR             = 42,   // DatabaseStringDynamicVectorType, cleared first
    DB_MAP_FACTION_INT_OVERRIDE      = 43,   // DatabaseFactionIntOverrideListType, cleared first
    DB_MAP_UNUSED_44                 = 44,   // no handler: rejected
    DB_MAP_FACTION_NAME_OVERRIDE     = 45,   // DatabaseFactionNameOverrideListType, cleared first
    DB_MAP_QUADRATIC                 = 46,   // QuadraticStruct
    DB_MAP_CUBIC_CURVE               = 47,   // CubicInterpolator
    DB_MAP_LINEAR_CURVE              = 48,   // LinearInterpolator
    DB_MAP_PARABOLIC_CURVE           = 49,   // ParabolicInterpolator
    DB_MAP_SHIP_CLASS                = 50,   // int32_t
    DB_MAP_IGNORED                   = 51,   // nothing stored
    DB_MAP_ENUM_STRING_PAIRS         = 52,   // DatabaseValueTextPairListType, cleared first
    DB_MAP_ENUM_NAME_GROUPS          = 53,   // DatabaseValueNameGroupListType, cleared first
    DB_MAP_NAME_TEXT_PAIRS           = 54,   // DatabaseNameTextPairListType
    DB_MAP_STARTING_FORCE            = 55,   // DatabaseStartingForceListType, cleared first
    DB_MAP_ABILITY_LIST              = 56,   // DatabaseAbilityListType, cleared first
    DB_MAP_ABILITY_DATA_LIST         = 57,   // DatabaseAbilityDataListType, cleared first
    DB_MAP_ACTION_LIST               = 58,   // DatabaseActionListType, cleared first
    DB_MAP_DEATH_CLONE               = 59,   // DatabaseDeathCloneMapType
    DB_MAP_TEXT_INT_PAIR             = 60,   // DatabaseTextIntPairListType
    DB_MAP_CATEGORY_FLOAT_PAIR       = 61,   // DatabaseCategoryFloatListType
    DB_MAP_DAMAGE_ARMOR_MOD          = 62,   // DatabaseDamageArmorModListType
    DB_MAP_QUOTED_STRING             = 63,   // DatabaseStringDynamicVectorType, never cleared
    DB_MAP_LOCALIZED_STRING          = 64,   // std::string[DATABASE_LANGUAGE_COUNT]
    DB_MAP_HARD_POINT_STRING_LIST    = 65,   // DatabaseStringDynamicVectorType[DATABASE_HARD_POINT_TYPE_COUNT]
    DB_MAP_HARD_POINT_SFX_EVENT      = 66,   // SFXEventReferenceClass[DATABASE_HARD_POINT_TYPE_COUNT]
    DB_MAP_FACTION                   = 67,   // FactionReferenceClass
    DB_MAP_WEIGHTED_TYPE_LIST        = 68,   // WeightedTypeListClass* (owned by the object)
    DB_MAP_ENUM_LIST                 = 69,   // DatabaseIntVectorType, cleared first
    DB_MAP_NAME_INT_PAIR             = 70,   // DatabaseNameIntPairListType
    DB_MAP_NAME_DISTRIBUTION         = 71,   // DatabaseDistributionListType
    DB_MAP_VALUE_FLOAT_MAP           = 72,   // DatabaseValueFloatMapType, cleared first
    DB_MAP_UNIT_ABILITY              = 73,   // int32_t
    DB_MAP_PROJECTILE_CATEGORY       = 74,   // int32_t
    DB_MAP_CABLE_RENDER_MODE         = 75,   // int32_t
    DB_MAP_ABILITY_SFX_EVENT         = 76,   // SFXEventReferenceClass[DATABASE_ABILITY_COUNT]
    DB_MAP_MODIFIER_MULTIPLIER       = 77,   // DatabaseModifierRecordStruct
    DB_MAP_MODIFIER_FLAG             = 78,   // DatabaseModifierRecordStruct
    DB_MAP_TEXT_INT_LIST             = 79,   // DatabaseTextIntLinkedListType
    DB_MAP_BIT_FLAG                  = 80,   // the row's setter
    DB_MAP_PROJECTILE_CATEGORY_LIST  = 81,   // DatabaseIntVectorType, cleared first
    DB_MAP_COMBAT_MODIFIER           = 82,   // int32_t
    DB_MAP_OR_NAME_LIST              = 83,   // MultiNameReferenceClass + DatabaseIntVectorType
    DB_MAP_CONVERTED_POINTER         = 84,   // a record pointer (64 bits) through the row's converter
    DB_MAP_VALUE_NAME_GROUPS         = 85,   // DatabaseValue64NameGroupListType, cleared first
    DB_MAP_CONVERTED_MASK            = 86,   // uint64_t through the row's converter
    DB_MAP_TYPE_COUNT                = 87
};

// Array sizes of the array-valued codes.
inline constexpr int DATABASE_LANGUAGE_COUNT        = 11;   // one string per language
inline constexpr int DATABASE_HARD_POINT_TYPE_COUNT = 13;   // one per hard-point type
inline constexpr int DATABASE_WEATHER_KIND_COUNT    = 6;    // index 5 is never written
inline constexpr int DATABASE_ABILITY_COUNT         = 77;   // one per unit-ability value
inline constexpr int DATABASE_MODIFIER_TYPE_COUNT   = 13;   // multipliers; index 0 has no word
inline constexpr int DATABASE_MODIFIER_FLAG_COUNT   = 4;    // flags; index 0 has no word
// A value split into words must be shorter than this.
inline constexpr size_t DATABASE_SPLIT_BUFFER_SIZE  = 8192;
// Keys (and the words some codes look up) must be shorter than these.
inline constexpr size_t DATABASE_KEY_BUFFER_SIZE    = 256;
inline constexpr size_t DATABASE_WORD_BUFFER_SIZE   = 128;

// --- Records the list codes append ------------------------------------------------------

struct DatabaseNamePairStruct                 // code 34
{
    std::string                First;
    std::string                Second;
    const GameObjectTypeClass* FirstObject  = nullptr;   // resolved later by the owner
    const GameObjectTypeClass* SecondObject = nullptr;
};

class WeatherSFXEventLoopEntryClass           // code 35
{
public:
    std::string WeatherTypeName;
    float       IntensityLevel = 0.0f;
    std::string SFXEventName;
};

class WeatherSFXEventIntermittentEntryClass   // code 36
{
public:
    std::string WeatherTypeName;
    std::string SFXEventName;
    float       IntensityLevel  = 0.0f;
    float       MinDelaySeconds = 0.0f;
    float       MaxDelaySeconds = 0.0f;
};

class AmbientSFXEventIntermittentEntryClass   // code 38
{
public:
    std::string MapTypeName;
    std::string SFXEventName;
    float       MinDelaySeconds = 0.0f;   // the first number
    float       MaxDelaySeconds = 0.0f;   // the second number
};

class TripleObjectTypeSpeechEventClass        // code 40
{
public:
    NameReferenceClass        Types[3];
    SpeechEventReferenceClass SpeechEvent;
};

class FactionAndMusicEventPairClass           // code 41
{
public:
    FactionReferenceClass    Faction;
    MusicEventReferenceClass MusicEvent;
};

struct DatabaseTextIntPairStruct              // codes 60, 79
{
    std::string Text;
    int32_t     Value = 0;
};

struct DatabaseCategoryFloatPairStruct        // code 61
{
    uint64_t CategoryMask = 0;
    float    Value        = 0.0f;
};

struct DatabaseDamageArmorModStruct           // code 62
{
    std::string DamageTypeName;
    std::string ArmorTypeName;
    float       Modifier = 0.0f;
};

struct DatabaseNameIntPairStruct              // code 70
{
    NameReferenceClass Type;
    int32_t            Value = 0;
};

struct DatabaseDistributionEntryStruct        // code 71
{
    NameReferenceClass Type;
    float              CumulativeWeight = 0.0f;   // this entry's weight plus all before it
};

struct DatabaseValueTextPairStruct            // code 52
{
    int32_t     Value = 0;
    std::string Text;
};

template <class V>
struct DatabaseValueNameGroupStruct           // codes 53 (32-bit), 85 (64-bit)
{
    V                       Value{};
    MultiNameReferenceClass Names;
};

struct DatabaseNameTextPairStruct             // code 54
{
    NameReferenceClass Type;
    std::string        Text;
};

struct DatabaseModifierRecordStruct           // codes 77, 78
{
    float Multipliers[DATABASE_MODIFIER_TYPE_COUNT] = {};
    bool  Flags[DATABASE_MODIFIER_FLAG_COUNT]       = {};
};

// --- Member kinds ------------------------------------------------------------------------
using DatabaseIntListType                  = DynamicVectorClass<int32_t>;
using DatabaseFloatListType                = DynamicVectorClass<float>;
using DatabaseVector3ListType              = DynamicVectorClass<Vector3>;
using DatabaseVector2ListType              = std::vector<Vector2>;
using DatabaseStringLinkedListType         = std::list<std::string>;
using DatabaseIntVectorType                = std::vector<int32_t>;
using DatabaseStringVectorType             = std::vector<std::string>;
using DatabaseStringDynamicVectorType      = DynamicVectorClass<std::string>;
using DatabaseNamePairListType             = std::vector<DatabaseNamePairStruct>;
using DatabaseWeatherLoopListType          = DynamicVectorClass<WeatherSFXEventLoopEntryClass>;
using DatabaseWeatherIntermittentListType  = DynamicVectorClass<WeatherSFXEventIntermittentEntryClass>;
using DatabaseAmbientIntermittentListType  = DynamicVectorClass<AmbientSFXEventIntermittentEntryClass>;
using DatabaseSFXEventListType             = DynamicVectorClass<SFXEventReferenceClass>;
using DatabaseTripleSpeechListType         = DynamicVectorClass<TripleObjectTypeSpeechEventClass>;
using DatabaseFactionMusicListType         = DynamicVectorClass<FactionAndMusicEventPairClass>;
using DatabaseFactionIntOverrideListType   = DynamicVectorClass<CampaignDataEntriesClass::FactionDataOverrideClass<uint32_t>>;
using DatabaseFactionNameOverrideListType  = DynamicVectorClass<CampaignDataEntriesClass::FactionDataOverrideClass<NameReferenceClass>>;
using DatabaseStartingForceListType        = DynamicVectorClass<CampaignDataEntriesClass::StartingForceClass>;
using DatabaseValueTextPairListType        = std::vector<DatabaseValueTextPairStruct>;
using DatabaseValueNameGroupListType       = std::vector<DatabaseValueNameGroupStruct<int32_t>>;
using DatabaseValue64NameGroupListType     = std::vector<DatabaseValueNameGroupStruct<uint64_t>>;
using DatabaseNameTextPairListType         = std::vector<DatabaseNameTextPairStruct>;
using DatabaseAbilityListType              = std::vector<SmartPtr<SpecialAbilityClass>>;
using DatabaseAbilityDataListType          = std::vector<SmartPtr<SpecialAbilityDataClass>>;
using DatabaseActionListType               = std::vector<ActionClass*>;
using DatabaseDeathCloneMapType            = std::map<int32_t, MultiNameReferenceClass>;
using DatabaseTextIntPairListType          = std::vector<DatabaseTextIntPairStruct>;
using DatabaseCategoryFloatListType        = std::list<DatabaseCategoryFloatPairStruct>;
using DatabaseDamageArmorModListType       = std::vector<DatabaseDamageArmorModStruct>;
using DatabaseNameIntPairListType          = std::vector<DatabaseNameIntPairStruct>;
using DatabaseDistributionListType         = std::vector<DatabaseDistributionEntryStruct>;
using DatabaseValueFloatMapType            = std::map<uint64_t, float>;   // a repeated key keeps its first number
using DatabaseTextIntLinkedListType        = std::list<DatabaseTextIntPairStruct>;

// --- Rows and search indexes ---------------------------------------------------------------

// Sets (non-zero) or clears (zero) one bit-field of the object.
using DatabaseBitFlagSetterType   = void (*)(void* object, int flag);
// The converter a row converts through, read at the time of each mapping (null until
// the conversion system has created it).
using DatabaseConverterGetterType = DatabaseUIntConversionClass* (*)();

// A getter for the converter kept in a global pointer variable.
template <auto& ConverterPointer>
DatabaseUIntConversionClass* Database_Converter()
{
    return ConverterPointer;
}

// A getter for the converter registered under a name (a named-record manager, or an
// enum whose converter lives with its owner), looked up at the time of each mapping.
template <size_t N>
struct DatabaseConverterNameStruct
{
    constexpr DatabaseConverterNameStruct(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i) {
            Text[i] = text[i];
        }
    }
    char Text[N] = {};
};

template <DatabaseConverterNameStruct Name>
DatabaseUIntConversionClass* Database_Converter_Named()
{
    return DatabaseUIntConversionClass::Find_Converter(Name.Text);
}

// One row of a field table.
struct DatabaseMapEntryStruct
{
    const char*                 KeyName;            // as the data writes it; matched without regard to case
    uint32_t                    DataType;           // a DatabaseMapDataType
    size_t                      MemberOffset;       // byte offset of the member (all codes but DB_MAP_BIT_FLAG)
    DatabaseBitFlagSetterType   FunctionPtr;        // DB_MAP_BIT_FLAG only
    DatabaseConverterGetterType Conversion;         // the converter codes only
    size_t                      ConversionOffset;   // DB_MAP_OR_NAME_LIST: offset of the OR-index list
};

// Row makers for the tables.
constexpr DatabaseMapEntryStruct DB_Field(const char* key, DatabaseMapDataType type, size_t offset)
{
    return {key, type, offset, nullptr, nullptr, 0};
}
constexpr DatabaseMapEntryStruct DB_Converted(const char* key, DatabaseMapDataType type, size_t offset,
                                              DatabaseConverterGetterType converter)
{
    return {key, type, offset, nullptr, converter, 0};
}
constexpr DatabaseMapEntryStruct DB_Bit_Flag(const char* key, DatabaseBitFlagSetterType setter)
{
    return {key, DB_MAP_BIT_FLAG, 0, setter, nullptr, 0};
}
constexpr DatabaseMapEntryStruct DB_Or_Name_List(const char* key, size_t offset, size_t or_index_offset)
{
    return {key, DB_MAP_OR_NAME_LIST, offset, nullptr, nullptr, or_index_offset};
}

// One row of a search index.
struct DatabaseMapSearchEntryStruct
{
    uint32_t KeyCRC;          // CRC-32 of the upper-cased key
    uint32_t MapTableIndex;   // its row in the field table
};

// A field table as the registry knows it.
struct DatabaseMapTableStruct
{
    const char*                   SearchTableName;   // names the index in its assertions
    const DatabaseMapEntryStruct* Entries;
    int                           Count;
};

// --- The mapper ------------------------------------------------------------------------------

class DatabaseMapperClass
{
public:
    // Builds one search index per registered table, in registry order.
    DatabaseMapperClass();
    ~DatabaseMapperClass();
    DatabaseMapperClass(const DatabaseMapperClass&)            = delete;
    DatabaseMapperClass& operator=(const DatabaseMapperClass&) = delete;

    // A new index over the table (the caller owns it), sorted by CRC; null (asserted)
    // for a null table or a size that is not positive.
    static DatabaseMapSearchEntryStruct* Build_Search_Table(const DatabaseMapEntryStruct* data_map,
                                                            int data_map_byte_size);

    // Finds key in the table and maps value into object (see the file comment).
    static bool Map_DB_Data(const std::string& key, const std::string& value, void* object,
                            const DatabaseMapEntryStruct* table, const DatabaseMapSearchEntryStruct* search_table,
                            unsigned count, XMLDatabase* xml, bool clear_lists);
    // The row of key, or null.
    static const DatabaseMapEntryStruct* Find_Entry(const std::string& key, const DatabaseMapEntryStruct* table,
                                                    const DatabaseMapSearchEntryStruct* search_table, unsigned count);

    // Turns value into the member the row names, by the row's type code.
    static bool Map_Class_Data_Member(void* object, const DatabaseMapEntryStruct& row, const std::string& value,
                                      XMLDatabase* xml, bool clear_lists);
    // One object per child element of the cursor's element, made by the XML-loadable
    // factory and appended to out; unknown kinds are logged and skipped. False for a
    // null cursor or an element without children.
    static bool Load_Sub_Objects(XMLDatabase* xml, std::vector<IXMLLoadableClass*>& out);

    // The registry: the field table and index of the table numbered table_id.
    bool Map_DB_Data_By_Table(int table_id, const std::string& key, const std::string& value, void* object,
                              XMLDatabase* xml, bool clear_lists) const;
    const DatabaseMapSearchEntryStruct* Get_Search_Table(int table_id) const;

#include "RTS/DatabaseMapMethods.inl"

private:
    std::vector<DatabaseMapSearchEntryStruct*> SearchTables;   // one per registered table, registry order
};

// How the common walk reads an entry (flags, or-ed together; 0 is the plain walk).
enum DatabaseEntryWalkFlagsType : unsigned
{
    // Elements with children are descended into, their children read as if they stood at
    // the entry's level (so keys may be grouped); empty values are skipped, not mapped.
    DB_WALK_NESTED            = 1u,
    DB_WALK_UPPERCASE_KEYS    = 2u,
    DB_WALK_UPPERCASE_VALUES  = 4u,
    // The TBD warning names only the key ("... - key <key> value is TBD.").
    DB_WALK_TBD_KEY_ONLY      = 8u,
    // Empty values are skipped, not mapped (implied by DB_WALK_NESTED).
    DB_WALK_SKIP_EMPTY        = 16u,
    // Parse_Database_Record's warning names only the key ("... - Unprocessed entry '<key>'.").
    DB_WALK_UNKNOWN_KEY_ONLY  = 32u,
};

// The common walk of a record's XML entry: each child element of the cursor's element
// goes to map(key, value); a value "TBD" is dropped with the warning
// "Warning: <class_name>::Parse_Database_Entry() - <object> key <key> value is TBD."
// and mapped as empty (so it changes nothing; with DB_WALK_NESTED it is not mapped). A
// false result of map raises map_failure (unless null: map then reports on its own); the
// walk goes on. The cursor is back on the element afterwards. False (with no_children
// raised) when the element has no children.
using DatabaseEntryMapType = bool (*)(void* context, const std::string& key, const std::string& value, XMLDatabase& xml);
bool Parse_Database_Entry_Children(XMLDatabase& xml, const char* class_name, const std::string& object_name,
                                   const char* no_children, const char* map_failure, DatabaseEntryMapType map,
                                   void* context, unsigned flags = 0);

// The walk above for a record filled through one table: a key the table refuses draws
// "Warning: <class_name>::Parse_Database_Entry() - Unprocessed entry '<key>' in object
// '<object_name>'." and the walk goes on.
bool Parse_Database_Record(XMLDatabase& xml, const char* class_name, const std::string& object_name, int table_id,
                           void* fields, unsigned flags = 0);

// The registered tables, in registry order (defined with the tables).
const DatabaseMapTableStruct* Get_Database_Map_Tables(int& count);

extern DatabaseMapperClass TheDatabaseMapper;
