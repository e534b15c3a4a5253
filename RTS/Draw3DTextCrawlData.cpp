#include "RTS/Draw3DTextCrawlData.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"

Draw3DTextCrawlDataClass::Draw3DTextCrawlDataClass(XMLDatabase* xml)
{
    Reset();
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry(xml);
}

Draw3DTextCrawlDataClass::Draw3DTextCrawlDataClass(const Draw3DTextCrawlDataClass* etalon)
{
    Reset();
    if (etalon == nullptr) {
        Assert_Failed("!etalon", __FILE__, __LINE__);
        return;
    }
    static_cast<Draw3DTextCrawlDataFieldsStruct&>(*this) = *etalon;
    Language = etalon->Language;
}

void Draw3DTextCrawlDataClass::Reset()
{
    static_cast<Draw3DTextCrawlDataFieldsStruct&>(*this) = Draw3DTextCrawlDataFieldsStruct();
    Language                      = 0;
    Font_Name                     = "Arial Bold";
    Font_Size                     = 100;
    Texture_Width_Pow_2           = 512;
    Texture_Height_Pow_2          = 128;
    Has_Header                    = true;
    Header_Font_Name              = "Arial Bold";
    Header_Font_Size              = 100;
    Header_Texture_Width_Pow_2    = 512;
    Header_Texture_Height_Pow_2   = 128;
    Polygon_Shader_Name           = "MeshAlpha";
    Polygon_Tex_Param_Name        = "BaseTexture";
    Model_Name                    = "W_TextScroll.tvo";
    Model_Camera_Bone_Name        = "camera";
    Font_Stretch_Factor           = 1.0f;
    Header_Font_Stretch_Factor    = 1.0f;
}

void Draw3DTextCrawlDataClass::Parse_Database_Entry(XMLDatabase* xml)
{
    if (xml == nullptr || !xml->Has_Children()) {
        return;
    }
    Parse_Database_Entry_Children(
        *xml, "Draw3DTextCrawlDataClass", "", "SUCCEEDED(result)", nullptr,
        [](void* context, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            // Keys the record does not know are passed over without a word.
            TheDatabaseMapper.Map_DB_Data_By_Table(DB_TABLE_DRAW3_DTEXT_CRAWL_DATA, key, value,
                                                   static_cast<Draw3DTextCrawlDataFieldsStruct*>(
                                                       static_cast<Draw3DTextCrawlDataClass*>(context)),
                                                   &cursor, false);
            return true;
        },
        this, DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_TBD_KEY_ONLY);
}
