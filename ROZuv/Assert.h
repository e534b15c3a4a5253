#pragma once
// Assertions that stay active in every build.
//
// A failed check calls Assert_Failed with the source text of the condition, the
// source path and the line. The handler logs the failure, may show a box, and then
// returns: the failing code goes on with its own fallback. Only "Abort" ends the
// process.
//
// Places the user chose to ignore go on the ignore list (IgnoredAsserts): such a
// place is logged briefly (without a stack) twice more and then only counted.
// On request they are also saved to "SavedAsserts.txt" in the current folder, which
// the first failure of every run reads back (entries read from it are logged briefly
// three times). With IgnoreAsserts no box is shown: each place is logged in full once,
// briefly twice more, then not at all.
//
// Threads: the lists are shared and guarded by the handler's own lock; each thread
// builds its failure text in a buffer of its own, so concurrent failures do not mix.
// A failure raised by the handler's own work (its file, the log) on the same thread is
// dropped; failures in code run while a box is open are reported as usual.

void Assert_Failed(const char* expression, const char* file, int line);

#define QV_ASSERT(condition) \
    do { if (!(condition)) Assert_Failed(#condition, __FILE__, __LINE__); } while (0)

#include <atomic>
#include <string>

#include "ROZuv/DynamicVectorFwd.h"

// One place in an assertion list.
struct AssertStruct
{
    std::string FileName;   // source path exactly as the failing call passed it
    int         Line = 0;
    int         Count = 0;  // failures matched since the entry was added
};

// Switches: IgnoreAsserts ("IGNOREASSERTS", console "ignoreasserts") turns boxes off;
// PersistAsserts ("PERSISTASSERTS") saves every "ignore further" decision.
extern std::atomic<bool> IgnoreAsserts;
extern std::atomic<bool> PersistAsserts;
// Assertion boxes open right now; debug windows leave their messages alone while > 0.
extern std::atomic<int>  AssertBoxCount;

// "SavedAsserts.txt": a 4-byte little-endian record count, then per record
// "%d, %s\r\n" (line, path) and a NUL byte.
void Load_Saved_Asserts();   // missing file: lists untouched; bad record: stops there
void Write_Saved_Asserts();  // rewrites the whole saved list

// Copies of the lists, for diagnostics and tests.
DynamicVectorClass<AssertStruct> Get_Ignored_Asserts();
DynamicVectorClass<AssertStruct> Get_Saved_Asserts();

// Call stacks. The capture stores no addresses (every stack section is its heading
// alone); the formatting handles whatever it returns.
int Capture_Call_Stack(void** addresses, int max_count, int skip);
// "Stack:\n" and one line per captured address; returns the number captured.
int Build_Call_Stack_Text(std::string& text);

// Tests only: empty lists, switches off, as at the start of a run.
void Reset_Asserts_For_Test();
