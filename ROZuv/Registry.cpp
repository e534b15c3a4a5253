#include "ROZuv/Registry.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/TextConvert.h"
#include "platform/Settings.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Store results compared against success in the assertions of failed stores.
constexpr SettingsResultType ERROR_SUCCESS = SETTINGS_OK;

constexpr uint32_t NARROW_TEXT_BUFFER = 1024;   // bytes, terminator included
constexpr uint32_t WIDE_TEXT_BUFFER = 2048;     // bytes: 1024 UTF-16 units

} // namespace

RegistryClass::RegistryClass(const char* key_path, bool create, bool current_user, bool read_only) :
    Key(nullptr)
{
    if (key_path == nullptr) return;
    SettingsRootType root = current_user ? SETTINGS_ROOT_CURRENT_USER : SETTINGS_ROOT_LOCAL_MACHINE;
    SettingsResultType ok = SETTINGS_OK;
    Key = SettingsKeyClass::Open(root, key_path, read_only, &ok);
    if (Key == nullptr && create) {
        Key = SettingsKeyClass::Create(root, key_path, &ok);
        QV_ASSERT(ok == ERROR_SUCCESS);
    }
}

RegistryClass::~RegistryClass()
{
    if (Key != nullptr) {
        // The key's changes reach the disk here; a store that fails is reported like a
        // failed write (the settings file keeps its previous contents).
        SettingsResultType ok = SettingsKeyClass::Close(Key);
        Key = nullptr;
        QV_ASSERT(ok == ERROR_SUCCESS);
    }
}

bool RegistryClass::Query_Dword(const char* name, unsigned int* value) const
{
    if (Key == nullptr) return false;
    uint8_t bytes[4];
    uint32_t size = sizeof(bytes);
    if (Key->Query_Value(name, nullptr, bytes, &size) != SETTINGS_OK) return false;
    // A shorter value replaces only its own bytes, as a raw 4-byte query would.
    unsigned int result = *value;
    for (uint32_t i = 0; i < size; ++i) {
        result &= ~(0xFFu << (8 * i));
        result |= static_cast<unsigned int>(bytes[i]) << (8 * i);
    }
    *value = result;
    return true;
}

int RegistryClass::Get_Int(const char* name, int default_value) const
{
    unsigned int value = static_cast<unsigned int>(default_value);
    Query_Dword(name, &value);
    return static_cast<int>(value);
}

bool RegistryClass::Get_Bool(const char* name, bool default_value) const
{
    unsigned int value = default_value ? 1u : 0u;
    Query_Dword(name, &value);
    return value != 0;
}

float RegistryClass::Get_Float(const char* name, float default_value) const
{
    unsigned int value;
    std::memcpy(&value, &default_value, sizeof(value));
    Query_Dword(name, &value);
    float result;
    std::memcpy(&result, &value, sizeof(result));
    return result;
}

void RegistryClass::Get_String(const char* name, std::string& value) const
{
    char buffer[NARROW_TEXT_BUFFER + 1];
    buffer[0] = '\0';
    if (Key != nullptr) {
        uint32_t size = NARROW_TEXT_BUFFER;
        if (Key->Query_Value(name, nullptr, buffer, &size) == SETTINGS_OK) {
            buffer[size] = '\0';   // a value stored without its terminator still ends here
        } else {
            buffer[0] = '\0';
        }
    }
    value = buffer;
}

void RegistryClass::Get_Wide_String(const char* name, std::wstring& value) const
{
    if (Key == nullptr) return;
    uint8_t buffer[WIDE_TEXT_BUFFER];
    uint32_t size = WIDE_TEXT_BUFFER;
    if (Key->Query_Value(name, nullptr, buffer, &size) != SETTINGS_OK) return;

    // The text ends at its first zero unit (an odd last byte is no unit).
    size_t units = 0;
    while (2 * units + 1 < size && (buffer[2 * units] | buffer[2 * units + 1]) != 0) ++units;
    if (units == 0) return;
    value = UTF16LE_To_Wide(buffer, units);
}

void RegistryClass::Get_Bin(const char* name, void* buffer, int& size) const
{
    if (Key == nullptr || size < 0) return;
    uint32_t room = static_cast<uint32_t>(size);
    Key->Query_Value(name, nullptr, buffer, &room);
    size = static_cast<int>(room);
}

void RegistryClass::Set_Dword(const char* name, uint32_t value)
{
    if (Key == nullptr) return;
    unsigned char bytes[4];
    Write_UInt32_LE(bytes, value);
    SettingsResultType ok = Key->Set_Value(name, SETTINGS_TYPE_DWORD, bytes, 4);
    QV_ASSERT(ok == ERROR_SUCCESS);
}

void RegistryClass::Set_Int(const char* name, int value)
{
    Set_Dword(name, static_cast<uint32_t>(value));
}

void RegistryClass::Set_Bool(const char* name, bool value)
{
    Set_Dword(name, value ? 1u : 0u);
}

void RegistryClass::Set_Float(const char* name, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Set_Dword(name, bits);
}

void RegistryClass::Set_String(const char* name, const std::string& value)
{
    if (Key == nullptr) return;
    // The text up to its first zero byte, plus one zero byte.
    size_t length = std::strlen(value.c_str());
    SettingsResultType ok = Key->Set_Value(name, SETTINGS_TYPE_SZ, value.c_str(), static_cast<uint32_t>(length + 1));
    QV_ASSERT(ok == ERROR_SUCCESS);
}

void RegistryClass::Set_Wide_String(const char* name, const std::wstring& value)
{
    if (Key == nullptr) return;
    std::vector<uint8_t> bytes = Wide_To_UTF16LE(value);
    bytes.push_back(0);   // the terminating zero unit
    bytes.push_back(0);
    SettingsResultType ok = Key->Set_Value(name, SETTINGS_TYPE_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size()));
    QV_ASSERT(ok == ERROR_SUCCESS);
}

void RegistryClass::Set_Bin(const char* name, const void* data, int size)
{
    if (Key == nullptr) return;
    if (size < 0) size = 0;
    SettingsResultType ok = Key->Set_Value(name, SETTINGS_TYPE_BINARY, data, static_cast<uint32_t>(size));
    QV_ASSERT(ok == ERROR_SUCCESS);
}
