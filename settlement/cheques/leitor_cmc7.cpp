/*
 * Splits, checks and receives the CMC-7 line of a cheque. A line from the serial port reaches
 * recebe, which drops it unless the window is active, has ConfereLinhaCMC7 test it and only then
 * hands it to aoLer. The text functions work without a port, so typed lines can pass the same
 * test. The window has to set ativa and aoLer before lines can get through, and ConfiguraLeitor
 * sets up and opens the port.
 */
#include "settlement/cheques/leitor_cmc7.h"

#include "host/dialogs.h"
#include "host/dbroutines.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/separador.h"
#include "platform/text/banktext.h"
#include "platform/text/checkdigits.h"

namespace korvo::settlement {

CamposCMC7 camposCMC7(const QString& linha)
{
    // Turns 1-based inclusive positions into mid's start and length: 13 to 18 becomes mid(12, 6).
    const auto trecho = [&](int de, int ate) { return linha.mid(de - 1, ate - de + 1); };
    return {.banco = trecho(1, 3), .agencia = trecho(4, 7), .cheque = trecho(13, 18), .conta = trecho(26, 31)};
}

QString ErroCMC7(const QString& linha)
{
    const auto digitos = [&](int de, int ate) { return SoDigitos(QStringView(linha).mid(de - 1, ate - de + 1)); };
    // The length is tested first, so the at calls stay within the text; at(8) is position 9 and
    // at(19) position 20. The digit groups must pass here before confere computes on them.
    if (linha.size() != 32 || linha.at(8) != QLatin1Char('<') || linha.at(19) != QLatin1Char('>') || !digitos(1, 8) || !digitos(10, 19)
        || !digitos(21, 32))
        return QStringLiteral("A linha lida não é um código CMC-7 de cheque (8 dígitos, \"<\", 10 dígitos, \">\", 12 dígitos).");
    const auto confere = [&](int de, int ate, int posicao) {
        return DigitoModulo(linha.mid(de - 1, ate - de + 1), 10) == linha.at(posicao - 1).digitValue();
    };
    if (!confere(1, 7, 21))
        return QStringLiteral("O dígito verificador do banco e da agência (posição 21) não confere.");
    if (!confere(10, 19, 8))
        return QStringLiteral("O dígito verificador da compensação, do número do cheque e do tipo (posição 8) não confere.");
    if (!confere(22, 31, 32))
        return QStringLiteral("O dígito verificador da conta (posição 32) não confere.");
    return {};
}

QString LinhaCMC7Digitada(const QString& texto)
{
    QString linha;
    // Blanks go first, so that a framing sign after a leading blank is still found at the start.
    // Only one "<" is removed there; the one at position 9 belongs to the line.
    for (const QChar c : texto)
        if (!c.isSpace())
            linha += c;
    if (linha.startsWith(QLatin1Char('<')))
        linha.remove(0, 1);
    if (linha.endsWith(QLatin1Char(':')))
        linha.chop(1);
    return linha;
}

bool ConfereLinhaCMC7(const QString& linha, const QString& falhaLeitura)
{
    const QString erro = ErroCMC7(linha);
    if (erro.isEmpty())
        return true;
    dialogs().error(falhaLeitura + QLatin1Char('\r') + erro);
    return false;
}

QString dicaLeitorCMC7(bool aberta)
{
    return aberta ? QStringLiteral("Leitor Ativado") : QStringLiteral("Leitor Desativado");
}

LeitorCMC7::Mensagens LeitorCMC7::mensagensDialogo()
{
    return {.falhaAbertura = QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                                            "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"),
            .falhaLeitura = QStringLiteral("Erro na leitura do cheque!")};
}

LeitorCMC7::Mensagens LeitorCMC7::mensagensSeletor()
{
    return {.falhaAbertura = QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                                            "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela.!"),
            .falhaLeitura = QStringLiteral("Erro na leitura do cheque.!")};
}

LeitorCMC7::LeitorCMC7(Mensagens mensagens, QObject* parent)
    : QObject(parent), mensagens_(std::move(mensagens)), porta_(serial::PadraoLeitorCMC7())
{
    connect(&porta_, &serial::LeitorSerial::pacote, this, &LeitorCMC7::recebe);
    connect(&porta_, &serial::LeitorSerial::estadoMudou, this, &LeitorCMC7::estadoMudou);
}

void LeitorCMC7::ConfiguraLeitor(qlonglong empresa)
{
    try {
        const std::optional<serial::ParametroLeitor> p =
            leParametro ? leParametro(empresa) : serial::LeParametroLeitor(empresa, NomeEstacaoTrabalho());
        if (!p || p->TIPO_LEITOR != QLatin1String("S"))
            return;
        // The framing is set while the port is closed, so it is in place before the first
        // characters arrive.
        porta_.fecha();
        porta_.setConfiguracao(serial::AplicaParametro(porta_.configuracao(), *p));
        porta_.setEnquadramento(serial::kInicioCMC7, serial::kFimCMC7);
        porta_.abre();
    } catch (const std::exception& e) {
        dialogs().error(serial::ComMotivoDaFalha(mensagens_.falhaAbertura, e));
    }
}

void LeitorCMC7::B_PortaClick(const EditaPorta& edita)
{
    try {
        porta_.ajustaPeloUsuario(edita);
    } catch (const std::exception&) {
    }
}

void LeitorCMC7::FormClose()
{
    try {
        porta_.fecha();
    } catch (const std::exception&) {
    }
}

// The window pointer is captured as it is, so the window must still exist when the function is
// called. A dismissed dialog gives nullopt in place of settings.
LeitorCMC7::EditaPorta LeitorCMC7::dialogoPorta(QWidget* pai)
{
    return [pai](const serial::ConfiguracaoSerial& atual) -> std::optional<serial::ConfiguracaoSerial> {
        serial::DialogoPortaSerial d(atual, pai);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.configuracao();
    };
}

void LeitorCMC7::recebe(const QString& linha)
{
    // Calling an empty std::function would throw, so both are tested before use. This test comes
    // before the check of the line, so no error box appears for a window that is not active.
    if (!ativa || !ativa() || !aoLer)
        return;
    // A misread line would switch the account or find another cheque.
    if (ConfereLinhaCMC7(linha, mensagens_.falhaLeitura))
        aoLer(linha);
}

} // namespace korvo::settlement
