#include "RTS/TheMovementClassManager.h"

#include "RTS/AI/AILog.h"
#include "RTS/DatabaseConversionSystem.h"
#include "ROZuv/XMLDatabase.h"

#include <bit>

namespace {

constexpr const char* MOVEMENT_CLASS_FILE = ".\\Data\\XML\\MovementClassTypeDefs.XML";
constexpr int32_t     CLEAR_PASSABILITY   = 1;

// An error line of the AI log, under the context "ERROR".
#define QV_MOVEMENT_ERROR(...)                       \
    do {                                             \
        AI_Log_Push_System_Context("ERROR");         \
        AI_Log_Set_Location(__FILE__, __LINE__);     \
        AI_Log_Print(__VA_ARGS__);                   \
        AI_Log_Pop_System_Context();                 \
    } while (0)

} // namespace

bool TheMovementClassManagerClass::System_Initialize()
{
    bool result = true;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(MOVEMENT_CLASS_FILE, true))) {
        QV_MOVEMENT_ERROR("Can't open XML file %s\n", MOVEMENT_CLASS_FILE);
        return false;
    }
    do {
        std::string key;
        std::string value;
        if (!SUCCEEDED(xml.Get_Key(&key)) || !SUCCEEDED(xml.Get_Value(&value))) {
            QV_MOVEMENT_ERROR("Unable to retrieve key from XML file!  Probably an XML format error.");
            result = false;
            continue;
        }
        CellPassabilityType mask = static_cast<CellPassabilityType>(CLEAR_PASSABILITY);
        if (TheCellPassabilityTypeConverterPtr == nullptr || !TheCellPassabilityTypeConverterPtr->String_To_Enum(value, mask)) {
            QV_MOVEMENT_ERROR("There was an error converting passability value %s!", value.c_str());
            result = false;
        }
        uint64_t movement_class = static_cast<uint64_t>(-1);
        auto* classes = DatabaseUIntConversionClass::Find_Converter("MovementClassType");
        if (classes == nullptr || !classes->String_To_UInt(key, movement_class)) {
            QV_MOVEMENT_ERROR("There was an error converting movement class value %s!", key.c_str());
            movement_class = static_cast<uint64_t>(-1);
            result = false;
        }
        PassabilityMap.emplace(static_cast<int32_t>(movement_class), static_cast<int32_t>(mask));
    } while (SUCCEEDED(xml.Next_Sibling()));
    return result;
}

int32_t TheMovementClassManagerClass::Get_Passability(int32_t movement_class) const
{
    auto entry = PassabilityMap.find(movement_class);
    return entry != PassabilityMap.end() ? entry->second : 0;
}

int32_t TheMovementClassManagerClass::Get_Movement_Class_For_Passability(int32_t mask) const
{
    int     best_count = 0;
    int32_t answer     = -1;
    for (const auto& pair : PassabilityMap) {
        if ((pair.second & mask) != pair.second) {
            continue;
        }
        const int count = std::popcount(static_cast<uint32_t>(pair.second));
        if (count > best_count) {
            best_count = count;
            answer     = pair.first;
        }
    }
    return answer;
}

int32_t TheMovementClassManagerClass::Get_Common_Movement_Class(int32_t first_class, int32_t second_class) const
{
    return Get_Movement_Class_For_Passability(Get_Passability(first_class) & Get_Passability(second_class));
}
