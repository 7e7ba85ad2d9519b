/*
 * Decides from a record's formatted fields whether its barcode is whole, and words the problem for
 * the log. faltaCodigoBarras gathers positions 18-61 through textoDasPosicoes, then applies the
 * boleto or the bill test. No state is kept between calls.
 */
#include "remittance/codigo_barras.h"

#include "platform/db/errors.h"
#include "platform/text/banktext.h"

namespace korvo::remittance {

namespace {

bool digitos(const QString& t, qsizetype n)
{
    return t.size() == n && SoDigitos(t);
}

} // namespace

std::optional<QString> textoDasPosicoes(const Registro& registro, int de, int ate)
{
    QString t;
    try {
        for (const Campo& f : registro.campos())
            if (f.De >= de && f.Ate <= ate)
                t += f.formata();
    } catch (const Error&) {
        // One failing field discards the text gathered so far. Exceptions other than Error pass on
        // to the caller.
        return std::nullopt;
    }
    return t;
}

bool codigoBarrasBoletoCompleto(const QString& texto)
{
    // Index 4 is position 5. The length is tested first, so a shorter text is never indexed.
    return digitos(texto, 44) && texto.at(4) != QLatin1Char('0');
}

bool codigoBarrasContaCompleto(const QString& texto)
{
    return digitos(texto, 44) && texto.at(0) == QLatin1Char('8');
}

bool linhaDigitavelContaCompleta(const QString& texto)
{
    return digitos(texto, 48) && texto.at(0) == QLatin1Char('8');
}

bool faltaCodigoBarras(const Registro& registro, bool boleto)
{
    const std::optional<QString> barras = textoDasPosicoes(registro, 18, 61);
    // An empty text or 43 digits counts as missing; 45 characters give false here, as does a value
    // that could not be formatted.
    return barras && barras->size() <= 44 && !(boleto ? codigoBarrasBoletoCompleto(*barras) : codigoBarrasContaCompleto(*barras));
}

QString problemaCodigoBarrasBoleto()
{
    return QStringLiteral("O segmento J sairia sem o código de barras completo do boleto (posições 18 a 61): "
                          "informe o código de barras ou a linha digitável na modalidade de pagamento!");
}

QString problemaCodigoBarrasConta()
{
    return QStringLiteral("O segmento O sairia sem o código de barras completo da conta ou tributo (posições 18 a 61): "
                          "informe o código de barras ou a linha digitável na modalidade de pagamento!");
}

QString problemaLinhaDigitavelConta()
{
    return QStringLiteral("O segmento O sairia sem a linha digitável completa da conta ou tributo (posições 18 a 65): "
                          "informe o código de barras ou a linha digitável na modalidade de pagamento!");
}

} // namespace korvo::remittance
