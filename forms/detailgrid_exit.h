#pragma once
// Exit handlers of controls: work a window runs when the user leaves a field, and that the record
// editors run once more, on purpose, before they save.
#include <QObject>
#include <functional>

class QWidget;

namespace korvo {

using ExitHandler = std::function<void(QObject* Sender)>;

// Sets (or, with an empty handler, detaches) the exit handler of a control. It runs, through the
// event guard, when the control loses the focus to another control or gives it up, after the
// control has handled the loss itself (a data-aware field has written its text by then); not when
// the window is deactivated or a pop-up menu opens.
void setOnExit(QWidget* control, ExitHandler handler);
ExitHandler onExit(QWidget* control);

// A data-aware edit field: a line edit bound to a field (DBEdit, DBDateEdit, or any line edit with a
// LineEditLink), or a data-aware memo.
bool isDataAwareEdit(QWidget* w);

// Whether the control can take the focus now.
bool canFocus(QWidget* w);

} // namespace korvo
