#pragma once
// One mouse-pointer definition: its name, base texture, hot spot and animation frame
// delay, read from one XML element (keys Base_Texture, Hot_X, Hot_Y, Anim_Frame_Delay).

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <string>

class MousePointerDataClass : public MousePointerDataFieldsStruct
{
public:
    // Reads the element's "Name" (and its CRC as written) and keys; the frame delay is
    // 1 unless the element sets it.
    explicit MousePointerDataClass(XMLDatabase& xml);

    std::string Name;
    uint32_t    NameCRC = 0;
};
