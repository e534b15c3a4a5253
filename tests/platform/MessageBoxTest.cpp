#include "platform/MessageBox.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBoxTest, HeadlessAnswersTheSafeChoiceAndLogs)
{
    RecordingLog log;
    struct Case { unsigned style; int answer; const char* name; };
    const Case cases[] = {
        {MSGBOX_OK | MSGBOX_ICON_ERROR, MSGBOX_RESULT_OK, "OK"},
        {MSGBOX_OK_CANCEL, MSGBOX_RESULT_CANCEL, "Cancel"},
        {MSGBOX_ABORT_RETRY_IGNORE | MSGBOX_DEFAULT_BUTTON_3, MSGBOX_RESULT_IGNORE, "Ignore"},
        {MSGBOX_YES_NO_CANCEL, MSGBOX_RESULT_CANCEL, "Cancel"},
        {MSGBOX_YES_NO | MSGBOX_TASK_MODAL, MSGBOX_RESULT_NO, "No"},
        {MSGBOX_RETRY_CANCEL, MSGBOX_RESULT_CANCEL, "Cancel"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(Platform_Show_Message_Box(nullptr, "body", "Title", c.style), c.answer) << c.style;
        EXPECT_EQ(log.Text_Without_Prefixes(),
                  std::string("Message box \"Title\" answered ") + c.name + " (no display): body\r\n");
    }
}

TEST(MessageBoxTest, InstalledProviderAnswersUntilRemoved)
{
    {
        ScriptedMessageBox boxes({MSGBOX_RESULT_RETRY});
        EXPECT_EQ(Platform_Show_Message_Box(nullptr, "t", "T", MSGBOX_ABORT_RETRY_IGNORE), MSGBOX_RESULT_RETRY);
        EXPECT_EQ(Platform_Show_Message_Box(nullptr, "t", "T", MSGBOX_YES_NO), MSGBOX_RESULT_NO)
            << "beyond its script it answers safely";
        EXPECT_EQ(boxes.Shown_Count(), 2);
    }
    EXPECT_EQ(Platform_Show_Message_Box(nullptr, "t", "T", MSGBOX_ABORT_RETRY_IGNORE), MSGBOX_RESULT_IGNORE);
}
