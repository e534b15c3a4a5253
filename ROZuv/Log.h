#pragma once
// The debug log.
//
// All diagnostic output goes through the printf-style calls below. The main log is
// "_LogFile.txt" in the program's folder unless "LOGFILE=" names another file (through
// Set_Log_File_Name); side logs are further files written by the same writer and are
// emptied at their first use in a process. Each write is stamped with the thread id
// and the local date and time to the millisecond, and "\n" is written as "\r\n".
//
// Several processes may share a log file. A named mutex of the file's name decides
// who starts it afresh: the first writer in any process creates the mutex and
// truncates the file, every later writer appends. A log file stays open for writing
// in the writer that opened it and is shared for reading only, so another writer
// meanwhile cannot open it and drops its lines.
//
// Any thread may log; one lock (LogLock) serialises formatting, the shared buffers,
// the first-write check and the file writes, and the hook runs under it.
// Finished text is passed as the argument of "%s", never as the format.

#include <cstdint>

#if defined(__GNUC__)
#define QV_PRINTF_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QV_PRINTF_FORMAT(fmt_index, first_arg)
#endif

// Writing. Formats longer than 256 characters get a buffer of three times their
// length (at most 65,536 bytes); longer output is cut. A null format writes nothing.
void Debug_Printf(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void Debug_Print(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void Debug_Print_Wide(const wchar_t* format, ...);   // 2,048 wide characters, written as UTF-8
// Side logs. Their lines carry no prefix while sync logging is on.
void Debug_Print_To_File(const char* file_name, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
// Side logs with a fixed 16,384-byte buffer; always stamped.
void Debug_Print_To_File_Large(const char* file_name, const char* format, ...) QV_PRINTF_FORMAT(2, 3);

// The writer under all of the above; called with the log lock held.
void Write_To_Log_File(const char* text);

// Names. Set_Log_File_Name makes the next write perform the first-write check again;
// Set_Current_Log_Name only renames. Names are cut at 259 characters.
void        Set_Log_File_Name(const char* name);
void        Set_Current_Log_Name(const char* name);
const char* Get_Log_File_Name();

// Switches. Logging is on at start ("SUPRESSLOG" turns it off until the main loop).
// Turning buffering off closes (and so flushes) every open log file.
bool Is_Logging_Enabled();
void Set_Logging_Enabled(bool enabled);
void Set_Log_Buffered(bool buffered);

// Called with the finished output of every write (prefix included, CR-LF ends).
typedef void (*LogHookType)(const char* output, int length);
void Set_Log_Hook(LogHookType hook);

// Makes the program's folder the current folder.
void Set_Current_Directory_To_Program();

// The system's text for an error code (0: the calling thread's last error).
const char* Format_System_Error(int error_code);

// Boxes titled "Quorvane Message". While assertion boxes are off (IgnoreAsserts) they
// show nothing and write the text and "\n" to "_warn_message_popup.txt" instead (the
// base edition drops it);
// Message_Popup then returns 0, else the button that ended the box.
void Warning_Message_Popup(const char* text);
int  Message_Popup(const char* text, unsigned style);
void Set_Message_Popup_Window(void* window);

// Tests only: forgets every file, name, held mutex and switch, as in a fresh process.
void Reset_Log_For_Test();
