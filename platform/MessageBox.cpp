#include "platform/MessageBox.h"

#include "ROZuv/Log.h"

#include <atomic>

namespace {

const char* Result_Name(int result)
{
    static const char* const names[] = {"none", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return (result >= 0 && result <= MSGBOX_RESULT_NO) ? names[result] : "?";
}

// No screen: the box is logged and answered with the choice that changes nothing.
class HeadlessMessageBoxClass : public MessageBoxProviderClass
{
public:
    int Show(void*, const char* text, const char* title, unsigned style) override
    {
        int answer = Platform_Safe_Message_Box_Answer(style);
        Debug_Printf("Message box \"%s\" answered %s (no display): %s\n",
                     title != nullptr ? title : "", Result_Name(answer), text != nullptr ? text : "");
        return answer;
    }
};

HeadlessMessageBoxClass HeadlessProvider;
std::atomic<MessageBoxProviderClass*> InstalledProvider{nullptr};

} // namespace

int Platform_Safe_Message_Box_Answer(unsigned style)
{
    // Indexed by the button set, in the order of the MSGBOX_ button values.
    static const int answers[] = {
        MSGBOX_RESULT_OK,     // OK
        MSGBOX_RESULT_CANCEL, // OK, Cancel
        MSGBOX_RESULT_IGNORE, // Abort, Retry, Ignore
        MSGBOX_RESULT_CANCEL, // Yes, No, Cancel
        MSGBOX_RESULT_NO,     // Yes, No
        MSGBOX_RESULT_CANCEL, // Retry, Cancel
    };
    unsigned buttons = style & MSGBOX_BUTTON_MASK;
    return buttons < sizeof(answers) / sizeof(answers[0]) ? answers[buttons] : MSGBOX_RESULT_OK;
}

int Platform_Show_Message_Box(void* owner, const char* text, const char* title, unsigned style)
{
    MessageBoxProviderClass* provider = InstalledProvider.load();
    if (provider == nullptr) {
        provider = &HeadlessProvider;
    }
    return provider->Show(owner, text, title, style);
}

void Platform_Set_Message_Box_Provider(MessageBoxProviderClass* provider)
{
    InstalledProvider.store(provider);
}
