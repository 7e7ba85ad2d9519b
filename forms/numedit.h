#pragma once
// A one-line edit for numbers with a fixed number of decimal places. Focused, it shows the plain
// number and lets only a well-formed one be typed; unfocused, it paints the number itself, with
// thousands separators when asked. It can keep the focus until its value lies in a range. Its
// digits are at most the 15 a double carries exactly (13 before the comma with 2 places, as a
// numeric(15,2) column holds): typed or pasted, more are refused with a beep, and its value is
// always a finite number.
#include <QLineEdit>
#include <functional>

namespace korvo {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The workstation's number format.
    static constexpr QChar DecimalSeparator = QLatin1Char(',');
    static constexpr QChar ThousandSeparator = QLatin1Char('.');

    Qt::Alignment Alignment() const { return FAlignment; }
    void setAlignment(Qt::Alignment a);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool on);
    // Derived from the text on every read: its digits and first decimal separator, negative when
    // the text begins with "-"; 0 for a text no double holds.
    double Value() const;
    // A value that is no finite number writes 0.
    void setValue(double v);
    // Digits the edit takes before the decimal separator: 15 less the places, at least 1.
    int MaxIntegerDigits() const;

    // Called (through the event guard) when the focus leaves with the value out of range; unset,
    // a beep sounds. Both bounds 0 mean no range.
    std::function<void(TNumEdit* Sender)> OnOutOfRange;

    // The text the control paints without the focus.
    QString displayText() const;
    // The text a value has while editing: fixed notation, no thousands separators.
    QString editText(double v) const;
    // Parses a text as Value does.
    static double parse(const QString& text, QChar decimalSeparator = DecimalSeparator);

    // Beeps of refused keys, counted (the beep itself is the platform's).
    int beeps() const { return beeps_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void beep();
    bool inRange() const;
    Qt::Alignment FAlignment = Qt::AlignRight;
    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool selectOnClick_ = false;
    int beeps_ = 0;
};

} // namespace korvo
