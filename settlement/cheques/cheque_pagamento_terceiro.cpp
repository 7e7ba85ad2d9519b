/*
 * Lets the clerk pick open third-party cheques for a settlement by key, number, client, due period
 * or barcode. Choosing a criterion empties the fields and loads that criterion's list statement,
 * so it must come before any field's exit. The exits for key, number and barcode look the cheque
 * up, add it to clause list 1 and reopen the list, which grows with each find; client and period
 * filter by parameters instead. OK copies the ticked rows to clause list 9, which later lookups
 * leave out. The cheque reader fills the same fields and runs the same exits.
 */
#include "settlement/cheques/cheque_pagamento_terceiro.h"

#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/text/banktext.h"
#include "settlement/cheques/leitor_cmc7.h"


namespace korvo::settlement {

namespace {

using Valores = std::vector<std::pair<QString, QVariant>>;

// The list of every criterion: the cheques of the picker's companies the user may see, open today,
// not settled and not chosen for this settlement yet; %1 is the tick every row gets, %2 the
// criterion's condition.
const char* const kSqlLista =
    "SELECT /*PRG #0000*/ %1 AS flag, c.sequencial_cheque_pre AS chave, c.codigo_banco, c.codigo_agencia, c.numero_conta,"
    "       c.numero_cheque, c.vencimento AS data_vencimento, c.data_baixa, c.codigo_cliente, c.codigo_empresa, c.valor,"
    "       c.valor_baixado, c.codigo_tipo_baixa, c.codigo_empenho,"
    "       pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) AS valor_aberto,"
    "       pkg_cheque_pre.valor_atualizado(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) AS valor_atualizado"
    "  FROM korvo_fin.cheque_pre c"
    " WHERE korvo.permissao_empresa(c.codigo_empresa) = 1"
    "   AND c.sequencial_cheque_pre NOT IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 9 AND k.numero IS NOT NULL)"
    "   AND pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) > 0"
    "   AND %2"
    "   AND (CAST(:CODIGO_EMPRESA AS numeric) = 0 OR c.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric))"
    "   AND c.data_baixa IS NULL"
    "   AND c.codigo_empresa_local = CAST(:CODIGO_EMPRESA_LOCAL AS numeric)"
    " ORDER BY chave, c.codigo_banco";

// The lookups: a cheque of the picker's companies, open and not settled, outside key 9 (to add it)
// or inside it (to say it was chosen already).
QString sqlBusca(const QString& coluna, const QString& condicao, bool naChave9)
{
    // The column and the condition are program text; what the clerk typed goes in as parameters.
    // The subquery leaves nulls out because a single null in it would make NOT IN true for no row.
    // Company 0 means every company, while the local company must always match.
    return QStringLiteral("SELECT /*PRG #6341*/ c.%1 FROM korvo_fin.cheque_pre c WHERE %2"
                          "   AND (CAST(:CODIGO_EMPRESA AS numeric) = 0 OR c.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric))"
                          "   AND c.codigo_empresa_local = CAST(:CODIGO_EMPRESA_LOCAL AS numeric)"
                          "   AND c.data_baixa IS NULL"
                          "   AND pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) > 0"
                          "   AND c.sequencial_cheque_pre %3 (SELECT k.numero FROM korvo.clausula_in k"
                          "                                   WHERE k.chave = 9 AND k.numero IS NOT NULL)"
                          " ORDER BY c.sequencial_cheque_pre")
        .arg(coluna, condicao, naChave9 ? QStringLiteral("IN") : QStringLiteral("NOT IN"));
}

// Fixed notation without decimals. The default format would show key 1234567 as "1.23457e+06".
QString textoNumero(double v)
{
    return QString::number(v, 'f', 0);
}

} // namespace

// Each criterion's statement has its own parameters, so abreLista must be given the values that
// belong to the criterion loaded. The number criterion shares the key's condition because its
// lookup turns bank, agency, account and number into cheque keys first.
QString sqlChequesTerceiro(CriterioChequeTerceiro c)
{
    const char* condicao = "";
    switch (c) {
    case CriterioChequeTerceiro::Chave:
    case CriterioChequeTerceiro::NumeroCheque:
        condicao = "c.sequencial_cheque_pre IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 1 AND k.numero IS NOT NULL)";
        break;
    case CriterioChequeTerceiro::Cliente:
        condicao = "c.codigo_cliente = CAST(:CODIGO_CLIENTE AS numeric)";
        break;
    case CriterioChequeTerceiro::Periodo:
        condicao = "c.vencimento BETWEEN CAST(:DATA_INICIAL AS timestamp) AND CAST(:DATA_FINAL AS timestamp)";
        break;
    case CriterioChequeTerceiro::CodigoBarras:
        // Barcodes are text and are matched against the clause list's text column, where the other
        // criteria use its numeric one.
        condicao = "c.codigo_barra IN (SELECT k.caracter FROM korvo.clausula_in k WHERE k.chave = 1 AND k.caracter IS NOT NULL)";
        break;
    }
    return QString::fromLatin1(kSqlLista).arg(listaMarcada(c) ? QStringLiteral("1") : QStringLiteral("0"), QLatin1String(condicao));
}

// Cheques named one by one by key, number or barcode arrive ticked. A client or a period can bring
// many the clerk did not ask for singly, so those arrive unticked, and validarRadiosGroup shows
// the tick column for just these two.
bool listaMarcada(CriterioChequeTerceiro c)
{
    return c != CriterioChequeTerceiro::Cliente && c != CriterioChequeTerceiro::Periodo;
}

// Drops the listed characters wherever they stand and keeps the rest in order: "<001!234>" becomes
// "001234". Blanks stay; the caller trims them.
QString limpaCodigoBarras(const QString& texto)
{
    static const QString fora = QStringLiteral("!:<>?Çç");
    QString out;
    out.reserve(texto.size());
    for (const QChar ch : texto)
        if (!fora.contains(ch))
            out += ch;
    return out;
}

ChequePagamentoTerceiro::ChequePagamentoTerceiro()
{
    // FLAG is computed by the query and is no column of the cheque table, so the ticks are held in
    // the dataset, where B_OKClick reads them.
    Q_ChequesTerceiro.CachedUpdates = true;
    Q_ChequesTerceiro.AfterOpen = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral("##,###,##0.00");
        // Runs at each opening, so OK follows the latest search. It says only that there are rows,
        // not that one is ticked; B_OKClick checks that itself.
        tela.okHabilitado = !ds.IsEmpty();
    };
}

