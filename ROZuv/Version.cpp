#include "ROZuv/Version.h"

#include "ROZuv/Log.h"
#include "ROZuv/Registry.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/SystemUtilities.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>

const char VERSION_RECORD_MARKER[] = "{0FC0F8BD-6DC5-48fa-B8FB-7B7B7B82AFB1} Insert version number here...";

std::string FALLBACK_PATH;
int BaseEditionRevision = 0;

namespace
{

// The built-in record. Writable data, kept by the linker even though nothing names it
// directly, so the build tool can find and patch it in the image.
__attribute__((used)) VersionRecord BuiltInVersionRecord = {
    "{0FC0F8BD-6DC5-48fa-B8FB-7B7B7B82AFB1} Insert version number here...",
    "",
    0, 0, 0,
    { 0, 0, 0, 0, 0, 0, 0, 0 },
};

const VersionRecord* CurrentVersionRecord = nullptr;

constexpr size_t VERSION_TEXT_SIZE = 128;
char        VersionText[VERSION_TEXT_SIZE];
bool        VersionTextBuilt = false;
std::string FullVersionText;
bool        FullVersionTextBuilt = false;
char        BuildTimeText[256];

// The base edition's install key, under the local machine's root.
const char* const BASE_EDITION_KEY = "Software\\Dravenholt\\Korvadyn Quellmere\\1.0";
// The oldest base edition accepted through its install key is revision 10105 (v1.05).
constexpr int OLDEST_ACCEPTED_REVISION = 10104;

const char* const MESSAGE_CAPTION = "Morrowvane";
const char* const REQUIRES_MESSAGE =
    "Morrowvane requires Quellmere v1.05 in order to run.\n"
    "Please check http://www.quorvane.example/ for game updates.";
const char* const NOT_FOUND_MESSAGE =
    "Unable to locate the installation path of Korvadyn: Quellmere. Cannot launch the Morrowvane Expansion!";

struct CalendarStruct
{
    int Year, Month, Day, Hour, Minute, Second;
};

// A FILETIME as a UTC calendar date; false for the values the platform refuses (the
// top bit set).
bool File_Time_To_Calendar(uint64_t file_time, CalendarStruct* out)
{
    if (file_time >> 63) return false;
    uint64_t seconds = file_time / 10000000u;
    int64_t days = static_cast<int64_t>(seconds / 86400u);
    uint64_t rest = seconds % 86400u;
    out->Hour = static_cast<int>(rest / 3600u);
    out->Minute = static_cast<int>(rest / 60u % 60u);
    out->Second = static_cast<int>(rest % 60u);

    // Days since 1601-01-01 to a civil date (proleptic Gregorian), through days since
    // 0000-03-01 in 400-year eras.
    int64_t z = days + 584694;   // 1601-01-01 is day 584694 after 0000-03-01
    int64_t era = z / 146097;
    int64_t day_of_era = z - era * 146097;
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t month_index = (5 * day_of_year + 2) / 153;
    out->Day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    out->Month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    out->Year = static_cast<int>(year_of_era + era * 400 + (out->Month <= 2 ? 1 : 0));
    return true;
}

uint64_t Build_Time_Of(const VersionRecord* record)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | record->BuildTime[i];
    return value;
}

bool Accept_Fallback_Path(const std::string& path)
{
    FALLBACK_PATH = path;
    Debug_Printf("Setting FALLBACK_PATH to %s\n", FALLBACK_PATH.c_str());
    return true;
}

} // namespace

void Use_Built_In_Version_Record()
{
    CurrentVersionRecord = &BuiltInVersionRecord;
}

void Set_Version_Record(const VersionRecord* record)
{
    CurrentVersionRecord = record;
}

const VersionRecord* Get_Version_Record()
{
    return CurrentVersionRecord != nullptr ? CurrentVersionRecord : &BuiltInVersionRecord;
}

unsigned Get_Version_Major()    { return Get_Version_Record()->Major; }
unsigned Get_Version_Minor()    { return Get_Version_Record()->Minor; }
unsigned Get_Build_Number()     { return Get_Version_Record()->BuildNumber; }

