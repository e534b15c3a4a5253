#pragma once
// The faction list: every faction of the game, read once at start-up from the faction
// files, in the order of the data files the list file names and, within a file, of its
// entries. A faction's position is its faction index.
//
// The list owns the factions it read; the faction-type converter ("FactionType") turns
// faction names into factions and back but never deletes one. After start-up the list
// is read-only. Main thread only.

#include "ROZuv/DynamicVector.h"
#include "RTS/DatabaseObjectManager.h"

#include <string>
#include <vector>

class AllegianceClass;
class FactionClass;

// The converter of faction names: one entry per faction, owned by the faction list.
class FactionTypeConverterClass : public DatabaseObjectManagerClass<FactionClass>
{
public:
    FactionTypeConverterClass() : DatabaseObjectManagerClass<FactionClass>("FactionType") {}
    ~FactionTypeConverterClass() override { Cleanup(); }
    void Add_Faction(const std::string& name, FactionClass* faction) { Add_Managed_Object(name, faction); }
    void Clear() { Cleanup(); }

protected:
    // The faction list alone deletes factions.
    void Cleanup_Object(FactionClass* object) const override { (void)object; }
};

// Null while the faction list is not initialised.
extern FactionTypeConverterClass* TheFactionTypeConverter;

class FactionListClass
{
public:
    // The global list lives until the process ends; nothing is checked then, since the
    // log and the assertion handler may already be gone.
    FactionListClass() = default;

    // Reads the list file and every data file it names. False (list not initialised)
    // when the list file or a data file cannot be parsed; the factions read before stay
    // until Shutdown. A list that still holds factions is shut down first.
    bool Initialize(const std::string& list_file_name = ".\\Data\\XML\\FactionFiles.xml");
    // Resolves the names the records hold into object types, music and sound events.
    void Post_Load_Fixup();
    // Deletes the converter and every faction the list holds, however it got there.
    void Shutdown();

    int           Get_Num_Factions() const { return Factions.Count(); }
    // Null for an index outside the list.
    FactionClass* Get_Faction_By_Index(int index) const;
    int           Get_Faction_Index(const FactionClass* faction) const;   // -1 when not listed
    // The first faction whose name equals name without regard to case, or null.
    FactionClass* Find_Faction_By_Name(const std::string& name) const;
    FactionClass* Get_Neutral_Faction() const;   // the first neutral faction, or null
    int           Get_Num_Playable_Factions() const;
    // The n-th playable faction in list order, or null.
    FactionClass* Get_Playable_Faction_By_Index(int n) const;
    // The faction of the player who holds the allegiance, else the neutral faction.
    FactionClass* Get_Allegiance_Faction(const AllegianceClass& allegiance) const;
    bool          Is_Initialized() const { return Initialized; }

    // Tests and tools: a faction the caller owns and deletes; it marks the list
    // initialised. Remove_All forgets them (and deletes the factions the list read).
    void Add_Faction(FactionClass* faction);
    void Remove_All() { Shutdown(); }

private:
    struct DataFileStruct
    {
        std::string FileName;   // as the list file gives it, without the folder
    };
    bool Read_List_File(const std::string& list_file_name);
    bool Read_Data_File(const DataFileStruct& file);

    bool                               Initialized = false;
    DynamicVectorClass<FactionClass*>  Factions;        // owned (but for Borrowed), in reading order
    std::string                        ListFileName;
    std::vector<DataFileStruct>        DataFiles;       // the files that could be opened
    std::vector<const FactionClass*>   Borrowed;        // added by Add_Faction; not deleted here
};

extern FactionListClass FactionList;
