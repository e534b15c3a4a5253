#include "RTS/GameObjectTypeManager.h"

#include "ROZuv/Log.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Takes the file's bytes (there is no parser yet); false when it cannot be opened.
bool Take_File_Bytes(const std::string& name)
{
    int fd = Platform_Open_File(name, O_RDONLY, 0);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof(buffer))) > 0) {
    }
    ::close(fd);
    return got == 0;
}

} // namespace

bool GameObjectTypeManagerClass::Read_File(const std::string& name)
{
    FileStampStruct before = FileStampTrackerClass::Read_Stamp(name);
    if (!before.Exists || !Take_File_Bytes(name)) {
        Debug_Printf("GameObjectTypeManager: unable to read '%s'\n", name.c_str());
        Files.Record_Read(name, FileStampStruct());
        return false;
    }
    return Files.Record_Read(name, before);
}

void GameObjectTypeManagerClass::Reload_Object_Types()
{
    ++Reloads;
    std::vector<std::string> changed;
    Files.Get_Changed_Files(changed);
    for (const std::string& name : changed) Read_File(name);
}
