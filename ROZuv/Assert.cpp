#include "ROZuv/Assert.h"

#include "ROZuv/DynamicVector.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/DebugSymbolHelper.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

std::atomic<bool> IgnoreAsserts{false};
std::atomic<bool> PersistAsserts{false};
std::atomic<int>  AssertBoxCount{0};

namespace {

constexpr size_t FAILURE_TEXT_SIZE = 16384;
constexpr size_t FAILURE_LINE_SIZE = 256;     // each line of the text is cut at 255 characters
constexpr size_t STACK_TEXT_LIMIT = 16128;    // the stack section ends before the text outgrows its buffer
constexpr int    MAX_STACK_ADDRESSES = 127;
constexpr size_t PROGRAM_PATH_LIMIT = 260;
constexpr size_t RECORD_SIZE = 8192;
const char* const SAVED_ASSERTS_NAME = "SavedAsserts.txt";
const char* const BOX_TITLE = "Quorvane:";

// The handler's shared state. Built on first use, never destroyed: assertions may
// fail during static initialisation and at exit.
struct AssertStateStruct
{
    std::recursive_mutex             ListLock;
    DynamicVectorClass<AssertStruct> IgnoredAsserts;
    DynamicVectorClass<AssertStruct> SavedAsserts;
    bool                             Loaded = false;
};

AssertStateStruct& State()
{
    static AssertStateStruct* state = new AssertStateStruct;
    return *state;
}

// Set while this thread runs the handler's own work (lists, file, log): a failure
// raised by that work is dropped rather than recursed into. It is clear while a box is
// open, so code that the box's message loop runs may report its own failures.
thread_local bool InsideHandler = false;

int Show_Box(const char* text, unsigned style)
{
    InsideHandler = false;
    int answer = Platform_Show_Message_Box(nullptr, text, BOX_TITLE, style);
    InsideHandler = true;
    return answer;
}

// Appends one formatted line, cut at 255 characters, keeping the text within its buffer.
void Append_Line(std::string& text, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
void Append_Line(std::string& text, const char* format, ...)
{
    char line[FAILURE_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
}

AssertStruct Make_Entry(const char* file, int line, int count)
{
    AssertStruct entry;
    entry.FileName = file;
    entry.Line = line;
    entry.Count = count;
    return entry;
}

// Step 2: every entry for this place counts the failure. Returns whether the place is
// known, and sets quiet when an entry had already let its brief entries through.
bool Match_Ignore_List(const char* file, int line, bool& quiet)
{
    AssertStateStruct& state = State();
    bool known = false;
    quiet = false;
    for (int i = 0; i < state.IgnoredAsserts.Count(); ++i) {
        AssertStruct& entry = state.IgnoredAsserts[i];
        if (entry.FileName == file && entry.Line == line) {
            if (entry.Count > 2) {
                quiet = true;
            }
            ++entry.Count;
            known = true;
        }
    }
    return known;
}

void Append_Failure_Text(std::string& text, const char* expression, const char* file, int line)
{
    std::string program;
    if (!Platform_Get_Program_Path(program) || program.empty()) {
        program = "Unknown";
    } else if (program.size() > PROGRAM_PATH_LIMIT) {
        program.resize(PROGRAM_PATH_LIMIT);
    }
    text += "Assertion failed!\n";
    Append_Line(text, "Program: %s\n", program.c_str());
    Append_Line(text, "File: %s\n", file);
    Append_Line(text, "Line: %d\n", line);
    Append_Line(text, "Expr: %s\n", expression);
}

// The stack section of a first failure, from the caller's frame (index 1) on; it ends
// after an address whose symbol would outgrow the text buffer.
void Append_Stack_Section(std::string& text)
{
    text += "\nStack:\n";
    void* addresses[MAX_STACK_ADDRESSES];
    int count = Capture_Call_Stack(addresses, MAX_STACK_ADDRESSES, 0);
    for (int index = 1; index < count; ++index) {
        if (!DebugSymbolHelperClass::Append_Stack_Line(text, index, addresses[index], STACK_TEXT_LIMIT)) {
            break;
        }
    }
}

void Log_Failure(const std::string& text)
{
    Debug_Printf("*** ASSERTION FAILURE ***\n");
    Debug_Print("%s", text.c_str());
}

void Add_Ignored(const char* file, int line, bool save)
{
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    state.IgnoredAsserts.Add(Make_Entry(file, line, 1));
    if (save) {
        state.SavedAsserts.Add(Make_Entry(file, line, 1));
        Write_Saved_Asserts();
    }
}

// Step 7: the box. Abort ends the process; Retry stops in a debugger when one is
// attached (without one it goes on as Ignore would, without the second question).
void Ask_User(const std::string& text, const char* file, int line)
{
    ++AssertBoxCount;
    int answer = Show_Box(text.c_str(), MSGBOX_ABORT_RETRY_IGNORE | MSGBOX_DEFAULT_BUTTON_3 | MSGBOX_ICON_ERROR
                                            | MSGBOX_TASK_MODAL | MSGBOX_FOREGROUND);
    if (answer == MSGBOX_RESULT_ABORT) {
        std::raise(SIGABRT);
        _exit(3);
    } else if (answer == MSGBOX_RESULT_RETRY) {
        if (!Platform_Is_Debugger_Attached()) {
            Debug_Printf("Assertion: no debugger attached, continuing\n");
        }
        Platform_Debug_Break();
    } else if (answer == MSGBOX_RESULT_IGNORE) {
        int further = Show_Box("Ignore further occurrences of this assert?",
                               MSGBOX_YES_NO | MSGBOX_ICON_ERROR | MSGBOX_TASK_MODAL | MSGBOX_FOREGROUND);
        if (further == MSGBOX_RESULT_YES) {
            Add_Ignored(file, line, PersistAsserts.load() || Platform_Is_Key_Held(VKEY_CONTROL));
        }
    }
    if (AssertBoxCount.load() > 0) {
        --AssertBoxCount;
    }
}

// Reads the 32-bit little-endian value at the start of the data.
uint32_t Read_Count(const std::vector<char>& data)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(data[0]))
           | static_cast<uint32_t>(static_cast<unsigned char>(data[1])) << 8
           | static_cast<uint32_t>(static_cast<unsigned char>(data[2])) << 16
           | static_cast<uint32_t>(static_cast<unsigned char>(data[3])) << 24;
}

} // namespace

