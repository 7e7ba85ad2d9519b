/*
 * Keeps one pending VAT retention receipt beside a payment transaction, writes it to the table and
 * prints it. abre appends the row, preenche fills it, grava sends it to the database, and confirma
 * or cancela then settles the cached updates. The database calls in liquidaCheques, liga and gera
 * get the row's key from chave. ImprimeComprovanteRetencao reads the stored receipt back by that
 * key, lays it out with RelatorioComprovanteRetencao and hands it to the SaidaComprovante service.
 * The new row's transaction, the settlement date and the local company are taken from the
 * PagamentoTitulo window.
 */
#include "settlement/dialogo_baixa/comprovante_retencao.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/paperform.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "settlement/dialogo_baixa/baixa_regras.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QPrinter>

namespace korvo::settlement {

namespace {

using report::Band;
using report::DataField;
using report::Label;

// Shown in two cases: the receipt's parameters give no layout id, or the id given has no
// description.
const QString kSemLayout =
    QStringLiteral("Layout não informado no cadastro de parametros de retenção IVA! Por favor, verifique!");

// Prints to the current printer. A refused print is thrown instead of returned, so that the caller
// skips marking the receipt as printed.
struct ImpressoraComprovante : SaidaComprovante {
    void imprime(report::Report& r, const QString& nome) override
    {
        QPrinter& p = ImpressoraAtual();
        p.setDocName(nome);
        if (!r.print(p))
            throw Error(QStringLiteral("Não foi possível imprimir o comprovante de retenção \"%1\".").arg(nome));
    }
};

// Opens the statement as a query and drops its result, so callers pass something that returns
// rows: a SELECT of a database function, or an UPDATE ending in RETURNING 1.
void executa(const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores)
{
    db::Query q;
    q.setSQL(sql);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).setValue(valor);
    q.Open();
}

Label* rotulo(Band* b, const QString& texto, double x, double y, double w, double h = 18)
{
    Label* l = b->add<Label>();
    l->caption = texto;
    l->rect = QRectF(x, y, w, h);
    return l;
}

// The function is stored here and called with a row only when the band prints, so it must not
// capture a caller's locals by reference.
DataField* expressao(Band* b, std::function<QVariant(const report::RowView&)> fn, double x, double y, double w, double h = 18)
{
    DataField* f = b->add<DataField>();
    f->expression = std::move(fn);
    f->rect = QRectF(x, y, w, h);
    return f;
}

QString texto(const report::RowView& r, const char* campo)
{
    return r.value(QLatin1String(campo)).toString().trimmed();
}

// A null or unreadable date prints as blank text.
QString data(const report::RowView& r, const char* campo)
{
    const QDateTime d = r.value(QLatin1String(campo)).toDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valor(const report::RowView& r, const char* campo)
{
    const QString cifra = texto(r, "CIFRA");
    const QString v = formataTotal(r.value(QLatin1String(campo)).toDouble());
    return cifra.isEmpty() ? v : cifra + QLatin1Char(' ') + v;
}

QString taxa(const report::RowView& r, const char* campo)
{
    return QString::number(r.value(QLatin1String(campo)).toDouble(), 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The local static is built on the first call and lives until the program ends, so the returned
// reference stays valid between prints.
template <>
SaidaComprovante& Servico<SaidaComprovante>::substituto()
{
    static ImpressoraComprovante s;
    return s;
}

// The outer joins keep the receipt's row even without a supplier, transaction, parameter or
// currency row. The company is the receipt's own and, when that is null, the transaction's. A
// company without parameters therefore yields a null layout id, which the printing method reports,
// and not an empty result, which it passes over silently.
QString sqlImprimeComprovanteRetencao()
{
    return QStringLiteral(
        "SELECT c.id_relacionamento_retencao_iva, c.numero_comprovante_retencao, c.data_pagamento_fatura,\n"
        "       f.razao_social, f.cgc, date_trunc('day', c.data_criacao) AS data_comprovante,\n"
        "       pkg_comprovante_retencao_iva.retorna_titulos_comprovante(c.id_relacionamento_retencao_iva) AS numero_titulos,\n"
        "       c.valor_transacao, c.iva_incluido, c.valor_total_transacao, c.valor_retencao5, c.valor_retencao10,\n"
        "       c.valor_total_retencao, korvo.extenso_espanhol(c.valor_total_retencao, c.codigo_indice) AS valor_total_extenso,\n"
        "       p.id_layout_comprovante_retencao, p.retencao_aliquota_5, p.retencao_aliquota_10, i.cifra\n"
        "  FROM korvo_fis.comprovante_retencao_iva c\n"
        "  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = c.codigo_fornecedor\n"
        "  LEFT JOIN korvo_fin.transacao_pagamento t ON t.id_transacao_pagamento = c.id_transacao_pagamento\n"
        "  LEFT JOIN korvo_fis.parametro_retencao_iva p ON p.codigo_empresa = COALESCE(c.codigo_empresa, t.codigo_empresa)\n"
        "  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = c.codigo_indice\n"
        " WHERE c.id_relacionamento_retencao_iva = :id");
}

// A translation with no true flag in dado, or with no flags at all, is replaced by an empty mask.
// The AfterOpen handler recognises that case by the empty inputMask.
MascaraEdicao mascaraComprovante(const QString& mascaraGravada)
{
    MascaraEdicao m = traduzMascara(mascaraGravada);
    if (std::find(m.dado.begin(), m.dado.end(), true) == m.dado.end())
        return {};
    return m;
}

// ------------------------------------------------------------------ the printed receipt

RelatorioComprovanteRetencao::RelatorioComprovanteRetencao(db::Query& dados)
    : fonte_(std::make_unique<report::QueryRowSource>(dados))
{
    // The 180 by 180 page matches the 18 by 18 form that ImprimeComprovanteRetencao registers
    // before printing; change the two together.
    setPaper({180, 180});
    marginsMm = {10, 10, 10, 10};
    title = QStringLiteral("Comprobante de Retención");
    // The row source reads the caller's query, which must stay open and outlive this report.
    setDataSource(fonte_.get());
    Band* b = addBand(Band::Detail, QStringLiteral("Comprovante"));
    // Read after the paper and margins are set, because the columns, the lines and the signature
    // block are laid out from this width.
    const double L = bandWidth();
    b->height = 560;

    Label* t = rotulo(b, QStringLiteral("COMPROBANTE DE RETENCIÓN DEL IVA"), 0, 0, L, 24);
    t->setFontSize(13);
    t->setBold(true);
    t->alignment = Qt::AlignHCenter;
    t->alignToBand = true;
    DataField* n = expressao(b, [](const report::RowView& r) { return QStringLiteral("Nº ") + texto(r, "NUMERO_COMPROVANTE_RETENCAO"); },
                             0, 30, L, 20);
    n->setBold(true);
    n->alignment = Qt::AlignHCenter;
    n->alignToBand = true;

    // Captions take 0 to 170 and values run from 175 to the band's right edge. The functions
    // passed in outlive this constructor inside their fields, so they capture nothing.
    const auto linha = [&](const QString& caption, std::function<QVariant(const report::RowView&)> fn, double y) {
        rotulo(b, caption, 0, y, 170);
        expressao(b, std::move(fn), 175, y, L - 175)->stretch = true;
    };
    linha(QStringLiteral("Fecha del comprobante:"), [](const report::RowView& r) { return data(r, "DATA_COMPROVANTE"); }, 70);
    linha(QStringLiteral("Fecha de pago:"), [](const report::RowView& r) { return data(r, "DATA_PAGAMENTO_FATURA"); }, 92);
    linha(QStringLiteral("Proveedor:"), [](const report::RowView& r) { return texto(r, "RAZAO_SOCIAL"); }, 114);
    linha(QStringLiteral("RUC:"), [](const report::RowView& r) { return texto(r, "CGC"); }, 136);
    linha(QStringLiteral("Títulos:"), [](const report::RowView& r) { return texto(r, "NUMERO_TITULOS"); }, 158);

    // The last row above starts at 158 and is 18 high, ending at 176; the line at 214 leaves 38
    // units for a long list of titles.
    auto* s = b->add<report::Shape>();
    s->kind = report::Shape::HorizontalLine;
    s->spanBand = true;
    s->rect = QRectF(0, 214, L, 2);

    // Captions are functions because two of them include a rate from the row. The value's function
    // keeps only the campo pointer and runs at print time, so campo must be a string literal or
    // live as long as the report.
    const auto valorLinha = [&](std::function<QVariant(const report::RowView&)> caption, const char* campo, double y, bool negrito) {
        DataField* c = expressao(b, std::move(caption), 0, y, 330);
        DataField* v = expressao(b, [campo](const report::RowView& r) { return valor(r, campo); }, 340, y, L - 340);
        v->alignment = Qt::AlignRight;
        c->setBold(negrito);
        v->setBold(negrito);
    };
    valorLinha([](const report::RowView&) { return QStringLiteral("Importe de la transacción"); }, "VALOR_TOTAL_TRANSACAO", 226, false);
    valorLinha([](const report::RowView&) { return QStringLiteral("IVA incluido"); }, "IVA_INCLUIDO", 248, false);
    // The 5% is fixed text; the figure in brackets comes from the parameters, so a stored 30
    // prints as "Retención IVA 5% (30 %)".
    valorLinha([](const report::RowView& r) { return QStringLiteral("Retención IVA 5% (%1 %)").arg(taxa(r, "RETENCAO_ALIQUOTA_5")); },
               "VALOR_RETENCAO5", 270, false);
    valorLinha([](const report::RowView& r) { return QStringLiteral("Retención IVA 10% (%1 %)").arg(taxa(r, "RETENCAO_ALIQUOTA_10")); },
               "VALOR_RETENCAO10", 292, false);
    valorLinha([](const report::RowView&) { return QStringLiteral("Total retenido"); }, "VALOR_TOTAL_RETENCAO", 320, true);

    rotulo(b, QStringLiteral("Son:"), 0, 356, 40);
    auto* extenso = b->add<report::Memo>();
    extenso->field = QStringLiteral("VALOR_TOTAL_EXTENSO");
    extenso->rect = QRectF(45, 356, L - 45, 40);

    auto* assinatura = b->add<report::Shape>();
    assinatura->kind = report::Shape::HorizontalLine;
    // Starting 130 left of the middle centres the 260 wide line, and the label below uses the same
    // start and width.
    assinatura->rect = QRectF(L / 2 - 130, 500, 260, 2);
    Label* a = rotulo(b, QStringLiteral("Firma del agente de retención"), L / 2 - 130, 506, 260);
    a->alignment = Qt::AlignHCenter;
}

RelatorioComprovanteRetencao::~RelatorioComprovanteRetencao() = default;

// ------------------------------------------------------------------ the pending row

ComprovanteRetencao::ComprovanteRetencao(PagamentoTitulo& janela) : j_(janela)
{
    // Only the new row is ever held: the table's receipts are never loaded.
    Q_ComprovanteRetencao.query().setSQL(QStringLiteral(
        "SELECT id_relacionamento_retencao_iva, numero_comprovante_retencao, id_transacao_pagamento, data_criacao,"
        " usuario_criacao, situacao, valor_transacao, iva_incluido, valor_total_transacao, codigo_fornecedor"
        "  FROM korvo_fis.comprovante_retencao_iva WHERE false"));
    // With cached updates a posted row stays in memory until grava applies it through the
    // statements of the update object.
    Q_ComprovanteRetencao.CachedUpdates = true;
    Q_ComprovanteRetencao.UpdateObject = &UPd_ComprovanteRetencao;
    // Runs on the Append in abre. The key is drawn at once, so chave can give it out before the
    // row is written. The transaction number is copied at this moment, so the window must already
    // have it when abre is called.
    Q_ComprovanteRetencao.AfterInsert = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ID_RELACIONAMENTO_RETENCAO_IVA"))
            .setAsFloat(ProximoSequencial(QStringLiteral("KORVO_FIS.SQ_COMP_RETENCAO_IVA")));
        // A new receipt starts as "D"; a successful print changes it to "I".
        ds.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("D"));
        ds.FieldByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(j_.estado.seqTransacaoPag));
    };
    // Runs at each Open, before the new row is appended, so the mask follows the local company.
    // When the stored mask is rejected, mascaraGravada is cleared too and the two fields agree
    // that there is no mask.
    Q_ComprovanteRetencao.AfterOpen = [this](db::DataSet&) {
        const QString gravada = BuscaValor(QStringLiteral("korvo_mat.nota_entrada_parametros"), QStringLiteral("mascara_numero_documento"),
                                           QStringLiteral("codigo_empresa"), double(j_.codigoLocal()))
                                    .toString();
        mascara = mascaraComprovante(gravada);
        mascaraGravada = mascara.inputMask.isEmpty() ? QString() : gravada;
    };
    // The creation time and user come from the server, whatever the row's own fields hold.
    UPd_ComprovanteRetencao.InsertSQL = {QStringLiteral(
        "INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva, numero_comprovante_retencao,"
        " id_transacao_pagamento, data_criacao, usuario_criacao, situacao, valor_transacao, iva_incluido, valor_total_transacao,"
        " codigo_fornecedor)"
        " VALUES (:ID_RELACIONAMENTO_RETENCAO_IVA, :NUMERO_COMPROVANTE_RETENCAO, CAST(:ID_TRANSACAO_PAGAMENTO AS numeric),"
        " localtimestamp(0), upper(current_user), :SITUACAO, CAST(:VALOR_TRANSACAO AS numeric), CAST(:IVA_INCLUIDO AS numeric),"
        " CAST(:VALOR_TOTAL_TRANSACAO AS numeric), CAST(:CODIGO_FORNECEDOR AS numeric))")};
    // The creation time and user are left out, so an edit keeps those of the insert.
    UPd_ComprovanteRetencao.ModifySQL = {QStringLiteral(
        "UPDATE korvo_fis.comprovante_retencao_iva SET numero_comprovante_retencao = :NUMERO_COMPROVANTE_RETENCAO,"
        " id_transacao_pagamento = CAST(:ID_TRANSACAO_PAGAMENTO AS numeric), situacao = :SITUACAO,"
        " valor_transacao = CAST(:VALOR_TRANSACAO AS numeric), iva_incluido = CAST(:IVA_INCLUIDO AS numeric),"
        " valor_total_transacao = CAST(:VALOR_TOTAL_TRANSACAO AS numeric)"
        " WHERE id_relacionamento_retencao_iva = :OLD_ID_RELACIONAMENTO_RETENCAO_IVA")};
    UPd_ComprovanteRetencao.DeleteSQL = {QStringLiteral(
        "DELETE FROM korvo_fis.comprovante_retencao_iva WHERE id_relacionamento_retencao_iva = :OLD_ID_RELACIONAMENTO_RETENCAO_IVA")};
    Q_Imprime_Comprovante_Retencao.setSQL(sqlImprimeComprovanteRetencao());
}

// Closing first makes a repeated call start again from an empty set, with a fresh key and a
// freshly read mask.
void ComprovanteRetencao::abre()
{
    Q_ComprovanteRetencao.Close();
    Q_ComprovanteRetencao.Open();
    Q_ComprovanteRetencao.Append();
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    // Without a work row, or with a blank symbol in it, lblSigla keeps its previous text.
    if (w.Active() && !w.IsEmpty()) {
        const QString cifra = w.FieldByName(QStringLiteral("CIFRA")).AsString().trimmed();
        if (!cifra.isEmpty())
            lblSigla = cifra;
    }
}

// The database computes the total from the window's transaction and date, so call this again after
// either changes. It does not need an open receipt. The number is kept beside its text so that
// later code need not parse the label.
void ComprovanteRetencao::AtualizaTotalRetencao()
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT pkg_comprovante_retencao_iva.valor_liquidacao_retencao(:p_id_transacao, :p_data_base) AS total"));
    q.ParamByName(QStringLiteral("p_id_transacao")).setAsFloat(double(j_.estado.seqTransacaoPag));
    q.ParamByName(QStringLiteral("p_data_base")).setAsDateTime(QDateTime(j_.tela.dataBase, QTime(0, 0)));
    q.Open();
    total = q.FieldAt(0).AsFloat();
    lblTotalRetencao = formataTotal(total);
}

