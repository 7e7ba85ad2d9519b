#include "returns/own_layout_common.h"

namespace korvo::returns::proprio {

const QString kPagamentos = QStringLiteral("Confirmação de Pagamentos");
const QString kAgendamento = QStringLiteral("Confirmação de Agendamento");

QString deDDMMAA(const QString& ddmmaa)
{
    if (ddmmaa.size() != 6)
        return ddmmaa;
    return ddmmaa.left(4) + QStringLiteral("20") + ddmmaa.mid(4, 2);
}

QString deAAMMDD(const QString& aammdd)
{
    if (aammdd.size() != 6)
        return aammdd;
    return aammdd.mid(4, 2) + aammdd.mid(2, 2) + QStringLiteral("20") + aammdd.left(2);
}

QString deAAAAMMDD(const QString& aaaammdd)
{
    if (aaaammdd.size() != 8)
        return aaaammdd;
    return aaaammdd.mid(6, 2) + aaaammdd.mid(4, 2) + aaaammdd.left(4);
}

void exigeDigitos(const QString& caminho, const QString& linha, int numero, int inicio, int tamanho, bool brancoAceito,
                  Natureza natureza)
{
    const qsizetype ini = qMin<qsizetype>(inicio - 1, linha.size());
    const QStringView v = QStringView(linha).mid(ini, qMin<qsizetype>(tamanho, linha.size() - ini));
    bool branco = true, digitos = v.size() == tamanho;
    for (QChar c : v) {
        branco = branco && c == QLatin1Char(' ');
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (digitos || (branco && brancoAceito))
        return;
    recusaCampo(caminho, numero, inicio, tamanho, v.toString(), natureza);
}

QDate dataValida(const QString& ddmmaaaa)
{
    if (ddmmaaaa.size() != 8 || !SoDigitos(ddmmaaaa))
        return {};
    return QDate(ddmmaaaa.mid(4, 4).toInt(), ddmmaaaa.mid(2, 2).toInt(), ddmmaaaa.left(2).toInt());
}

QString emReais(qint64 centavos)
{
    QString inteiros = QString::number(centavos / 100);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
        inteiros.insert(i, QLatin1Char('.'));
    return inteiros + QLatin1Char(',') + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

QString semZeros(const QString& digitos)
{
    qsizetype z = 0;
    while (z < digitos.size() - 1 && digitos.at(z) == QLatin1Char('0'))
        ++z;
    return digitos.mid(z);
}

QString chaveTexto(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    if (ok)
        return QString::number(i);
    const double d = v.toDouble(&ok);
    if (ok && d == double(qlonglong(d)))
        return QString::number(qlonglong(d));
    return v.toString();
}

qlonglong chaveNumero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    return ok ? i : qlonglong(v.toDouble());
}

} // namespace korvo::returns::proprio
