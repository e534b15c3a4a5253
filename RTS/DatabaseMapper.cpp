// The value mapper: one handler per type code, chosen through a table indexed by the
// code. Each handler reads the value text by its code's rule and writes the member.

#include "RTS/DatabaseMap.h"

#include "RTS/CombatModifiers.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/GameConstants.h"
#include "RTS/HardPointData.h"
#include "RTS/WeightedTypeList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// --- Reading rules ---------------------------------------------------------------------

// Word separators of the word lists, and of the pair and distribution codes.
constexpr const char* WORD_DELIMITERS = " ,\t\n\r";
constexpr const char* OR_LIST_DELIMITERS = " ,\t\n\r|";

// Decimal: blanks, a sign, digits up to the first other character; none gives 0. A
// number beyond 32 bits keeps its low 32 bits.
int32_t Read_Int(const char* text)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::strtoll(text, nullptr, 10))));
}

double Read_Double(const char* text)
{
    return std::strtod(text, nullptr);
}

float Read_Float(const char* text)
{
    return static_cast<float>(Read_Double(text));
}

// Hexadecimal with an optional "0x"; no digits give 0.
int32_t Read_Hex(const char* text)
{
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoull(text, nullptr, 16)));
}

bool Read_Bool(const char* text)
{
    if (std::strcmp(text, "1") == 0) {
        return true;
    }
    char first = text[0];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't';
}

bool Equal_No_Case(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
    }
}

// The value split in place into tokens. A value of DATABASE_SPLIT_BUFFER_SIZE
// characters or more is refused (asserted) and yields no tokens.
class SplitterClass
{
public:
    SplitterClass(const std::string& value, const char* delimiters) : Delimiters(delimiters)
    {
        if (value.size() >= DATABASE_SPLIT_BUFFER_SIZE) {
            Assert_Failed("db_value_text.size() < sizeof(strtok_string_buffer)", __FILE__, __LINE__);
            Valid = false;
            Buffer[0] = '\0';
            return;
        }
        std::memcpy(Buffer, value.c_str(), value.size() + 1);
    }
    bool  Is_Valid() const { return Valid; }
    // The next token, or null at the end.
    char* Next() { return Valid ? Next_Token(Position, Buffer, Delimiters) : nullptr; }
    // The next token trimmed of blanks (as a per-thread string), false at the end.
    bool  Next_Trimmed(std::string& token)
    {
        char* next = Next();
        if (next == nullptr) {
            return false;
        }
        token = Build_Trimmed_String(next);
        return true;
    }
    // Offset of a token in the value text.
    size_t Offset_Of(const char* token) const { return static_cast<size_t>(token - Buffer); }
    char*  Get_Buffer() { return Buffer; }

private:
    char        Buffer[DATABASE_SPLIT_BUFFER_SIZE];
    const char* Delimiters;
    int         Position = 0;
    bool        Valid    = true;
};

// The first entry of a word table that matches; fallback when none.
struct WordValueStruct
{
    const char* Word;
    int32_t     Value;
};

template <size_t N>
int32_t Find_Word(const WordValueStruct (&table)[N], const char* word, bool ignore_case, int32_t fallback)
{
    for (const WordValueStruct& entry : table) {
        if (ignore_case ? Equal_No_Case(entry.Word, word) : std::strcmp(entry.Word, word) == 0) {
            return entry.Value;
        }
    }
    return fallback;
}

const WordValueStruct SHIP_CLASS_WORDS[] = {
    {"fighter", 0}, {"bomber", 1},  {"corvette", 3}, {"frigate", 4},   {"capital", 5}, {"super", 6},
    {"transport", 2}, {"infantry", 0}, {"tank", 4}, {"artillery", 2}, {"walker", 5},
};

const WordValueStruct MODIFIER_TYPE_WORDS[] = {
    {"WEAPON_DELAY_MULTIPLIER", 1},  {"SHIELD_REGEN_MULTIPLIER", 2}, {"SHIELD_REGEN_INTERVAL_MULTIPLIER", 3},
    {"ENERGY_REGEN_MULTIPLIER", 4},  {"ENERGY_REGEN_INTERVAL_MULTIPLIER", 5}, {"SPEED_MULTIPLIER", 6},
    {"TAKE_DAMAGE_MULTIPLIER", 7},   {"CAUSE_DAMAGE_MULTIPLIER", 8}, {"FIRE_RATE_MULTIPLIER", 9},
    {"SCATTER_RADIUS_MULTIPLIER", 10}, {"TARGET_SPEED_MULTIPLIER", 11}, {"TARGET_TAKE_DAMAGE_MULTIPLIER", 12},
};

const WordValueStruct MODIFIER_FLAG_WORDS[] = {
    {"WEAPONS_ENABLED_FLAG", 1}, {"CAN_BE_SQUASHED", 2}, {"ALLOW_TARGET_DIMINISHING_FIREPOWER", 3},
};

// The XML words of the combat modifier types.
const WordValueStruct COMBAT_MODIFIER_WORDS[] = {
    {"COMBAT_MOD_DEFENSE", COMBAT_MOD_DEFENSE},
    {"COMBAT_MOD_DAMAGE", COMBAT_MOD_DAMAGE},
    {"COMBAT_MOD_HEALTH", COMBAT_MOD_HEALTH},
    {"COMBAT_MOD_SHIELD", COMBAT_MOD_SHIELD},
    {"COMBAT_MOD_ENERGY", COMBAT_MOD_ENERGY},
    {"COMBAT_MOD_SPEED", COMBAT_MOD_SPEED},
    {"COMBAT_MOD_FIRE_RATE", COMBAT_MOD_FIRE_RATE},
    {"COMBAT_MOD_FOW_REVEAL_RANGE", COMBAT_MOD_FOW_REVEAL_RANGE},
    {"COMBAT_MOD_FIRE_RANGE", COMBAT_MOD_FIRE_RANGE},
    {"COMBAT_MOD_ABILITY_RECHARGE_TIME", COMBAT_MOD_ABILITY_RECHARGE_TIME},
    {"COMBAT_MOD_TACTICAL_BUILD_TIME", COMBAT_MOD_TACTICAL_BUILD_TIME},
};

const WordValueStruct PROJECTILE_CATEGORY_WORDS[] = {
    {"MISSILE", 1}, {"BOMB", 2},    {"GRENADE", 3}, {"ROCKET", 4},       {"QRVL_ROCKET", 6},
    {"STATIC_BOMB", 5}, {"DEFAULT", 0}, {"LASER", 7}, {"LIGHT_TESSIK", 8}, {"CLUSTER_BOMB", 9},
};

const WordValueStruct CABLE_RENDER_MODE_WORDS[] = {
    {"OPAQUE", 0}, {"ADDITIVE", 1}, {"ALPHA", 2}, {"MODULATE", 3}, {"DEPTHSPRITE_ADDITIVE", 4},
    {"DEPTHSPRITE_ALPHA", 5}, {"DEPTHSPRITE_MODULATE", 6}, {"DIFFUSE_ALPHA", 7}, {"STENCIL_DARKEN", 8},
    {"DECAL_BUMP_ALPHA", 12},
};

