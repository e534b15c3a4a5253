#include "ROZuv/Log.h"

#include "ROZuv/Assert.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/SyncLog.h"
#include "ROZuv/SystemUtilities.h"
#include "ROZuv/TextConvert.h"
#include "ROZuv/ThreadLock.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NamedMutex.h"
#include "platform/Process.h"
#include "platform/ThreadId.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t LOG_NAME_SIZE = 260;
constexpr size_t PRINT_BUFFER_SIZE = 1024;
constexpr size_t LARGE_BUFFER_SIZE = 16384;
constexpr size_t LONG_FORMAT_LENGTH = 256;    // longer formats get a buffer of their own
constexpr size_t LONG_FORMAT_LIMIT = 65536;
constexpr size_t WIDE_BUFFER_SIZE = 2048;
constexpr uint32_t LOG_WRITE_BUFFER_SIZE = 16384;
const char* const DEFAULT_LOG_NAME = "_LogFile.txt";
const char* const WARNING_LOG_NAME = "_warn_message_popup.txt";

// Everything the writer keeps. Built on first use and never destroyed, so static
// initialisers and exit handlers of other units can log at any time.
struct LogStateStruct
{
    FastThreadLockClass LogLock;
    std::atomic<bool> LoggingEnabled{true}; // read before the lock is taken
    char        LogFileName[LOG_NAME_SIZE] = {};
    bool        LogFirstWrite = true;
    bool        LogTimeStamps = true;
    bool        LogBuffered = true;
    bool        WritingSideLog = false;     // the current write goes to a side log
    LogHookType LogHook = nullptr;
    // One file object per log file ever written. Ordered map: nothing depends on the
    // order, but it keeps shutdown deterministic.
    std::map<std::string, std::unique_ptr<FileClass>> OpenLogFiles;
    DynamicVectorClass<std::string> SideLogNames;
    // Named mutexes this process holds or has found, by log name; kept to the end.
    std::map<std::string, std::unique_ptr<NamedMutexClass>> HeldMutexes;
    void* MessagePopupWindow = nullptr;
    char  PrintfBuffer[PRINT_BUFFER_SIZE] = {};
    char  FileBuffer[PRINT_BUFFER_SIZE] = {};
    char  LargeBuffer[LARGE_BUFFER_SIZE] = {};
};

void Close_Log_Files_At_Exit();

LogStateStruct& State()
{
    static LogStateStruct* state = [] {
        LogStateStruct* created = new LogStateStruct;
        // Buffered log text would be lost at a normal exit; write it out.
        std::atexit(Close_Log_Files_At_Exit);
        return created;
    }();
    return *state;
}

void Close_All_Log_Files(LogStateStruct& state)
{
    for (auto& entry : state.OpenLogFiles) {
        if (entry.second->Is_Open()) {
            entry.second->Close();
        }
    }
}

void Close_Log_Files_At_Exit()
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    Close_All_Log_Files(state);
}

void Copy_Name(char* target, const char* name)
{
    std::snprintf(target, LOG_NAME_SIZE, "%s", name != nullptr ? name : "");
}

// Formats into the fixed buffer, or, when the format is long, into one of three times
// its length (at most LONG_FORMAT_LIMIT) held in own. Output that does not fit is cut.
// Returns the formatted text. Called with the lock held.
char* Format_Text(char* buffer, size_t buffer_size, std::vector<char>& own, const char* format, va_list args)
{
    size_t format_length = std::strlen(format);
    if (format_length > LONG_FORMAT_LENGTH) {
        own.resize(format_length * 3 < LONG_FORMAT_LIMIT ? format_length * 3 : LONG_FORMAT_LIMIT);
        buffer = own.data();
        buffer_size = own.size();
    }
    std::vsnprintf(buffer, buffer_size, format, args);
    return buffer;
}

// Starts a side log at its first use in this process: an empty file.
void Start_Side_Log(LogStateStruct& state, const char* file_name)
{
    for (int i = 0; i < state.SideLogNames.Count(); ++i) {
        if (state.SideLogNames[i] == file_name) {
            return;
        }
    }
    state.SideLogNames.Add(file_name);
    Set_Current_Directory_To_Program();
    FileClass file;
    if (file.Open(file_name, FILE_OPEN_GENERIC_WRITE)) {
        file.Close();
    }
}

// Writes finished text to a side log in place of the main log.
void Write_Side_Log(LogStateStruct& state, const char* file_name, const char* text, bool stamped)
{
    char saved_name[LOG_NAME_SIZE];
    Copy_Name(saved_name, state.LogFileName);
    bool saved_stamps = state.LogTimeStamps;
    bool saved_side = state.WritingSideLog;
    Copy_Name(state.LogFileName, file_name);
    state.LogTimeStamps = stamped;
    state.WritingSideLog = true;
    Write_To_Log_File(text);
    Copy_Name(state.LogFileName, saved_name);
    state.LogTimeStamps = saved_stamps;
    state.WritingSideLog = saved_side;
}

