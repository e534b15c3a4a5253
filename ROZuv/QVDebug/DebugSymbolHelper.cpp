#include "ROZuv/QVDebug/DebugSymbolHelper.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "platform/CallStack.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <string>

void* DebugSymbolHelperClass::LibraryHandle = nullptr;
void* DebugSymbolHelperClass::Slots[SLOT_COUNT] = {};
bool  DebugSymbolHelperClass::SymbolsReady = false;
bool  DebugSymbolHelperClass::Initializing = false;

namespace {
// The names resolved into the slots, in slot order.
const char* const SLOT_NAMES[] = {"dladdr"};

constexpr size_t SYMBOL_TEXT_SIZE = 1500;
thread_local char SymbolText[SYMBOL_TEXT_SIZE] = {};
}

bool DebugSymbolHelperClass::Load_Dbghelp()
{
    if (LibraryHandle != nullptr) {
        return false;
    }
    for (void*& slot : Slots) {
        slot = nullptr;
    }
    LibraryHandle = dlopen(nullptr, RTLD_NOW);
    if (LibraryHandle == nullptr) {
        const char* error = dlerror();
        Debug_Printf("Failed to load the symbol facility: %s\r\n", error != nullptr ? error : "unknown error");
        return false;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        Slots[i] = dlsym(LibraryHandle, SLOT_NAMES[i]);
        if (Slots[i] == nullptr) {
            Debug_Printf("Failed to get process address for API function '%s'\r\n", SLOT_NAMES[i]);
        }
    }
    Debug_Printf("%s -- C library version: %s\n", "DebugSymbolHelperClass::Load_Dbghelp", gnu_get_libc_version());
    return true;
}

void DebugSymbolHelperClass::Unload_Dbghelp()
{
    for (void*& slot : Slots) {
        slot = nullptr;
    }
    if (LibraryHandle != nullptr) {
        dlclose(LibraryHandle);
        LibraryHandle = nullptr;
    }
}

/// Ready when the lookup can place this routine in the program's own module.
bool DebugSymbolHelperClass::Initialize_Symbols()
{
    if (Initializing) {
        return false;
    }
    Initializing = true;
    bool loaded_now = Load_Dbghelp();
    if (Slots[SLOT_ADDRESS_LOOKUP] != nullptr) {
        Debug_Printf("Symbols are available\n");
        Dl_info info{};
        auto lookup = reinterpret_cast<int (*)(const void*, Dl_info*)>(Slots[SLOT_ADDRESS_LOOKUP]);
        if (lookup(reinterpret_cast<const void*>(&DebugSymbolHelperClass::Initialize_Symbols), &info) != 0
            && info.dli_fname != nullptr) {
            Debug_Printf("Symbols were loaded\n");
            SymbolsReady = true;
        } else {
            Debug_Printf("Symbols failed to load, error code %d - %s\n", -1, "the program's module was not found");
        }
    } else if (LibraryHandle != nullptr) {
        Debug_Printf("Symbol lookup is not available\n");
    }
    if (SymbolsReady) {
        const char* text = Get_Symbol_Text(reinterpret_cast<const void*>(&DebugSymbolHelperClass::Initialize_Symbols), 0);
        Debug_Printf("Symbol test: %s\n", text != nullptr ? text : "Unknown");
    } else if (loaded_now) {
        Unload_Dbghelp();
    }
    Initializing = false;
    return SymbolsReady;
}

const char* DebugSymbolHelperClass::Get_Symbol_Text(const void* address, int kind)
{
    if (!SymbolsReady && !Initialize_Symbols()) {
        return nullptr;
    }
    if (kind < 0 || kind > 2) {
        QV_ASSERT(false);
    }
    if (Slots[SLOT_ADDRESS_LOOKUP] == nullptr) {
        return SymbolText;
    }
    std::string name;
    unsigned long displacement = 0;
    if (!Platform_Describe_Code_Address(address, name, displacement)) {
        return nullptr;
    }
    // The displacement in pointer style; spelled out so that 0 reads "0x0", not "(nil)".
    std::snprintf(SymbolText, sizeof(SymbolText), "%s + 0x%lx", name.c_str(), displacement);
    return SymbolText;
}

bool DebugSymbolHelperClass::Append_Stack_Line(std::string& text, int index, const void* address, size_t limit)
{
    text.append(static_cast<size_t>(index) * 2, ' ');
    char formatted[32];
    std::snprintf(formatted, sizeof(formatted), "%p  ", address);
    text += formatted;
    const char* symbol = Get_Symbol_Text(address, 0);
    if (symbol == nullptr) {
        symbol = "Unknown";
    }
    if (text.size() + std::strlen(symbol) > limit) {
        return false;
    }
    text += symbol;
    text += "\n";
    return true;
}

void DebugSymbolHelperClass::Reset_For_Test()
{
    Unload_Dbghelp();
    SymbolsReady = false;
    Initializing = false;
}
