/*
 * Splits a payment total into cheques of one value and keeps the grid, the session's table rows
 * and the dialog's text in step. The plain functions at the top decide; ChequesBaixa reads the
 * dialog, calls them and shows their refusals. A typed value enters at EdtValorExit, goes through
 * DistribuiCheques and, when it is below the total, reaches GeraCheques, which rewrites the rows
 * and records the value and due date used. valorEmVigor, valorPendente and dbdVencimentoChange
 * compare against that record. ValidaCheques reads the table, not the grid, before booking.
 */
#include "settlement/dialogo_baixa/baixa_cheques.h"

#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace korvo::settlement {

// ------------------------------------------------------------------ rules

std::optional<qint64> centavosDoTexto(const QString& texto)
{
    // "1.234,56" becomes "1234.56" and then 123456 cents. The dots must go before the comma is
    // turned into one, or the decimal separator would be removed too. A dot is taken as a
    // thousands mark, so "12.50" reads as 1250,00.
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // 15 integer digits is the most any amount column holds.
    if (!ok || !std::isfinite(v) || std::abs(v) >= 1e15)
        return std::nullopt;
    // The limit above also keeps the cents, below 1e17, well inside a qint64.
    return centavos(v);
}

RateioCheques q_rateio(qint64 valor, qint64 total)
{
    // With valor 30000 and total 100000, inteiros is 3 and resto 10000: four cheques, three of
    // 300,00 and a last one of 100,00. With valor 50000 resto is 0, so there are two cheques and
    // the last keeps the full value.
    const qint64 inteiros = total / valor;
    const qint64 resto = total - inteiros * valor;
    RateioCheques r;
    r.VALOR_RATEIO = valor;
    r.QTDE = int(resto != 0 ? inteiros + 1 : inteiros);
    r.VALOR_ULTIMA_PARCELA = valor == total || resto == 0 ? valor : resto;
    return r;
}

// A split of 1.000,00 by 300,00 with document "500" gives ID 4 number 500, ID 3 number 501 and ID
// 2 number 502, at 300,00 each, and ID 1 number 503 at 100,00.
std::vector<ChequeProprio> chequesDoRateio(const RateioCheques& r, const QString& documento, const QString& nominal,
                                           const QDate& vencimento)
{
    const QString numero = documento.trimmed();
    bool numerico = !numero.isEmpty() && std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // toLongLong clears numerico when the digits do not fit 64 bits; such a document is then
    // repeated as text like a non-numeric one. Zero doubles as the "do not number" mark, so a
    // document of "0" is repeated as well. Leading zeros are lost in numbering: "007" starts at 7.
    qint64 s = numerico ? numero.toLongLong(&numerico) : 0;
    if (!numerico)
        s = 0;
    std::vector<ChequeProprio> cheques(size_t(std::max(r.QTDE, 0)));
    // Runs from the highest ID down because s grows with each pass; turning the loop round would
    // give the document's own number to the remainder. The vector stays in ID order, ID n at index
    // n - 1.
    for (int n = r.QTDE; n >= 1; --n) {
        ChequeProprio& c = cheques[size_t(n - 1)];
        c.ID_TEMP_PAG_CHEQUES = n;
        c.VALOR = n == 1 ? r.VALOR_ULTIMA_PARCELA : r.VALOR_RATEIO;
        c.NOMINAL = nominal;
        c.DATA_VENCIMENTO = vencimento;
        c.DOCUMENTO = s != 0 ? QString::number(s++) : documento;
    }
    return cheques;
}

// An absent value and a value of zero or below get different messages, so callers must pass
// nullopt for "nothing typed" and not 0.
std::optional<QString> recusaValorCheque(std::optional<qint64> centavos)
{
    if (!centavos)
        return kInformeValorCheque;
    if (*centavos <= 0)
        return kValorChequeNaoPositivo;
    return std::nullopt;
}

// The missing due date is tested first and wins over whatever the amounts say. valor must already
// be above 0, which valorPorCheque ensures, since the next test may divide by it.
Distribuicao distribuicao(bool preDatado, const QDate& vencimento, qint64 total, qint64 valor)
{
    if (preDatado && !vencimento.isValid())
        return Distribuicao::FaltaVencimento;
    // The count is rounded up as in q_rateio, but kept in 64 bits for the comparison: 100000 cents
    // by 100 is 1000 cheques and is refused, while 99900 by 100 is 999 and passes.
    if (total > valor)
        return total / valor + (total % valor != 0 ? 1 : 0) > kMaximoCheques ? Distribuicao::MuitosCheques : Distribuicao::Divide;
    if (total < valor)
        return Distribuicao::MaiorQueTotal;
    return Distribuicao::UmCheque;
}