// Does not return: Abort leaves the calling exit at once. The callers rely on this, as the lines
// after a refusal take it that a cheque was found.
void ChequePagamentoTerceiro::recusa(const QString& texto, CampoChequeTerceiro c) const
{
    dialogs().information(texto);
    focaliza(c);
    throw Abort();
}

// Opens the statement loaded for the current criterion again with fresh parameters. The company
// filters are set each time, so callers pass only the criterion's own values, or none when it
// reads from clause list 1.
void ChequePagamentoTerceiro::abreLista(const Valores& valores)
{
    db::DataSet& q = Q_ChequesTerceiro;
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigo_empresa);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setAsFloat(codigo_empresa_local);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).setValue(valor);
    q.Open();
}

// ------------------------------------------------------------------ opening, criteria, closing

void ChequePagamentoTerceiro::FormShow()
{
    // Starts on the key criterion, which also empties the fields and clause list 1 of what an
    // earlier opening left.
    rbChaveClick(CriterioChequeTerceiro::Chave);
    const QVariant leitor = LeConfiguracao(QStringLiteral("utiliza_leitor_cheque"));
    // A setting that is absent counts as 0, no reader; only the value 1 turns the reader on.
    utiliza_leitor_cheque = leitor.isNull() ? 0 : int(leitor.toDouble());
    tela.leitor = utiliza_leitor_cheque == 1;
    if (tela.leitor && configuraLeitor) {
        // A reader that fails to start does not keep the window from opening; the cheques can
        // still be typed.
        try {
            configuraLeitor();
        } catch (const std::exception&) {
        }
    }
}

