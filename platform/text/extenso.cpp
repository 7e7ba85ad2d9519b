/*
 * Writes a money amount as Portuguese words by splitting the rounded cents into groups of three
 * digits. GetExtensoFmt has ExtensoGrupo word each group, then joins the pieces with commas, "e"
 * or "de" according to which groups are empty. TExtenso keeps the last amount, the four currency
 * words and the resulting text, and both setters rebuild that text through GetExtenso.
 */
#include "platform/text/extenso.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

namespace korvo {

namespace {

const char16_t* const kUnidades[10] = {u"", u"um", u"dois", u"três", u"quatro", u"cinco", u"seis", u"sete", u"oito", u"nove"};
const char16_t* const kDezenas[10] = {u"",         u"dez",      u"vinte",    u"trinta",  u"quarenta",
                                      u"cinquenta", u"sessenta", u"setenta", u"oitenta", u"noventa"};
const char16_t* const kOnzeADezenove[10] = {u"",       u"onze",      u"doze",      u"treze",   u"quatorze",
                                            u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const kCentenas[10] = {u"",           u"cento",      u"duzentos",   u"trezentos",
                                       u"quatrocentos", u"quinhentos", u"seiscentos", u"setecentos",
                                       u"oitocentos", u"novecentos"};

QString grupo3(qint64 n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

bool centenaQuebrada(qint64 n)
{
    // True for 150, false for 50, 100 and 200. A group for which it is true is joined by a comma
    // rather than "e".
    return n >= 100 && n % 100 != 0;
}

} // namespace

TExtenso::TExtenso(QObject* AOwner)
    : QObject(AOwner),
      FCurrency{QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"), QStringLiteral("centavos")}
{
}

void TExtenso::SetValue(double AValue)
{
    if (AValue == FValue)
        return;
    // Worded before anything is stored, so an exception for a negative amount leaves the old value
    // and text in place.
    const QString texto = GetExtenso(AValue);
    FValue = AValue;
    FText = texto;
}

void TExtenso::SetCurrency(const QStringList& ACurrency)
{
    // Words not given keep their former text, and the list stays at the four entries GetExtenso
    // indexes.
    for (int i = 0; i < 4 && i < ACurrency.size(); ++i)
        FCurrency[i] = ACurrency.at(i);
    FText = GetExtenso(FValue);
}

QString TExtenso::GetExtenso(double AValue) const
{
    return GetExtensoFmt(AValue, FCurrency.at(0), FCurrency.at(1), FCurrency.at(2), FCurrency.at(3));
}

QString TExtenso::ExtensoGrupo(const QString& Grupo, const QString& Singular, const QString& Plural) const
{
    const int n = Grupo.toInt();
    // toInt gives 0 for text that is no number, so such text ends here too.
    if (n <= 0 || n > 999)
        return QString();
    const int c = n / 100;
    const int d = n / 10 % 10;
    const int u = n % 10;
    QString centena = n == 100 ? QStringLiteral("cem") : QString::fromUtf16(kCentenas[c]);
    QString dezena;
    QString unidade;
    // 11 to 19 are a single word, while 10 takes the other branch with an empty unit. 215 becomes
    // "duzentos e quinze".
    if (d == 1 && u != 0) {
        dezena = QString::fromUtf16(kOnzeADezenove[u]);
    } else {
        dezena = QString::fromUtf16(kDezenas[d]);
        unidade = QString::fromUtf16(kUnidades[u]);
    }
    QString r;
    for (const QString& palavra : {centena, dezena, unidade}) {
        if (palavra.isEmpty())
            continue;
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += palavra;
    }
    // The suffix is attached as it comes, so a caller that wants a space must include it.
    return r + (n == 1 ? Singular : Plural);
}

QString TExtenso::GetExtensoFmt(double AValue, const QString& AUnit, const QString& AUnits, const QString& AFrac,
                                const QString& AFracs) const
{
    // Everything, the unit word included, is decided on the amount as rounded to cents.
    const qint64 cents = centavos(AValue);
    if (cents < 0)
        throw ConvertError(QStringLiteral("Valor negativo não pode ser escrito por extenso: %1")
                               .arg(FormatFloat(QStringLiteral("0.00"), AValue)));
    // Below this limit the whole part is under 10^12, which keeps the billions group within three
    // digits.
    if (cents == 0 || cents >= 100000000000000LL)
        return QString();

    const qint64 inteiro = cents / 100;
    // 1234567.89 splits into b = 0, m = 1, t = 234, u = 567 and 89 cents.
    const qint64 b = inteiro / 1000000000;
    const qint64 m = inteiro / 1000000 % 1000;
    const qint64 t = inteiro / 1000 % 1000;
    const qint64 u = inteiro % 1000;

    const QString B = ExtensoGrupo(grupo3(b), QStringLiteral(" bilhão"), QStringLiteral(" bilhões"));
    const QString M = ExtensoGrupo(grupo3(m), QStringLiteral(" milhão"), QStringLiteral(" milhões"));
    const QString T = ExtensoGrupo(grupo3(t), QStringLiteral(" mil"), QStringLiteral(" mil"));
    const QString U = ExtensoGrupo(grupo3(u), QString(), QString());
    const QString C = ExtensoGrupo(grupo3(cents % 100), QLatin1Char(' ') + AFrac, QLatin1Char(' ') + AFracs);

    QString R = B;
    // 2300000000 reads "dois bilhões e trezentos milhões de reais"; with thousands or units after
    // it, the "e" turns into a comma.
    if (!R.isEmpty() && !M.isEmpty()) {
        if (centenaQuebrada(m) || !T.isEmpty() || !U.isEmpty())
            R += QStringLiteral(", ");
        else
            R += QStringLiteral(" e ");
    }
    R += M;
    if (!R.isEmpty()) {
        // Round millions take "de", as in "dois milhões de reais". 1200000 joins with "e" and
        // 1250000 with a comma. When just the units follow, nothing is added here, because the
        // step after T supplies the joint.
        if (T.isEmpty() && U.isEmpty())
            R += QStringLiteral(" de");
        else if (t != 0 && u != 0)
            R += QStringLiteral(", ");
        else if (!T.isEmpty())
            R += centenaQuebrada(t) ? QStringLiteral(", ") : QStringLiteral(" e ");
    }
    R += T;
    if (!R.isEmpty() && !U.isEmpty())
        R += centenaQuebrada(u) ? QStringLiteral(", ") : QStringLiteral(" e ");
    R += U;
    // With no whole part the unit word is left out, so 0.50 is just "cinquenta centavos".
    if (inteiro >= 2)
        R += QLatin1Char(' ') + AUnits;
    else if (inteiro == 1)
        R += QLatin1Char(' ') + AUnit;
    if (!R.isEmpty() && !C.isEmpty())
        R += QStringLiteral(" e ");
    R += C;
    return R;
}

} // namespace korvo