// The first write of a log decides, through the named mutex, whether it starts the
// file afresh. False when the mutex could not be made (the write is dropped).
bool First_Write_Check(LogStateStruct& state)
{
    if (state.LogFileName[0] == '\0') {
        Copy_Name(state.LogFileName, DEFAULT_LOG_NAME);
    }
    Set_Current_Directory_To_Program();
    std::string name = state.LogFileName;
    if (state.HeldMutexes.count(name) != 0) {
        return true;
    }
    // Another process may create the mutex between our failed open and our create
    // (or its holder may end in between): then the open is tried again, so a writer
    // that starts alongside others appends instead of losing its lines.
    auto mutex = std::make_unique<NamedMutexClass>();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (mutex->Open(name.c_str())) {
            state.HeldMutexes[name] = std::move(mutex);
            // The other writer may be another installation's, whose folder holds the
            // file: here it may not exist yet, and appending needs it.
            if (!File_Exists(name.c_str())) {
                FileClass file;
                if (file.Open(name, FILE_OPEN_GENERIC_WRITE)) {
                    file.Close();
                }
            }
            return true;
        }
        if (mutex->Create(name.c_str())) {
            state.HeldMutexes[name] = std::move(mutex);
            FileClass file;
            if (file.Open(name, FILE_OPEN_GENERIC_WRITE)) {
                file.Close();
            }
            return true;
        }
    }
    return false;
}

// The prefix and the text with every "\n" as "\r\n".
void Build_Output(const LogStateStruct& state, const char* text, std::string& output)
{
    size_t length = std::strlen(text);
    output.clear();
    output.reserve(length * 2 + 64);
    if (state.LogTimeStamps) {
        PlatformLocalTimeStruct now = Platform_Get_Local_Time();
        char prefix[96];
        std::snprintf(prefix, sizeof(prefix), "[0x%08x] %02d-%02d-%04d %02d:%02d:%02d,%03d|    ",
                      Platform_Get_Current_Thread_Id(), now.Month, now.Day, now.Year, now.Hour,
                      now.Minute, now.Second, now.Millisecond);
        output += prefix;
    }
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            output += '\r';
        }
        output += text[i];
    }
}

bool Ignoring_Boxes()
{
    return IgnoreAsserts.load();
}

} // namespace

void Debug_Printf(const char* format, ...)
{
    LogStateStruct& state = State();
    if (!state.LoggingEnabled || format == nullptr) {
        return;
    }
    FastThreadLockScope lock(&state.LogLock);
    std::vector<char> own;
    va_list args;
    va_start(args, format);
    const char* text = Format_Text(state.PrintfBuffer, sizeof(state.PrintfBuffer), own, format, args);
    va_end(args);
    Write_To_Log_File(text);
}

void Debug_Print(const char* format, ...)
{
    LogStateStruct& state = State();
    if (!state.LoggingEnabled || format == nullptr) {
        return;
    }
    FastThreadLockScope lock(&state.LogLock);
    char buffer[PRINT_BUFFER_SIZE];
    std::vector<char> own;
    va_list args;
    va_start(args, format);
    const char* text = Format_Text(buffer, sizeof(buffer), own, format, args);
    va_end(args);
    Write_To_Log_File(text);
}

void Debug_Print_Wide(const wchar_t* format, ...)
{
    if (!State().LoggingEnabled || format == nullptr) {
        return;
    }
    wchar_t buffer[WIDE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    int written = std::vswprintf(buffer, WIDE_BUFFER_SIZE, format, args);
    va_end(args);
    if (written < 0) {
        // Too long (or not convertible): keep what fits.
        buffer[WIDE_BUFFER_SIZE - 1] = L'\0';
    }
    std::string narrow = Wide_To_UTF8_String(buffer);
    Debug_Printf("%s", narrow.c_str());
}

void Debug_Print_To_File(const char* file_name, const char* format, ...)
{
    LogStateStruct& state = State();
    if (!state.LoggingEnabled || format == nullptr || file_name == nullptr) {
        return;
    }
    FastThreadLockScope lock(&state.LogLock);
    Start_Side_Log(state, file_name);
    std::vector<char> own;
    va_list args;
    va_start(args, format);
    const char* text = Format_Text(state.FileBuffer, sizeof(state.FileBuffer), own, format, args);
    va_end(args);
    Write_Side_Log(state, file_name, text, !Is_Sync_Logging_Enabled());
}

void Debug_Print_To_File_Large(const char* file_name, const char* format, ...)
{
    LogStateStruct& state = State();
    if (!state.LoggingEnabled || format == nullptr || file_name == nullptr) {
        return;
    }
    FastThreadLockScope lock(&state.LogLock);
    Start_Side_Log(state, file_name);
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.LargeBuffer, sizeof(state.LargeBuffer), format, args);
    va_end(args);
    Write_Side_Log(state, file_name, state.LargeBuffer, state.LogTimeStamps);
}

