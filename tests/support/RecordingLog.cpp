#include "RecordingLog.h"

#include "ROZuv/Log.h"
#include "platform/NamedMutex.h"
#include "platform/Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {
std::mutex RecordedLock;
std::string Recorded;

void Record(const char* output, int length)
{
    std::lock_guard<std::mutex> guard(RecordedLock);
    Recorded.append(output, static_cast<size_t>(length));
}
}

LogScratchFolder::LogScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    FolderPath = made != nullptr ? std::string(made) : std::string();
}

LogScratchFolder::~LogScratchFolder()
{
    if (!FolderPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(FolderPath, ignored);
    }
}

RecordingLog::RecordingLog()
{
    LogPath = Scratch.File("_LogFile.txt");
    StartFolder = Platform_Get_Current_Folder();
    Reset_Log_For_Test();
    Platform_Override_Program_Path(Scratch.File("program"));
    Set_Log_File_Name(LogPath.c_str());
    Set_Log_Buffered(false);
    Clear();
    Set_Log_Hook(Record);
}

RecordingLog::~RecordingLog()
{
    Set_Log_Hook(nullptr);
    Reset_Log_For_Test();
    NamedMutexClass::Remove(LogPath.c_str());
    Platform_Override_Program_Path(std::string());
    Platform_Set_Current_Folder(StartFolder);
}

std::string RecordingLog::Text() const
{
    std::lock_guard<std::mutex> guard(RecordedLock);
    return Recorded;
}

std::string RecordingLog::Text_Without_Prefixes() const
{
    return Strip_Log_Prefixes(Text());
}

std::string RecordingLog::Plain_Text() const
{
    std::string text;
    for (char c : Text_Without_Prefixes()) {
        if (c != '\r') text += c;
    }
    return text;
}

void RecordingLog::Clear()
{
    std::lock_guard<std::mutex> guard(RecordedLock);
    Recorded.clear();
}

std::string Read_Whole_File(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Whether a log prefix starts at text[at]: "[0x" 8 hex digits "] " then the date and
// time in the shape "MM-DD-YYYY HH:MM:SS,mmm" and "|    ".
static bool Prefix_At(const std::string& text, size_t at)
{
    static const char shape[] = "[0xhhhhhhhh] dd-dd-dddd dd:dd:dd,ddd|    ";
    const size_t length = sizeof(shape) - 1;
    if (text.size() - at < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[at + i];
        bool ok = shape[i] == 'h'   ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                  : shape[i] == 'd' ? (c >= '0' && c <= '9')
                                    : c == shape[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string Strip_Log_Prefixes(const std::string& text)
{
    const size_t length = 41;
    std::string result;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[' && Prefix_At(text, i)) {
            i += length;
        } else {
            result += text[i++];
        }
    }
    return result;
}