const WordValueStruct WEATHER_KIND_WORDS[] = {
    {"CLEAR", 0}, {"RAIN", 1}, {"SNOW", 2}, {"SANDSTORM", 3}, {"ASH", 4},
};

const WordValueStruct HARD_POINT_TYPE_WORDS[] = {
    {"HARD_POINT_ENGINE", 0},           {"HARD_POINT_SHIELD_GENERATOR", 1}, {"HARD_POINT_GRAVITY_WELL", 2},
    {"HARD_POINT_FIGHTER_BAY", 3},      {"HARD_POINT_TRACTOR_BEAM", 4},     {"HARD_POINT_WEAPON_LASER", 5},
    {"HARD_POINT_WEAPON_MISSILE", 6},   {"HARD_POINT_WEAPON_TORPEDO", 7},   {"HARD_POINT_WEAPON_ION_CANNON", 8},
    {"HARD_POINT_WEAPON_MASS_DRIVER", 9}, {"HARD_POINT_WEAPON_SPECIAL", 10},
    {"HARD_POINT_ENABLE_SPECIAL_ABILITY", 11}, {"HARD_POINT_DUMMY_ART", 12},
};

// Projectile category of a word upper-cased; -1 when absent.
int32_t Projectile_Category(const char* word)
{
    std::string upper(word);
    String_To_Upper(upper);
    return Find_Word(PROJECTILE_CATEGORY_WORDS, upper.c_str(), false, -1);
}

