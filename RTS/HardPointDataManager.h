#pragma once
// The hard-point definitions by name, read at start-up from the data files that
// ".\Data\XML\HardPointDataFiles.xml" lists. Names are compared through the CRC-32 of
// the upper-cased name and stored upper-cased. The listed files are read in ascending
// order of the CRC-32 of each name as written, and a definition read later replaces an
// earlier one of the same name (the earlier one is deleted). A data file that cannot be
// parsed ends the load with false. Main thread only.

#include "RTS/HardPointData.h"

#include <cstdint>
#include <map>
#include <string>

class HardPointDataManagerClass
{
public:
    HardPointDataManagerClass();
    ~HardPointDataManagerClass();   // expects System_Shutdown to have run

    bool                System_Initialize(const std::string& list_file_name);
    // Resolves the object-type references of every definition, in key order.
    void                Resolve_References();
    // The definition of that name in any case; null (reported) when none.
    HardPointDataClass* Find_Hard_Point_Data(const std::string& name) const;
    void                System_Shutdown();
    void                Reset();

    bool Is_Initialized() const { return Initialized; }
    int  Get_Count() const { return static_cast<int>(HardPointDataList.size()); }

private:
    bool Read_File(const std::string& file_name);

    bool                                     Initialized;
    std::string                              ListFileName;
    std::map<uint32_t, HardPointDataClass*>  HardPointDataList;   // upper-cased name CRC -> owned definition
    std::map<uint32_t, std::string>          XMLFileMap;          // listed name CRC -> listed name
};

extern HardPointDataManagerClass HardPointDataManager;
