#pragma once
// The mouse-pointer definitions, read from the data files that
// ".\Data\XML\MousePointerFiles.xml" lists, kept by the CRC-32 of the upper-cased name
// and by index in load order. The start-up hands every entry to the mouse pointer by
// index; a hot reload rebuilds everything and updates the pointer's hot spots and frame
// delays. Files are read in ascending order of the CRC-32 of each listed name.
//
// A name met twice keeps one entry: the later definition replaces the earlier one in
// place (same index), and the earlier one is deleted, so the table and the index list
// always hold the same entries. Main thread only.

#include "RTS/MousePointerData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MousePointerDataManagerClass
{
public:
    MousePointerDataManagerClass() = default;
    ~MousePointerDataManagerClass();   // expects System_Shutdown to have run

    bool                   System_Initialize(const std::string& list_file_name);
    void                   System_Shutdown();
    // Shuts down, reads every listed file again and updates the mouse pointer.
    bool                   Check_For_Hot_Reload();
    int                    Get_Total_Entries() const;
    // Null (reported) outside 0 .. count - 1.
    MousePointerDataClass* Get_Entry(int entry_index) const;
    bool                   Is_Initialized() const { return Initialized; }

private:
    bool Read_File(const std::string& file_name);
    void Reset();

    bool                                       Initialized = false;
    std::string                                ListFileName;
    std::map<uint32_t, MousePointerDataClass*> MousePointerDataMap;      // upper-cased name CRC -> owned entry
    std::vector<MousePointerDataClass*>        MousePointerDataVector;   // load order; the index of an entry
    std::map<uint32_t, std::string>            XMLFileMap;               // listed name CRC -> listed name
};

extern MousePointerDataManagerClass TheMousePointerDataManager;
