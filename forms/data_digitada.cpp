#include "forms/data_digitada.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace korvo {

namespace {

class DataDigitada : public QObject {
public:
    explicit DataDigitada(QDateEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != edit_ || repassando_)
            return false;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut || e->type() == QEvent::MouseButtonPress) {
            esquece();
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            esquece();
            return false;
        }
        const QChar c = t.at(0);
        if (c == QLatin1Char('/')) {
            // The section just filled moved on by itself: the slash typed after it is that move.
            const bool engole = avancou_;
            esquece();
            return engole;
        }
        if (!c.isDigit()) {
            esquece();
            return false;
        }
        if (vazia()) {
            // An empty date has no sections to type into: the typing starts on today's date, day first.
            const QSignalBlocker b(edit_);
            edit_->setDate(QDate::currentDate());
            edit_->setCurrentSectionIndex(0);
        }
        // The first digit replaces the section under the cursor instead of going into its middle;
        // the next ones follow it.
        const int antes = edit_->currentSectionIndex();
        if (antes != secaoDigitada_) {
            edit_->setSelectedSection(edit_->currentSection());
            if (edit_->currentSection() == QDateTimeEdit::DaySection)
                abreDia();
        }
        if (edit_->currentSection() != QDateTimeEdit::DaySection)
            mesMostrado_ = QDate();
        repassando_ = true;
        QCoreApplication::sendEvent(edit_, e);
        repassando_ = false;
        avancou_ = edit_->currentSectionIndex() != antes;
        secaoDigitada_ = avancou_ ? -1 : antes;
        return true;
    }

private:
    // A day is typed before its month: shown in a month of 31 days, the edit takes any day and
    // moves on only after two digits. The month shown before comes back unless one is typed.
    void abreDia()
    {
        const QDate d = edit_->date();
        if (d.daysInMonth() == 31)
            return;
        const QSignalBlocker b(edit_);
        mesMostrado_ = d;
        edit_->setDate(QDate(d.year(), d.month() + 1, d.day()));
        edit_->setSelectedSection(QDateTimeEdit::DaySection);
    }
    void esquece()
    {
        avancou_ = false;
        secaoDigitada_ = -1;
        if (!mesMostrado_.isValid())
            return;
        const QDate digitada(mesMostrado_.year(), mesMostrado_.month(), edit_->date().day());
        mesMostrado_ = QDate();
        if (digitada.isValid())
            edit_->setDate(digitada);
    }
    bool vazia() const { return !edit_->specialValueText().isEmpty() && edit_->date() == edit_->minimumDate(); }

    QDateEdit* edit_;
    bool repassando_ = false;
    bool avancou_ = false;             // the last digit filled its section and moved on
    int secaoDigitada_ = -1;           // the section the last digit went into and stayed in
    QDate mesMostrado_;                // the date shown before a day was typed into a month of 31 days
};

} // namespace

void aceitaDataDigitada(QDateEdit* edit)
{
    if (edit)
        new DataDigitada(edit);
}

} // namespace korvo