void ChequePagamentoTerceiro::FormClose()
{
    if (utiliza_leitor_cheque == 1 && fechaLeitor) {
        // The error is swallowed so that the resets below are reached even when the reader does
        // not close properly.
        try {
            fechaLeitor();
        } catch (const std::exception&) {
        }
    }
    // Back to 0, so that one opening's company filter does not carry over into the next.
    codigo_empresa = 0;
    codigo_empresa_local = 0;
}

void ChequePagamentoTerceiro::rbChaveClick(CriterioChequeTerceiro c)
{
    tela.criterio = c;
    validarRadiosGroup();
}

void ChequePagamentoTerceiro::LimpaCampos()
{
    tela.Edit1.clear();
    tela.Edt_Banco.clear();
    tela.Edt_Agencia.clear();
    tela.Edt_Conta.clear();
    tela.Edt_Cheque.clear();
    tela.Edt_Cliente.clear();
    tela.Lbl_Cliente.clear();
    tela.Edt_DataInicio = QDate();
    tela.Edt_DataFinal = QDate();
    tela.Edit8.clear();
    // Clause list 1 feeds the key, number and barcode lists; left as it was, the cheques of the
    // previous criterion would come back with the next search. List 9, the cheques already chosen,
    // is not touched.
    ExcluiClausulaIn(1);
}

// Prepares the criterion without searching: the list stays closed until a field's exit opens it.
// The dataset is closed before its statement is replaced, since the open rows belong to the old
// one.
void ChequePagamentoTerceiro::validarRadiosGroup()
{
    LimpaCampos();
    tela.colunaFlag = false;
    Q_ChequesTerceiro.Close();
    Q_ChequesTerceiro.query().setSQL(sqlChequesTerceiro(tela.criterio));
    // AfterOpen sets this only when a list opens, so with the list closed it has to be turned off
    // here.
    tela.okHabilitado = false;
    switch (tela.criterio) {
    case CriterioChequeTerceiro::Chave:
        focaliza(CampoChequeTerceiro::Edit1);
        break;
    case CriterioChequeTerceiro::NumeroCheque:
        focaliza(CampoChequeTerceiro::Edt_Banco);
        break;
    case CriterioChequeTerceiro::Cliente:
        tela.colunaFlag = true;
        focaliza(CampoChequeTerceiro::Edt_Cliente);
        break;
    case CriterioChequeTerceiro::Periodo:
        tela.colunaFlag = true;
        // Set after LimpaCampos, which empties both dates. The period starts as today to today.
        tela.Edt_DataInicio = tela.Edt_DataFinal = QDate::currentDate();
        focaliza(CampoChequeTerceiro::Edt_DataInicio);
        break;
    case CriterioChequeTerceiro::CodigoBarras:
        focaliza(CampoChequeTerceiro::Edit8);
        break;
    }
}

// ------------------------------------------------------------------ lookups

namespace {

// The first column of every row found; an empty list means no match, which is how the exits tell a
// refusal from a find.
QList<QVariant> busca(const QString& sql, const Valores& valores)
{
    db::Query q;
    q.setSQL(sql);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).setValue(valor);
    q.Open();
    QList<QVariant> out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldAt(0).variant();
    return out;
}

} // namespace