QString MuitosChequesMensagem(qint64 quantidade)
{
    return QStringLiteral("Atenção! Este valor divide o total em %1 cheques; informe um valor que dê no máximo %2 cheques!")
        .arg(quantidade)
        .arg(kMaximoCheques);
}

std::optional<RecusaCheques> verificaCheques(qint64 somaCheques, qint64 total, const QString& totalTexto, bool preDatado,
                                             bool algumSemVencimento)
{
    // The sum is checked before the due dates, so when both are wrong the user hears of the sum,
    // as an error; a missing date alone is a warning.
    if (somaCheques != total)
        return RecusaCheques{QStringLiteral("A somatória dos Cheques ") + FormatFloat(QStringLiteral("#,###,###,##0.00"), double(somaCheques) / 100)
                                 + QStringLiteral(" deve ser igual ao valor total do Pagamento ") + totalTexto
                                 + QStringLiteral(" . Por Favor verifique!"),
                             true};
    if (preDatado && algumSemVencimento)
        return RecusaCheques{kVencimentoPreNaoInformado, false};
    return std::nullopt;
}

// ------------------------------------------------------------------ the dialog's cheques

ChequesBaixa::ChequesBaixa(PagamentoTituloBaixa& baixa) : b_(baixa)
{
    // In the order of their numbers: the split numbers the remainder (ID 1) last. Documents that
    // are no number keep the split's order.
    Q_Cheques.Add(QStringLiteral("SELECT id_temp_pag_cheques, valor, documento, nominal, data_vencimento"
                                 "  FROM korvo_fin.temp_pag_cheques"
                                 " ORDER BY CASE WHEN documento ~ '^[0-9]{1,18}$' THEN CAST(documento AS numeric) END,"
                                 "          id_temp_pag_cheques"));
    // Grid edits are held in the dataset and written through upd_Cheques when Q_ChequesAfterPost
    // applies them. The row is found by its OLD_ ID, the key as it was read.
    Q_Cheques.CachedUpdates = true;
    Q_Cheques.UpdateObject = &upd_Cheques;
    // The view shows and changes this session's rows only.
    upd_Cheques.ModifySQL = {QStringLiteral("UPDATE korvo_fin.temp_pag_cheques SET valor = :VALOR, documento = :DOCUMENTO,"
                                            " nominal = :NOMINAL, data_vencimento = :DATA_VENCIMENTO"
                                            " WHERE id_temp_pag_cheques = :OLD_ID_TEMP_PAG_CHEQUES")};
    upd_Cheques.InsertSQL = {QStringLiteral("INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal,"
                                            " data_vencimento) VALUES (:ID_TEMP_PAG_CHEQUES, :VALOR, :DOCUMENTO, :NOMINAL, :DATA_VENCIMENTO)")};
    Q_Cheques.AfterOpen = [](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral(",0.00");
        ds.FieldByName(QStringLiteral("DATA_VENCIMENTO")).DisplayFormat = QStringLiteral("dd/mm/yyyy");
    };
    Q_Cheques.BeforePost = [this](db::DataSet&) { Q_ChequesBeforePost(); };
    Q_Cheques.AfterPost = [this](db::DataSet&) { Q_ChequesAfterPost(); };
}

QDate ChequesBaixa::vencimento() const
{
    return b_.janela().Q_TransacaoPag.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date();
}

// Does not return on a refused value: Abort unwinds the caller, so code after a call may divide by
// the result. The message and the focus have been dealt with by then.
qint64 ChequesBaixa::valorPorCheque()
{
    const std::optional<qint64> v = centavosDoTexto(b_.tela.EdtValor);
    const std::optional<QString> recusa = recusaValorCheque(v);
    if (!recusa)
        return *v;
    // Nothing to split by: a value of 0 or below would divide by zero or empty the list.
    dialogs().warning(*recusa);
    if (b_.foco)
        b_.foco(CampoBaixa::ValorCheque);
    throw Abort();
}

qint64 ChequesBaixa::valorEmVigor() const
{
    return b_.tela.grpCheques ? valorRateio_ : centavos(b_.totais.total);
}

bool ChequesBaixa::valorPendente() const
{
    // An empty optional differs from a number, so text that cannot be read also counts as pending.
    return centavosDoTexto(b_.tela.EdtValor) != valorEmVigor();
}

