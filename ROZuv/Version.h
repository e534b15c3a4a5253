#pragma once
// The program's version record and the lookup of the base edition's installation.
//
// The version record is a 180-byte block inside the program image. The build tool finds
// it by its marker text and fills in the builder, the version numbers and the build time
// after the build, so the record must stay in the image exactly as laid out below. The
// log banner and the main menu show the texts built from it.
//
// The base-edition lookup runs once at start-up, before the working folder changes: it
// finds the folder of the base edition's installation, whose data the expansion reads
// as its fallback root, and sets FALLBACK_PATH (ending in a backslash). When it fails,
// the user is told why in a message box and the program ends.

#include <cstdint>
#include <string>

// Layout (little-endian): marker text (96 bytes, zero-padded), builder name (64 bytes,
// zero-terminated), major, minor and build number (unsigned 32-bit each), and the build
// time as a Windows FILETIME (100-nanosecond steps since 1601-01-01 UTC) in 8 unaligned
// bytes.
struct VersionRecord
{
    char     Marker[96];
    char     BuilderName[64];
    uint32_t Major;
    uint32_t Minor;
    uint32_t BuildNumber;
    uint8_t  BuildTime[8];
};
static_assert(sizeof(VersionRecord) == 180, "the build tool relies on the record's layout");

// The marker the build tool searches the image for.
extern const char VERSION_RECORD_MARKER[];

// Choosing the record in use; a null record means the built-in one.
void                 Use_Built_In_Version_Record();   // first thing the program entry does
void                 Set_Version_Record(const VersionRecord* record);
const VersionRecord* Get_Version_Record();

unsigned    Get_Version_Major();
unsigned    Get_Version_Minor();
unsigned    Get_Build_Number();
const char* Get_Builder_Name();

// "%d.%02d.%03d" of major, minor and build (1.05.007); built once and kept.
const char* Get_Version_Text();
// "V%u.%u Build #%u by %s on %s" with the builder and the full build-time text; built
// once and kept.
const char* Get_Full_Version_Text();
// The version text into text; returns the build number.
unsigned    Get_Version_Text_And_Build(std::string& text);
// The build time (UTC): "month-day-year - hh:mm:ss", the time alone ("hh:mm:ss", which
// wins when both flags are set) or the date alone ("month-day-year"). One buffer that
// every call rewrites; a time that cannot be converted leaves it as it was.
const char* Get_Build_Time_Text(bool time_only, bool date_only);

// The base edition's folder, ending in a backslash; empty until the lookup succeeds.
extern std::string FALLBACK_PATH;
// "Revision" of the base edition's install key; 0 when the key or value is missing.
extern int BaseEditionRevision;

// Looks for the base edition: the command line's "ORIGINAL_ASSET_PATH=" folder (null
// when none was given), two layouts relative to the current folder, then the install
// key. False after telling the user in a message box.
bool Find_Base_Edition_Install(const char* path);

// Tests only: forgets the built texts so the next call builds them from the record.
void Reset_Version_Texts_For_Test();
