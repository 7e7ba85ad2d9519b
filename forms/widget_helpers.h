#pragma once
// Locking and unlocking a window's input controls, and laying out a tool bar.
//
// The control kinds map onto Qt as: plain edit QLineEdit (exactly; masked and numeric edits are
// subclasses), memo QPlainTextEdit/QTextEdit, date edit QDateEdit/QDateTimeEdit, calculator edit
// QDoubleSpinBox, lookup and plain combo box QComboBox, button and check box QAbstractButton,
// grid QAbstractItemView. Any other widget is a container (panels, group boxes, tab pages) or is
// left alone (labels, tool bars).
#include <QWidget>

namespace korvo {

// Plain edits become read-only or editable; other edits, buttons, check boxes, date edits,
// combo boxes and grids are disabled or enabled. Containers are walked first.
void HabilitaControles(QWidget* Container, bool Habilita);
// Edits, date edits and combo boxes go through AlternaEdicaoControle; buttons and check boxes
// are enabled exactly when Habilita is true. Containers are walked.
void HabilitaEdicao(QWidget* Container, bool Habilita);
// One control of the exact kinds above, or of their data-aware twins, made editable (enabled, in
// the tab order, white) or read-only (enabled state kept, out of the tab order but for memos, in
// the menu colour).
void AlternaEdicaoControle(QWidget* Controle, bool Habilita);
void HabilitaEdicaoControle(QWidget* Controle, bool Habilita);

// A control's Tag (0 unless set), the order key of OrganizaBarraFerramentas.
int Tag(const QWidget* w);
void setTag(QWidget* w, int tag);
// The visible controls of a bar placed from the left in the order of their Tag, each right
// after the one before.
void OrganizaBarraFerramentas(QWidget* Barra);

// Whether a control is read-only in the sense of the routines above.
bool controleSomenteLeitura(const QWidget* w);

} // namespace korvo
