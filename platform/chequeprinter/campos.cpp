#include "platform/chequeprinter/campos.h"

#include "platform/text/numfmt.h"
#include "platform/db/errors.h"

#include <cmath>

namespace korvo::chequeprinter {

namespace {
constexpr qint64 kMaiorValorSchalter = 99999999999999;   // 14 digits of cents
}

CamposCheque CamposDoCheque(const MovimentoCheque& m)
{
    if (!m.DATA.isValid())
        throw Error(QStringLiteral("Cheque sem data de movimento: não pode ser impresso."));
    if (!std::isfinite(m.VALOR) || m.VALOR < 0)
        throw Error(QStringLiteral("Valor do cheque inválido: %1.").arg(FormatFloat(QStringLiteral("0.00"), m.VALOR)));
    CamposCheque c;
    c.valor = centavos(m.VALOR);
    if (c.valor > kMaiorValorSchalter)
        throw Error(QStringLiteral("Valor do cheque grande demais para a impressora: %1.")
                        .arg(FormatFloat(QStringLiteral("0,0.00"), m.VALOR)));
    c.codigo_banco = QString::number(m.CODIGO_BANCO).rightJustified(3, QLatin1Char('0'));
    c.digito_impressora_cheque = m.DIGITO_IMPRESSORA_CHEQUE;
    c.nominal = m.NOMINAL;
    c.data = FormatDateTime(QStringLiteral("ddmmyy"), m.DATA);
    c.data_schalter = FormatDateTime(QStringLiteral("ddmmyyyy"), m.DATA_VENCIMENTO.isValid() ? m.DATA_VENCIMENTO : m.DATA);
    c.valor_schalter = QString::number(c.valor).rightJustified(14, QLatin1Char('0'));
    return c;
}

QString ValorBematech(qint64 Centavos)
{
    // up to 14 digits of cents the quotient reads back as the exact decimal
    return FormatFloat(QStringLiteral("0,0.00"), double(Centavos) / 100.0);
}

QString CidadeTSP(double CodigoEmpresaFiltro, const QString& CidadeFiltro, const QString& CidadeLocal)
{
    if (CodigoEmpresaFiltro == 0 || CidadeFiltro.trimmed().isEmpty())
        return CidadeLocal;
    return CidadeFiltro;
}

std::optional<int> PortaSchalter(const QString& Porta)
{
    for (int n = 0; n < 4; ++n)
        if (Porta == QStringLiteral("COM%1").arg(n + 1))
            return n;
    return std::nullopt;
}

} // namespace korvo::chequeprinter
