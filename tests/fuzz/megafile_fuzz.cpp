// Fuzzes the mega-file archive reader: every input is written to a scratch file and
// opened in both modes; an archive that opens is walked entry by entry (lookup by its
// stored name, reads through a reader and through the shared position, seeks, whole
// images) so any count, offset or size the header lies about is exercised.

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& Scratch_Path()
{
    static const std::string path = [] {
        char folder[] = "/tmp/megafile-fuzz-XXXXXX";
        const char* made = mkdtemp(folder);
        return std::string(made != nullptr ? made : "/tmp") + "/input.meg";
    }();
    return path;
}

void Walk(MegaFileClass& archive)
{
    char buffer[64];
    for (uint32_t index = 0; index < archive.Get_Total_Subfiles() && index < 64; ++index) {
        int subfile = static_cast<int>(index);
        std::string name;
        archive.Subfile_Get_Name(subfile, name);
        if (!name.empty()) {
            archive.Find_Subfile_Index(name);
        }
        while (archive.Subfile_Read(subfile, nullptr, buffer, sizeof(buffer)) > 0) {
        }
        archive.Subfile_Seek(subfile, nullptr, -3, FILE_SEEK_END);
        archive.Subfile_Read(subfile, nullptr, buffer, sizeof(buffer));
        if (archive.Get_Access() == MEGAFILE_OPEN_FROM_DISK) {
            if (FileClass* reader = archive.Subfile_Open(subfile)) {
                archive.Subfile_Seek(subfile, reader, 1, FILE_SEEK_BEGIN);
                archive.Subfile_Read(subfile, reader, buffer, sizeof(buffer));
                delete reader;
            }
            if (archive.Subfile_Get_Size(subfile) <= (1u << 20)) {
                if (void* image = archive.Subfile_Load_Image(subfile)) {
                    archive.Release_Subfile_Image(image);
                }
            }
        } else if (const void* image = archive.Subfile_Get_Resident_Image(subfile)) {
            archive.Release_Subfile_Image(image);
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = [] {
        IgnoreAsserts = true;
        Set_Logging_Enabled(false);
        return true;
    }();
    (void)initialised;
    FILE* out = std::fopen(Scratch_Path().c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::fwrite(data, 1, size, out);
    }
    std::fclose(out);
    for (int mode : {MEGAFILE_OPEN_FROM_DISK, MEGAFILE_OPEN_AND_LOAD_IN_RAM}) {
        MegaFileClass archive;
        if (archive.Open(Scratch_Path(), mode)) {
            Walk(archive);
            archive.Close();
        }
    }
    return 0;
}
