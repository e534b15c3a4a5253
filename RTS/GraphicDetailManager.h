#pragma once
// Reads ".\Data\XML\GraphicDetails.xml" once at start-up, before the 3D device is
// created, and hands every graphic detail setting (under the CRC-32 of its upper-cased
// name) and every hardware profile (in file order) to the render layer's detail tables.
//
// The file's root holds two sections: the first child's children are the settings, the
// second child's children the profiles (the tags are not checked). A file with only the
// settings section loads no profiles. Main thread only.

#include <cstdint>
#include <string>

class GraphicDetailManager
{
public:
    // Empties the render layer's tables and reads the file into them. With only_if_newer
    // the file is read only when its last-write time moved past the newest seen so far.
    // False when the file cannot be parsed.
    bool System_Initialize(const std::string& database_filename, bool only_if_newer);
    // Empties the render layer's setting table and profile list.
    void System_Shutdown();
    bool Is_Loaded() const { return IsLoaded; }

private:
    bool        IsLoaded    = false;
    uint64_t    NewestTime  = 0;
    std::string MasterXMLFileName;
};

extern GraphicDetailManager TheGraphicDetailManager;
