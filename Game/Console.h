#pragma once
// The developer console and the code profiler display as the key chain sees them so
// far: each may take a key (the console opens on the key with virtual code 192).
//
// The least interface of the input chain and of the console command file until the
// console is built; the default is closed, takes nothing and runs nothing.

#include <cstdint>

class ConsoleClass
{
public:
    virtual ~ConsoleClass() = default;
    virtual bool Key_Down(int key, intptr_t data) { (void)key; (void)data; return false; }
    virtual bool Is_Open() const { return false; }
    // Runs a text line as a console command.
    virtual void Execute(const char* line) { (void)line; }
};

inline ConsoleClass  DefaultConsole;
inline ConsoleClass* TheConsole = &DefaultConsole;

class ProfileDiagnosticsClass
{
public:
    virtual ~ProfileDiagnosticsClass() = default;
    // Takes keys only while the profiler display is shown.
    virtual bool Key_Down(int key, intptr_t data) { (void)key; (void)data; return false; }
};

inline ProfileDiagnosticsClass  DefaultProfileDiagnostics;
inline ProfileDiagnosticsClass* ProfileDiagnostics = &DefaultProfileDiagnostics;