// Empty both when no receipt is open and when its number is blank.
QString ComprovanteRetencao::numero() const
{
    return aberto() ? Q_ComprovanteRetencao.FieldByName(QStringLiteral("NUMERO_COMPROVANTE_RETENCAO")).AsString().trimmed() : QString();
}

// Null when no receipt is open. liquidaCheques, liga and gera pass that null on to the database,
// while printing stops on it. confirma does not close the dataset, so the key is still there for
// printing after the settlement.
QVariant ComprovanteRetencao::chave() const
{
    return aberto() ? Q_ComprovanteRetencao.FieldByName(QStringLiteral("ID_RELACIONAMENTO_RETENCAO_IVA")).Value() : QVariant();
}

// Does nothing without an open receipt. VALOR_TRANSACAO receives the retention amount, not the
// payment's total.
void ComprovanteRetencao::preenche(double valorRetencao, qint64 fornecedor)
{
    db::DataSet& c = Q_ComprovanteRetencao;
    if (!aberto())
        return;
    // Straight after abre the row is still being inserted and takes values directly; once grava
    // has posted it, it must be put back into edit.
    if (!c.editing())
        c.Edit();
    c.FieldByName(QStringLiteral("VALOR_TRANSACAO")).setAsFloat(valorRetencao);
    c.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(double(fornecedor));
}