bool ChequesBaixa::EdtValorExit()
{
    // Runs on a false return and on the Abort of valorPorCheque alike. valorEmVigor is evaluated
    // when the guard fires, not here, so the text matches the state at that moment.
    auto restaura = qScopeGuard([this] { b_.tela.EdtValor = formataTotal(double(valorEmVigor()) / 100); });
    const qint64 v = valorPorCheque();
    // DistribuiCheques and GeraCheques read the value from this text again, so it has to hold the
    // new value before they run.
    b_.tela.EdtValor = FormatFloat(QStringLiteral("0.00"), double(v) / 100);
    if (!DistribuiCheques())
        return false;
    // From here the new value is in force, and the guard must not put another text over it.
    restaura.dismiss();
    b_.tela.EdtValor = formataTotal(double(v) / 100);
    return true;
}

// A refusal returns before grpCheques is touched, so the earlier split, its rows and the grid stay
// as they were. Only a value below the total writes rows.
bool ChequesBaixa::DistribuiCheques()
{
    TelaBaixa& t = b_.tela;
    const qint64 v = valorPorCheque();
    const Distribuicao d = distribuicao(t.CbDtVencimento, vencimento(), centavos(b_.totais.total), v);
    if (d == Distribuicao::FaltaVencimento) {
        dialogs().warning(kInformeVencimentoPre);
        return false;
    }
    colunaVencimento = t.CbDtVencimento;
    switch (d) {
    case Distribuicao::Divide:
        // Set before the rows are written; from here valorEmVigor answers with valorRateio_, which
        // GeraCheques fills.
        t.grpCheques = true;
        GeraCheques();
        return true;
    case Distribuicao::MaiorQueTotal:
    case Distribuicao::MuitosCheques:
        dialogs().warning(d == Distribuicao::MaiorQueTotal ? kChequeMaiorQueTotal
                                                           : MuitosChequesMensagem(q_rateio(v, centavos(b_.totais.total)).QTDE));
        if (b_.foco)
            b_.foco(CampoBaixa::ValorCheque);
        return false;
    case Distribuicao::UmCheque:
        // With the grid hidden valorEmVigor falls back to the total, which equals the typed value
        // in this case.
        t.grpCheques = false;
        t.lblQtdCheques = QStringLiteral("1");
        return true;
    // Already answered above the switch; the case is listed so that the switch names each
    // enumerator.
    case Distribuicao::FaltaVencimento:
        break;
    }
    return false;
}

// To be called once distribuicao has answered Divide: the limit on the number of cheques is
// checked there and not here. Whatever was edited in the grid is replaced.
void ChequesBaixa::GeraCheques()
{
    db::DataSet& h = b_.janela().Q_TransacaoPag;
    const RateioCheques r = q_rateio(valorPorCheque(), centavos(b_.totais.total));
    b_.tela.lblQtdCheques = QString::number(r.QTDE);
    const std::vector<ChequeProprio> cheques =
        chequesDoRateio(r, h.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), h.FieldByName(QStringLiteral("NOMINAL")).AsString(),
                        b_.tela.CbDtVencimento ? vencimento() : QDate());
    // The three lists run in parallel, one entry per cheque, and unnest turns them back into rows,
    // so the whole split goes in with a single INSERT.
    QList<qlonglong> ids, valores;
    QStringList documentos;
    for (const ChequeProprio& c : cheques) {
        ids << c.ID_TEMP_PAG_CHEQUES;
        valores << c.VALOR;
        documentos << c.DOCUMENTO;
    }
    Q_Cheques.Close();
    // The whole split or nothing of it.
    db::runInTransaction(h.database(), [&] {
        db::Query apaga;
        // No WHERE is needed, as the view holds this session's rows alone.
        apaga.setSQL(QStringLiteral("DELETE FROM korvo_fin.temp_pag_cheques"));
        apaga.ExecSQL();
        db::Query insere;
        // Cents become money in SQL by dividing by 100.0 as numeric, so 10001 is stored as exactly
        // 100.01. The payee and the due date are the same for the whole split and travel as single
        // parameters.
        insere.setSQL(QStringLiteral(
            "INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal, data_vencimento)"
            " SELECT u.id, u.centavos / 100.0, u.documento, CAST(:nominal AS text), CAST(:vencimento AS timestamp)"
            "   FROM unnest(CAST(:ids AS numeric[]), CAST(:valores AS numeric[]), CAST(:documentos AS text[])) AS u(id, centavos, documento)"));
        insere.ParamByName(QStringLiteral("ids")).setAsArray(ids);
        insere.ParamByName(QStringLiteral("valores")).setAsArray(valores);
        insere.ParamByName(QStringLiteral("documentos")).setAsArray(documentos);
        const QString nominal = h.FieldByName(QStringLiteral("NOMINAL")).AsString();
        // An empty payee is stored as NULL, not as an empty text.
        if (nominal.isEmpty())
            insere.ParamByName(QStringLiteral("nominal")).Clear();
        else
            insere.ParamByName(QStringLiteral("nominal")).setAsString(nominal);
        const QDate venc = b_.tela.CbDtVencimento ? vencimento() : QDate();
        if (venc.isValid())
            insere.ParamByName(QStringLiteral("vencimento")).setAsDateTime(QDateTime(venc, QTime(0, 0)));
        else
            insere.ParamByName(QStringLiteral("vencimento")).Clear();
        insere.ExecSQL();
    });
    // Recorded after the transaction, so a failed write leaves the date and value of the previous
    // split in place.
    vencimentoRateio_ = vencimento();
    valorRateio_ = r.VALOR_RATEIO;
    abreCheques();
}

