#include "platform/text/banktext.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace korvo {

namespace {

const QChar kBlank = QLatin1Char(' ');

QString alinhaDireita(const QString& Texto, int N, QChar pad)
{
    return RepeteCaractere(pad, N - int(Texto.size())) + ApagaBrancos(Texto);
}

// What every character of Latin-1, Windows-1252 and Latin Extended-A becomes in a bank's text: a
// letter its ASCII letters in its own case ("ü" u, "ß" ss, "Æ" AE, "þ" th, "Ł" L), a listed sign a
// blank or the letter it stands for. A character without an entry is left alone.
struct TabelaAcentos {
    QHash<char16_t, QString> texto;
    bool muda[0x180] = {};   // the quick test below U+0180
};

const TabelaAcentos& tabelaAcentos()
{
    static const TabelaAcentos tabela = [] {
        TabelaAcentos t;
        auto put = [&t](std::initializer_list<char16_t> de, const char* para) {
            for (char16_t c : de)
                t.texto.insert(c, QString::fromLatin1(para));
        };
        // Letters of Latin Extended-A by their decomposition ("Ā" A, "ğ" g, "ſ" s); the table below
        // names those that have none and corrects the rest.
        for (char16_t c = 0x0100; c < 0x0180; ++c) {
            const QString d = QString(QChar(c)).normalized(QString::NormalizationForm_KD);
            if (!d.isEmpty() && d.at(0).isLetter() && d.at(0).unicode() < 0x80)
                t.texto.insert(c, d.left(1));
        }
        put({0x0022, 0x0027, 0x00A3, 0x00A4, 0x00A9, 0x00AC, 0x00B1, 0x00B6, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
             0x00F7, 0x201D, 0x2020, 0x2021},
            " ");
        put({0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5}, "A");
        put({0x00A6, 0x00AA, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5}, "a");
        put({0x00C6}, "AE");
        put({0x00E6}, "ae");
        put({0x00C7}, "C");
        put({0x00A2, 0x00E7}, "c");
        put({0x00D0, 0x0110}, "D");
        put({0x00F0, 0x0111}, "d");
        put({0x00C8, 0x00C9, 0x00CA, 0x00CB}, "E");
        put({0x00E8, 0x00E9, 0x00EA, 0x00EB}, "e");
        put({0x0192}, "f");
        put({0x0126}, "H");
        put({0x0127}, "h");
        put({0x00A1, 0x00CC, 0x00CD, 0x00CE, 0x00CF}, "I");
        put({0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0131}, "i");
        put({0x0132}, "IJ");
        put({0x0133}, "ij");
        put({0x0138}, "k");
        put({0x013F, 0x0141}, "L");
        put({0x0140, 0x0142}, "l");
        put({0x00D1, 0x014A}, "N");
        put({0x00F1, 0x0149, 0x014B}, "n");
        put({0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D8}, "O");
        put({0x00A7, 0x00B0, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F8}, "o");
        put({0x0152}, "OE");
        put({0x0153}, "oe");
        put({0x0160}, "S");
        put({0x0161, 0x017F}, "s");
        put({0x1E9E}, "SS");
        put({0x00DF}, "ss");
        put({0x0166}, "T");
        put({0x0167}, "t");
        put({0x00DE}, "TH");
        put({0x00FE}, "th");
        put({0x00D9, 0x00DA, 0x00DB, 0x00DC}, "U");
        put({0x00B5, 0x00F9, 0x00FA, 0x00FB, 0x00FC}, "u");
        put({0x00DD, 0x0178}, "Y");
        put({0x00A5, 0x00FD, 0x00FF}, "y");
        put({0x017D}, "Z");
        put({0x017E}, "z");
        put({0x00B2}, "2");
        put({0x00B3}, "3");
        for (auto it = t.texto.cbegin(); it != t.texto.cend(); ++it)
            if (it.key() < 0x180)
                t.muda[it.key()] = true;
        return t;
    }();
    return tabela;
}

QString formataDigitos(const QString& Texto, int largura)
{
    const QString todos = SomenteNumeros(Texto);
    QStringView digitos(todos);
    while (!digitos.isEmpty() && digitos.front() == QLatin1Char('0'))
        digitos = digitos.mid(1);
    // Built in one piece: a CEP is formatted for every item, twice.
    const qsizetype zeros = std::max<qsizetype>(largura - digitos.size(), 0);
    if (zeros + digitos.size() == 0)
        return QString();
    QString r(zeros + digitos.size(), Qt::Uninitialized);
    std::copy(digitos.begin(), digitos.end(), std::fill_n(r.data(), zeros, QLatin1Char('0')));
    return r;
}

} // namespace

