#include "settlement/cheques/leitor_cmc7.h"

#include "host/dialogs.h"
#include "host/dbroutines.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/separador.h"

namespace korvo::settlement {

CamposCMC7 camposCMC7(const QString& linha)
{
    const auto trecho = [&](int de, int ate) { return linha.mid(de - 1, ate - de + 1); };
    return {.banco = trecho(1, 3), .agencia = trecho(4, 7), .cheque = trecho(13, 18), .conta = trecho(26, 31)};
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
        porta_.fecha();
        porta_.setConfiguracao(serial::AplicaParametro(porta_.configuracao(), *p));
        porta_.setEnquadramento(serial::kInicioCMC7, serial::kFimCMC7);
        porta_.abre();
    } catch (const std::exception&) {
        dialogs().error(mensagens_.falhaAbertura);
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
    if (!ativa || !ativa() || !aoLer)
        return;
    aoLer(linha);
}

} // namespace korvo::settlement