// Post moves the row being edited into the cache and ApplyUpdates writes the cache to the table,
// so the order matters. The pending state is cleared separately by confirma, which lets the caller
// wait until the write is final.
void ComprovanteRetencao::grava()
{
    db::DataSet& c = Q_ComprovanteRetencao;
    if (!c.Active())
        return;
    if (c.editing())
        c.Post();
    c.ApplyUpdates();
}

// Writes nothing to the table: it clears the pending state of rows already applied, so that a
// later grava does not insert them again.
void ComprovanteRetencao::confirma()
{
    if (Q_ComprovanteRetencao.Active())
        Q_ComprovanteRetencao.CommitUpdates();
}

// The last argument is fixed at 1, so this route keeps the cheques' amounts. The transaction
// number travels as a double, which is exact up to 9007199254740992.
void ComprovanteRetencao::liquidaCheques(qint64 transacao)
{
    executa(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(:id_transacao_pagamento, :p_comprovante_retencao,"
                           " :p_manter_valor_cheques)"),
            {{QStringLiteral("id_transacao_pagamento"), double(transacao)},
             {QStringLiteral("p_comprovante_retencao"), chave()},
             {QStringLiteral("p_manter_valor_cheques"), 1}});
}

// Each call inserts a new link row with its own sequence number, tying the held receipt to the
// given transaction, which may differ from the one stored in the receipt.
void ComprovanteRetencao::liga(qint64 transacao)
{
    db::Query q;
    q.setSQL(QStringLiteral("INSERT INTO korvo_fis.relacionamento_comprovante (id_relacionamento, id_comprovante_retencao,"
                            " id_transacao_pagamento)"
                            " VALUES (nextval('korvo_fis.sq_relacionamento_comprovante'), :id_comprovante, :id_transacao)"));
    q.ParamByName(QStringLiteral("id_comprovante")).setValue(chave());
    q.ParamByName(QStringLiteral("id_transacao")).setAsFloat(double(transacao));
    q.ExecSQL();
}

