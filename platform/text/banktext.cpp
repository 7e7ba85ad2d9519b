#include "platform/text/banktext.h"

#include <QHash>

namespace korvo {

namespace {

const QChar kBlank = QLatin1Char(' ');

QString alinhaDireita(const QString& Texto, int N, QChar pad)
{
    return RepeteCaractere(pad, N - int(Texto.size())) + ApagaBrancos(Texto);
}

const QHash<char16_t, char16_t>& tabelaAcentos()
{
    static const QHash<char16_t, char16_t> tabela = [] {
        QHash<char16_t, char16_t> t;
        auto put = [&t](std::initializer_list<char16_t> de, char16_t para) {
            for (char16_t c : de)
                t.insert(c, para);
        };
        put({0x0022, 0x0027, 0x00A3, 0x00A4, 0x00A9, 0x00AC, 0x00B1, 0x00B6, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
             0x00DE, 0x00F7, 0x00FE, 0x201D, 0x2020, 0x2021},
            u' ');
        put({0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6}, u'A');
        put({0x00A6, 0x00AA, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6}, u'a');
        put({0x00C7}, u'C');
        put({0x00A2, 0x00E7}, u'c');
        put({0x00D0}, u'D');
        put({0x00C8, 0x00C9, 0x00CA, 0x00CB}, u'E');
        put({0x00E8, 0x00E9, 0x00EA, 0x00EB}, u'e');
        put({0x00A1, 0x00CC, 0x00CD, 0x00CE, 0x00CF}, u'I');
        put({0x00EC, 0x00ED, 0x00EE, 0x00EF}, u'i');
        put({0x00D1}, u'N');
        put({0x00F1}, u'n');
        put({0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D8}, u'O');
        put({0x00A7, 0x00B0, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F8}, u'o');
        put({0x00D9, 0x00DA, 0x00DB}, u'U');
        put({0x00B5, 0x00F9, 0x00FA, 0x00FB}, u'u');
        put({0x00DD, 0x0178}, u'Y');
        put({0x00A5, 0x00FD, 0x00FF}, u'y');
        put({0x00DF}, u'b');
        put({0x00B2}, u'2');
        put({0x00B3}, u'3');
        put({0x0152}, u'R');
        put({0x0153, 0x0160}, u'S');
        put({0x017D}, u'Z');
        put({0x017E}, u'z');
        put({0x0192}, u'f');
        return t;
    }();
    return tabela;
}

QString formataDigitos(const QString& Texto, int largura)
{
    QString digitos = SomenteNumeros(Texto);
    qsizetype zerosEsquerda = 0;
    while (zerosEsquerda < digitos.size() && digitos.at(zerosEsquerda) == QLatin1Char('0'))
        ++zerosEsquerda;
    digitos.remove(0, zerosEsquerda);
    return RepeteCaractere(QLatin1Char('0'), largura - int(digitos.size())) + digitos;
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
    const auto& tabela = tabelaAcentos();
    QString r = Texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char16_t u = r.at(i).unicode();
        // Of plain ASCII the table holds only the two quotes: bank text is mostly ASCII.
        if (u < 0x80) {
            if (u == 0x22 || u == 0x27)
                r[i] = QLatin1Char(' ');
            continue;
        }
        auto it = tabela.constFind(u);
        if (it != tabela.constEnd())
            r[i] = QChar(it.value());
    }
    return r;
}

QString MaiusculasAZ(const QString& Texto)
{
    QString r = Texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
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
    return MaiusculasAZ(RemoveAcentos(Texto));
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
