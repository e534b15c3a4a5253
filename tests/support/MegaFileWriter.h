#pragma once
// Builds mega-file archives for tests (the engine reads archives but never writes them).
//
// Entries are keyed by the CRC-32 of their name upper-cased with '/' turned into '\'
// (the form the reader looks up), sorted by key, each entry's index its own position;
// names are stored as given, data follows the header in the order of Add calls. The
// raw builders let a test lie in any field to check how the reader copes.

#include <cstdint>
#include <string>
#include <vector>

class MegaFileWriterClass
{
public:
    // A sub-file stored under `name`, keyed by the normalised name.
    void Add(const std::string& name, const std::string& data);
    // A sub-file whose key is computed from `key_name` instead (same-key collisions).
    void Add_With_Key(const std::string& name, const std::string& key_name, const std::string& data);

    std::string Build() const;                       // the archive's bytes
    bool        Write(const std::string& path) const;

    // The key the reader computes for a name stored in normal form.
    static uint32_t Key_Of(const std::string& name);
    // Little-endian field helpers for hand-made archives.
    static void Put_32(std::string& out, uint32_t value);
    static void Put_16(std::string& out, uint16_t value);

private:
    struct ItemStruct
    {
        std::string Name;
        uint32_t    Key;
        std::string Data;
    };
    std::vector<ItemStruct> Items;
};

// Writes bytes to a file (creating folders on the way); false on failure.
bool Write_Test_File(const std::string& path, const std::string& bytes);