// The held row's key goes along with the transaction, supplier and date, the date being sent as
// midnight.
void ComprovanteRetencao::gera(qint64 transacao, qint64 fornecedor, const QDate& dataBase)
{
    executa(QStringLiteral("SELECT pkg_comprovante_retencao_iva.gerar_comprovante_retencao_iva(:p_id_transacao_pagamento,"
                           " :p_codigo_fornecedor, :p_data_base, :p_id_comprovante)"),
            {{QStringLiteral("p_id_transacao_pagamento"), double(transacao)},
             {QStringLiteral("p_codigo_fornecedor"), double(fornecedor)},
             {QStringLiteral("p_data_base"), QDateTime(dataBase, QTime(0, 0))},
             {QStringLiteral("p_id_comprovante"), chave()}});
}

// Cancel drops an edit not yet posted and CancelUpdates drops the rows in the cache. Both act in
// memory only; a receipt that grava has already written needs a rollback or excluiDaTransacao.
void ComprovanteRetencao::cancela()
{
    db::DataSet& c = Q_ComprovanteRetencao;
    if (!c.Active())
        return;
    if (c.editing())
        c.Cancel();
    c.CancelUpdates();
}

// Deletes by transaction and not by key, so it takes all receipts stored under that transaction
// and works with no receipt open. The pending row in memory is left as it is.
void ComprovanteRetencao::excluiDaTransacao(qint64 transacao)
{
    db::Query q;
    q.setSQL(QStringLiteral("DELETE FROM korvo_fis.comprovante_retencao_iva WHERE id_transacao_pagamento = :id_transacao_pagamento"));
    q.ParamByName(QStringLiteral("id_transacao_pagamento")).setAsFloat(double(transacao));
    q.ExecSQL();
}

