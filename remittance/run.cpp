#include "remittance/run.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/text/cp1252.h"
#include "remittance/problem_report.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace korvo::remittance {

TArquivoRemessa ArquivoRemessa;
double QtdeTitulosRemessa = 0;
int ErroArquivoRemessa = 0;

namespace {
QString g_chave;
bool g_emExecucao = false;
}

const QString& chaveExecucaoRemessa() { return g_chave; }

// ---------------------------------------------------------------- file

void TArquivoRemessa::assign(const QString& caminho)
{
    close();
    caminho_ = caminho;
}

void TArquivoRemessa::rewrite()
{
    close();
    registros_ = 0;
    file_ = std::make_unique<QFile>(caminho_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho_, file_->errorString()));
}

void TArquivoRemessa::grava(const QString& registro)
{
    if (!aberto())
        throw Error(QStringLiteral("O arquivo de remessa não está aberto para gravação."));
    QByteArray bytes = toCp1252(registro);
    bytes.append("\r\n", 2);
    if (file_->write(bytes) != bytes.size() || !file_->flush())
        throw Error(QStringLiteral("Erro de gravação no arquivo %1: %2").arg(caminho_, file_->errorString()));
    ++registros_;
}

void TArquivoRemessa::close()
{
    if (file_) {
        if (file_->isOpen())
            file_->close();
        file_.reset();
    }
}

bool TArquivoRemessa::remove()
{
    close();
    return caminho_.isEmpty() || !QFileInfo::exists(caminho_) || QFile::remove(caminho_);
}

// ---------------------------------------------------------------- shared routines

QString zeros_esquerda(TF_Enviar_Pagamento_Banco_Senha*, const QString& texto, int n)
{
    return texto.size() >= n ? texto : QString(n - texto.size(), QLatin1Char('0')) + texto;
}

QString espacos_direita(TF_Enviar_Pagamento_Banco_Senha*, const QString& texto, int n)
{
    return texto.size() >= n ? texto : texto + QString(n - texto.size(), QLatin1Char(' '));
}

void grava_log_remessa_pagfor(TF_Enviar_Pagamento_Banco_Senha*, const QString& mensagem, double titulo, double fornecedor)
{
    // Outside a transaction every statement commits by itself, so the row outlives the run.
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("INSERT INTO KORVO_FIN.LOG_REMESSA_PAGFOR(CHAVE_EXECUCAO, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "));
    q.Add(QStringLiteral(" VALUES (:CHAVE, :SEQUENCIAL, :CODIGO, :MENSAGEM) "));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.ParamByName(QStringLiteral("SEQUENCIAL")).setAsFloat(titulo);
    q.ParamByName(QStringLiteral("CODIGO")).setAsFloat(fornecedor);
    q.ParamByName(QStringLiteral("MENSAGEM")).setAsString(mensagem);
    q.ExecSQL();
}

std::optional<double> numeroDe(const db::Value& v)
{
    if (v.IsNull())
        return std::nullopt;
    switch (v.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return v.variant().toDouble();
    case db::FieldType::Boolean:
        return v.variant().toBool() ? 1.0 : 0.0;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Blob:
        return std::nullopt;
    default:
        break;
    }
    QString t = v.variant().toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
    }
    return ok ? std::optional<double>(d) : std::nullopt;
}

// ---------------------------------------------------------------- context

void ContextoRemessa::problema(const QString& mensagem)
{
    problema(mensagem, numero(QStringLiteral("sequencial_titulo_pagar")).value_or(0),
             numero(QStringLiteral("codigo_fornecedor")).value_or(0));
}

void ContextoRemessa::problema(const QString& mensagem, double titulo, double fornecedor)
{
    grava_log_remessa_pagfor(senha, mensagem, titulo, fornecedor);
}

