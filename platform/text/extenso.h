#pragma once
// A money amount in Portuguese words, for cheques, receipts and duplicatas:
// 1500.50 is "um mil e quinhentos reais e cinquenta centavos".
#include <QObject>
#include <QString>
#include <QStringList>

namespace korvo {

class TExtenso : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QStringList Currency READ Currency WRITE SetCurrency)
    Q_PROPERTY(QString Text READ Text)

public:
    explicit TExtenso(QObject* AOwner = nullptr);

    double Value() const { return FValue; }
    // Setting the amount it already holds leaves Text alone.
    void SetValue(double AValue);

    // Unit singular, unit plural, fraction singular, fraction plural.
    QStringList Currency() const { return FCurrency; }
    // Copies the first four words given (fewer when fewer are given) and rewrites Text at once.
    void SetCurrency(const QStringList& ACurrency);

    QString Text() const { return FText; }

    QString GetExtenso(double AValue) const;
    // The amount rounded to cents in words; empty for an amount that rounds to 0 or to one trillion or
    // more. The unit word follows the rounded amount (1.999 is "dois reais"). A negative amount raises
    // ConvertError: the words have no sign.
    QString GetExtensoFmt(double AValue, const QString& AUnit, const QString& AUnits, const QString& AFrac,
                          const QString& AFracs) const;
    // One group of three digits ("001" to "999") in words followed by Singular (group 1) or Plural;
    // empty for "000" and for a text that is no such group.
    QString ExtensoGrupo(const QString& Grupo, const QString& Singular, const QString& Plural) const;

private:
    QString FText;
    double FValue = 0;
    QStringList FCurrency;
};

} // namespace korvo
