#include "platform/serial/configuracao.h"

#include "platform/db/query.h"

#include <QRegularExpression>

namespace korvo::serial {

ConfiguracaoSerial PadraoLeitorCodBar()
{
    return {.porta = QStringLiteral("COM2"), .velocidade = 9600, .bitsDados = 8, .controleFluxo = ControleFluxo::Hardware};
}

ConfiguracaoSerial PadraoLeitorCMC7()
{
    return {.porta = QStringLiteral("COM2"), .velocidade = 2400, .bitsDados = 7, .controleFluxo = ControleFluxo::Nenhum};
}

bool VelocidadeAceita(int velocidade)
{
    switch (velocidade) {
    case 2400: case 4800: case 9600: case 14400: case 19200: case 38400:
        return true;
    default:
        return false;
    }
}

ConfiguracaoSerial AplicaParametro(const ConfiguracaoSerial& Atual, const ParametroLeitor& p)
{
    ConfiguracaoSerial c = Atual;
    c.porta = p.PORTA_LEITOR.trimmed();
    if (p.BITS_SEGUNDOS_LEITOR > 0 && p.BITS_SEGUNDOS_LEITOR <= 38400 && VelocidadeAceita(int(p.BITS_SEGUNDOS_LEITOR)))
        c.velocidade = int(p.BITS_SEGUNDOS_LEITOR);
    if (p.BITS_DADOS_LEITOR >= 5 && p.BITS_DADOS_LEITOR <= 8)
        c.bitsDados = int(p.BITS_DADOS_LEITOR);
    if (p.BITS_PARADA_LEITOR == 1)
        c.bitsParada = BitsParada::Um;
    else if (p.BITS_PARADA_LEITOR == 1.5)
        c.bitsParada = BitsParada::UmEMeio;
    else
        c.bitsParada = BitsParada::Dois;
    if (p.PARIDADE_LEITOR == QLatin1String("Nenhum"))
        c.paridade = Paridade::Nenhuma;
    else if (p.PARIDADE_LEITOR == QLatin1String("Par"))
        c.paridade = Paridade::Par;
    else if (p.PARIDADE_LEITOR == QString::fromUtf8("Ímpar"))
        c.paridade = Paridade::Impar;
    else if (p.PARIDADE_LEITOR == QLatin1String("Marca"))
        c.paridade = Paridade::Marca;
    else
        c.paridade = Paridade::Espaco;
    if (p.CONTROLE_FLUXO_LEITOR == QLatin1String("Nenhum"))
        c.controleFluxo = ControleFluxo::Nenhum;
    else if (p.CONTROLE_FLUXO_LEITOR == QLatin1String("Hardware"))
        c.controleFluxo = ControleFluxo::Hardware;
    else if (p.CONTROLE_FLUXO_LEITOR == QLatin1String("Software"))
        c.controleFluxo = ControleFluxo::Software;
    return c;
}

std::optional<ParametroLeitor> LeParametroLeitor(qlonglong CodigoEmpresa, const QString& Estacao)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ * FROM korvo_pcp.parametro_balanca"));
    q.Add(QStringLiteral(" WHERE codigo_empresa = :codigo_empresa"));
    q.Add(QStringLiteral("   AND estacao        = :estacao"));
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(CodigoEmpresa);
    q.ParamByName(QStringLiteral("estacao")).setAsString(Estacao.toUpper());
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    ParametroLeitor p;
    p.PORTA_LEITOR = q.FieldByName(QStringLiteral("PORTA_LEITOR")).AsString();
    p.BITS_SEGUNDOS_LEITOR = q.FieldByName(QStringLiteral("BITS_SEGUNDOS_LEITOR")).AsInteger();
    p.BITS_DADOS_LEITOR = q.FieldByName(QStringLiteral("BITS_DADOS_LEITOR")).AsInteger();
    p.BITS_PARADA_LEITOR = q.FieldByName(QStringLiteral("BITS_PARADA_LEITOR")).AsFloat();
    p.PARIDADE_LEITOR = q.FieldByName(QStringLiteral("PARIDADE_LEITOR")).AsString();
    p.CONTROLE_FLUXO_LEITOR = q.FieldByName(QStringLiteral("CONTROLE_FLUXO_LEITOR")).AsString();
    p.TIPO_LEITOR = q.FieldByName(QStringLiteral("TIPO_LEITOR")).AsString();
    return p;
}

QString DispositivoDaPorta(const QString& Porta)
{
    const QString nome = Porta.trimmed();
    if (nome.contains(QLatin1Char('/')))
        return nome;
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,3})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (!m.hasMatch())
        return QString();
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

} // namespace korvo::serial
