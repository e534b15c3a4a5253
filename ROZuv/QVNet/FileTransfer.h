#pragma once
// The compressed transfer of one file over a connection (a custom map to or from a
// peer), as the players see it so far: a player holds at most one and deletes one
// that the multiplayer code has not released.
//
// The least interface until the file transfer is built.

#include <string>

class FileTransferClass
{
public:
    explicit FileTransferClass(const std::string& file_name = std::string()) : FileName(file_name) {}
    virtual ~FileTransferClass() = default;

    const std::string& Get_File_Name() const { return FileName; }

private:
    std::string FileName;   // the file sent or received
};