// A word of a lookup code: refused (asserted) at DATABASE_WORD_BUFFER_SIZE characters or more.
bool Word_Fits(const char* word)
{
    if (std::strlen(word) >= DATABASE_WORD_BUFFER_SIZE) {
        Assert_Failed("strlen(strtok_token) < 128", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The report of a word that a code needs but the value lacks.
void Report_Missing_Word()
{
    Assert_Failed("strtok_token != NULL", __FILE__, __LINE__);
}

// --- The call's context ----------------------------------------------------------------

struct MapCallStruct
{
    void*                         Object;
    const DatabaseMapEntryStruct& Row;
    const std::string&            Value;
    XMLDatabase*                  Xml;
    bool                          ClearLists;

    template <class T>
    T& Member() const
    {
        return *reinterpret_cast<T*>(static_cast<char*>(Object) + Row.MemberOffset);
    }
};

// The converter of a converter row; null (reported) when it does not exist yet.
DatabaseUIntConversionClass* Row_Converter(const MapCallStruct& call, bool line_feed)
{
    DatabaseUIntConversionClass* converter = call.Row.Conversion != nullptr ? call.Row.Conversion() : nullptr;
    if (converter == nullptr) {
        Debug_Printf(line_feed ? "Class data member %s corresponds to an conversion type, but has no conversion object!\n"
                               : "Class data member %s corresponds to an conversion type, but has no conversion object!",
                     call.Row.KeyName);
        Assert_Failed("false", __FILE__, __LINE__);
    }
    return converter;
}

void Report_Conversion_Failure(const MapCallStruct& call, const char* text)
{
    Debug_Printf("Error: Class data member <%s>: Failed to convert value (%s)!\n", call.Row.KeyName, text);
}

// --- Scalars -----------------------------------------------------------------------------

bool Map_Bool(const MapCallStruct& call)
{
    call.Member<bool>() = Read_Bool(call.Value.c_str());
    return true;
}

bool Map_Int(const MapCallStruct& call)
{
    call.Member<int32_t>() = Read_Int(call.Value.c_str());
    return true;
}

bool Map_Byte(const MapCallStruct& call)
{
    call.Member<int8_t>() = static_cast<int8_t>(static_cast<uint8_t>(Read_Int(call.Value.c_str())));
    return true;
}

bool Map_Percent_Byte(const MapCallStruct& call)
{
    uint8_t value = static_cast<uint8_t>(Read_Int(call.Value.c_str()));
    call.Member<uint8_t>() = value > 100 ? 100 : value;
    return true;
}

bool Map_Percent_Int(const MapCallStruct& call)
{
    uint32_t value = static_cast<uint32_t>(Read_Int(call.Value.c_str()));
    call.Member<uint32_t>() = value > 100 ? 100 : value;
    return true;
}

bool Map_Float(const MapCallStruct& call)
{
    call.Member<float>() = Read_Float(call.Value.c_str());
    return true;
}

bool Map_Unit_Float(const MapCallStruct& call)
{
    float value = Read_Float(call.Value.c_str());
    if (value < 0.0f || value > 1.0f) {
        Debug_Printf("DatabaseMapper: Key(%s) needs to have a value between 0 and 1 inclusive, but value is %f!",
                     call.Row.KeyName, static_cast<double>(value));
        value = value < 0.0f ? 0.0f : 1.0f;
    }
    call.Member<float>() = value;
    return true;
}

bool Map_Double(const MapCallStruct& call)
{
    call.Member<double>() = Read_Double(call.Value.c_str());
    return true;
}

bool Map_Unit_Double(const MapCallStruct& call)
{
    double value = Read_Double(call.Value.c_str());
    if (value < 0.0 || value > 1.0) {
        Debug_Printf("DatabaseMapper: Key(%s) needs to have a value between 0 and 1 inclusive, but value is %lf!",
                     call.Row.KeyName, value);
        value = value < 0.0 ? 0.0 : 1.0;
    }
    call.Member<double>() = value;
    return true;
}

bool Map_Hex(const MapCallStruct& call)
{
    call.Member<int32_t>() = Read_Hex(call.Value.c_str());
    return true;
}

bool Map_String(const MapCallStruct& call)
{
    call.Member<std::string>() = call.Value;
    return true;
}

bool Map_Uppercase_String(const MapCallStruct& call)
{
    call.Member<std::string>() = Build_Uppercase_String(call.Value);
    return true;
}

bool Map_Ship_Class(const MapCallStruct& call)
{
    int32_t value = Find_Word(SHIP_CLASS_WORDS, call.Value.c_str(), true, -1);
    if (value >= 0) {
        call.Member<int32_t>() = value;
    }
    return true;
}

bool Map_Ignored(const MapCallStruct&)
{
    return true;
}

// Values of 128 characters or more are refused; a word that is not a unit ability
// stores -1 (and is logged).
bool Map_Unit_Ability(const MapCallStruct& call)
{
    if (call.Value.size() >= DATABASE_WORD_BUFFER_SIZE) {
        Assert_Failed("strlen(db_value_text.c_str()) < 128", __FILE__, __LINE__);
        return true;
    }
    std::string upper = Build_Uppercase_String(call.Value);
    UnitAbilityType ability = static_cast<UnitAbilityType>(-1);
    if (TheUnitAbilityTypeConverterPtr == nullptr || !TheUnitAbilityTypeConverterPtr->String_To_Enum(upper, ability)) {
        Debug_Printf("Error: Failed to convert unit ability! (%s)\n", upper.c_str());
    }
    call.Member<int32_t>() = static_cast<int32_t>(ability);
    return true;
}

bool Map_Projectile_Category(const MapCallStruct& call)
{
    call.Member<int32_t>() = Projectile_Category(call.Value.c_str());
    return true;
}

bool Map_Cable_Render_Mode(const MapCallStruct& call)
{
    call.Member<int32_t>() = Find_Word(CABLE_RENDER_MODE_WORDS, call.Value.c_str(), false, 0);
    return true;
}

bool Map_Bit_Flag(const MapCallStruct& call)
{
    if (call.Row.FunctionPtr == nullptr) {
        Assert_Failed("lookup->FunctionPtr != NULL", __FILE__, __LINE__);
        return true;
    }
    call.Row.FunctionPtr(call.Object, Read_Bool(call.Value.c_str()) ? 1 : 0);
    return true;
}

bool Map_Combat_Modifier(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* word = words.Next();
    if (word == nullptr) {
        if (words.Is_Valid()) {
            Report_Missing_Word();
        }
        return true;
    }
    if (!Word_Fits(word)) {
        return true;
    }
    int32_t modifier = Find_Word(COMBAT_MODIFIER_WORDS, Build_Uppercase_String(word).c_str(), false, COMBAT_MOD_NONE);
    if (modifier == COMBAT_MOD_NONE) {
        Assert_Failed("modifiertype <= COMBAT_MOD_NONE", __FILE__, __LINE__);
        return true;
    }
    call.Member<int32_t>() = modifier;
    return true;
}

// --- Vectors, colours, the quadratic ---------------------------------------------------------

bool Map_Floats(const MapCallStruct& call, float* components, int count)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    for (int i = 0; i < count; ++i) {
        char* word = words.Next();
        if (word == nullptr) {
            break;
        }
        components[i] = Read_Float(word);
    }
    return true;
}

bool Map_Vector2(const MapCallStruct& call)
{
    Vector2& vector = call.Member<Vector2>();
    float    components[2] = {vector.X, vector.Y};
    Map_Floats(call, components, 2);
    vector.X = components[0];
    vector.Y = components[1];
    return true;
}

bool Map_Vector3(const MapCallStruct& call)
{
    Vector3& vector = call.Member<Vector3>();
    float    components[3] = {vector.X, vector.Y, vector.Z};
    Map_Floats(call, components, 3);
    vector.X = components[0];
    vector.Y = components[1];
    vector.Z = components[2];
    return true;
}

bool Map_Vector4(const MapCallStruct& call)
{
    Vector4& vector = call.Member<Vector4>();
    float    components[4] = {vector.X, vector.Y, vector.Z, vector.W};
    Map_Floats(call, components, 4);
    vector.X = components[0];
    vector.Y = components[1];
    vector.Z = components[2];
    vector.W = components[3];
    return true;
}

bool Map_Color(const MapCallStruct& call)
{
    RGBAClass& color = call.Member<RGBAClass>();
    float components[4] = {color.Get_Red(), color.Get_Green(), color.Get_Blue(), color.Get_Alpha()};
    SplitterClass words(call.Value, WORD_DELIMITERS);
    for (int i = 0; i < 4; ++i) {
        char* word = words.Next();
        if (word == nullptr) {
            break;
        }
        components[i] = static_cast<float>(Read_Int(word) & 0xFF) / 255.0f;
    }
    color = RGBAClass(components[0], components[1], components[2], components[3]);
    return true;
}

bool Map_Quadratic(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    float numbers[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int   count = 0;
    for (char* word = words.Next(); word != nullptr && count < 6; word = words.Next()) {
        numbers[count++] = Read_Float(word);
    }
    if (!words.Is_Valid()) {
        return true;
    }
    for (int missing = count; missing < 3; ++missing) {
        Report_Missing_Word();
    }
    QuadraticStruct& quadratic = call.Member<QuadraticStruct>();
    if (count <= 3) {
        quadratic = QuadraticStruct(numbers[0], numbers[1], numbers[2]);
        return true;
    }
    const Vector2 point1(numbers[0], numbers[1]);
    const Vector2 point2(numbers[2], numbers[3]);
    Vector2       point3(2.0f * numbers[2] - numbers[0], 2.0f * numbers[3] - numbers[1]);
    if (count >= 5) {
        if (count == 5) {
            Report_Missing_Word();
        }
        point3 = Vector2(numbers[4], numbers[5]);
    }
    quadratic = QuadraticStruct(point1, point2, point3);
    return true;
}

// --- Number and text lists -----------------------------------------------------------------

template <class T>
void Empty_List(DynamicVectorClass<T>& list) { list.Clear(); }
template <class ContainerType>
void Empty_List(ContainerType& list) { list.clear(); }
template <class T, class V>
void Append(DynamicVectorClass<T>& list, V&& value) { list.Add(value); }
template <class ContainerType, class V>
void Append(ContainerType& list, V&& value) { list.push_back(std::forward<V>(value)); }

template <class ListType>
void Clear_If(const MapCallStruct& call, ListType& list)
{
    if (call.ClearLists) {
        Empty_List(list);
    }
}

template <class ListType, class ReadType>
bool Map_Word_List(const MapCallStruct& call, ReadType read)
{
    ListType& list = call.Member<ListType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, WORD_DELIMITERS);
    for (char* word = words.Next(); word != nullptr; word = words.Next()) {
        Append(list, read(word));
    }
    return true;
}

auto Word_As_Text = [](const char* word) { return std::string(word); };

// Groups of numbers separated by commas, the groups by any run of separators.
template <int N, class AddType>
bool Map_Vector_List(const MapCallStruct& call, AddType add)
{
    if (call.Value.size() >= DATABASE_SPLIT_BUFFER_SIZE) {
        Assert_Failed("db_value_text.size() < sizeof(strtok_string_buffer)", __FILE__, __LINE__);
        return true;
    }
    const std::string& text = call.Value;
    size_t position = 0;
    for (;;) {
        while (position < text.size() && Is_Char_In_Set(text[position], WORD_DELIMITERS)) {
            ++position;
        }
        if (position >= text.size()) {
            return true;
        }
        float numbers[N];
        for (int i = 0; i < N; ++i) {
            if (i > 0) {
                while (position < text.size() && text[position] == ',') {
                    ++position;
                }
                if (position >= text.size()) {
                    Assert_Failed("!strtok_token", __FILE__, __LINE__);
                    return true;
                }
            }
            size_t end = text.find(',', position);
            if (end == std::string::npos) {
                end = text.size();
            }
            numbers[i] = Read_Float(text.substr(position, end - position).c_str());
            position = end < text.size() ? end + 1 : end;
        }
        add(numbers);
    }
}

bool Map_Vector3_List(const MapCallStruct& call)
{
    DatabaseVector3ListType& list = call.Member<DatabaseVector3ListType>();
    Clear_If(call, list);
    return Map_Vector_List<3>(call, [&](const float* n) { list.Add(Vector3(n[0], n[1], n[2])); });
}

bool Map_Vector2_List(const MapCallStruct& call)
{
    DatabaseVector2ListType& list = call.Member<DatabaseVector2ListType>();
    Clear_If(call, list);
    return Map_Vector_List<2>(call, [&](const float* n) { list.push_back(Vector2(n[0], n[1])); });
}

// The whole value between a leading and a trailing double quote.
bool Map_Quoted_String(const MapCallStruct& call)
{
    const std::string& value = call.Value;
    if (value.empty() || value.front() != '"') {
        Assert_Failed("db_value_text[0] == '\"'", __FILE__, __LINE__);
        return true;
    }
    if (value.size() < 2 || value.back() != '"') {
        Assert_Failed("db_value_text[db_value_text.size() - 1] == '\"'", __FILE__, __LINE__);
        return true;
    }
    call.Member<DatabaseStringDynamicVectorType>().Add(value.substr(1, value.size() - 2));
    return true;
}

// The first two words of a value; false (with the missing word reported when the
// first exists) when either is missing.
bool Two_Words(SplitterClass& words, char*& first, char*& second, bool report_missing_second)
{
    first  = words.Next();
    second = first != nullptr ? words.Next() : nullptr;
    if (first != nullptr && second == nullptr && report_missing_second) {
        Report_Missing_Word();
    }
    return first != nullptr && second != nullptr;
}

bool Map_Localized_String(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (!Two_Words(words, first, second, false)) {
        return true;
    }
    int language = Get_Language_From_Name(first);
    if (language >= 0 && language < DATABASE_LANGUAGE_COUNT) {
        (&call.Member<std::string>())[language] = second;
    }
    return true;
}

// The hard-point type of the first word, or -1 (shown in the warning box).
int Hard_Point_Type(const char* word)
{
    int type = Find_Word(HARD_POINT_TYPE_WORDS, word, true, -1);
    if (type < 0) {
        std::string message;
        String_Printf(message, "ERROR: Invalid hard point type found in XML - %s\n", word);
        Warning_Message_Popup(message.c_str());
    }
    return type;
}

// A hard-point type word and the word after it; false (reported) when either is wrong or missing.
bool Hard_Point_Words(const MapCallStruct& call, int& type, char*& second)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first = words.Next();
    if (first == nullptr) {
        return false;
    }
    type = Hard_Point_Type(first);
    if (type < 0) {
        return false;
    }
    second = words.Next();
    if (second == nullptr) {
        Report_Missing_Word();
        return false;
    }
    return true;
}

bool Map_Hard_Point_String_List(const MapCallStruct& call)
{
    int   type   = -1;
    char* second = nullptr;
    if (Hard_Point_Words(call, type, second)) {
        (&call.Member<DatabaseStringDynamicVectorType>())[type].Add(second);
    }
    return true;
}

bool Map_Projectile_Category_List(const MapCallStruct& call)
{
    return Map_Word_List<DatabaseIntVectorType>(call, Projectile_Category);
}

// --- References -------------------------------------------------------------------------------

bool Map_Name_Reference(const MapCallStruct& call)
{
    call.Member<NameReferenceClass>().Set_Name(call.Value);
    return true;
}

bool Map_Name_List(const MapCallStruct& call)
{
    MultiNameReferenceClass& list = call.Member<MultiNameReferenceClass>();
    SplitterClass words(call.Value, WORD_DELIMITERS);
    for (char* word = words.Next(); word != nullptr; word = words.Next()) {
        list.Add(word);
    }
    return true;
}

bool Map_SFX_Event(const MapCallStruct& call)
{
    call.Member<SFXEventReferenceClass>().Set_Name(call.Value);
    return true;
}

bool Map_Speech_Event(const MapCallStruct& call)
{
    call.Member<SpeechEventReferenceClass>().Name = call.Value;
    return true;
}

bool Map_Music_Event(const MapCallStruct& call)
{
    call.Member<MusicEventReferenceClass>().Name = call.Value;
    return true;
}

bool Map_Faction(const MapCallStruct& call)
{
    call.Member<FactionReferenceClass>().Name = call.Value;
    return true;
}

bool Map_SFX_Event_List(const MapCallStruct& call)
{
    SFXEventReferenceClass reference;
    reference.Set_Name(call.Value);
    call.Member<DatabaseSFXEventListType>().Add(reference);
    return true;
}

bool Map_Weather_SFX_Event(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (!Two_Words(words, first, second, false)) {
        return true;
    }
    int kind = Find_Word(WEATHER_KIND_WORDS, first, false, -1);
    if (kind >= 0) {
        (&call.Member<SFXEventReferenceClass>())[kind].Set_Name(second);
    }
    return true;
}

bool Map_Hard_Point_SFX_Event(const MapCallStruct& call)
{
    int   type   = -1;
    char* second = nullptr;
    if (Hard_Point_Words(call, type, second)) {
        (&call.Member<SFXEventReferenceClass>())[type].Set_Name(second);
    }
    return true;
}

bool Map_Ability_SFX_Event(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first = words.Next();
    if (first == nullptr) {
        return true;
    }
    if (std::strlen(first) >= 256) {
        Assert_Failed("strlen(strtok_token) < 256", __FILE__, __LINE__);
        return true;
    }
    UnitAbilityType ability = static_cast<UnitAbilityType>(0);
    if (TheUnitAbilityTypeConverterPtr != nullptr) {
        TheUnitAbilityTypeConverterPtr->String_To_Enum(Build_Uppercase_String(first), ability);
    }
    int index = static_cast<int>(ability);
    if (index < 0 || index >= DATABASE_ABILITY_COUNT) {
        Assert_Failed("classtype >= ABILITY_COUNT", __FILE__, __LINE__);
        return true;
    }
    char* second = words.Next();
    if (second != nullptr) {
        (&call.Member<SFXEventReferenceClass>())[index].Set_Name(second);
    }
    return true;
}

// Names split at separators and bars; a bar between two names records the index of
// the first of them in the OR-index list.
bool Map_Or_Name_List(const MapCallStruct& call)
{
    MultiNameReferenceClass& names = call.Member<MultiNameReferenceClass>();
    DatabaseIntVectorType&   or_indices =
        *reinterpret_cast<DatabaseIntVectorType*>(static_cast<char*>(call.Object) + call.Row.ConversionOffset);
    SplitterClass words(call.Value, OR_LIST_DELIMITERS);
    size_t previous_end = 0;
    for (char* word = words.Next(); word != nullptr; word = words.Next()) {
        size_t start = words.Offset_Of(word);
        if (names.Get_Count() > 0 && call.Value.find('|', previous_end) < start) {
            or_indices.push_back(names.Get_Count() - 1);
        }
        previous_end = start + std::strlen(word);
        names.Add(word);
    }
    return true;
}

// --- Records ----------------------------------------------------------------------------------

bool Map_Name_Pair(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (Two_Words(words, first, second, false)) {
        DatabaseNamePairStruct pair;
        pair.First  = first;
        pair.Second = second;
        call.Member<DatabaseNamePairListType>().push_back(pair);
    }
    return true;
}

void Report_Weather_Entry(const char* tag, const std::string& value)
{
    std::string message;
    String_Printf(message, "Error parsing <%s>: '%s'\n", tag, value.c_str());
    Warning_Message_Popup(message.c_str());
}

// Fills every slot with the next word; false when the words run out first.
template <size_t COUNT>
bool Next_Words(SplitterClass& words, char* (&tokens)[COUNT])
{
    for (size_t i = 0; i < COUNT; ++i) {
        tokens[i] = words.Next();
        if (tokens[i] == nullptr) {
            return false;
        }
    }
    return true;
}

bool Map_Weather_SFX_Loop(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* tokens[3] = {};
    if (!Next_Words(words, tokens)) {
        Report_Weather_Entry("Weather_SFXEvent_Loop", call.Value);
        return true;
    }
    WeatherSFXEventLoopEntryClass entry;
    entry.WeatherTypeName = tokens[0];
    entry.IntensityLevel  = Read_Float(tokens[1]);
    entry.SFXEventName    = tokens[2];
    call.Member<DatabaseWeatherLoopListType>().Add(entry);
    return true;
}

bool Map_Weather_SFX_Intermittent(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* tokens[5] = {};
    if (!Next_Words(words, tokens)) {
        Report_Weather_Entry("Weather_SFXEvent_Intermittent", call.Value);
        return true;
    }
    WeatherSFXEventIntermittentEntryClass entry;
    entry.WeatherTypeName = tokens[0];
    entry.IntensityLevel  = Read_Float(tokens[1]);
    entry.SFXEventName    = tokens[2];
    entry.MinDelaySeconds = Read_Float(tokens[3]);
    entry.MaxDelaySeconds = Read_Float(tokens[4]);
    call.Member<DatabaseWeatherIntermittentListType>().Add(entry);
    return true;
}

bool Map_Ambient_SFX_Intermittent(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* tokens[4] = {};
    if (!Next_Words(words, tokens)) {
        Report_Weather_Entry("Ambient_SFXEvent_Intermittent", call.Value);
        return true;
    }
    AmbientSFXEventIntermittentEntryClass entry;
    entry.MapTypeName     = tokens[0];
    entry.SFXEventName    = tokens[1];
    entry.MinDelaySeconds = Read_Float(tokens[2]);
    entry.MaxDelaySeconds = Read_Float(tokens[3]);
    call.Member<DatabaseAmbientIntermittentListType>().Add(entry);
    return true;
}

// The next word for a named field: null when missing, each missing word reported;
// once one is missing all later ones are. "None" names nothing (checked by the caller).
char* Next_Named_Word(SplitterClass& words, bool& missing)
{
    char* word = missing ? nullptr : words.Next();
    if (word == nullptr && words.Is_Valid()) {
        Report_Missing_Word();
    }
    missing = missing || word == nullptr;
    return word;
}

bool Is_None_Word(const char* word)
{
    return Equal_No_Case(word, "None");
}

bool Map_Type_Triple_Speech_Event(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    TripleObjectTypeSpeechEventClass entry;
    bool missing = false;
    for (NameReferenceClass& type : entry.Types) {
        char* word = Next_Named_Word(words, missing);
        if (word != nullptr && !Is_None_Word(word)) {
            type.Set_Name(word);
        }
    }
    char* speech = Next_Named_Word(words, missing);
    if (speech == nullptr) {
        return true;
    }
    if (!Is_None_Word(speech)) {
        entry.SpeechEvent.Name = speech;
    }
    call.Member<DatabaseTripleSpeechListType>().Add(entry);
    return true;
}

bool Map_Faction_Music_Event(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    FactionAndMusicEventPairClass entry;
    bool  missing = false;
    char* faction = Next_Named_Word(words, missing);
    if (faction != nullptr && !Is_None_Word(faction)) {
        entry.Faction.Name = faction;
    }
    char* music = Next_Named_Word(words, missing);
    if (music == nullptr) {
        return true;
    }
    if (!Is_None_Word(music)) {
        entry.MusicEvent.Name = music;
    }
    call.Member<DatabaseFactionMusicListType>().Add(entry);
    return true;
}

bool Map_Faction_Int_Override(const MapCallStruct& call)
{
    DatabaseFactionIntOverrideListType& list = call.Member<DatabaseFactionIntOverrideListType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, WORD_DELIMITERS);
    bool  missing = false;
    char* faction = Next_Named_Word(words, missing);
    char* value   = Next_Named_Word(words, missing);
    if (value != nullptr) {
        CampaignDataEntriesClass::FactionDataOverrideClass<uint32_t> entry;
        entry.FactionName = faction;
        entry.Value       = static_cast<uint32_t>(Read_Int(value));
        list.Add(entry);
    }
    return true;
}