bool SoDigitos(QStringView Texto)
{
    if (Texto.isEmpty())
        return false;
    for (QChar c : Texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString SomenteNumeros(const QString& Texto)
{
    // Keys and codes mostly are digits already: they come back as they are, without a copy.
    if (std::all_of(Texto.cbegin(), Texto.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return Texto;
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.append(c);
    return r;
}

QString AlinhaDireitaBrancos(const QString& Texto, int N)
{
    return alinhaDireita(Texto, N, kBlank);
}

QString AlinhaDireitaZeros(const QString& Texto, int N)
{
    return alinhaDireita(Texto, N, QLatin1Char('0'));
}

QString ApagaBrancos(const QString& Texto)
{
    return RemoveBrancosEsquerda(RemoveBrancosDireita(Texto));
}

QString RemoveBrancosEsquerda(const QString& Texto)
{
    qsizetype i = 0;
    while (i < Texto.size() && Texto.at(i) == kBlank)
        ++i;
    return Texto.mid(i);
}

QString RemoveBrancosDireita(const QString& Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == kBlank)
        --n;
    return Texto.left(n);
}

QString RepeteCaractere(QChar C, int N)
{
    return N > 0 ? QString(N, C) : QString();
}

QString GeraBrancos(int N)
{
    return RepeteCaractere(kBlank, N);
}

QString NomeMes(int Mes)
{
    static const char16_t* const nomes[12] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                              u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                              u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    if (Mes < 1 || Mes > 12)
        return QString();
    return QString::fromUtf16(nomes[Mes - 1]);
}

void DecompoeDataHora(PartesDataHora& Partes, const QDateTime& DataHora)
{
    QDate d = DataHora.isValid() ? DataHora.date() : QDate(1899, 12, 30);
    QTime t = DataHora.isValid() ? DataHora.time() : QTime(0, 0);
    Partes.Ano = quint16(d.year());
    Partes.Mes = quint16(d.month());
    Partes.Dia = quint16(d.day());
    Partes.Hora = quint16(t.hour());
    Partes.Minuto = quint16(t.minute());
    Partes.Segundo = quint16(t.second());
    Partes.Milissegundo = quint16(t.msec());
}

QString RemoveAcentos(const QString& Texto)
{
    const TabelaAcentos& tabela = tabelaAcentos();
    const auto muda = [&tabela](char16_t u) { return u < 0x180 ? tabela.muda[u] : tabela.texto.contains(u); };
    // Bank text is mostly plain ASCII: it comes back as it is, without a copy.
    qsizetype i = 0;
    while (i < Texto.size() && !muda(Texto.at(i).unicode()))
        ++i;
    if (i == Texto.size())
        return Texto;
    QString r;
    r.reserve(Texto.size() + 8);
    r.append(QStringView(Texto).left(i));
    for (; i < Texto.size(); ++i) {
        const char16_t u = Texto.at(i).unicode();
        if (muda(u))
            r.append(tabela.texto.value(u));
        else
            r.append(QChar(u));
    }
    return r;
}

bool JaEmAscii(QStringView Texto)
{
    const TabelaAcentos& tabela = tabelaAcentos();
    return std::all_of(Texto.cbegin(), Texto.cend(), [&tabela](QChar ch) {
        return ch.unicode() >= 0x20 && ch.unicode() <= 0x7E && !tabela.muda[ch.unicode()];
    });
}

namespace {

// TextoAscii of a text that is not plain ASCII already.
QString dobraAscii(const QString& Texto)
{
    QString r = RemoveAcentos(Texto);
    // Printable ASCII as it stands: the loop below would take a copy of its own to change nothing.
    if (std::all_of(r.cbegin(), r.cend(), [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() <= 0x7E; }))
        return r;
    for (QChar& ch : r) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u <= 0x7E)
            continue;
        if (u >= 0x2010 && u <= 0x2015) {
            ch = QLatin1Char('-');
            continue;
        }
        // Control characters (C0, DEL, C1) have no base letter and become blanks.
        QChar base = QLatin1Char(' ');
        if (u >= 0xA0) {
            const QString decomposto = QString(ch).normalized(QString::NormalizationForm_KD);
            if (!decomposto.isEmpty() && decomposto.at(0).unicode() > 0x20 && decomposto.at(0).unicode() <= 0x7E)
                base = decomposto.at(0);
        }
        ch = base;
    }
    return r;
}

} // namespace

QString TextoAscii(const QString& Texto)
{
    // Most of a bank's text is already what it would become: one look at it instead of the fold.
    return JaEmAscii(Texto) ? Texto : dobraAscii(Texto);
}

QString TextoAscii(QString&& Texto)
{
    // A field's value is mostly a temporary already in ASCII: given back without touching its count.
    return JaEmAscii(Texto) ? std::move(Texto) : dobraAscii(Texto);
}

QString MaiusculasAZ(QString&& Texto)
{
    // Without a small letter the text stays shared: writing into it would copy it first.
    const auto minuscula = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    if (std::none_of(Texto.cbegin(), Texto.cend(), minuscula))
        return std::move(Texto);
    for (QChar& c : Texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return std::move(Texto);
}

QString MaiusculasAZ(const QString& Texto)
{
    return MaiusculasAZ(QString(Texto));
}

QString Maiusculas(const QString& Texto)
{
    QString r = Texto;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

QString MaiusculasSemAcentos(const QString& Texto)
{
    return MaiusculasAZ(TextoAscii(Texto));
}

QString MaiusculasSemAcentos(QString&& Texto)
{
    return MaiusculasAZ(TextoAscii(std::move(Texto)));
}

QString FormataDigitos15(const QString& Texto)
{
    return formataDigitos(Texto, 15);
}

QString FormataDigitos8(const QString& Texto)
{
    return formataDigitos(Texto, 8);
}

QString TrocaCaractere(const QString& Texto, QChar De, QChar Para)
{
    QString r = Texto;
    for (qsizetype i = 0; i < r.size(); ++i)
        if (r.at(i) == De)
            r[i] = Para;
    return r;
}

QString SubstituiTexto(const QString& Texto, const QString& De, const QString& Para)
{
    if (De.isEmpty())
        return Texto;
    QString r;
    qsizetype desde = 0;
    for (;;) {
        qsizetype achado = Texto.indexOf(De, desde, Qt::CaseSensitive);
        if (achado < 0)
            break;
        r += QStringView(Texto).mid(desde, achado - desde);
        r += Para;
        desde = achado + De.size();
    }
    r += QStringView(Texto).mid(desde);
    return r;
}

double ValorSomenteDigitos(const QString& Texto)
{
    const QString digitos = SomenteNumeros(Texto);
    return digitos.isEmpty() ? 0.0 : digitos.toDouble();
}

} // namespace korvo