/// Drops the text when logging is off, when the mutex of a first write cannot be made,
/// or when the file cannot be opened (missing, or held by another writer); the next
/// write tries again. The hook sees everything that reached an open file's turn.
void Write_To_Log_File(const char* text)
{
    LogStateStruct& state = State();
    if (!state.LoggingEnabled || text == nullptr || text[0] == '\0') {
        return;
    }
    FastThreadLockScope lock(&state.LogLock);
    // The main log's first-write check belongs to the main log: a side log written
    // first must neither take it nor leave the main log unstarted.
    bool first_write = state.LogFirstWrite && !state.WritingSideLog;
    if (first_write && !First_Write_Check(state)) {
        return;
    }
    std::string name = state.LogFileName[0] != '\0' ? state.LogFileName : DEFAULT_LOG_NAME;
    std::unique_ptr<FileClass>& file = state.OpenLogFiles[name];
    if (!file) {
        file = std::make_unique<FileClass>();
    }
    bool opened_now = false;
    if (!file->Is_Open()) {
        if (!file->Open(name, FILE_OPEN_GENERIC_WRITE, false, true)) {
            return;
        }
        file->Set_Write_Buffer_Size(LOG_WRITE_BUFFER_SIZE);
        opened_now = true;
    }
    std::string output;
    Build_Output(state, text, output);
    if (state.LogHook != nullptr) {
        state.LogHook(output.data(), static_cast<int>(output.size()));
    }
    if (first_write) {
        state.LogFirstWrite = false;
    }
    if (opened_now) {
        file->Seek(0, FILE_SEEK_END);
    }
    file->Write(output.data(), static_cast<int>(output.size()));
    if (!state.LogBuffered) {
        file->Flush_Write_Buffer();
    }
}

void Set_Log_File_Name(const char* name)
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    Copy_Name(state.LogFileName, name);
    state.LogFirstWrite = true;
}

void Set_Current_Log_Name(const char* name)
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    Copy_Name(state.LogFileName, name);
}

const char* Get_Log_File_Name()
{
    return State().LogFileName;
}

bool Is_Logging_Enabled()
{
    return State().LoggingEnabled;
}

void Set_Logging_Enabled(bool enabled)
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    state.LoggingEnabled = enabled;
}

void Set_Log_Buffered(bool buffered)
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    if (state.LogBuffered && !buffered) {
        Close_All_Log_Files(state);
    }
    state.LogBuffered = buffered;
}

void Set_Log_Hook(LogHookType hook)
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    state.LogHook = hook;
}

void Set_Current_Directory_To_Program()
{
    std::string folder;
    if (Platform_Get_Program_Folder(folder)) {
        Platform_Set_Current_Folder(folder);
    }
}

const char* Format_System_Error(int error_code)
{
    thread_local char text[PRINT_BUFFER_SIZE];
    int code = error_code != 0 ? error_code : errno;
    char scratch[PRINT_BUFFER_SIZE];
    const char* message = strerror_r(code, scratch, sizeof(scratch));
    std::snprintf(text, sizeof(text), "%s", message != nullptr ? message : "Unknown error");
    return text;
}

void Warning_Message_Popup(const char* text)
{
    if (text == nullptr) {
        text = "";
    }
    if (Ignoring_Boxes()) {
        // The base edition drops the message; the expansion keeps it in a file.
        if (Get_Edition().KeepsSuppressedWarnings) Debug_Print_To_File(WARNING_LOG_NAME, "%s\n", text);
        return;
    }
    Platform_Show_Message_Box(State().MessagePopupWindow, text, "Quorvane Message", MSGBOX_OK | MSGBOX_ICON_ERROR);
}

int Message_Popup(const char* text, unsigned style)
{
    if (text == nullptr) {
        text = "";
    }
    if (Ignoring_Boxes()) {
        Debug_Print_To_File(WARNING_LOG_NAME, "%s\n", text);
        return 0;
    }
    return Platform_Show_Message_Box(State().MessagePopupWindow, text, "Quorvane Message", style);
}

void Set_Message_Popup_Window(void* window)
{
    State().MessagePopupWindow = window;
}

void Reset_Log_For_Test()
{
    LogStateStruct& state = State();
    FastThreadLockScope lock(&state.LogLock);
    state.OpenLogFiles.clear();
    state.HeldMutexes.clear();
    state.SideLogNames.Clear();
    state.LoggingEnabled = true;
    state.LogFileName[0] = '\0';
    state.LogFirstWrite = true;
    state.LogTimeStamps = true;
    state.LogBuffered = true;
    state.WritingSideLog = false;
    state.LogHook = nullptr;
    state.MessagePopupWindow = nullptr;
}
