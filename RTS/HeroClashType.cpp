#include "RTS/HeroClashType.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

std::vector<HeroClashTypeClass*> HeroClashTypes;
std::map<uint32_t, std::string>  NameClassificationMap;

namespace {

// Type names are upper-cased in a buffer of this size.
constexpr size_t TYPE_NAME_SIZE = 256;
// The nesting depth of the key walk, shared by its nested calls.
int ParseDepth = 0;

} // namespace

EnumConversionClass<ClashType>* Create_ClashType_Converter()
{
    auto* converter = new EnumConversionClass<ClashType>("ClashType");
    converter->Add_Entry(static_cast<ClashType>(0), "Melee_Duel");
    converter->Add_Entry(static_cast<ClashType>(1), "Action_Driven");
    return converter;
}

HeroClashTypeClass::HeroClashTypeClass(XMLDatabase* xml)
{
    Clash_Type = -1;
    for (int32_t* anim : {&First_Hero_Win_Anim_Type, &First_Hero_Lose_Anim_Type, &First_Hero_Draw_Anim_Type,
                          &First_Hero_Conversation_Anim_Type, &Second_Hero_Win_Anim_Type, &Second_Hero_Lose_Anim_Type,
                          &Second_Hero_Draw_Anim_Type, &Second_Hero_Conversation_Anim_Type}) {
        *anim = -1;
    }
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry(xml);
    Validate_Win_Exchange_Chances();
}

HeroClashTypeClass::~HeroClashTypeClass()
{
    for (ActionClass* action : Clash_Actions) {
        if (action == nullptr) {
            Assert_Failed("action == NULL", __FILE__, __LINE__);
        }
        delete action;
    }
    Clash_Actions.clear();
}

bool HeroClashTypeClass::System_Initialize(const char* file_name)
{
    if (file_name == nullptr) {
        Assert_Failed("database_filename == NULL", __FILE__, __LINE__);
        return false;
    }
    Debug_Printf("Creating hero clash object types from database file %s\n", file_name);
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(file_name, true))) {
        Debug_Printf("Error: Can't create hero clash object types from database file %s\n", file_name);
        return false;
    }
    do {
        HeroClashTypes.push_back(new HeroClashTypeClass(&xml));
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void HeroClashTypeClass::System_Shutdown()
{
    for (HeroClashTypeClass* clash_type : HeroClashTypes) {
        if (clash_type == nullptr) {
            Assert_Failed("clash_type == NULL", __FILE__, __LINE__);
        }
        delete clash_type;
    }
    HeroClashTypes.clear();
    NameClassificationMap.clear();
}

void HeroClashTypeClass::Parse_Database_Entry(XMLDatabase* xml)
{
    if (xml == nullptr) {
        Assert_Failed("database_object_entry == NULL", __FILE__, __LINE__);
        return;
    }
    if (ParseDepth == 0) {
        std::string name;
        if (!xml->Get_Attribute("Name", name)) {
            Assert_Failed("result", __FILE__, __LINE__);
        }
        if (name.size() >= TYPE_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("object_name.size() < sizeof( uc_name )", __FILE__, __LINE__);
            name.clear();
        }
        std::string tag;
        if (!SUCCEEDED(xml->Get_Key(&tag))) {
            Assert_Failed("SUCCEEDED(hres)", __FILE__, __LINE__);
        }
        const std::string upper_tag = Build_Uppercase_String(tag);
        const uint32_t    crc       = CRC32_Bytes(upper_tag.data(), static_cast<int>(upper_tag.size()), 0);
        auto entry = NameClassificationMap.emplace(crc, upper_tag).first;
        if (entry->second != upper_tag) {
            Assert_Failed("NameClassificationMap[crcval] == key_name", __FILE__, __LINE__);
        }
        Classification_CRC = crc;
        Name               = Build_Uppercase_String(name);
    }
    Parse_Level(*xml);
}

// The current element (at depth 0) or it and its following siblings (deeper).
void HeroClashTypeClass::Parse_Level(XMLDatabase& xml)
{
    do {
        std::string key;
        std::string value;
        if (!SUCCEEDED(xml.Get_Key(&key)) || !SUCCEEDED(xml.Get_Value(&value))) {
            Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        } else if (value == "TBD") {
            Debug_Printf("Warning: HeroClashTypeClass::Parse_Database_Entry() - %s key %s value is TBD.\n",
                         Name.c_str(), key.c_str());
        } else {
            TheDatabaseMapper.Map_DB_Data_To_HeroClashTypeClass(key, value, static_cast<HeroClashTypeFieldsStruct*>(this),
                                                                &xml, false);
        }
        if (xml.Has_Children()) {
            std::string sub_object_list;
            if (xml.Get_Attribute("SubObjectList", sub_object_list) && sub_object_list == "Yes") {
                if (!TheDatabaseMapper.Map_DB_Data_To_HeroClashTypeClass(
                        key, key, static_cast<HeroClashTypeFieldsStruct*>(this), &xml, false)) {
                    Debug_Printf("Warning: HeroClashTypeClass::Parse_Database_Entry() - Unprocessed sub-object list '%s' in object '%s'.\n",
                                 key.c_str(), Name.c_str());
                }
            } else if (SUCCEEDED(xml.Enter_First_Child())) {
                ++ParseDepth;
                Parse_Level(xml);
                --ParseDepth;
                xml.Return_To_Parent();
            }
        }
    } while (ParseDepth > 0 && SUCCEEDED(xml.Next_Sibling()));
}

void HeroClashTypeClass::Validate_Win_Exchange_Chances()
{
    if (First_Hero_Win_Exchange_Chance + Second_Hero_Win_Exchange_Chance > 1.0f) {
        std::string message;
        String_Printf(message,
                      "Error: (%s) First and Second Hero Win Exchange Chances cannot add up to more than 1.0!\n"
                      "Defaulting to 30%% win exchange chances for each hero.",
                      Name.c_str());
        Warning_Message_Popup(message.c_str());
        First_Hero_Win_Exchange_Chance  = 0.3f;
        Second_Hero_Win_Exchange_Chance = 0.3f;
    }
}

float HeroClashTypeClass::Get_Damage_Multiplier(const GameObjectTypeClass* hero_type) const
{
    if (hero_type == nullptr) {
        Assert_Failed("hero_type == NULL", __FILE__, __LINE__);
        return 0.0f;
    }
    if (hero_type == First_Hero_Type.Get()) {
        return First_Hero_Damage_Multiplier;
    }
    if (hero_type == Second_Hero_Type.Get()) {
        return Second_Hero_Damage_Multiplier;
    }
    Assert_Failed("hero_type != FirstHeroType.Get() && hero_type != SecondHeroType.Get()", __FILE__, __LINE__);
    return 0.0f;
}
