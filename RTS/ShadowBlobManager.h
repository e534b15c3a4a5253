#pragma once
// Blob materials: the soft spots drawn on the terrain under units, lights and
// selections. The game's own materials are read from one XML file and take the engine
// handles 2, 3, ... in file order (0 and 1 are the engine's built-in shadow and light
// blobs); object types, factions and effects turn material names into handles here.

#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The render mode of a word ("OPAQUE" 0 ... "DECAL_BUMP_ALPHA" 12), compared exactly
// (callers upper-case first); 0 for any other word.
int Render_Mode_From_Name(const char* name);

class ShadowBlobMaterialClass
{
public:
    std::string Name;             // upper-cased "name" attribute
    int         RenderMode = 0;   // a material without "RENDER_MODE" is opaque
    std::string ShaderName;
    std::string TextureName;
    std::string TextureName2;
    int         MtlHandle = 0;    // 2 + position in the file
};

class ShadowBlobManagerClass
{
public:
    static constexpr int BLOB_MTL_USER_BEGIN = 2;

    // Reads the file; false (logged, asserted) when it cannot be parsed.
    bool System_Initialize(const std::string& database_filename = ".\\Data\\XML\\ShadowBlobMaterials.xml");
    // Registers the materials with the engine (nothing to register with while no
    // renderer exists; the handles are already the positions).
    void Create_Materials() { MaterialsCreated = true; }
    void System_Shutdown();

    // The handle of the named material (case-insensitive); 0 for an empty name, an empty
    // table or an unknown name.
    int Get_Material_Handle(const std::string& material_name) const;
    int Get_Material_Count() const { return static_cast<int>(MtlDataList.size()); }
    const ShadowBlobMaterialClass* Get_Material(int index) const;

private:
    void Parse_Database_Entry(XMLDatabase& xml, ShadowBlobMaterialClass& material, int depth);

    std::map<uint32_t, ShadowBlobMaterialClass*>          Materials;     // first of a name wins
    std::vector<std::unique_ptr<ShadowBlobMaterialClass>> MtlDataList;   // file order, repeats included
    bool Initialized      = false;
    bool MaterialsCreated = false;
};

extern ShadowBlobManagerClass TheShadowBlobManager;
