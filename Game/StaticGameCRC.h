#pragma once
// The static game checksum: one number for the program's game data and build, which
// the lobbies exchange so that only machines with the same XML data and the same
// build play together.
//
// Every file under the program's ".\Data\XML\", the base edition's fallback root
// (expansion) and each mod folder is keyed by its path's tail from "\DATA\XML\",
// upper-cased with '/' as the separator; of files with the same key the mod's copy
// counts, then the fallback root's, then the program's own. The files are checksummed
// in ascending key order ("MEGAFILES.XML" left out), continuing one CRC-32, which the
// expansion starts at 19 per mod folder. Computed once at start-up.

#include <cstdint>
#include <string>
#include <vector>

// The checksum of the data files alone (after its constant), kept for diagnostics.
extern uint32_t XML_CRC;

uint32_t Get_Static_Game_CRC();

// Appends every file under folder (searched with the archive manager, sub-folders too)
// whose name matches pattern; the path is the folder followed by the name.
void Collect_Files(const std::string& folder, const char* pattern, std::vector<std::string>& list);

// The CRC-32 of the file's bytes continued from crc; crc unchanged when the file is
// empty or cannot be read.
uint32_t CRC_File(const std::string& path, uint32_t crc);
