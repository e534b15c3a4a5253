#pragma once
// The machine the game runs on, as the network code and the lobbies use it: how many
// processors, and the fastest processor clock. Read once by the ordered start-up.
//
// Also the save thumbnail: a small picture of the game view for the next save.

#include <string>

extern int Processor_Count;   // logical processors when more than one, else 1
extern int Processor_MHz;     // the highest processor clock found, in megahertz

// The clock used when the system reports none.
constexpr int DEFAULT_PROCESSOR_MHZ = 2345;

// Reads the processor count and the highest clock, stores and logs them
// ("Number of CPUS: %d\n", "CPU - %d Mhz\n").
void Log_Machine_Information();

// The highest processor clock in MHz in a /proc/cpuinfo text ("cpu MHz" lines) and in
// the per-processor highest frequencies given in kHz; 0 when neither has one.
int Find_Processor_MHz(const std::string& cpuinfo_text, const std::string& max_frequencies_khz);

// Hands a picture of the current screen to the save-game manager as the thumbnail of
// the next save. Without a renderer there is no picture: the previous one stays (a
// save without a thumbnail is valid).
void Capture_Thumbnail();
