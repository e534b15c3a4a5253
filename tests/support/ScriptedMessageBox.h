#pragma once
// A message-box provider for tests: answers boxes from a script and records each box.
// Installs itself on construction and restores the headless default on destruction.
// A box beyond the script is answered with the safe choice.

#include "platform/MessageBox.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

class ScriptedMessageBox : public MessageBoxProviderClass
{
public:
    struct ShownBox
    {
        std::string Text;
        std::string Title;
        unsigned    Style;
    };

    explicit ScriptedMessageBox(std::vector<int> answers = {});
    ~ScriptedMessageBox() override;

    void Add_Answers(const std::vector<int>& answers);
    std::vector<ShownBox> Shown() const;
    int Shown_Count() const;
    // The "Expr: " line of every assertion box shown (Abort, Retry, Ignore), in order.
    std::vector<std::string> Failed_Expressions() const;

    int Show(void* owner, const char* text, const char* title, unsigned style) override;

private:
    mutable std::mutex    Lock;
    std::deque<int>       Answers;
    std::vector<ShownBox> Boxes;
};