bool Map_Faction_Name_Override(const MapCallStruct& call)
{
    DatabaseFactionNameOverrideListType& list = call.Member<DatabaseFactionNameOverrideListType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, WORD_DELIMITERS);
    bool  missing = false;
    char* faction = Next_Named_Word(words, missing);
    char* name    = Next_Named_Word(words, missing);
    if (name != nullptr) {
        CampaignDataEntriesClass::FactionDataOverrideClass<NameReferenceClass> entry;
        entry.FactionName = faction;
        entry.Value.Set_Name(name);
        list.Add(entry);
    }
    return true;
}

bool Map_Starting_Force(const MapCallStruct& call)
{
    DatabaseStartingForceListType& list = call.Member<DatabaseStartingForceListType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, WORD_DELIMITERS);
    bool  missing  = false;
    char* owner    = Next_Named_Word(words, missing);
    char* location = Next_Named_Word(words, missing);
    char* force    = Next_Named_Word(words, missing);
    if (force != nullptr) {
        CampaignDataEntriesClass::StartingForceClass entry;
        entry.OwnerName        = owner;
        entry.LocationTypeName = location;
        entry.ForceTypeName    = force;
        list.Add(entry);
    }
    return true;
}

bool Map_Text_Int_Pair(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (Two_Words(words, first, second, false)) {
        call.Member<DatabaseTextIntPairListType>().push_back({first, Read_Int(second)});
    }
    return true;
}