void ComprovanteRetencao::ImprimeComprovanteRetencao()
{
    const QVariant id = chave();
    if (id.isNull())
        return;
    AdicionaFormularioPapel(QStringLiteral("Custom"), 18, 18);
    db::Query& q = Q_Imprime_Comprovante_Retencao;
    // Closed before the new key is set, so that reopening reads the receipt as now stored, not the
    // rows of an earlier print.
    q.Close();
    q.ParamByName(QStringLiteral("id")).setValue(id);
    q.Open();
    if (q.IsEmpty())
        return;
    // An id that is not above 0 counts as no layout: the lookup is skipped, descricao stays null
    // and the error is shown before anything prints. A found description serves only as the print
    // job's document name.
    const double layout = q.FieldByName(QStringLiteral("ID_LAYOUT_COMPROVANTE_RETENCAO")).AsFloat();
    const QVariant descricao = layout > 0 ? BuscaValor(QStringLiteral("korvo_fis.layout_nota_fiscal"), QStringLiteral("descricao"),
                                                       QStringLiteral("id_layout_nota_fiscal"), layout)
                                          : QVariant();
    if (descricao.isNull()) {
        dialogs().error(kSemLayout);
        return;
    }
    try {
        RelatorioComprovanteRetencao r(q);
        Servico<SaidaComprovante>::atual().imprime(r, descricao.toString());
        // Reached only if imprime did not throw, so a failed print leaves situacao unchanged. If
        // this update itself fails, the paper is already out but the receipt still counts as
        // unprinted.
        db::runInTransaction(db::Database::dataBase(), [&] {
            executa(QStringLiteral("UPDATE korvo_fis.comprovante_retencao_iva SET situacao = :situacao, data_impresso = localtimestamp(0)"
                                   " WHERE id_relacionamento_retencao_iva = :id RETURNING 1"),
                    {{QStringLiteral("situacao"), QStringLiteral("I")}, {QStringLiteral("id"), id}});
        });
    } catch (const Abort&) {
        // An Abort goes on to the caller without a message, whereas other standard exceptions are
        // shown and end here.
        throw;
    } catch (const std::exception& e) {
        // The settlement is posted: the failure is reported, the receipt stays unprinted.
        dialogs().error(QString::fromUtf8(e.what()));
    }
}

} // namespace korvo::settlement
