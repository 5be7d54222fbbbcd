#pragma once
// An application with editor windows on a headless screen, the editor
// questions answered by the test (or by the real dialogs), and texts written
// with markers: '|' is the cursor, '^' the other end of the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/editor/std_editor_dialog.h"
#include "platform/ui/program.h"
#include "tests/support/ui_harness.h"

// An editor window over the whole desktop of a running program, inserted
// (and so selected unless hidden); null when it could not be.
inline TEditWindow* OpenEditWindow(UiHarness& ui, const std::string& file, bool visible = true) {
    TEditWindow* w = nullptr;
    ui.Exec([&] {
        auto* win = new TEditWindow(Desktop->GetExtent(), file, 0);
        if (!visible) win->Hide();
        w = static_cast<TEditWindow*>(Application->InsertWindow(win));
    });
    return w;
}

class EditorUiTest : public ::testing::Test {
protected:
    UiHarness ui{80, 25};
    // The questions the editors asked, in order, and how to answer them
    // (cmCancel when unset).
    std::vector<int> asked;
    std::function<uint16_t(int, void*)> answer;

    void SetUp() override {
        EditorDialog = [this](int dialog, void* info) -> uint16_t {
            asked.push_back(dialog);
            return answer ? answer(dialog, info) : cmCancel;
        };
        ui.Start();
    }

    void TearDown() override {
        EditorDialog = DefEditorDialog;
        Clipboard = nullptr;
        FindStr.clear();
        ReplaceStr.clear();
        EditorFlags = EditorFlagsAtStart;
    }

    // A window over the whole desktop, inserted and selected.
    TEditWindow* Open(const std::string& file = std::string(), bool visible = true) {
        return OpenEditWindow(ui, file, visible);
    }

    // The clipboard as the program makes it: a hidden window without undo.
    TEditor* MakeClipboard() {
        TEditWindow* w = Open(std::string(), false);
        Clipboard = w->Editor;
        Clipboard->CanUndo = false;
        return Clipboard;
    }

    static void Load(TEditor* ed, const std::string& marked) {
        std::string plain;
        size_t cur = std::string::npos, anchor = std::string::npos;
        for (char c : marked) {
            if (c == '|')
                cur = plain.size();
            else if (c == '^')
                anchor = plain.size();
            else
                plain += c;
        }
        ed->SetText(plain);
        if (cur == std::string::npos) cur = 0;
        if (anchor == std::string::npos)
            ed->SetCurPtr(cur, false);
        else
            ed->SetSelect(std::min(cur, anchor), std::max(cur, anchor), cur < anchor);
        ed->Update();
    }

    static std::string Marked(TEditor* ed) {
        std::string s = ed->Text();
        size_t cur = ed->CurPtr();
        size_t anchor =
            ed->HasSelection() ? (cur == ed->SelStart() ? ed->SelEnd() : ed->SelStart()) : cur;
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on inserts
        // into a string it inlines.
        if (anchor == cur) return s.substr(0, cur).append("|").append(s, cur);
        const size_t lo = std::min(cur, anchor), hi = std::max(cur, anchor);
        std::string out = s.substr(0, lo);
        out += anchor < cur ? '^' : '|';
        out.append(s, lo, hi - lo);
        out += anchor < cur ? '|' : '^';
        return out.append(s, hi);
    }

    // Screen cell of the text's column and line in a window over the whole
    // desktop (desktop from row 1, editor inside the frame).
    static int ScreenX(int col) { return 1 + col; }
    static int ScreenY(int line) { return 2 + line; }
};

// Shows control bytes in failure messages.
inline std::string Visible(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == 0)
            out += "\\0";
        else
            out += static_cast<char>(c);
    }
    return out;
}
