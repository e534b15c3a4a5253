#include "ROZuv/SystemUtilities.h"

#include "ROZuv/Log.h"
#include "platform/SystemInfo.h"

#include <locale.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <wctype.h>

#include <cstdio>
#include <string>

namespace {

std::string To_Native_Path(const char* path)
{
    std::string native(path ? path : "");
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

// Makes the folder writable for its owner, keeping its other permission bits. The
// nearest thing here to clearing a folder's read-only attribute.
void Make_Folder_Writable(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if ((info.st_mode & S_IWUSR) == 0) {
        chmod(folder.c_str(), (info.st_mode & 07777) | S_IWUSR);
    }
}

// Unicode's classification, independent of the locale the user runs under. Without the
// built-in UTF-8 locale only ASCII is classified.
locale_t Classification_Locale()
{
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool File_Exists(const char* path)
{
    if (path == nullptr) return false;
    const std::string native = To_Native_Path(path);
    FILE* file = std::fopen(native.c_str(), "r");
    if (file == nullptr) return false;
    struct stat info;
    const bool is_folder = fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
    std::fclose(file);
    return !is_folder;
}

// Walks the path up to and including its end; at every separator, and at the end, the
// prefix so far is created as a folder.
void Create_Directory_Path(const char* path)
{
    if (path == nullptr) return;
    std::string buffer = To_Native_Path(path);
    for (size_t i = 0; i <= buffer.size(); ++i) {
        if (i < buffer.size() && buffer[i] != '/') continue;
        if (i == 0) continue; // the root of an absolute path
        const std::string prefix = buffer.substr(0, i);
        mkdir(prefix.c_str(), 0777);
        Make_Folder_Writable(prefix);
    }
}

void Print_Error(const char* text)
{
    Debug_Printf("%s", "Error: ");
    Debug_Printf("%s", text ? text : "");
    Debug_Printf("%s", "\n");
}

bool Is_Printable_Wide(wchar_t c)
{
    const wint_t wc = static_cast<wint_t>(c);
    const locale_t locale = Classification_Locale();
    if (locale == static_cast<locale_t>(nullptr)) {
        return wc < 0x80 && (iswalpha(wc) || iswdigit(wc) || iswpunct(wc));
    }
    return iswalpha_l(wc, locale) || iswdigit_l(wc, locale) || iswpunct_l(wc, locale);
}

uint64_t Get_Total_Physical_Memory_KB()
{
    return SystemInfoClass::Get_Total_Physical_Memory_Bytes() >> 10;
}

uint64_t Get_Process_Private_Bytes()
{
    return SystemInfoClass::Get_Process_Private_Bytes();
}

uint64_t Get_Process_Working_Set()
{
    return SystemInfoClass::Get_Process_Working_Set_Bytes();
}