bool Map_Text_Int_List(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (Two_Words(words, first, second, false)) {
        DatabaseTextIntLinkedListType& list = call.Member<DatabaseTextIntLinkedListType>();
        Clear_If(call, list);
        list.push_back({first, Read_Int(second)});
    }
    return true;
}

bool Map_Damage_Armor_Mod(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* tokens[3] = {};
    if (Next_Words(words, tokens)) {
        call.Member<DatabaseDamageArmorModListType>().push_back({tokens[0], tokens[1], Read_Float(tokens[2])});
    }
    return true;
}

bool Map_Name_Int_Pair(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* first  = nullptr;
    char* second = nullptr;
    if (Two_Words(words, first, second, false)) {
        DatabaseNameIntPairStruct pair;
        pair.Type.Set_Name(first);
        pair.Value = Read_Int(second);
        call.Member<DatabaseNameIntPairListType>().push_back(pair);
    }
    return true;
}

bool Map_Name_Text_Pairs(const MapCallStruct& call)
{
    DatabaseNameTextPairListType& list = call.Member<DatabaseNameTextPairListType>();
    SplitterClass words(call.Value, WORD_DELIMITERS);
    std::string name;
    std::string text;
    while (words.Next_Trimmed(name)) {
        if (!words.Next_Trimmed(text)) {
            Assert_Failed("!strtok_token", __FILE__, __LINE__);
            Debug_Printf("Missing string value mapping type %s in type, string list %s\n", name.c_str(),
                         call.Row.KeyName);
            break;
        }
        DatabaseNameTextPairStruct pair;
        pair.Type.Set_Name(name);
        pair.Text = text;
        list.push_back(pair);
    }
    return true;
}