void ChequePagamentoTerceiro::Edit1Exit()
{
    const QString texto = tela.Edit1.trimmed();
    bool numero = false;
    const double chave = texto.toDouble(&numero);
    // An empty field, a text that is no number and 0 are left without a message, so the clerk can
    // pass through the field.
    if (!numero || chave == 0)
        return;
    const QString condicao = QStringLiteral("c.sequencial_cheque_pre = CAST(:chave AS numeric)");
    const Valores valores{{QStringLiteral("chave"), chave},
                          {QStringLiteral("CODIGO_EMPRESA"), codigo_empresa},
                          {QStringLiteral("CODIGO_EMPRESA_LOCAL"), codigo_empresa_local}};
    const QList<QVariant> achados = busca(sqlBusca(QStringLiteral("sequencial_cheque_pre"), condicao, false), valores);
    const QString mostrado = textoNumero(chave);
    if (achados.isEmpty()) {
        // Asked only when the first lookup fails, and just to choose the message: the same cheque
        // searched inside list 9 tells "already chosen" from "unknown or settled".
        const bool escolhido = !busca(sqlBusca(QStringLiteral("sequencial_cheque_pre"), condicao, true), valores).isEmpty();
        tela.Edit1.clear();
        recusa(escolhido ? QStringLiteral("A Chave %1 já foi selecionado pra esta liquidação.!").arg(mostrado)
                         : QStringLiteral("A Chave %1 inexistente ou já foi liquidado.!").arg(mostrado),
               CampoChequeTerceiro::Edit1);
    }
    // Adds to the keys found before instead of replacing them: after 10 and then 12, the list
    // shows both cheques.
    InsereClausulaIn(1, achados.first().toDouble());
    abreLista();
    tela.Edit1.clear();
    // The field is empty and has the focus again, ready for the next key.
    focaliza(CampoChequeTerceiro::Edit1);
}

void ChequePagamentoTerceiro::Edt_ChequeExit()
{
    const QString cheque = tela.Edt_Cheque.trimmed();
    if (cheque.isEmpty())
        return;
    const QString banco = tela.Edt_Banco.trimmed();
    const QString agencia = tela.Edt_Agencia.trimmed();
    const QString conta = tela.Edt_Conta.trimmed();
    // Bank, agency and account are numbers: any other text finds nothing; a blank agency or account
    // finds the cheques without one.
    const bool legivel = SoDigitos(banco) && (agencia.isEmpty() || SoDigitos(agencia)) && (conta.isEmpty() || SoDigitos(conta));
    QList<QVariant> achados;
    bool escolhido = false;
    if (legivel) {
        QString condicao = QStringLiteral("c.numero_cheque = :numero_cheque AND c.codigo_banco = CAST(:codigo_banco AS numeric)");
        Valores valores{{QStringLiteral("numero_cheque"), cheque},
                        {QStringLiteral("codigo_banco"), banco},
                        {QStringLiteral("CODIGO_EMPRESA"), codigo_empresa},
                        {QStringLiteral("CODIGO_EMPRESA_LOCAL"), codigo_empresa_local}};
        // In SQL an equality with null is never true, so a blank agency needs IS NULL, and then no
        // parameter may be bound, as the statement has none. The account below follows the same
        // rule.
        if (agencia.isEmpty()) {
            condicao += QStringLiteral(" AND c.codigo_agencia IS NULL");
        } else {
            condicao += QStringLiteral(" AND c.codigo_agencia = CAST(:codigo_agencia AS numeric)");
            valores.emplace_back(QStringLiteral("codigo_agencia"), agencia);
        }
        if (conta.isEmpty()) {
            condicao += QStringLiteral(" AND c.numero_conta IS NULL");
        } else {
            condicao += QStringLiteral(" AND c.numero_conta = CAST(:numero_conta AS numeric)");
            valores.emplace_back(QStringLiteral("numero_conta"), conta);
        }
        achados = busca(sqlBusca(QStringLiteral("sequencial_cheque_pre"), condicao, false), valores);
        if (achados.isEmpty())
            escolhido = !busca(sqlBusca(QStringLiteral("sequencial_cheque_pre"), condicao, true), valores).isEmpty();
    }
    if (achados.isEmpty()) {
        // Only the cheque number is emptied; bank, agency and account stay, so that another number
        // can be tried.
        tela.Edt_Cheque.clear();
        recusa(escolhido ? QStringLiteral("Esse Cheque %1 já foi selecionado pra esta liquidação.!").arg(cheque)
                         : QStringLiteral("Cheque %1 inexistente ou já foi liquidado.!").arg(cheque),
               CampoChequeTerceiro::Edt_Cheque);
    }
    // More than one cheque can share these four values, and all of them are taken. The transaction
    // adds all their keys or none.
    db::runInTransaction(db::Database::dataBase(), [&] {
        for (const QVariant& k : achados)
            InsereClausulaIn(1, k.toDouble());
    });
    abreLista();
    tela.Edt_Cheque.clear();
    tela.Edt_Banco.clear();
    tela.Edt_Agencia.clear();
    tela.Edt_Conta.clear();
}

