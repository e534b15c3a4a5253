#pragma once
// The AI data manager as the shell's hot reload sees it so far: which registered AI
// data files (perception equations included) changed since they were read, and
// re-reading the changed ones.
//
// The least interface until the AI data is built: the files are read whole and a
// re-read takes up the changed ones.

#include "RTS/FileStampTracker.h"

#include <string>
#include <vector>

class AIDataManagerClass
{
public:
    // Reads one registered AI file; false (logged) when it cannot be read whole.
    bool Read_File(const std::string& name) { return Files.Read_File(name); }
    bool Get_Changed_Files(std::vector<std::string>& changed) const { return Files.Get_Changed_Files(changed); }
    // Re-reads the changed perception functions, goal types and other AI data.
    void Reload_Changed_Data() { Files.Reread_Changed_Files(); }
    void Clear() { Files.Clear(); }

private:
    TrackedDataFilesClass Files;
};

inline AIDataManagerClass TheAIDataManager;
inline AIDataManagerClass* Get_AI_Data_Manager() { return &TheAIDataManager; }