bool Map_Death_Clone(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* damage = nullptr;
    char* type   = nullptr;
    if (!Two_Words(words, damage, type, false)) {
        return true;
    }
    DatabaseDeathCloneMapType& clones = call.Member<DatabaseDeathCloneMapType>();
    tDamageType damage_type = static_cast<tDamageType>(0);
    if (TheDamageTypeConverterPtr != nullptr && TheDamageTypeConverterPtr->String_To_Enum(damage, damage_type)) {
        clones[static_cast<int32_t>(damage_type)].Add(type);
    }
    int index = TheGameConstants.Get_Damage_Type_Index(CRC32_Bytes(damage, static_cast<int>(std::strlen(damage)), 0));
    if (index < 0) {
        Assert_Failed("damage_type_index < 0", __FILE__, __LINE__);
        return true;
    }
    clones[24 + index].Add(type);
    return true;
}

bool Map_Category_Float_Pair(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char* category = nullptr;
    char* number   = nullptr;
    if (!Two_Words(words, category, number, false)) {
        return true;
    }
    DatabaseCategoryFloatListType& list = call.Member<DatabaseCategoryFloatListType>();
    Clear_If(call, list);
    if (TheGameObjectCategoryTypeConverterPtr == nullptr) {
        Assert_Failed("TheGameObjectCategoryTypeConverterPtr != NULL", __FILE__, __LINE__);
    }
    GameObjectCategoryType mask = static_cast<GameObjectCategoryType>(0);
    if (TheGameObjectCategoryTypeConverterPtr != nullptr &&
        TheGameObjectCategoryTypeConverterPtr->String_To_Enum(category, mask)) {
        QV_ASSERT(mask != 0);
        list.push_back({static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(mask))), Read_Float(number)});
        return true;
    }
    std::string message;
    String_Printf(message, "Errror: TheDatabaseMapper can't find enumerated game object category type named '%s'\n",
                  category);
    Warning_Message_Popup(message.c_str());
    return true;
}

bool Map_Weighted_Type_List(const MapCallStruct& call)
{
    WeightedTypeListClass* list = call.Member<WeightedTypeListClass*>();
    if (list == nullptr) {
        Assert_Failed("!type_list", __FILE__, __LINE__);
        return true;
    }
    if (call.ClearLists) {
        list->Clear();
    }
    SplitterClass words(call.Value, ",");
    std::string name;
    std::string weight;
    while (words.Next_Trimmed(name)) {
        if (!words.Next_Trimmed(weight)) {
            Assert_Failed("!strtok_token", __FILE__, __LINE__);
            Debug_Printf("Missing weight value mapping type/category %s in weighted type list %s\n", name.c_str(),
                         call.Row.KeyName);
            break;
        }
        list->Add(name, Read_Double(weight.c_str()));
    }
    return true;
}

bool Map_Name_Distribution(const MapCallStruct& call)
{
    DatabaseDistributionListType& list = call.Member<DatabaseDistributionListType>();
    SplitterClass words(call.Value, WORD_DELIMITERS);
    std::string name;
    std::string weight_text;
    while (words.Next_Trimmed(name)) {
        if (!words.Next_Trimmed(weight_text)) {
            break;
        }
        float weight = Read_Float(weight_text.c_str());
        if (weight <= 0.0f) {
            continue;
        }
        DatabaseDistributionEntryStruct entry;
        entry.Type.Set_Name(name);
        entry.CumulativeWeight = (list.empty() ? 0.0f : list.back().CumulativeWeight) + weight;
        list.push_back(entry);
    }
    return true;
}

// The modifier word's index, or -1 (reported) when the words do not fit or are missing.
bool Modifier_Words(const MapCallStruct& call, SplitterClass& words, char*& second, int32_t& index,
                    const WordValueStruct* table, size_t table_size, int32_t start, const char* out_of_range)
{
    char* first = words.Next();
    if (first == nullptr || !Word_Fits(first)) {
        return false;
    }
    index = start;
    const std::string& upper = Build_Uppercase_String(first);
    for (size_t i = 0; i < table_size; ++i) {
        if (std::strcmp(table[i].Word, upper.c_str()) == 0) {
            index = table[i].Value;
            break;
        }
    }
    if (index >= start) {
        Assert_Failed(out_of_range, __FILE__, __LINE__);
        return false;
    }
    second = words.Next();
    if (second == nullptr) {
        Report_Missing_Word();
        return false;
    }
    (void)call;
    return Word_Fits(second);
}

bool Map_Modifier_Multiplier(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char*   second = nullptr;
    int32_t index  = 0;
    if (Modifier_Words(call, words, second, index, MODIFIER_TYPE_WORDS, std::size(MODIFIER_TYPE_WORDS),
                       DATABASE_MODIFIER_TYPE_COUNT, "modifiertype >= MOD_TYPE_COUNT")) {
        call.Member<DatabaseModifierRecordStruct>().Multipliers[index] = Read_Float(second);
    }
    return true;
}

bool Map_Modifier_Flag(const MapCallStruct& call)
{
    SplitterClass words(call.Value, WORD_DELIMITERS);
    char*   second = nullptr;
    int32_t index  = 0;
    if (Modifier_Words(call, words, second, index, MODIFIER_FLAG_WORDS, std::size(MODIFIER_FLAG_WORDS),
                       DATABASE_MODIFIER_FLAG_COUNT, "modifiertype<0 || modifiertype>=MOD_TYPE_FLAG_COUNT")) {
        const char first = second[0];
        call.Member<DatabaseModifierRecordStruct>().Flags[index] =
            first == '1' || first == 'Y' || first == 'y' || first == 'T' || first == 't';
    }
    return true;
}

// --- Converter values ----------------------------------------------------------------------------

