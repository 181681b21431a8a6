#pragma once
// Guards a line edit's input. A paste check sees every text about to be pasted, however the paste
// comes (Ctrl+V or Shift+Insert, the context menu's Paste, a middle-click paste of the selection,
// a dropped text) and can refuse it; a key filter sees every key press before the edit does.
// Checks run in the window thread from event handling. A check or filter that throws refuses the
// paste or the key, and the exception's text is shown by ShowError (Dialogs.h).
//
//     platform::SetPasteCheck(edtPassword, [this](const QString& text) { return CheckPaste(text); });
//     platform::SetKeyFilter(edtPassword, platform::NumKeyPress);
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace platform {

// True lets the paste of text go ahead; false drops it and the edit stays as it was.
using TPasteCheck = std::function<bool(const QString& text)>;
// True lets the key reach the edit; false discards it.
using TKeyFilter = std::function<bool(const QKeyEvent& key)>;

// Each replaces an earlier check or filter of the edit; an empty function removes it.
void SetPasteCheck(QLineEdit* edit, TPasteCheck check);
void SetKeyFilter(QLineEdit* edit, TKeyFilter filter);

// The key filter of number fields: only digits, the point, Backspace and Tab are typed; keys
// that type no character (moving, deleting, shortcuts such as paste) keep their meaning.
bool NumKeyPress(const QKeyEvent& key);

// Where a middle-click paste takes its text. By default it is the primary selection, where the
// platform has one; tests set their own, since the offscreen platform has none. An empty function
// restores the default.
void SetSelectionSource(std::function<QString()> source);

} // namespace platform
