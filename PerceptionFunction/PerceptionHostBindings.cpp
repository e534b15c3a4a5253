#include "PerceptionFunction/PerceptionHostBindings.h"

#include "platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

PerceptionHostBindingsStruct HostBindings;

// Set once the error box has been closed; every later request is ignored.
bool ErrorBoxShown = false;

const char* const ERROR_BOX_CAPTION = "Perception Parsing Error!";
const char* const ERROR_BOX_TEXT    = "There were perception parsing errors.  See PerceptionErrors.txt for details.";

} // namespace

PerceptionHostBindingsStruct& Get_Perception_Host_Bindings()
{
    return HostBindings;
}

void Report_Perception_Error(bool show_box, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size(), format, args);
    }
    va_end(args);

    // Errors go out at once: the file is what a data author reads after a bad start.
    Set_Log_Buffered(false);
    Debug_Print_To_File(PERCEPTION_ERROR_FILE_NAME, "%s", text.data());

    if (show_box && !ErrorBoxShown) {
        Platform_Show_Message_Box(nullptr, ERROR_BOX_TEXT, ERROR_BOX_CAPTION, MSGBOX_OK | MSGBOX_ICON_ERROR);
        ErrorBoxShown = true;
    }
}

void Reset_Perception_Error_Box_For_Test()
{
    ErrorBoxShown = false;
}
