#pragma once
// The catalogue of the items players can acquire on the black market, read from one
// XML file at start-up, in file order (an item's index is its position). Look-ups by
// name or ability CRC return the first match in index order. Main thread only.

#include "RTS/BlackMarketItem.h"
#include "ROZuv/DynamicVector.h"

#include <string>

class BlackMarketItemListClass
{
public:
    BlackMarketItemListClass() = default;
    ~BlackMarketItemListClass();   // expects Shutdown to have run

    // Appends the items of ".\Data\XML\<file_name>" and resolves every pending faction
    // reference; false (list unchanged) when the file cannot be parsed.
    bool                  Initialize(const std::string& file_name);
    void                  Shutdown();
    int                   Get_Item_Count() const { return Items.Get_Count(); }
    BlackMarketItemClass* Get_Item(int index) const;   // null (reported) outside the list
    // The item's id: its index, -1 for an item not in the list.
    int                   Get_Item_Index(BlackMarketItemClass* item) const { return Items.Get_Index(item); }
    BlackMarketItemClass* Find_Item_By_Name_CRC(uint32_t crc) const;
    BlackMarketItemClass* Find_Item_By_Ability_CRC(uint32_t crc) const;

private:
    DynamicVectorClass<BlackMarketItemClass*> Items;   // owned, in file order
};

extern BlackMarketItemListClass BlackMarketItemList;