// The whole value through the row's converter; false (reported) when it has none or it fails.
bool Convert_Value(const MapCallStruct& call, uint64_t& value)
{
    DatabaseUIntConversionClass* converter = Row_Converter(call, false);
    if (converter == nullptr) {
        return false;
    }
    if (!converter->String_To_UInt(call.Value, value)) {
        Report_Conversion_Failure(call, call.Value.c_str());
        return false;
    }
    return true;
}

template <class MemberType>
bool Map_Converted(const MapCallStruct& call)
{
    uint64_t value = 0;
    if (!Convert_Value(call, value)) {
        return false;
    }
    call.Member<MemberType>() = static_cast<MemberType>(value);
    return true;
}

bool Map_Converted_Pointer(const MapCallStruct& call)
{
    uint64_t value = 0;
    if (!Convert_Value(call, value)) {
        return false;
    }
    call.Member<void*>() = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
    return true;
}

bool Map_Enum_String_Pairs(const MapCallStruct& call)
{
    DatabaseUIntConversionClass* converter = Row_Converter(call, false);
    if (converter == nullptr) {
        return false;
    }
    DatabaseValueTextPairListType& list = call.Member<DatabaseValueTextPairListType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, ",");
    for (char* first = words.Next(); first != nullptr; first = words.Next()) {
        uint64_t value = 0;
        if (!converter->String_To_UInt(first, value)) {
            Report_Conversion_Failure(call, first);
            return false;
        }
        char* second = words.Next();
        if (second == nullptr) {
            Debug_Printf("Class data member <%s>: Unexpected end of string.  Missing string for conversion/string pair!",
                         call.Row.KeyName);
            return false;
        }
        list.push_back({static_cast<int32_t>(static_cast<uint32_t>(value)), Build_Trimmed_String(second)});
    }
    return true;
}

template <class V>
bool Map_Name_Groups(const MapCallStruct& call)
{
    DatabaseUIntConversionClass* converter = Row_Converter(call, false);
    if (converter == nullptr) {
        return false;
    }
    auto& list = call.Member<std::vector<DatabaseValueNameGroupStruct<V>>>();
    Clear_If(call, list);
    SplitterClass words(call.Value, ",");
    bool result = true;
    std::string token;
    while (words.Next_Trimmed(token)) {
        uint64_t value = 0;
        if (converter->String_To_UInt(token, value)) {
            list.emplace_back();
            list.back().Value = static_cast<V>(value);
        } else if (!list.empty()) {
            list.back().Names.Add(token);
        } else {
            Report_Conversion_Failure(call, token.c_str());
            result = false;
        }
    }
    return result;
}

bool Map_Enum_List(const MapCallStruct& call)
{
    DatabaseUIntConversionClass* converter = Row_Converter(call, true);
    if (converter == nullptr) {
        return false;
    }
    DatabaseIntVectorType& list = call.Member<DatabaseIntVectorType>();
    Clear_If(call, list);
    SplitterClass words(call.Value, ",");
    for (char* token = words.Next(); token != nullptr; token = words.Next()) {
        uint64_t value = 0;
        if (converter->String_To_UInt(token, value)) {
            list.push_back(static_cast<int32_t>(static_cast<uint32_t>(value)));
        } else {
            Report_Conversion_Failure(call, token);
        }
    }
    return true;
}

bool Map_Value_Float_Map(const MapCallStruct& call)
{
    DatabaseUIntConversionClass* converter = Row_Converter(call, true);
    if (converter == nullptr) {
        return false;
    }
    DatabaseValueFloatMapType& map = call.Member<DatabaseValueFloatMapType>();
    Clear_If(call, map);
    SplitterClass words(call.Value, ",");
    std::string key;
    while (words.Next_Trimmed(key)) {
        uint64_t value = 0;
        if (!converter->String_To_UInt(key, value)) {
            Report_Conversion_Failure(call, key.c_str());
            break;
        }
        char* number = words.Next();
        if (number == nullptr) {
            break;
        }
        map.emplace(value, Read_Float(number));
    }
    return true;
}

// --- Curves and sub-objects ----------------------------------------------------------------------

template <class CurveType>
bool Map_Curve(const MapCallStruct& call, bool needs_two_points)
{
    CurveType& curve = call.Member<CurveType>();
    curve = CurveType();
    SplitterClass words(call.Value, WORD_DELIMITERS);
    int counter = 0;
    for (char* x = words.Next(); x != nullptr; x = words.Next()) {
        char* y = words.Next();
        if (y == nullptr) {
            Report_Missing_Word();
            break;
        }
        curve.Add_Point(Read_Float(x), Read_Float(y));
        ++counter;
    }
    if (needs_two_points && counter < 2) {
        Assert_Failed("counter >= 2", __FILE__, __LINE__);
    }
    return true;
}

bool Map_Cubic_Curve(const MapCallStruct& call)
{
    return Map_Curve<CubicInterpolator>(call, true);
}

bool Map_Linear_Curve(const MapCallStruct& call)
{
    return Map_Curve<LinearInterpolator>(call, true);
}

bool Map_Parabolic_Curve(const MapCallStruct& call)
{
    return Map_Curve<ParabolicInterpolator>(call, false);
}

// Loads the element's children and appends each object of the list's kind; an object
// of another kind is logged and deleted.
template <class ElementType, class ListType, class AppendType>
bool Map_Sub_Objects(const MapCallStruct& call, ListType& list, AppendType append)
{
    if (call.ClearLists) {
        list.clear();
    }
    std::vector<IXMLLoadableClass*> loaded;
    if (!DatabaseMapperClass::Load_Sub_Objects(call.Xml, loaded)) {
        return false;
    }
    for (IXMLLoadableClass* object : loaded) {
        ElementType* typed = dynamic_cast<ElementType*>(object);
        if (typed == nullptr) {
            Debug_Printf("WARNING - Sub-object type '%s' does not belong in <%s>.\n", object->Get_XML_Name(),
                         call.Row.KeyName);
            delete object;
            continue;
        }
        append(typed);
    }
    return true;
}

bool Map_Ability_List(const MapCallStruct& call)
{
    auto& list = call.Member<DatabaseAbilityListType>();
    return Map_Sub_Objects<SpecialAbilityClass>(call, list, [&](SpecialAbilityClass* a) { list.emplace_back(a); });
}

bool Map_Ability_Data_List(const MapCallStruct& call)
{
    auto& list = call.Member<DatabaseAbilityDataListType>();
    return Map_Sub_Objects<SpecialAbilityDataClass>(call, list,
                                                    [&](SpecialAbilityDataClass* a) { list.emplace_back(a); });
}

bool Map_Action_List(const MapCallStruct& call)
{
    auto& list = call.Member<DatabaseActionListType>();
    return Map_Sub_Objects<ActionClass>(call, list, [&](ActionClass* a) { list.push_back(a); });
}

