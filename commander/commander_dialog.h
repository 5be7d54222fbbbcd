#pragma once
// The file commander: a modal dialog with two file panels and eleven command
// words. A word is given by clicking it or by typing its highlighted letter,
// without Alt, whichever panel has the focus.
#include "platform/ui/dialog.h"
#include "platform/ui/label.h"
#include <cstdint>
#include <string>

// A word of the commander. It has no linked control: a left click on it, or
// its letter typed anywhere in the commander, posts its command.
class TCommandLabel : public TLabel {
public:
    TCommandLabel(const TRect& bounds, const std::string& text);
    void HandleEvent(TEvent& event) override;
};

// The command of a word text ("~C~opy") and of a typed character (c or C);
// 0 when there is none.
uint16_t CommandOfWord(const std::string& text);
uint16_t CommandOfKey(uint8_t charCode);

class TCommanderDialog : public TDialog {
public:
    // helpFile: the full name of the commander's help file.
    explicit TCommanderDialog(const std::string& helpFile);
    ~TCommanderDialog() override;

    std::string HelpFile;

    void HandleEvent(TEvent& event) override;
};