void ChequePagamentoTerceiro::Edt_ClienteExit()
{
    const QString texto = tela.Edt_Cliente.trimmed();
    bool numero = false;
    const double cliente = texto.toDouble(&numero);
    // Looked up before the check below, so the label never keeps the name of a previous client: a
    // text that is no number empties it.
    tela.Lbl_Cliente = numero ? BuscaValor(QStringLiteral("korvo_fin.cliente"), QStringLiteral("razao_social"),
                                           QStringLiteral("codigo_cliente"), cliente)
                                    .toString()
                              : QString();
    if (!numero || cliente == 0)
        return;
    // The client goes in as a parameter and not through clause list 1, so each search replaces the
    // one before.
    abreLista({{QStringLiteral("CODIGO_CLIENTE"), cliente}});
    // The list was opened and found empty, so AfterOpen has already turned OK off when the message
    // shows.
    if (Q_ChequesTerceiro.IsEmpty())
        recusa(QStringLiteral("Não foi encontrado cheque para o cliente %1-%2 ou o cheque já foi liquidados.!")
                   .arg(texto, tela.Lbl_Cliente),
               CampoChequeTerceiro::Edt_Cliente);
}

void ChequePagamentoTerceiro::b_clienteClick()
{
    focaliza(CampoChequeTerceiro::Edt_Cliente);
    const QVariant escolhido = payables::PesquisaGlobal2().Open(
        QStringLiteral("SELECT /*PRG #0000*/ razao_social AS \"Razão Social\", codigo_cliente AS \"Código\","
                       " nome_fantazia AS \"Fantasia\" FROM korvo_fin.cliente ORDER BY razao_social"),
        2, 1, 1, pgWordSearch);
    // Null means nothing was picked; the client typed before and its list stay.
    if (escolhido.isNull())
        return;
    tela.Edt_Cliente = textoNumero(escolhido.toDouble());
    // A picked client takes the same path as a typed one: name, list and refusal.
    Edt_ClienteExit();
}

