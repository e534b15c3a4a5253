#pragma once
// The object-type manager as the shell's hot reload sees it so far: which object-type
// files changed on disk since they were read, and re-reading the object types.
//
// The least interface until the object types are built: the manager tracks the files
// it was given and "reads" a file by taking its bytes, so the change check and the
// re-read are real while there is nothing yet to parse them into.

#include "RTS/FileStampTracker.h"

#include <string>
#include <vector>

class GameObjectTypeManagerClass
{
public:
    virtual ~GameObjectTypeManagerClass() = default;

    // Reads one object-type file and records its stamp; false when it cannot be read
    // whole (missing, or written while being read).
    virtual bool Read_File(const std::string& name);
    // Adds the names of the object-type files changed since they were read; true when
    // any did.
    virtual bool Get_Changed_Files(std::vector<std::string>& changed) const { return Files.Get_Changed_Files(changed); }
    // Re-reads the object types: every changed file is read again.
    virtual void Reload_Object_Types();
    int Get_Reload_Count() const { return Reloads; }

protected:
    FileStampTrackerClass Files;
    int Reloads = 0;
};

inline GameObjectTypeManagerClass  DefaultGameObjectTypeManager;
inline GameObjectTypeManagerClass* GameObjectTypeManager = &DefaultGameObjectTypeManager;
