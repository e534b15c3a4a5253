#pragma once
// The profiler: named, nested sections of the main thread's work.
//
// Every per-frame service opens a section (ProfileScopeClass) with a fixed label; the
// sections form a tree under the root "Main Loop", the one section opened with the
// create flag outside any other. Each node sums the counter ticks and the calls of
// its section. The tree is dumped to CSV or XML, browsed with ProfileIteratorClass,
// and, with slow-frame detection on, reset every main-loop pass so that a pass taking
// markedly longer than the one before is dumped on its own.
//
// Only the main thread profiles: sections begun on any other thread measure nothing,
// so the tree needs no lock. A section opened before "Main Loop" exists measures
// nothing either.

#include "ROZuv/Log.h"

class ProfileNodeClass;

// Head of the root list; in practice the "Main Loop" node.
extern ProfileNodeClass* ProfileRoots;
// Node of the innermost open section, null when none.
extern ProfileNodeClass* ProfileCurrent;
// Number of open sections.
extern int ProfileDepth;

// Sections.
bool Profile_Begin_Section(const char* label, bool create);    // false when nothing was begun
void Profile_End_Section();

// Shares in whole percent (truncated).
unsigned Profile_Percent_Of_Total(const ProfileNodeClass* node);

// Clearing and freeing.
void Profile_Reset_Subtree(ProfileNodeClass* node);     // calls and totals of the node and all below it
void Profile_Reset_All();
void Profile_Free_All();                                // every node; open sections are forgotten

// Dumps of the head root and its subtree. A file that cannot be created loses the dump.
void Profile_Dump_CSV(const char* file_name);
void Profile_Dump_XML(const char* file_name);

// Slow-frame detection, fed once per main-loop pass with the pass's duration.
void Profile_Frame_Check(float seconds);
void Profile_Set_Slow_Frame_Detection(bool on);         // also waits 10 passes before comparing
void Profile_Set_Slow_Frame_Ratio(float ratio);         // at least 1.5
bool Profile_Is_Slow_Frame_Detection_On();

// The dump text: lines are appended, tab-indented, until a file takes them.
void Profile_Print(int indent, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
void Profile_Write_File(const char* file_name);

// The counter that sections read. Null restores the performance counter; tests
// install a counter they step by hand.
typedef long long (*ProfileCounterFunction)();
void Profile_Set_Counter(ProfileCounterFunction counter);
long long Profile_Read_Counter();