const char* Get_Builder_Name()
{
    // The build tool writes the name; a name that fills the field without its zero is cut.
    static char name[sizeof(VersionRecord::BuilderName) + 1];
    std::memcpy(name, Get_Version_Record()->BuilderName, sizeof(VersionRecord::BuilderName));
    name[sizeof(VersionRecord::BuilderName)] = '\0';
    return name;
}

const char* Get_Version_Text()
{
    if (!VersionTextBuilt) {
        std::snprintf(VersionText, sizeof(VersionText), "%d.%02d.%03d",
                      static_cast<int>(Get_Version_Major()), static_cast<int>(Get_Version_Minor()),
                      static_cast<int>(Get_Build_Number()));
        VersionTextBuilt = true;
    }
    return VersionText;
}

const char* Get_Full_Version_Text()
{
    if (!FullVersionTextBuilt) {
        std::string builder = Get_Builder_Name();
        std::string build_time = Get_Build_Time_Text(false, false);
        String_Printf(FullVersionText, "V%u.%u Build #%u by %s on %s", Get_Version_Major(), Get_Version_Minor(),
                      Get_Build_Number(), builder.c_str(), build_time.c_str());
        FullVersionTextBuilt = true;
    }
    return FullVersionText.c_str();
}

unsigned Get_Version_Text_And_Build(std::string& text)
{
    text = Get_Version_Text();
    return Get_Build_Number();
}

const char* Get_Build_Time_Text(bool time_only, bool date_only)
{
    CalendarStruct when;
    if (!File_Time_To_Calendar(Build_Time_Of(Get_Version_Record()), &when)) return BuildTimeText;
    if (time_only) {
        std::snprintf(BuildTimeText, sizeof(BuildTimeText), "%02d:%02d:%02d", when.Hour, when.Minute, when.Second);
    } else if (date_only) {
        std::snprintf(BuildTimeText, sizeof(BuildTimeText), "%d-%d-%d", when.Month, when.Day, when.Year);
    } else {
        std::snprintf(BuildTimeText, sizeof(BuildTimeText), "%d-%d-%d - %02d:%02d:%02d",
                      when.Month, when.Day, when.Year, when.Hour, when.Minute, when.Second);
    }
    return BuildTimeText;
}

bool Find_Base_Edition_Install(const char* path)
{
    RegistryClass install_key(BASE_EDITION_KEY, false, false, true);
    if (install_key.Is_Valid()) {
        BaseEditionRevision = install_key.Get_Int("Revision", 0);
    }

    // The path is used as given: it must end in a backslash to name the program in it.
    if (path != nullptr && File_Exists((std::string(path) + "Korvadyn.exe").c_str())) {
        return Accept_Fallback_Path(path);
    }
    if (File_Exists("..\\..\\QLM\\Run\\LaunchHALBRUN.bat")) {
        return Accept_Fallback_Path("..\\..\\QLM\\Run\\");
    }
    if (File_Exists("..\\GameData\\halbrun.exe")) {
        return Accept_Fallback_Path("..\\GameData\\");
    }
    if (install_key.Is_Valid()) {
        std::string exe_path;
        install_key.Get_String("ExePath", exe_path);
        if (!exe_path.empty() && File_Exists(exe_path.c_str())) {
            if (BaseEditionRevision > OLDEST_ACCEPTED_REVISION) {
                size_t slash = exe_path.rfind('\\');
                return Accept_Fallback_Path(slash == std::string::npos ? exe_path : exe_path.substr(0, slash + 1));
            }
            Platform_Show_Message_Box(nullptr, REQUIRES_MESSAGE, MESSAGE_CAPTION, MSGBOX_OK | MSGBOX_ICON_ERROR);
            return false;
        }
    }
    Platform_Show_Message_Box(nullptr, NOT_FOUND_MESSAGE, MESSAGE_CAPTION, MSGBOX_OK | MSGBOX_ICON_ERROR);
    return false;
}

void Reset_Version_Texts_For_Test()
{
    VersionTextBuilt = false;
    FullVersionTextBuilt = false;
    FullVersionText.clear();
    BuildTimeText[0] = '\0';
}
