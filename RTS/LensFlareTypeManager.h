#pragma once
// The lens flares of ".\Data\XML\LensFlares.xml", by name exactly as written (case
// matters). Each "LensFlare" element with children adds its "Flare" elements, in file
// order, to the flare of its "Name"; a second element of the same name adds to the same
// flare. Main thread only.

#include "tvGraphics/tvLensFlare.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

// The record one flare element is read into.
class FlareTypeClass : public FlareTypeFieldsStruct
{
public:
    FlareTypeClass();
};

namespace LensFlareTypeManager {

// False when the file cannot be parsed.
bool         System_Initialize(const char* xml_filename);
bool         System_Shutdown();
// Reads the "Flare" elements from the cursor's element on (the first child of a
// "LensFlare" element) into flare.
void         Parse_Database_Entry(tvLensFlare* flare, XMLDatabase* xml);
tvLensFlare* Find_Lens_Flare(const std::string& name);
int          Get_Count();

} // namespace LensFlareTypeManager
