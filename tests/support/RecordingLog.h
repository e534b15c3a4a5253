#pragma once
// Test helpers for code that logs.
//
// LogScratchFolder makes a fresh temporary folder and removes it again.
// RecordingLog sends the debug log to a file of its own in such a folder (so parallel
// test programs never share a log, a lock or a mutex name), makes that folder stand in
// for the program's folder, writes unbuffered, and records every finished write that
// the log produces. One RecordingLog at a time.
// Mind that the log's first write (and a side log's first use) makes the program's
// folder, here the scratch folder, the current folder; the destructor moves back.

#include <string>

class LogScratchFolder
{
public:
    LogScratchFolder();
    ~LogScratchFolder();
    const std::string& Path() const { return FolderPath; }
    std::string File(const std::string& name) const { return FolderPath + "/" + name; }

private:
    std::string FolderPath;
};

class RecordingLog
{
public:
    RecordingLog();
    ~RecordingLog();   // unhooks, forgets the log state, removes the mutex name, restores the folder

    std::string Text() const;          // all output recorded so far (prefixes, CR-LF)
    std::string Text_Without_Prefixes() const;
    std::string Plain_Text() const;    // without prefixes and with LF line ends
    void Clear();
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

    const LogScratchFolder& Folder() const { return Scratch; }
    const std::string& Log_Path() const { return LogPath; }

private:
    LogScratchFolder Scratch;
    std::string      LogPath;
    std::string      StartFolder;   // the log moves into the program's folder; moved back at the end
};

// The whole contents of a file; empty when it cannot be read.
std::string Read_Whole_File(const std::string& path);

// Removes every "[0x........] MM-DD-YYYY HH:MM:SS,mmm|    " prefix from log text.
std::string Strip_Log_Prefixes(const std::string& text);