void ContextoRemessa::abreItens(const QStringList& linhasExtras, const std::function<void(db::Query&)>& antesDeAbrir)
{
    db::Query& q = F.Q_Arquivo;
    q.Close();
    q.Clear();
    q.setSQL(F.SQL_Arquivo);
    for (const QString& l : linhasExtras)
        q.Add(l);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .setAsFloat(F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
    q.ParamByName(QStringLiteral("DATA_PAGAMENTO"))
        .setAsDateTime(F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
    if (antesDeAbrir)
        antesDeAbrir(q);
    q.Open();
}

QString ContextoRemessa::texto(const QString& coluna) const
{
    return F.Q_Arquivo.FieldByName(coluna).AsString();
}

std::optional<double> ContextoRemessa::numero(const QString& coluna) const
{
    return numeroDe(F.Q_Arquivo.FieldByName(coluna));
}

QString ContextoRemessa::referenciaItem() const
{
    const QString numero = aparado(QStringLiteral("sequencial_item_pagamento"));
    return aparado(QStringLiteral("tipo")) == QLatin1String("T") ? QLatin1Char('T') + numero : numero;
}

bool ContextoRemessa::ligado(const QString& coluna) const
{
    return numero(coluna).value_or(0) == 1;
}

// ---------------------------------------------------------------- the run

namespace {

// Title and supplier facts for the whole payment in two queries rather than two per item.
struct FatosPagamento {
    QSet<qlonglong> liquidados;
    QHash<qlonglong, QString> tipoPessoa;   // by supplier code
};

FatosPagamento leFatos(ContextoRemessa& c)
{
    FatosPagamento f;
    const double pagamento = c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat();
    db::Query q(db::Database::dataBase());
    q.Add(c.politica.Programa);
    q.Add(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.DATA_BAIXA, F.CODIGO_FORNECEDOR, F.TIPO_PESSOA"));
    q.Add(QStringLiteral("  FROM KORVO_FIN.ITEM_PAGAMENTO_ELETRONICO I"));
    q.Add(QStringLiteral("  JOIN KORVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR"));
    q.Add(QStringLiteral("  LEFT JOIN KORVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"));
    q.Add(QStringLiteral(" WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).setAsFloat(pagamento);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        if (!q.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull())
            f.liquidados.insert(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
        if (!q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).IsNull())
            f.tipoPessoa.insert(q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger(),
                                q.FieldByName(QStringLiteral("TIPO_PESSOA")).AsString());
    }
    return f;
}

void validaItensComuns(ContextoRemessa& c, const FatosPagamento& fatos, bool validaCnpjCpf)
{
    if (c.aparado(QStringLiteral("tipo")) != QLatin1String("D"))
        return;
    const auto titulo = c.numero(QStringLiteral("sequencial_titulo_pagar"));
    if (c.politica.VerificaLiquidado && titulo && fatos.liquidados.contains(qlonglong(*titulo)))
        c.problema(QStringLiteral("Título já está liquidado!"));
    if (!validaCnpjCpf)
        return;
    const auto fornecedor = c.numero(QStringLiteral("codigo_fornecedor"));
    const QString tipo = fornecedor ? fatos.tipoPessoa.value(qlonglong(*fornecedor)) : QString();
    const QString numero = c.texto(QStringLiteral("cgc_fornecedor"));
    if (tipo == QLatin1String("F")) {
        c.S.CheckCPF1.setNumero(numero);
        if (!c.S.CheckCPF1.valido())
            c.problema(QStringLiteral("CPF ") + numero + QStringLiteral(" está inválido!"));
    } else {
        c.S.CheckCGC1.setNumero(numero);
        if (!c.S.CheckCGC1.valido())
            c.problema(QStringLiteral("CNPJ ") + numero + QStringLiteral(" está inválido!"));
    }
}

bool haProblemas()
{
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("SELECT COUNT(*) AS N FROM KORVO_FIN.LOG_REMESSA_PAGFOR WHERE CHAVE_EXECUCAO = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

void limpaProblemas()
{
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("DELETE FROM KORVO_FIN.LOG_REMESSA_PAGFOR WHERE CHAVE_EXECUCAO = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.ExecSQL();
}

[[noreturn]] void cancelaComRelatorio(ContextoRemessa& c)
{
    ErroArquivoRemessa = 1;
    {
        TF_Relatorio_Log_Remessa_Pagfor relatorio;
        db::Query& p = c.F.Q_Pagamento;
        relatorio.QRLabel2->caption = QStringLiteral("Empresa: ") + p.FieldByName(QStringLiteral("razao_social_empresa")).AsString();
        relatorio.QRLabel3->caption = QStringLiteral("Data Pagamento: ") + p.FieldByName(QStringLiteral("Data_Pagamento")).AsString();
        relatorio.QRLabel11->caption = QStringLiteral("Número Pagamento: ") + p.FieldByName(QStringLiteral("Sequencial_Pagamento")).AsString();
        relatorio.abre(g_chave);
        QString pdf;
        if (!c.F.Q_Parametro.IsEmpty()) {
            const QString dir = c.F.Q_Parametro.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString().trimmed();
            if (!dir.isEmpty() && QFileInfo(dir).isDir())
                pdf = QDir(dir).filePath(QStringLiteral("Inconsistencias_Pagamento_%1.pdf")
                                             .arg(p.FieldByName(QStringLiteral("Sequencial_Pagamento")).AsString()));
        }
        apresentaRelatorio(relatorio, pdf);
    }
    dialogs().information(QStringLiteral("Envio do arquivo cancelado !"));
    throw Abort();
}

QString juntaCaminho(const QString& diretorio, const QString& arquivo)
{
    if (diretorio.endsWith(QLatin1Char('/')) || diretorio.endsWith(QLatin1Char('\\')))
        return diretorio + arquivo;
    return diretorio + QLatin1Char('/') + arquivo;
}

// Proposes "PG" + day + month + the payment date's next number and asks until a free name is
// chosen; Cancel ends the run.
void escolheArquivo(ContextoRemessa& c, const QString& diretorio)
{
    db::Query& r = c.F.Q_Remessa;
    r.Close();
    r.ParamByName(QStringLiteral("data")).setAsDateTime(c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
    r.Open();
    const QDate hoje = QDate::currentDate();
    c.nome = QStringLiteral("PG") + QStringLiteral("%1%2").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(hoje.month(), 2, 10, QLatin1Char('0'))
        + zeros_esquerda(c.senha, QString::number(r.FieldByName(QStringLiteral("remessa")).AsInteger()), 2);
    c.caminho = juntaCaminho(diretorio, c.nome + c.politica.Extensao);
    while (QFileInfo::exists(c.caminho)) {
        dialogs().warning(QStringLiteral("O arquivo ") + c.caminho + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
        c.S.OpenDialog1.FileName = c.caminho;
        // A new name, not an existing file: the dialog accepts a name that is free and refuses a taken one.
        const auto escolhido = dialogs().newFileName(c.S.OpenDialog1.Title, c.S.OpenDialog1.FileName);
        if (!escolhido || escolhido->trimmed().isEmpty())
            throw Abort();
        c.S.OpenDialog1.FileName = *escolhido;
        c.caminho = *escolhido;
        c.nome = QFileInfo(c.caminho).completeBaseName();
    }
}

void registraArquivo(ContextoRemessa& c)
{
    db::Database& base = db::Database::dataBase();
    const bool propria = !base.InTransaction();
    if (propria)
        base.StartTransaction();
    try {
        db::Query q1(base);
        q1.Add(c.politica.Programa);
        q1.Add(QStringLiteral("UPDATE KORVO_FIN.PARAMETRO_PAGAMENTO_ELETRONICO"));
        q1.Add(QStringLiteral("   SET SEQUENCIAL_PAGA_ELETRONICO = COALESCE(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1"));
        q1.Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
        q1.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            .setAsFloat(c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_conta_corrente")).AsFloat());
        q1.ExecSQL();

        const double pagamento = c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat();
        db::Query q2(base);
        q2.Add(c.politica.Programa);
        q2.Add(QStringLiteral("UPDATE KORVO_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = :nome_arquivo_puro"));
        q2.Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
        q2.ParamByName(QStringLiteral("nome_arquivo_puro")).setAsString(c.nome);
        q2.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(pagamento);
        q2.ExecSQL();

        db::Query q3(base);
        q3.Add(c.politica.Programa);
        q3.Add(QStringLiteral("UPDATE KORVO_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E'"));
        q3.Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
        q3.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(pagamento);
        q3.ExecSQL();
        if (propria)
            base.Commit();
    } catch (...) {
        if (propria)
            base.Rollback();
        throw;
    }
}

struct UmaExecucao {
    UmaExecucao()
    {
        if (g_emExecucao)
            throw Error(QStringLiteral("Já existe uma remessa em andamento."));
        g_emExecucao = true;
    }
    ~UmaExecucao()
    {
        ArquivoRemessa.close();
        g_emExecucao = false;
    }
};

} // namespace

void executaRemessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha, EscritorRemessa& escritor)
{
    if (!janela || !senha)
        throw Error(QStringLiteral("Janela de pagamento eletrônico não informada."));
    UmaExecucao umaSo;
    ContextoRemessa c(janela, senha, escritor.politica());
    const PoliticaRemessa& pol = c.politica;

    g_chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
    limpaProblemas();

    // 1-2. The items, the run's flags and the total to reach.
    c.abreItens();
    ErroArquivoRemessa = 0;
    QtdeTitulosRemessa = 0;
    c.S.ValorTotalPagar = 0;
    if (pol.Total == TotalAPagar::ValorTotal && !c.F.Q_Arquivo.IsEmpty()) {
        c.F.Q_Arquivo.First();
        c.S.ValorTotalPagar = c.numero(QStringLiteral("valor_total")).value_or(0);
    }

    // 3. Validation: every row, never stopping early.
    const FatosPagamento fatos = leFatos(c);
    const bool validaCnpjCpf = pol.ValidaCnpjCpf && numeroDe(db::Value(LeConfiguracao(QStringLiteral("validar_cnpj_cpf")), db::FieldType::Unknown)).value_or(0) == 1;
    for (c.F.Q_Arquivo.First(); !c.F.Q_Arquivo.Eof(); c.F.Q_Arquivo.Next()) {
        validaItensComuns(c, fatos, validaCnpjCpf);
        escritor.validaItem(c);
    }

    // 4. The run's own log.
    if (haProblemas())
        cancelaComRelatorio(c);

    // 5. Directory.
    const QString diretorio = c.F.Q_Parametro.IsEmpty()
        ? QString() : c.F.Q_Parametro.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString().trimmed();
    if (diretorio.isEmpty()) {
        dialogs().error(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"));
        throw Abort();
    }

    const bool vazio = c.F.Q_Arquivo.IsEmpty();
    if (pol.VazioSemArquivo && vazio && !pol.NomeAntesDoVazio)
        return;

    // 6. Name and file.
    escolheArquivo(c, diretorio);
    if (pol.VazioSemArquivo && vazio)
        return;
    ArquivoRemessa.assign(c.caminho);

    // 7. Records. Whatever stops the writing is told to the user and leaves no file behind.
    try {
        ArquivoRemessa.rewrite();
        c.S.ValorGravado = 0;
        c.F.Q_Arquivo.First();
        escritor.gravaRegistros(c);
        ArquivoRemessa.close();
    } catch (const Abort&) {
        ArquivoRemessa.remove();
        throw;
    } catch (const std::exception& e) {
        ArquivoRemessa.remove();
        const Error* erro = dynamic_cast<const Error*>(&e);
        const QString motivo = erro ? erro->message() : QString::fromLocal8Bit(e.what());
        dialogs().error(QStringLiteral("Erro ao gravar o arquivo ") + c.caminho + QStringLiteral(":\n") + motivo
                        + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    }

    // 8. Check, then record.
    valida_arquivo_remessa(janela, senha);
    if (ErroArquivoRemessa != 0)
        return;
    registraArquivo(c);
    dialogs().information(QStringLiteral("Arquivo ") + c.caminho + pol.SufixoSucesso);
}

} // namespace korvo::remittance
