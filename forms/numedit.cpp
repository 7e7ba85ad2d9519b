#include "forms/numedit.h"

#include "host/guard.h"
#include "platform/text/numfmt.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <cmath>

namespace korvo {

namespace {
// The edit that is taking its focus back from an out-of-range exit: the focus it takes away
// from another edit on the way is no exit of that one (else two such edits would pull the
// focus back and forth for ever).
TNumEdit* reclaiming = nullptr;

// Digits before the first decimal separator (all of them without one).
int integerDigits(const QString& text)
{
    int n = 0;
    for (const QChar c : text) {
        if (c == TNumEdit::DecimalSeparator)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++n;
    }
    return n;
}

// Whatever reaches the text through the edit's own editing (a key, a paste from the keyboard or the
// context menu, a drop) keeps its digits within the edit's limit.
class DigitLimit : public QValidator {
public:
    explicit DigitLimit(TNumEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override
    {
        return integerDigits(input) > edit_->MaxIntegerDigits() ? Invalid : Acceptable;
    }

private:
    TNumEdit* edit_;
};

QString decimalsMask(int decimals, bool thousands)
{
    QString mask = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return mask;
}
} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    setValidator(new DigitLimit(this));
}

int TNumEdit::MaxIntegerDigits() const
{
    return std::max(1, 15 - int(FDecimals));
}

void TNumEdit::setAlignment(Qt::Alignment a)
{
    FAlignment = a & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    FDecimals = quint8(std::clamp(decimals, 0, 255));
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool on)
{
    FShowSeparator = on;
    update();
}

double TNumEdit::parse(const QString& text, QChar decimalSeparator)
{
    QString collected = QStringLiteral("0");
    bool separator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            collected += c;
        } else if (c == decimalSeparator && !separator) {
            collected += QLatin1Char('.');
            separator = true;
        }
    }
    const double v = collected.toDouble();
    return (collected.size() > 1 && text.startsWith(QLatin1Char('-'))) ? -v : v;
}

double TNumEdit::Value() const
{
    // The text of an edit that was never given a value is its name.
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    const double v = parse(text());
    return std::isfinite(v) ? v : 0;
}

QString TNumEdit::editText(double v) const
{
    return FormatFloat(decimalsMask(FDecimals, false), v);
}

QString TNumEdit::displayText() const
{
    return FormatFloat(decimalsMask(FDecimals, FShowSeparator), Value());
}

void TNumEdit::setValue(double v)
{
    setText(editText(std::isfinite(v) ? v : 0));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::beep()
{
    ++beeps_;
    QApplication::beep();
}

bool TNumEdit::inRange() const
{
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const double v = Value();
    return v <= FMaxValue && v >= FMinValue;
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    constexpr char16_t CtrlC = 3, CtrlV = 22, CtrlX = 24, Backspace = 8;
    const int k = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    QChar key;
    if (ctrl && k >= Qt::Key_A && k <= Qt::Key_Z) {
        key = QChar(char16_t(k - Qt::Key_A + 1));
    } else if (k == Qt::Key_Backspace) {
        key = QChar(Backspace);
    } else if (k == Qt::Key_Delete || k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return
               || k == Qt::Key_Enter || k == Qt::Key_Escape || e->text().isEmpty() || ctrl) {
        // No character: moving the caret, deleting forwards and the window's keys stay the edit's own.
        QLineEdit::keyPressEvent(e);
        return;
    } else {
        key = e->text().at(0);
    }
    e->accept();

    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        key = DecimalSeparator;
    const QString t = text();
    const int selLength = int(selectedText().size());
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool allSelected = selLength == t.size();
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');

    const bool allowed = digit || key == QChar(CtrlC) || key == QChar(CtrlV) || key == QChar(CtrlX)
                      || key == QChar(Backspace) || key == DecimalSeparator || key == QLatin1Char('-');
    if (!allowed || (Value() < 0 && selStart == 0 && selLength == 0 && key != QLatin1Char('-'))
        || (key == DecimalSeparator && FDecimals == 0)) {
        beep();
        return;
    }

    if (key == QLatin1Char('-')) {
        if (allSelected) {
            insert(QStringLiteral("-"));
            return;
        }
        const double v = Value();
        if (v > 0) {
            setText(QLatin1Char('-') + t);
            setCursorPosition(selStart + 1);
            if (selLength > 0)
                setSelection(selStart + 1, selLength);
        } else if (v < 0) {
            setText(t.mid(1));
            setCursorPosition(std::max(0, selStart - 1));
            if (selLength > 0)
                setSelection(std::max(0, selStart - 1), selLength);
        }
        return;
    }

    if (key == DecimalSeparator) {
        const int pos = int(t.indexOf(DecimalSeparator));
        if (pos >= 0 && !allSelected) {
            setCursorPosition(pos + 1);
            return;
        }
        if (!allSelected) {
            setText(t.left(selStart + FDecimals));
            setCursorPosition(std::min<int>(selStart, int(text().size())));
        }
        insert(QString(DecimalSeparator));
        return;
    }

    // The decimal places are full and the caret stands among them: a digit replaces, pushing the
    // last one out; at the very end nothing more goes in. Deleting, copying and cutting take
    // nothing out on the way.
    const int pos = int(t.indexOf(DecimalSeparator));
    if (pos >= 0 && selStart > pos && t.size() - pos - 1 >= FDecimals && selLength == 0) {
        if (selStart < t.size()) {
            if (key != QChar(Backspace) && key != QChar(CtrlC) && key != QChar(CtrlX)) {
                setText(t.left(t.size() - 1));
                setCursorPosition(selStart);
            }
        } else if (key != QChar(Backspace)) {
            beep();
            return;
        }
    }

    if (key == QChar(Backspace)) {
        backspace();
    } else if (key == QChar(CtrlC)) {
        copy();
    } else if (key == QChar(CtrlV) || digit) {
        // What would pass the digit limit is refused with a beep (the validator refuses it silently).
        const QString agora = text();
        const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
        const QString entra = digit ? QString(key) : QApplication::clipboard()->text();
        if (integerDigits(agora.left(inicio) + entra + agora.mid(inicio + int(selectedText().size()))) > MaxIntegerDigits()) {
            beep();
            return;
        }
        if (digit)
            insert(entra);
        else
            paste();
    } else if (key == QChar(CtrlX)) {
        cut();
    } else {
        insert(QString(key));
    }
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    setText(editText(Value()));
    QLineEdit::focusInEvent(e);
    selectAll();
    selectOnClick_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (selectOnClick_) {
        selectOnClick_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    update();
    // Only a move of the focus inside the window is an exit; another window or a menu is not.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    if (reclaiming || inRange())
        return;
    reclaiming = this;
    runGuarded([this] {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            beep();
    });
    selectAll();
    setFocus(Qt::OtherFocusReason);
    reclaiming = nullptr;
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    r.adjust(2, 0, -2, 0);   // the edit's own horizontal margin
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.setClipRect(r);
    p.drawText(r, int(FAlignment | Qt::AlignVCenter), displayText());
}

} // namespace korvo
