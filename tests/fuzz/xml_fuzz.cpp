// libFuzzer target for the XML reader: any bytes must parse or fail cleanly, and a
// parsed tree must be walkable with the cursor.
#include "ROZuv/Log.h"
#include "ROZuv/XMLDatabase.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentMessageBox : public MessageBoxProviderClass
{
public:
    int Show(void*, const char*, const char*, unsigned style) override { return Platform_Safe_Message_Box_Answer(style); }
};

// Visits every element below the cursor and reads its key, value and an attribute.
void Walk(XMLDatabase& db, int depth)
{
    do {
        std::string text;
        db.Get_Key(&text);
        db.Get_Value(&text);
        db.Get_Attribute("Name", text);
        if (depth < 300 && SUCCEEDED(db.Enter_First_Child())) {
            Walk(db, depth + 1);
            db.Return_To_Parent();
        }
    } while (SUCCEEDED(db.Next_Sibling()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentMessageBox boxes;
    static bool initialised = [] {
        Set_Logging_Enabled(false);
        Platform_Set_Message_Box_Provider(&boxes);
        return true;
    }();
    (void)initialised;

    XMLDatabase db;
    // The first byte chooses the trim flag, so both value paths are explored.
    bool trim = size > 0 && (data[0] & 1);
    if (SUCCEEDED(db.Parse_Memory("fuzz.xml", data, static_cast<uint32_t>(size), trim))) {
        Walk(db, 0);
    }
    return 0;
}
