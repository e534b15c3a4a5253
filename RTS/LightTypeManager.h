#pragma once
// The light types of ".\Data\XML\LightSources.xml": one prototype point light per
// name, keyed by the CRC-32 of the name exactly as written (case matters). Each
// "LightSource" element with keys configures the light of its "Name"; a second element
// of the same name configures the same prototype again, starting from the defaults.
// Users copy the prototype and never change it. Main thread only.

#include "tvGraphics/tvLightSource.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

// The record one entry is read into before it is applied to its light. The blob colour
// and intensity are read and kept but change nothing: a blob takes its light's colour.
class LightTypeClass : public LightSourceFieldsStruct
{
public:
    LightTypeClass();
};

namespace LightTypeManager {

// False when the file cannot be parsed.
bool           System_Initialize(const char* xml_filename);
bool           System_Shutdown();
// The prototype of that name (as written), or null.
tvLightSource* Find_Light_Type(const std::string& name);
int            Get_Count();
int            Get_Load_Count();

} // namespace LightTypeManager