void ChequesBaixa::abreCheques()
{
    Q_Cheques.Close();
    Q_Cheques.Open();
}

bool ChequesBaixa::ValidaCheques()
{
    // A row still being edited is not in the table yet. Posting runs Q_ChequesBeforePost, which
    // may abort here, and Q_ChequesAfterPost, which writes it.
    if (Q_Cheques.Active() && Q_Cheques.editing())
        Q_Cheques.Post();
    db::Query q;
    // COALESCE turns the NULL sum of an empty table into 0, so no cheques at all is refused as a
    // difference from a total above zero.
    q.setSQL(QStringLiteral("SELECT COALESCE(sum(valor), 0), count(*) FILTER (WHERE data_vencimento IS NULL)"
                            "  FROM korvo_fin.temp_pag_cheques"));
    q.Open();
    const std::optional<RecusaCheques> r = verificaCheques(centavos(q.FieldAt(0).AsFloat()), centavos(b_.totais.total),
                                                           formataTotal(b_.totais.total), b_.tela.CbDtVencimento,
                                                           q.FieldAt(1).AsInteger() > 0);
    if (!r)
        return true;
    if (r->erro)
        dialogs().error(r->mensagem);
    else
        dialogs().warning(r->mensagem);
    return false;
}

void ChequesBaixa::Q_ChequesBeforePost()
{
    db::DataField& valor = Q_Cheques.FieldByName(QStringLiteral("VALOR"));
    // A NULL value is passed on as "nothing typed", so it gets the request for a value and not the
    // message about zero. Abort keeps the row in editing.
    if (const std::optional<QString> recusa =
            recusaValorCheque(valor.IsNull() ? std::nullopt : std::optional<qint64>(centavos(valor.AsFloat())))) {
        dialogs().warning(*recusa);
        throw Abort();
    }
    if (b_.tela.CbDtVencimento && Q_Cheques.FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull()) {
        dialogs().warning(kVencimentoPreNaoInformado);
        throw Abort();
    }
}

void ChequesBaixa::Q_ChequesAfterPost()
{
    // Every edited cheque reaches the table at once.
    db::runInTransaction(Q_Cheques.database(), [&] { Q_Cheques.ApplyUpdates(); });
    // The pending changes are dropped from the cache after the transaction has ended well; if it
    // throws, they are still there.
    Q_Cheques.CommitUpdates();
}

void ChequesBaixa::CbDtVencimentoExit()
{
    if (b_.tela.CbDtVencimento)
        return;
    // The header has to be in editing before one of its fields is changed.
    b_.editaCabecalho();
    b_.janela().Q_TransacaoPag.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
}

void ChequesBaixa::dbdVencimentoChange()
{
    // Redistributing rebuilds the rows from the typed value and discards grid edits, hence the
    // comparison with the date of the last split: leaving the field unchanged costs nothing.
    if (b_.tela.grpCheques && vencimento() != vencimentoRateio_)
        DistribuiCheques();
}

void ChequesBaixa::cbLiqChequeFracionadaClick(bool marcado)
{
    b_.tela.cbLiqChequeFracionada = marcado;
    b_.AtualizaLiquidacaoFracionada();
}

} // namespace korvo::settlement