void ChequePagamentoTerceiro::Edt_DataFinalExit()
{
    // With either date missing there is no period yet, so nothing is searched and nothing is said.
    if (!tela.Edt_DataInicio.isValid() || !tela.Edt_DataFinal.isValid())
        return;
    if (tela.Edt_DataFinal < tela.Edt_DataInicio) {
        dialogs().error(QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
        focaliza(CampoChequeTerceiro::Edt_DataInicio);
        throw Abort();
    }
    // BETWEEN takes in both ends, each at midnight: 10/03 to 10/03 finds the cheques whose due
    // date is stored as 10/03 00:00.
    abreLista({{QStringLiteral("DATA_INICIAL"), QDateTime(tela.Edt_DataInicio, QTime(0, 0))},
               {QStringLiteral("DATA_FINAL"), QDateTime(tela.Edt_DataFinal, QTime(0, 0))}});
    if (Q_ChequesTerceiro.IsEmpty())
        recusa(QStringLiteral("Não foi encontrado cheque no período selecionado ou já foram liquidados. Por favor verifique."),
               CampoChequeTerceiro::Edt_DataInicio);
}

void ChequePagamentoTerceiro::Edit8Exit()
{
    if (tela.Edit8.trimmed().isEmpty())
        return;
    const QString codigo = limpaCodigoBarras(tela.Edit8).trimmed();
    // The cleaned code goes back to the field, so what the clerk sees is what is searched and what
    // the message quotes.
    tela.Edit8 = codigo;
    const QString condicao = QStringLiteral("c.codigo_barra = :codigo_barra");
    const Valores valores{{QStringLiteral("codigo_barra"), codigo},
                          {QStringLiteral("CODIGO_EMPRESA"), codigo_empresa},
                          {QStringLiteral("CODIGO_EMPRESA_LOCAL"), codigo_empresa_local}};
    if (busca(sqlBusca(QStringLiteral("codigo_barra"), condicao, false), valores).isEmpty()) {
        const bool escolhido = !busca(sqlBusca(QStringLiteral("codigo_barra"), condicao, true), valores).isEmpty();
        recusa(escolhido ? QStringLiteral("Esse Código de Barras %1 já foi selecionado pra esta liquidação.!").arg(codigo)
                         : QStringLiteral("Código de Barras %1 inexistente ou já foi liquidado.!").arg(codigo),
               CampoChequeTerceiro::Edit8);
    }
    // The code itself is stored, not a cheque's key, so the list shows each open cheque that
    // carries it.
    InsereClausulaIn(1, codigo);
    abreLista();
    tela.Edit8.clear();
    focaliza(CampoChequeTerceiro::Edit8);
}

// ------------------------------------------------------------------ ticks and OK

void ChequePagamentoTerceiro::View_ChequesFLAGPropertiesEditValueChanged()
{
    db::DataSet& q = Q_ChequesTerceiro;
    if (!q.Active() || q.IsEmpty())
        return;
    db::DataField& flag = q.FieldByName(QStringLiteral("FLAG"));
    // The new value comes from the row, not from the grid's editor: 0 becomes 1 and anything else
    // becomes 0.
    const bool marcado = flag.AsInteger() != 0;
    if (!q.editing())
        q.Edit();
    flag.setAsInteger(marcado ? 0 : 1);
    // Posted at once, so that the tick is in the row when OK reads the list.
    q.Post();
}

void ChequePagamentoTerceiro::B_OKClick()
{
    db::DataSet& q = Q_ChequesTerceiro;
    QList<double> chaves;
    if (q.Active()) {
        // Settles an edit still pending in the current row, so that the scan below sees its final
        // tick.
        q.CheckBrowseMode();
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("FLAG")).AsInteger() == 1)
                chaves << q.FieldByName(QStringLiteral("CHAVE")).AsFloat();
    }
    // Rows may be listed with none ticked; the window then stays open and list 9 is unchanged.
    if (chaves.isEmpty()) {
        dialogs().information(QStringLiteral("ATENÇÃO! Nenhum cheque foi selecionado. Por favor verifique."));
        return;
    }
    // The ticked keys enter list 9 together or not at all; from then on the lookups report these
    // cheques as already chosen.
    db::runInTransaction(db::Database::dataBase(), [&] {
        for (double k : chaves)
            InsereClausulaIn(9, k);
    });
    // Called only once the keys are in, so whoever receives mrOk can read them from list 9.
    if (fecha)
        fecha(mrOk);
}

// ------------------------------------------------------------------ the reader

void ChequePagamentoTerceiro::ComDataPacket1Packet(const QString& Str)
{
    try {
        // What a packet means depends on the criterion chosen: a cheque line for the number, a
        // code for the barcode. Under the other criteria it is ignored.
        if (tela.criterio == CriterioChequeTerceiro::NumeroCheque) {
            const CamposCMC7 c = camposCMC7(Str);
            tela.Edt_Banco = c.banco;
            tela.Edt_Agencia = c.agencia;
            tela.Edt_Conta = c.conta;
            tela.Edt_Cheque = c.cheque;
            Edt_ChequeExit();
            // Edt_ChequeExit has emptied the four fields after a find, so the next cheque can be
            // read or typed from the bank on.
            focaliza(CampoChequeTerceiro::Edt_Banco);
        } else if (tela.criterio == CriterioChequeTerceiro::CodigoBarras) {
            QString codigo = Str;
            codigo.remove(QLatin1Char('<'));
            codigo.remove(QLatin1Char('>'));
            tela.Edit8 = codigo;
            Edit8Exit();
        }
    } catch (const std::exception&) {
        dialogs().error(LeitorCMC7::mensagensSeletor().falhaLeitura);
    }
}

} // namespace korvo::settlement
