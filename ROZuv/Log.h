#pragma once
// The debug log: printf-style calls that write "_LogFile.txt" (or the file named by
// "LOGFILE=") and the named side logs, with CR-LF line ends and an optional thread
// and time prefix. Finished text is always passed as the argument of "%s".

#if defined(__GNUC__)
#define QV_PRINTF_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QV_PRINTF_FORMAT(fmt_index, first_arg)
#endif

void Debug_Printf(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void Debug_Print(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void Debug_Print_Wide(const wchar_t* format, ...);
void Debug_Print_To_File(const char* file_name, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
void Debug_Print_To_File_Large(const char* file_name, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
