#include "RTS/BlackMarketItemList.h"

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"

BlackMarketItemListClass BlackMarketItemList;

namespace {

} // namespace

BlackMarketItemClass::BlackMarketItemClass(XMLDatabase& xml)
{
    Tech_Level = 1;
    xml.Get_Attribute("Name", Name);
    NameCRC = CRC32_Text(Name);
    Parse_Database_Record(xml, "BlackMarketItem", Name, DB_TABLE_BLACK_MARKET_ITEM,
                          static_cast<BlackMarketItemFieldsStruct*>(this), DB_WALK_NESTED);
    for (int i = 0; i < Ability_Names.Count(); ++i) {
        AbilityCRCs.push_back(CRC32_Text(Ability_Names[i]));
    }
}

bool BlackMarketItemClass::Has_Ability_CRC(uint32_t crc) const
{
    for (uint32_t ability : AbilityCRCs) {
        if (ability == crc) {
            return true;
        }
    }
    return false;
}

BlackMarketItemListClass::~BlackMarketItemListClass()
{
    QV_ASSERT(Items.Get_Size() == 0);
    Items.Clear();
}

bool BlackMarketItemListClass::Initialize(const std::string& file_name)
{
    QV_ASSERT(file_name.empty() == false);
    const std::string path = std::string(DatabaseListFileClass::DATA_FOLDER) + file_name;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        Debug_Printf("Error: Can't create data entries from database file %s\n", path.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
    do {
        Items.Add(new BlackMarketItemClass(xml));
    } while (SUCCEEDED(xml.Next_Sibling()));
    FactionReferenceClass::Fixup_All();
    return true;
}

void BlackMarketItemListClass::Shutdown()
{
    while (Items.Count() > 0) {
        delete Items[Items.Count() - 1];
        Items.Delete(Items.Count() - 1);
    }
}

BlackMarketItemClass* BlackMarketItemListClass::Get_Item(int index) const
{
    if (index < 0) {
        Assert_Failed("index >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index >= Items.Get_Count()) {
        Assert_Failed("index < Items.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return Items[index];
}

BlackMarketItemClass* BlackMarketItemListClass::Find_Item_By_Name_CRC(uint32_t crc) const
{
    for (int i = 0; i < Items.Count(); ++i) {
        if (Items[i]->Get_Name_CRC() == crc) {
            return Items[i];
        }
    }
    return nullptr;
}

BlackMarketItemClass* BlackMarketItemListClass::Find_Item_By_Ability_CRC(uint32_t crc) const
{
    for (int i = 0; i < Items.Count(); ++i) {
        if (Items[i]->Has_Ability_CRC(crc)) {
            return Items[i];
        }
    }
    return nullptr;
}
