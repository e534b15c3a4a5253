#include "ScriptedMessageBox.h"

ScriptedMessageBox::ScriptedMessageBox(std::vector<int> answers)
    : Answers(answers.begin(), answers.end())
{
    Platform_Set_Message_Box_Provider(this);
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    Platform_Set_Message_Box_Provider(nullptr);
}

void ScriptedMessageBox::Add_Answers(const std::vector<int>& answers)
{
    std::lock_guard<std::mutex> guard(Lock);
    Answers.insert(Answers.end(), answers.begin(), answers.end());
}

std::vector<ScriptedMessageBox::ShownBox> ScriptedMessageBox::Shown() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Boxes;
}

int ScriptedMessageBox::Shown_Count() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return static_cast<int>(Boxes.size());
}

std::vector<std::string> ScriptedMessageBox::Failed_Expressions() const
{
    std::vector<std::string> expressions;
    for (const ShownBox& box : Shown()) {
        if ((box.Style & MSGBOX_BUTTON_MASK) != MSGBOX_ABORT_RETRY_IGNORE) continue;
        const size_t at = box.Text.find("Expr: ");
        if (at == std::string::npos) continue;
        const size_t end = box.Text.find('\n', at);
        expressions.push_back(box.Text.substr(at + 6, end - at - 6));
    }
    return expressions;
}

int ScriptedMessageBox::Show(void*, const char* text, const char* title, unsigned style)
{
    std::lock_guard<std::mutex> guard(Lock);
    Boxes.push_back({text != nullptr ? text : "", title != nullptr ? title : "", style});
    if (Answers.empty()) {
        return Platform_Safe_Message_Box_Answer(style);
    }
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
}
