#pragma once
// Symbol text for code addresses, for call-stack reports.
//
// The symbol facility is the dynamic linker's own address lookup, found by name at
// run time in the running program. The first lookup initialises it; when that fails
// every later lookup tries (and logs) again. Once ready it stays ready to the end of
// the process. Symbol names come from the dynamic symbol tables; an address in a part
// of the program without exported names is described by its module and offset, which
// a symbolizer can resolve offline.
//
// All operations are static and meant for one thread at a time; the initialising flag
// only keeps Initialize_Symbols from re-entering itself on one thread.

#include <cstddef>
#include <cstdint>
#include <string>

class DebugSymbolHelperClass
{
public:
    // Symbol text "name + displacement" of a code address, or null when there is none.
    // kind must be 0, 1 or 2 (other values are reported); all give the same text.
    // The text lives in a buffer of this thread that the next call overwrites.
    static const char* Get_Symbol_Text(const void* address, int kind);
    // One line of a stack report: index times two blanks, the address ("%p  "), then
    // the symbol text (or "Unknown") and "\n". When the text and the symbol together
    // would pass limit, the line ends after the address and the result is false.
    static bool Append_Stack_Line(std::string& text, int index, const void* address,
                                  size_t limit = SIZE_MAX);

    static bool Load_Dbghelp();        // true when this call loaded the facility
    static void Unload_Dbghelp();
    static bool Initialize_Symbols();  // the symbols-ready flag

    // Tests only: back to the state at start.
    static void Reset_For_Test();

private:
    // Entry points, resolved by name into their slots when the facility is loaded.
    enum { SLOT_ADDRESS_LOOKUP, SLOT_COUNT };
    static void* LibraryHandle;        // null while not loaded
    static void* Slots[SLOT_COUNT];
    static bool  SymbolsReady;
    static bool  Initializing;
};