bool Map_Unknown_Code(const MapCallStruct&)
{
    Assert_Failed("false", __FILE__, __LINE__);
    return false;
}

// --- The handlers by code --------------------------------------------------------------------------

using MapHandlerType = bool (*)(const MapCallStruct&);

bool Map_Int_List(const MapCallStruct& call) { return Map_Word_List<DatabaseIntListType>(call, Read_Int); }
bool Map_Float_List(const MapCallStruct& call) { return Map_Word_List<DatabaseFloatListType>(call, Read_Float); }
bool Map_String_List_B(const MapCallStruct& call) { return Map_Word_List<DatabaseStringLinkedListType>(call, Word_As_Text); }
bool Map_Int_Vector(const MapCallStruct& call) { return Map_Word_List<DatabaseIntVectorType>(call, Read_Int); }
bool Map_Hex_List(const MapCallStruct& call) { return Map_Word_List<DatabaseIntVectorType>(call, Read_Hex); }
bool Map_String_List(const MapCallStruct& call) { return Map_Word_List<DatabaseStringVectorType>(call, Word_As_Text); }
bool Map_String_Vector(const MapCallStruct& call) { return Map_Word_List<DatabaseStringDynamicVectorType>(call, Word_As_Text); }

const MapHandlerType MAP_HANDLERS[DB_MAP_TYPE_COUNT] = {
    Map_Bool,                       // 0
    Map_Int,                        // 1
    Map_Byte,                       // 2
    Map_Byte,                       // 3
    Map_Percent_Byte,               // 4
    Map_Int,                        // 5
    Map_Int,                        // 6
    Map_Percent_Int,                // 7
    Map_Float,                      // 8
    Map_Unit_Float,                 // 9
    Map_Double,                     // 10
    Map_Unit_Double,                // 11
    Map_Hex,                        // 12
    Map_Hex,                        // 13
    Map_Converted<int32_t>,         // 14
    Map_Vector2,                    // 15
    Map_Vector3,                    // 16
    Map_Vector4,                    // 17
    Map_Int_List,                   // 18
    Map_Float_List,                 // 19
    Map_Vector3_List,               // 20
    Map_Vector2_List,               // 21
    Map_Color,                      // 22
    Map_String,                     // 23
    Map_String_List_B,              // 24
    Map_Int_Vector,                 // 25
    Map_Hex_List,                   // 26
    Map_String_List,                // 27
    Map_Uppercase_String,           // 28
    Map_Name_Reference,             // 29
    Map_Name_List,                  // 30
    Map_SFX_Event,                  // 31
    Map_Speech_Event,               // 32
    Map_Music_Event,                // 33
    Map_Name_Pair,                  // 34
    Map_Weather_SFX_Loop,           // 35
    Map_Weather_SFX_Intermittent,   // 36
    Map_Weather_SFX_Event,          // 37
    Map_Ambient_SFX_Intermittent,   // 38
    Map_SFX_Event_List,             // 39
    Map_Type_Triple_Speech_Event,   // 40
    Map_Faction_Music_Event,        // 41
    Map_String_Vector,              // 42
    Map_Faction_Int_Override,       // 43
    Map_Unknown_Code,               // 44
    Map_Faction_Name_Override,      // 45
    Map_Quadratic,                  // 46
    Map_Cubic_Curve,                // 47
    Map_Linear_Curve,               // 48
    Map_Parabolic_Curve,            // 49
    Map_Ship_Class,                 // 50
    Map_Ignored,                    // 51
    Map_Enum_String_Pairs,          // 52
    Map_Name_Groups<int32_t>,       // 53
    Map_Name_Text_Pairs,            // 54
    Map_Starting_Force,             // 55
    Map_Ability_List,               // 56
    Map_Ability_Data_List,          // 57
    Map_Action_List,                // 58
    Map_Death_Clone,                // 59
    Map_Text_Int_Pair,              // 60
    Map_Category_Float_Pair,        // 61
    Map_Damage_Armor_Mod,           // 62
    Map_Quoted_String,              // 63
    Map_Localized_String,           // 64
    Map_Hard_Point_String_List,     // 65
    Map_Hard_Point_SFX_Event,       // 66
    Map_Faction,                    // 67
    Map_Weighted_Type_List,         // 68
    Map_Enum_List,                  // 69
    Map_Name_Int_Pair,              // 70
    Map_Name_Distribution,          // 71
    Map_Value_Float_Map,            // 72
    Map_Unit_Ability,               // 73
    Map_Projectile_Category,        // 74
    Map_Cable_Render_Mode,          // 75
    Map_Ability_SFX_Event,          // 76
    Map_Modifier_Multiplier,        // 77
    Map_Modifier_Flag,              // 78
    Map_Text_Int_List,              // 79
    Map_Bit_Flag,                   // 80
    Map_Projectile_Category_List,   // 81
    Map_Combat_Modifier,            // 82
    Map_Or_Name_List,               // 83
    Map_Converted_Pointer,          // 84
    Map_Name_Groups<uint64_t>,      // 85
    Map_Converted<uint64_t>,        // 86
};

} // namespace

bool DatabaseMapperClass::Map_Class_Data_Member(void* object, const DatabaseMapEntryStruct& row,
                                                const std::string& value, XMLDatabase* xml, bool clear_lists)
{
    if (row.DataType >= DB_MAP_TYPE_COUNT) {
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
    MapCallStruct call{object, row, value, xml, clear_lists};
    return MAP_HANDLERS[row.DataType](call);
}

bool DatabaseMapperClass::Load_Sub_Objects(XMLDatabase* xml, std::vector<IXMLLoadableClass*>& out)
{
    if (xml == nullptr) {
        Assert_Failed("db_entry == NULL", __FILE__, __LINE__);
        return false;
    }
    if (!xml->Has_Children() || !SUCCEEDED(xml->Enter_First_Child())) {
        return false;
    }
    do {
        std::string name;
        xml->Get_Key(&name);
        IXMLLoadableClass* object = XMLLoadableFactory::Create(name, xml);
        if (object != nullptr) {
            out.push_back(object);
        } else {
            Debug_Printf("WARNING - Unrecognized sub-object type '%s', cannot instantiate this object.\n", name.c_str());
        }
    } while (SUCCEEDED(xml->Next_Sibling()));
    xml->Return_To_Parent();
    return true;
}

int Hard_Point_Type_From_Name(const char* name)
{
    if (name == nullptr) {
        Assert_Failed("hard_point_type_name == NULL", __FILE__, __LINE__);
        return -1;
    }
    return Find_Word(HARD_POINT_TYPE_WORDS, name, true, -1);
}

const char* Hard_Point_Type_Name(int type)
{
    for (const WordValueStruct& word : HARD_POINT_TYPE_WORDS) {
        if (word.Value == type) {
            return word.Word;
        }
    }
    return "";
}

int Render_Mode_From_Name(const char* name)
{
    return name == nullptr ? 0 : Find_Word(CABLE_RENDER_MODE_WORDS, name, false, 0);
}