void Assert_Failed(const char* expression, const char* file, int line)
{
    if (InsideHandler) {
        return;
    }
    InsideHandler = true;
    if (expression == nullptr) expression = "";
    if (file == nullptr) file = "";

    AssertStateStruct& state = State();
    bool known = false;
    bool quiet = false;
    {
        std::lock_guard<std::recursive_mutex> guard(state.ListLock);
        if (!state.Loaded) {
            Load_Saved_Asserts();
            state.Loaded = true;
        }
        known = Match_Ignore_List(file, line, quiet);
    }

    std::string text;
    text.reserve(FAILURE_TEXT_SIZE);
    if (!quiet) {
        Append_Failure_Text(text, expression, file, line);
    }
    if (known) {
        if (!quiet) {
            Log_Failure(text);
        }
    } else {
        Append_Stack_Section(text);
        Log_Failure(text);
        if (IgnoreAsserts.load()) {
            Add_Ignored(file, line, false);
        } else {
            Ask_User(text, file, line);
        }
    }
    InsideHandler = false;
}

void Load_Saved_Asserts()
{
    FileClass file;
    if (!file.Open(SAVED_ASSERTS_NAME, FILE_OPEN_GENERIC_READ)) {
        return;
    }
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    state.IgnoredAsserts.Clear();
    state.SavedAsserts.Clear();

    std::vector<char> data;
    int size = file.Get_Size();
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        int got = file.Read(data.data(), size);
        data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    file.Close();
    if (data.size() < 4) {
        return;
    }
    uint32_t count = Read_Count(data);
    size_t end = data.size();
    data.push_back('\0');   // records are parsed as text; never run past the data
    std::vector<char> path(RECORD_SIZE);
    size_t position = 4;
    for (uint32_t record = 0; record < count && position < end; ++record) {
        int line = 0;
        if (std::sscanf(&data[position], "%d, %8191s\r\n", &line, path.data()) != 2) {
            break;
        }
        state.IgnoredAsserts.Add(Make_Entry(path.data(), line, 0));
        state.SavedAsserts.Add(Make_Entry(path.data(), line, 0));
        const void* nul = std::memchr(&data[position], '\0', end - position);
        if (nul == nullptr) {
            break;
        }
        position = static_cast<size_t>(static_cast<const char*>(nul) - data.data()) + 1;
    }
}

void Write_Saved_Asserts()
{
    std::remove(SAVED_ASSERTS_NAME);
    FileClass file;
    if (!file.Open(SAVED_ASSERTS_NAME, FILE_OPEN_GENERIC_WRITE)) {
        return;
    }
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    uint32_t count = static_cast<uint32_t>(state.SavedAsserts.Count());
    unsigned char header[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                               static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    file.Write(header, 4);
    std::vector<char> record(RECORD_SIZE);
    for (int i = 0; i < state.SavedAsserts.Count(); ++i) {
        const AssertStruct& entry = state.SavedAsserts[i];
        int length = std::snprintf(record.data(), RECORD_SIZE, "%d, %s\r\n", entry.Line, entry.FileName.c_str());
        if (length < 0) {
            continue;
        }
        if (static_cast<size_t>(length) >= RECORD_SIZE) {
            length = static_cast<int>(RECORD_SIZE) - 1;
        }
        file.Write(record.data(), length + 1);   // with its terminating NUL
    }
    file.Close();
}

DynamicVectorClass<AssertStruct> Get_Ignored_Asserts()
{
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    return state.IgnoredAsserts;
}

DynamicVectorClass<AssertStruct> Get_Saved_Asserts()
{
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    return state.SavedAsserts;
}

int Capture_Call_Stack(void** addresses, int max_count, int skip)
{
    (void)addresses;
    (void)max_count;
    (void)skip;
    return 0;
}

int Build_Call_Stack_Text(std::string& text)
{
    text = "Stack:\n";
    void* addresses[MAX_STACK_ADDRESSES];
    int count = Capture_Call_Stack(addresses, MAX_STACK_ADDRESSES, 0);
    for (int index = 0; index < count; ++index) {
        DebugSymbolHelperClass::Append_Stack_Line(text, index, addresses[index]);
    }
    return count;
}

void Reset_Asserts_For_Test()
{
    AssertStateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.ListLock);
    state.IgnoredAsserts.Clear();
    state.SavedAsserts.Clear();
    state.Loaded = false;
    IgnoreAsserts = false;
    PersistAsserts = false;
    AssertBoxCount = 0;
}
