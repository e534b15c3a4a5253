#include "RTS/ShadowBlobManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

ShadowBlobManagerClass TheShadowBlobManager;

namespace {

uint32_t Upper_CRC(const std::string& name)
{
    std::string upper(name);
    String_To_Upper(upper);
    return CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0);
}

} // namespace

bool ShadowBlobManagerClass::System_Initialize(const std::string& database_filename)
{
    QV_ASSERT(database_filename.empty() == false);
    Debug_Printf("Loading ShadowBlob Materials database file %s...\n", database_filename.c_str());
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(database_filename, true))) {
        Debug_Printf("Error: Unable to open XML file %s\n", database_filename.c_str());
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf("Error: Can't load Shadow Blob Materials from database file %s\n", database_filename.c_str());
        return false;
    }
    int handle = BLOB_MTL_USER_BEGIN + static_cast<int>(MtlDataList.size());
    if (xml.Get_Current_Node() != nullptr) {   // the parsed document's cursor is on the first entry
        do {
            auto material = std::make_unique<ShadowBlobMaterialClass>();
            material->MtlHandle = handle++;
            Parse_Database_Entry(xml, *material, 0);
            if (material->Name.size() >= 256) {
                Assert_Failed("mtl->Name.size() < sizeof( mtl_name )", __FILE__, __LINE__);
            }
            Materials.emplace(Upper_CRC(material->Name), material.get());
            MtlDataList.push_back(std::move(material));
        } while (SUCCEEDED(xml.Next_Sibling()));
    }
    Initialized = true;
    return true;
}

void ShadowBlobManagerClass::Parse_Database_Entry(XMLDatabase& xml, ShadowBlobMaterialClass& material, int depth)
{
    if (depth == 0) {
        std::string name;
        xml.Get_Attribute("name", name);
        String_To_Upper(name);
        material.Name = name;
    }
    do {
        std::string key;
        std::string value;
        xml.Get_Key(&key);
        xml.Get_Value(&value);
        String_To_Upper(key);
        String_To_Upper(value);
        if (!value.empty()) {
            if (value == "TBD") {
                Debug_Printf("Warning: ShadowBlobManagerClass::Parse_Database_Entry() - key %s value is TBD.\n",
                             key.c_str());
            } else if (key == "TEXTURE_NAME") {
                material.TextureName = value;
            } else if (key == "RENDER_MODE") {
                material.RenderMode = Render_Mode_From_Name(value.c_str());
            } else if (key == "SHADER_NAME") {
                material.ShaderName = value;
            } else if (key == "TEXTURE_NAME_2") {
                material.TextureName2 = value;
            } else {
                Debug_Printf("Warning: ShadowBlobManagerClass::Parse_Database_Entry() - Unprocessed entry '%s' in "
                             "ShadowBlobManagerClass object.\n", key.c_str());
            }
        }
        if (xml.Has_Children() && SUCCEEDED(xml.Enter_First_Child())) {
            Parse_Database_Entry(xml, material, depth + 1);
            xml.Return_To_Parent();
        }
    } while (depth > 0 && SUCCEEDED(xml.Next_Sibling()));
}

void ShadowBlobManagerClass::System_Shutdown()
{
    Materials.clear();
    MtlDataList.clear();
    Initialized      = false;
    MaterialsCreated = false;
}

int ShadowBlobManagerClass::Get_Material_Handle(const std::string& material_name) const
{
    if (material_name.empty() || Materials.empty()) {
        return 0;
    }
    if (material_name.size() >= 256) {
        Assert_Failed("material_name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return 0;
    }
    auto found = Materials.find(Upper_CRC(material_name));
    if (found == Materials.end()) {
        return 0;
    }
    if (found->second == nullptr) {
        Assert_Failed("blob != NULL", __FILE__, __LINE__);
        return 0;
    }
    return found->second->MtlHandle;
}

const ShadowBlobMaterialClass* ShadowBlobManagerClass::Get_Material(int index) const
{
    return index >= 0 && index < Get_Material_Count() ? MtlDataList[static_cast<size_t>(index)].get() : nullptr;
}
