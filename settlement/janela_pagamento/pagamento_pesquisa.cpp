// The open-title list of the payment window: its loads by criterion, the filter look-ups, the
// titles added one by one, the settlement type and the marks.
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include "forms/pesquisa.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "platform/db/errors.h"
#include "settlement/servicos/abertura_titulo.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace korvo::settlement {

namespace {

// The in-list key under which the remittance search finds its company and base date.
constexpr int kChaveRemessa = 3739;

// Text that is not an integer counts as 0: "12" gives 12.0, while a blank or "abc" gives 0.0.
// Callers treat that 0 as nothing typed.
double numero(const QString& texto)
{
    return double(inteiro(texto).value_or(0));
}

// Fragments switched on and off change which parameters the text has, so an absent one is skipped.
// The setter is then not called either, and whatever it would read, such as the server date, is
// not fetched.
void liga(db::Query& q, const char* nome, const std::function<void(db::Param&)>& valor)
{
    if (db::Param* p = q.FindParam(QLatin1String(nome)))
        valor(*p);
}

// The totals under the grid, over every row listed: the open values in the national and in the
// first foreign currency, and how many currencies the list holds.
void refazTotais(db::DataSet& l)
{
    const int cv = l.FieldIndex(QStringLiteral("VALOR_ABERTO")), ci = l.FieldIndex(QStringLiteral("CODIGO_INDICE"));
    const int ce = l.FieldIndex(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    long double nacional = 0, estrangeira = 0;
    std::vector<double> indices;
    // Rows are read by index with valueAt, so the cursor does not move and no scroll event fires
    // while the totals are added.
    for (int r = 0; r < l.RecordCount(); ++r) {
        const QVariant v = l.valueAt(r, cv), i = l.valueAt(r, ci), e = l.valueAt(r, ce);
        // A row is foreign when its index equals the first foreign currency of the same row; a row
        // without an index goes to the national total. With rows 100 (index 1, foreign 2), 50
        // (index 2, foreign 2) and 30 (no index), the national total is 130, the foreign one 50,
        // and two currencies are counted.
        const bool naEstrangeira = !i.isNull() && i.toDouble() == (e.isNull() ? 0.0 : e.toDouble());
        if (!v.isNull())
            (naEstrangeira ? estrangeira : nacional) += v.toDouble();
        if (!i.isNull())
            indices.push_back(i.toDouble());
    }
    // std::unique drops just adjacent repeats, so the sort has to come first: 2, 1, 2 becomes 1,
    // 2, 2 and then counts as two.
    std::sort(indices.begin(), indices.end());
    const auto distintos = std::unique(indices.begin(), indices.end()) - indices.begin();
    l.ReplaceColumn(QStringLiteral("VALOR_TOTAL_ABERTO_NAC"), double(nacional));
    l.ReplaceColumn(QStringLiteral("VALOR_TOTAL_ABERTO_EST1"), double(estrangeira));
    l.ReplaceColumn(QStringLiteral("INDICES_SELECIONADOS"), qlonglong(distintos));
}

} // namespace

// ---------------------------------------------------------------- the list and its loads

void PagamentoTitulo::Q_Titulo_AbertoBeforeOpen()
{
    // The list carries what it shows; the settlement reads the rest by key.
    AlternaMacrosSQL(Q_Titulo_Aberto.query(), {QStringLiteral("REGISTRO")}, false);
    // The auxiliary query gets the same fragments as the list, so that the currencies saved from
    // it match the titles shown. Everything is switched off first, or the conditions of the
    // previous criterion would stay in the text next to the new ones.
    for (db::Query* q : {&Q_Titulo_Aberto.query(), &Q_Auxiliar}) {
        AlternaMacrosSQL(*q, todosFragmentos(), false);
        const QStringList on = fragmentosCriterio(tela.criterio, inteiro(tela.grupoEmpenho).value_or(0));
        if (!on.isEmpty())
            AlternaMacrosSQL(*q, on, true);
    }
}

// Opening gives fresh rows, so formats, totals and the currencies in estado are rebuilt here.
// releTitulos replaces rows without opening the list and has to repeat the last two steps itself.
void PagamentoTitulo::Q_Titulo_AbertoAfterOpen()
{
    const std::pair<const char*, const char*> formatos[] = {
        {"VALOR", ",0.00"}, {"VALOR_ABERTO", "##,###,##0.00"}, {"VALOR_PAGO", ",0.00"},
        {"VALOR_TOTAL_ABERTO_NAC", ",0.00"}, {"VALOR_TOTAL_ABERTO_EST1", ",0.00"}};
    for (const auto& [campo, formato] : formatos)
        if (db::DataField* f = Q_Titulo_Aberto.FindField(QLatin1String(campo)))
            f->DisplayFormat = QLatin1String(formato);
    refazTotais(Q_Titulo_Aberto);
    atualizaTotaisMoedas();
}

// Takes the currencies from the current row of the list. With a closed or empty list default
// values are written, so estado does not keep the currencies of a list that is no longer shown.
void PagamentoTitulo::atualizaTotaisMoedas()
{
    const bool vazia = !Q_Titulo_Aberto.Active() || Q_Titulo_Aberto.IsEmpty();
    const auto valor = [&](const char* campo) { return vazia ? db::Value() : Q_Titulo_Aberto.FieldByName(QLatin1String(campo)).AsValue(); };
    estado.moeda_nacional = int(valor("MOEDA_NACIONAL").AsInteger());
    estado.moeda_estrangeira1 = int(valor("MOEDA_ESTRANGEIRA1").AsInteger());
    estado.cifra_nacional = valor("CIFRA_NACIONAL").AsString();
    estado.cifra_estrangeira1 = valor("CIFRA_ESTRANG1").AsString();
}

// The parameters every load binds, from the filter fields; the auxiliary query takes the
// currency filter and the user only as the list does.
void PagamentoTitulo::ligaParametrosLista(db::Query& q, bool comIndiceUsuario, bool porChave)
{
    const int c = tela.criterio;
    // Each bind goes through liga, so this one method serves the list, the auxiliary query and the
    // prepared titles whatever fragments are on. It must run after the fragments are chosen, since
    // a parameter that is not yet in the text is skipped.
    liga(q, "EMPRESA", [&](db::Param& p) { p.setAsFloat(double(codigoEmpresaFiltro())); });
    liga(q, "LOCAL", [&](db::Param& p) { p.setAsFloat(double(codigoLocal())); });
    liga(q, "UTILIZA_EMPRESA_LOCAL_CC",
         [&](db::Param& p) { p.setAsFloat(estado.V_UtilizaEmpresaLocalConformeContaCorrente); });
    liga(q, "DATA_BASE", [&](db::Param& p) { p.setAsDate(tela.dataBase); });
    liga(q, "DATA_SERVIDOR", [&](db::Param& p) { p.setAsDate(dataServidor()); });
    if (comIndiceUsuario) {
        liga(q, "CODIGO_INDICE", [&](db::Param& p) { p.setAsFloat(numero(tela.indice)); });
        liga(q, "USUARIO", [&](db::Param& p) { p.setAsString(UsuarioAtual().trimmed().toUpper()); });
    }
    liga(q, "CODIGO_GRUPO_EMPENHO", [&](db::Param& p) { p.setAsFloat(numero(tela.grupoEmpenho)); });
    liga(q, "INICIAL", [&](db::Param& p) { p.setAsDate(tela.dataInicial); });
    liga(q, "FINAL", [&](db::Param& p) { p.setAsDate(tela.dataFinal); });
    // tela.fornecedor holds either a supplier or a retention code, and the criterion tells which.
    // The parameter that does not apply gets 0, so code 561 typed as a retention is not also taken
    // as supplier 561.
    liga(q, "FORNECEDOR", [&](db::Param& p) { p.setAsFloat(!porChave && c == Fornecedor ? numero(tela.fornecedor) : 0); });
    // The retention code travels as typed: "0561" keeps its zero.
    liga(q, "codigoRetencao", [&](db::Param& p) {
        const QString codigo = tela.fornecedor.trimmed();
        p.setAsString(!porChave && c == CodigoRetencao && !codigo.isEmpty() ? codigo : QStringLiteral("0"));
    });
    liga(q, "SEQUENCIAL_PAGAMENTO", [&](db::Param& p) { p.setAsFloat(!porChave && c == RemessaPagamento ? numero(tela.remessa) : 0); });
    // CHAVE and VENCIMENTO are "S"/"N" switches read by the SQL. A load by key sends "S" and "N",
    // whatever dates are still in the period fields.
    liga(q, "CHAVE", [&](db::Param& p) { p.setAsString(porChave ? QStringLiteral("S") : QStringLiteral("N")); });
    liga(q, "VENCIMENTO", [&](db::Param& p) { p.setAsString(!porChave && c == Periodo ? QStringLiteral("S") : QStringLiteral("N")); });
}

// Saves the currencies of the titles that the list is about to show. Callers run it just before
// carregaLista, with the same porChave, so that both work on the same selection.
void PagamentoTitulo::carregaAuxiliar(bool porChave)
{
    Q_Auxiliar.Close();
    Q_Titulo_AbertoBeforeOpen();
    ligaParametrosLista(Q_Auxiliar, false, porChave);
    // The guard lives until the end of the method, so it covers gravaMoedas. Moving it into an
    // inner block would drop it before the query runs.
    const db::SemCompilacao semCompilacao(Q_Auxiliar.database());
    gravaMoedas(Q_Auxiliar);
}

// Closes, sets the fragments, binds, and then opens. The list is closed first because its text is
// about to change under it.
void PagamentoTitulo::carregaLista(bool porChave)
{
    Q_Titulo_Aberto.Close();
    // The fragments first, so that the parameters bound are the text's.
    Q_Titulo_AbertoBeforeOpen();
    ligaParametrosLista(Q_Titulo_Aberto.query(), true, porChave);
    const db::SemCompilacao semCompilacao(Q_Titulo_Aberto.database());
    Q_Titulo_Aberto.Open();
}

// The load for criteria that select by filter and not by the key list: porChave is false, so the
// supplier, retention, remittance and period parameters take effect.
void PagamentoTitulo::umaCarga()
{
    carregaAuxiliar(false);
    carregaLista(false);
    tela.baixarHabilitado = !Q_Titulo_Aberto.IsEmpty();
}

// Details need both the page of overdue titles and at least one row. It has to be called again
// after whatever opens, closes or empties the list.
void PagamentoTitulo::habilitaAposCarga()
{
    const bool linhas = Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty();
    tela.detalhesHabilitado = tela.pagina == TelaPagamento::TitulosVencidos && linhas;
}

// Runs the search of the criteria that have filter fields. Search by key or by reference falls to
// the default branch and loads nothing here, since Edit1Exit and Edit4Exit load those lists as
// titles are added.
void PagamentoTitulo::b_executaClick()
{
    // The field being left runs its exit first; its own search would only repeat this one.
    struct Buscando {
        bool& b;
        bool antes;
        // The previous value is kept and put back, not simply false, so a nested search does not
        // clear the flag of the outer one. The destructor also restores it when an exit handler
        // throws.
        explicit Buscando(bool& f) : b(f), antes(f) { b = true; }
        ~Buscando() { b = antes; }
    } buscando(buscando_);
    focaliza(Campo::edtIndice);

    switch (tela.criterio) {
    case Periodo:
        Q_Titulo_Aberto.Close();
        // A period search starts again from the saved texts of both queries, dropping whatever was
        // changed in them since.
        Q_Titulo_Aberto.query().setSQL(estado.sql_anterior_titulo);
        Q_Auxiliar.Close();
        Q_Auxiliar.setSQL(sqlAuxiliar_);
        tela.chave.clear();
        // Equal dates pass and give a search of a single day. A missing or invalid date is refused
        // with the same message as a final date before the initial one; the initial date is then
        // cleared and focused.
        if (tela.dataFinal.isValid() && tela.dataInicial.isValid() && tela.dataFinal >= tela.dataInicial) {
            umaCarga();
        } else {
            dialogs().error(QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
            tela.dataInicial = QDate();
            focaliza(Campo::DateEdit1);
        }
        break;
    case Fornecedor:
    case CodigoRetencao:
        umaCarga();
        break;
    case RemessaPagamento:
        abreParametrosFinanceiro();
        // Searching by remittance depends on the payment release process. A company without a
        // parameter row is treated as not using it.
        if (Q_ParametrosFinanceiro.IsEmpty()
            || Q_ParametrosFinanceiro.FieldByName(QStringLiteral("UTILIZA_LIBERACAO_PAGAMENTO")).AsInteger() != 1) {
            dialogs().error(QStringLiteral(
                "Não Está Parametrizado que Utiliza Processo de Liberação de Pagamento. Por Favor Verifique!"));
            focaliza(Campo::ComboBox1);
        } else {
            umaCarga();
        }
        break;
    default:
        break;
    }
    // Runs after a refusal as well. In the period branch the list was already closed, so details
    // are switched off there.
    habilitaAposCarga();
    mudou();
}

// Repeats the last load, for when the data changed but the search did not. Bound parameters keep
// their values, so a filter field edited since then does not alter them; the fragments, though,
// are chosen again from the current criterion and group.
void PagamentoTitulo::Reativa_Sql()
{
    tela.chave.clear();
    const int criterio = tela.criterio;
    const bool porChave = criterioPorChave(criterio);
    // The parameters the last load bound, or the screen's when nothing was loaded yet.
    Q_Titulo_AbertoBeforeOpen();
    bool ligados = true;
    // One unbound parameter in either query is enough to bind both again from the screen, so that
    // the list and the auxiliary query do not run with values from different moments.
    for (db::Query* q : {&Q_Auxiliar, &Q_Titulo_Aberto.query()})
        for (const db::Param& p : q->Params())
            ligados = ligados && p.bound();
    if (!ligados) {
        ligaParametrosLista(Q_Auxiliar, false, porChave);
        ligaParametrosLista(Q_Titulo_Aberto.query(), true, porChave);
    }
    {
        const db::SemCompilacao semCompilacao(Q_Titulo_Aberto.database());
        // Currencies are saved before the list is opened again, the same order as in a first load.
        gravaMoedas(Q_Auxiliar);
        Q_Titulo_Aberto.Close();
        Q_Titulo_Aberto.Open();
    }
    // A list built by key leaves its buttons as they are; the other criteria set them from the
    // rows that came back.
    if (criterio != Chave) {
        tela.baixarHabilitado = !Q_Titulo_Aberto.IsEmpty();
        habilitaAposCarga();
    }
    mudou();
}

namespace {

// The parameters a query was last bound with, on another of the same text.
void copiaParametros(db::Query& de, db::Query& para)
{
    // Copies just what the source has bound and the target also has. The target's other parameters
    // keep their own values, which leTitulosPreparados relies on.
    for (const db::Param& p : de.Params())
        if (db::Param* n = para.FindParam(p.Name()); n && p.bound())
            *n = p;
}

} // namespace

// Refreshes some titles in place instead of running the whole search again. chaves is taken by
// value because the advance titles are added to it below. With no open list there are no rows to
// replace, so the full reload runs.
void PagamentoTitulo::releTitulos(QList<qint64> chaves)
{
    if (!Q_Titulo_Aberto.Active()) {
        Reativa_Sql();
        return;
    }
    tela.chave.clear();
    // Titles in the advance dataset are read again too, since they may be in the list with amounts
    // that have changed. A text without the key column adds nothing.
    if (Q_TitulosAdiantamento.Active())
        if (const int c = Q_TitulosAdiantamento.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")); c >= 0)
            for (int r = 0; r < Q_TitulosAdiantamento.RecordCount(); ++r)
                chaves << Q_TitulosAdiantamento.valueAt(r, c).toLongLong();
    const QStringList relidos{QStringLiteral("RELIDOS")};
    {
        const db::SemCompilacao semCompilacao(Q_Titulo_Aberto.database());
        db::Query moedas;
        // The altered texts go to local queries, so Q_Auxiliar and the list keep their own text
        // without the RELIDOS condition and can still be reloaded in full.
        moedas.setSQL(AlternaMacrosTexto(Q_Auxiliar.text(), relidos, true));
        copiaParametros(Q_Auxiliar, moedas);
        moedas.ParamByName(QStringLiteral("RELIDOS")).setAsArray(chaves);
        gravaMoedas(moedas);
        db::DataSet titulos;
        titulos.query().setSQL(AlternaMacrosTexto(Q_Titulo_Aberto.query().text(), relidos, true));
        copiaParametros(Q_Titulo_Aberto.query(), titulos.query());
        titulos.ParamByName(QStringLiteral("RELIDOS")).setAsArray(chaves);
        titulos.Open();
        // The marks go, as with a new load.
        Q_Titulo_Aberto.CancelUpdates();
        // titulos may hold fewer rows than chaves, since a title that no longer meets the list's
        // conditions is not read back. Both are passed, so the keys asked for are known as well as
        // the rows found.
        Q_Titulo_Aberto.ReplaceRecords(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chaves, titulos);
    }
    // The totals cover the whole list, so they are added again over all its rows and not just the
    // replaced ones.
    refazTotais(Q_Titulo_Aberto);
    // The cursor goes to a row of the new data first, because atualizaTotaisMoedas reads the
    // currencies from the current row.
    if (!Q_Titulo_Aberto.IsEmpty())
        Q_Titulo_Aberto.First();
    atualizaTotaisMoedas();
    if (tela.criterio != Chave) {
        tela.baixarHabilitado = !Q_Titulo_Aberto.IsEmpty();
        habilitaAposCarga();
    }
    mudou();
}

// Loads the full rows of the given titles into Q_Titulos_Preparados, replacing what it held. The
// visible list is only a source here: its text and parameters are read, not changed.
void PagamentoTitulo::leTitulosPreparados(const QList<qint64>& chaves)
{
    db::DataSet& t = Q_Titulos_Preparados;
    t.Close();
    // The criterion only found the titles (under "Chave" its key list is already gone): the keys
    // name them now.
    QString texto = AlternaMacrosTexto(Q_Titulo_Aberto.query().text(), todosFragmentos(), false);
    // REGISTRO, which the list keeps off, is switched on for the columns that the list does not
    // carry, and RELIDOS limits the result to chaves.
    texto = AlternaMacrosTexto(texto, {QStringLiteral("REGISTRO"), QStringLiteral("RELIDOS")}, true);
    t.query().setSQL(texto);
    // The order matters. Screen values come first so that parameters found just in the added
    // fragments are bound, and the list's own values then overwrite them. The other way round, a
    // filter edited after the search would change what is read.
    ligaParametrosLista(t.query(), true, criterioPorChave(tela.criterio));
    copiaParametros(Q_Titulo_Aberto.query(), t.query());
    // Bound last, so that neither of the two steps above can put another key list in its place.
    t.ParamByName(QStringLiteral("RELIDOS")).setAsArray(chaves);
    const db::SemCompilacao semCompilacao(t.database());
    t.Open();
}

// Leaves Q_Titulos_Preparados on the title, reading it if it is not there yet. It may reopen the
// dataset, so a row position held by the caller is lost.
bool PagamentoTitulo::localizaPreparado(qint64 chave)
{
    db::DataSet& t = Q_Titulos_Preparados;
    const QString campo = QStringLiteral("SEQUENCIAL_TITULO_PAGAR");
    if (t.Active() && t.Locate(campo, double(chave)))
        return true;
    // A new read replaces the dataset, so the keys already held are asked for again with the new
    // one: with 10 and 11 loaded, a search for 12 reads 12, 10 and 11.
    QList<qint64> chaves{chave};
    if (t.Active())
        for (int r = 0, c = t.FieldIndex(campo); r < t.RecordCount(); ++r)
            chaves << t.valueAt(r, c).toLongLong();
    leTitulosPreparados(chaves);
    // False when the query does not return the title, for instance because it no longer meets the
    // conditions of the text.
    return t.Locate(campo, double(chave));
}

void PagamentoTitulo::preencheFiltroCriterio()
{
    // Closed and opened again so that the parameters are those of the "Local" company now chosen;
    // the release and ceiling rules are read from this dataset.
    Q_ParametrosFinanceiro.Close();
    Q_ParametrosFinanceiro.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(codigoLocal()));
    Q_ParametrosFinanceiro.Open();
    // The combo always offers all ten criteria (itensCriterio); the index stays.
    mudou();
}

void PagamentoTitulo::ComboBox1Change()
{
    // Key list 1 holds the titles added one by one by Edit1Exit and Edit4Exit. It is emptied so
    // that titles gathered under the previous criterion do not come back with the next one added.
    ExcluiClausulaIn(1);
    // The rows belong to the old criterion, so they go, and the details button with them. Nothing
    // is loaded until the user searches or adds a title.
    Q_Titulo_Aberto.Close();
    tela.detalhesHabilitado = false;
    switch (tela.criterio) {
    case Fornecedor:
    case CodigoRetencao:
        tela.label2.clear();
        tela.fornecedor.clear();
        break;
    case RemessaPagamento:
        tela.label2.clear();
        tela.remessa.clear();
        break;
    case Periodo:
        // The period starts as today to today, a valid one-day range that can be searched as it
        // stands.
        tela.dataInicial = tela.dataFinal = QDate::currentDate();
        break;
    case Chave:
        tela.chave.clear();
        break;
    default:
        tela.referencia.clear();
        break;
    }
    mudou();
}

void PagamentoTitulo::DBLookupComboBox1CloseUp()
{
    escolheEmpresa(codigoLocal());
    preencheFiltroCriterio();
}

void PagamentoTitulo::DBLookupComboBox2CloseUp()
{
    // The "Local" company follows the company filter only under this parameter; otherwise the two
    // are chosen independently and the list stays open.
    if (estado.V_UtilizaEmpresaLocalConformeContaCorrente != 1)
        return;
    Q_Titulo_Aberto.Close();
    const qint64 empresa = codigoEmpresaFiltro();
    // A filter of 0 stands for all companies and cannot serve as "Local", so the user's current
    // company is taken instead.
    escolheLocal(empresa != 0 ? empresa : EmpresaAtual().toLongLong());
    const int criterio = tela.criterio;
    preencheFiltroCriterio();
    tela.criterio = criterio;
    mudou();
}

// ---------------------------------------------------------------- filter look-ups

void PagamentoTitulo::b_fornecedorClick()
{
    focaliza(Campo::Edit3);
    QVariant r;
    // The field is shared by supplier and retention code, so the criterion picks the search. The
    // first number after the SQL is the position of the code column: 2 for suppliers, where the
    // name comes first, and 1 for retentions.
    if (tela.criterio == Fornecedor)
        r = payables::PesquisaGlobal2().Open(
            QStringLiteral("SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", nome_fantasia \"Fantasia\""
                           " FROM korvo_mat.fornecedor"),
            2, 1, 1, pgWordSearch);
    else
        r = payables::PesquisaGlobal2().Open(
            QStringLiteral("SELECT codigo_retencao \"Código Retenção\", descricao \"Descrição\" FROM korvo_fis.tipo_retencao_irrf"
                           " ORDER BY codigo_retencao"),
            1, 1, 1, pgWordSearch);
    // Closing the search without a choice keeps the code and description already on the screen.
    if (r.isNull())
        return;
    tela.fornecedor = r.toString();
    mudou();
    // The code was set by the program, so the exit is run by hand to fill the description and
    // start the search.
    Edit3Exit();
}

void PagamentoTitulo::Edit3Exit()
{
    const QString texto = tela.fornecedor.trimmed();
    // A blank, a zero or text that is not a number clears the description and starts no search.
    if (numero(texto) == 0) {
        tela.label2.clear();
        mudou();
        return;
    }
    // The supplier is looked up by number and the retention by the typed text: as a number, "0561"
    // would become 561 and lose the zero that is part of the code.
    if (tela.criterio == Fornecedor)
        tela.label2 = BuscaValor(QStringLiteral("korvo_mat.fornecedor"), QStringLiteral("razao_social"),
                                 QStringLiteral("codigo_fornecedor"), numero(texto)).toString();
    else
        tela.label2 = BuscaValor(QStringLiteral("korvo_fis.tipo_retencao_irrf"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_retencao"), texto).toString();
    mudou();
    // b_executaClick moves the focus, which can run this exit again. The flag breaks that circle,
    // so one search does not start another.
    if (!buscando_)
        b_executaClick();
}

void PagamentoTitulo::SpdB_GrupoEmpenhoClick()
{
    const QVariant r = payables::PesquisaGlobal2().Open(
        QStringLiteral("SELECT codigo_grupo_empenho \"Código\", descricao \"Grupo Empenho\" FROM korvo_ger.grupo_empenho"), 1, 2,
        1, pgWordSearch);
    if (r.isNull()) {
        tela.descricaoGrupoEmpenho.clear();
        mudou();
        return;
    }
    tela.grupoEmpenho = r.toString();
    mudou();
    // The exit reads the description again from the table, so a picked code and a typed one go
    // through the same check.
    EdtGrupoEmpenhoExit();
}

void PagamentoTitulo::EdtGrupoEmpenhoExit()
{
    const QString texto = tela.grupoEmpenho.trimmed();
    if (texto.isEmpty() || texto == QLatin1String("0")) {
        tela.descricaoGrupoEmpenho = QStringLiteral("<Todos>");
        mudou();
        return;
    }
    const std::optional<qint64> grupo = inteiro(texto);
    std::optional<NamedValues> linha;
    // Text that is not a number, or a negative one, is not looked up and ends in the same warning
    // as an unregistered group.
    if (grupo && *grupo > 0)
        linha = BuscaRegistro(QStringLiteral("korvo_ger.grupo_empenho"),
                              QStringLiteral("codigo_grupo_empenho, descricao, tipo, classificacao"),
                              QStringLiteral("codigo_grupo_empenho"), QString(), {}, double(*grupo));
    if (!linha) {
        tela.descricaoGrupoEmpenho.clear();
        // para must not return here: linha is empty in this branch and is dereferenced right after
        // it.
        para(MsgKind::Warning, QStringLiteral("ATENÇÃO! Grupo Empenho não cadastrado."), Campo::EdtGrupoEmpenho);
    }
    // Position 1 is descricao in the field list passed to BuscaRegistro, so changing the order of
    // that list means changing this index.
    tela.descricaoGrupoEmpenho = linha->at(1).second.toString();
    mudou();
}

void PagamentoTitulo::btnInidceClick()
{
    const QVariant r = payables::PesquisaGlobal2().Open(
        QStringLiteral("SELECT codigo_indice \"Código\", descricao \"Descrição\", cifra \"Cifra\" FROM korvo_fin.indice"), 1, 2, 1,
        pgWordSearch);
    if (r.isNull()) {
        tela.descricaoIndice.clear();
        mudou();
        return;
    }
    tela.indice = r.toString();
    mudou();
    edtIndiceExit();
}

// An empty, zero or unreadable code gives a blank description and no error; the list then receives
// 0 as its currency filter.
void PagamentoTitulo::edtIndiceExit()
{
    const double indice = numero(tela.indice);
    tela.descricaoIndice = indice > 0 ? BuscaValor(QStringLiteral("korvo_fin.indice"), QStringLiteral("descricao"),
                                                   QStringLiteral("codigo_indice"), indice)
                                            .toString()
                                      : QString();
    mudou();
}

void PagamentoTitulo::B_RemessaPagtoClick()
{
    focaliza(Campo::edtRemessaPagto);
    // The company and the base date reach the search's SQL through the in-list table.
    ExcluiClausulaIn(kChaveRemessa);
    // Both values go under the same key. The search tells them apart by column: the company is the
    // row with numero filled in, the date the one with data.
    InsereClausulaIn(kChaveRemessa, double(codigoLocal()));
    InsereClausulaIn(kChaveRemessa, QDateTime(tela.dataBase, QTime(0, 0)));
    // Remittances in every situation of the base date are offered, but edtRemessaPagtoExit accepts
    // just the approved ones, so a pending one can be picked and is then refused with a reason.
    const QVariant r = payables::PesquisaGlobal2().Open(
        QStringLiteral("SELECT p.sequencial_pagamento \"Código\", p.data_pagamento \"Data Pagamento\","
                       " CASE p.situacao WHEN 'P' THEN 'Pendente' WHEN 'G' THEN 'Aguardando Aprovação' WHEN 'A' THEN 'Aprovado'"
                       " WHEN 'E' THEN 'Enviado' WHEN 'R' THEN 'Rejeitado' ELSE 'Finalizado' END \"Situação\""
                       " FROM korvo_fin.pagamento_eletronico p"
                       " WHERE p.tipo = 'C'"
                       " AND p.codigo_empresa IN (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = %1 AND c.numero IS NOT NULL)"
                       " AND CAST(p.data_pagamento AS date) IN (SELECT CAST(c.data AS date) FROM korvo.clausula_in c"
                       "  WHERE c.chave = %1 AND c.data IS NOT NULL)")
            .arg(kChaveRemessa),
        1, 1, 1, pgWordSearch);
    // The two rows are removed before the result is tested, so a cancelled search does not leave
    // them behind either.
    ExcluiClausulaIn(kChaveRemessa);
    if (r.isNull())
        return;
    tela.remessa = r.toString();
    mudou();
    edtRemessaPagtoExit();
}

void PagamentoTitulo::edtRemessaPagtoExit()
{
    const double remessa = numero(tela.remessa);
    if (remessa == 0)
        return;
    // The number may have been typed and not picked, so type "C" and the base date are checked
    // again here. The casts to date ignore the time of day in data_pagamento.
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ sequencial_pagamento, data_pagamento, situacao FROM korvo_fin.pagamento_eletronico"
        " WHERE sequencial_pagamento = :remessa AND CAST(data_pagamento AS date) = CAST(:data_base AS date) AND tipo = 'C'"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(remessa);
    q.ParamByName(QStringLiteral("data_base")).setAsDate(tela.dataBase);
    q.Open();
    if (q.IsEmpty())
        para(MsgKind::Warning, QStringLiteral("Atenção! Remessa Pagamento não localizada. Por favor verifique."));
    // Situation "A" is the approved one in the search's list. This read counts on para not having
    // returned for an empty result above.
    if (q.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A"))
        para(MsgKind::Warning, QStringLiteral("Atenção! Esta Remessa Pagamento precisa ser Aprovada. Por favor verifique."));
    // During b_executaClick the search already under way does the load, so this exit only
    // validates the number.
    if (!buscando_)
        b_executaClick();
}

// ---------------------------------------------------------------- adding titles

namespace {

// The release condition of the titles added by hand: an approved payment release of the base date.
const char* const kLiberacao =
    " AND EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico i"
    "               JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = i.sequencial_pagamento"
    "              WHERE i.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.tipo = 'C' AND p.situacao = 'A'"
    "                AND CAST(p.data_pagamento AS date) = CAST(:data_base AS date))";

// The list's rule for a title sent to the bank: it stays out while an item of it is in a remittance
// the bank did not reject, unless its latest payment was rejected or it keeps an amount in the
// wallet. A title added by hand that the list would leave out is one the clerk is told about.
const char* const kForaDeRemessa =
    " AND (COALESCE(t.valor_carteira, 0) > 0"
    "      OR NOT EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico ri"
    "                       JOIN korvo_fin.pagamento_eletronico rp ON rp.sequencial_pagamento = ri.sequencial_pagamento"
    "                      WHERE ri.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND rp.tipo = 'E'"
    "                        AND (ri.retorno IS NULL OR ri.retorno <> 'R'))"
    "      OR EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico ri"
    "                   JOIN korvo_fin.pagamento_eletronico rp ON rp.sequencial_pagamento = ri.sequencial_pagamento"
    "                  WHERE ri.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND rp.tipo = 'E' AND ri.retorno = 'R'"
    "                    AND ri.sequencial_pagamento = (SELECT max(ui.sequencial_pagamento) FROM korvo_fin.item_pagamento_eletronico ui"
    "                                                    WHERE ui.sequencial_titulo_pagar = t.sequencial_titulo_pagar)))";

} // namespace

// Adds one title by its key: the title is checked first, then joins key list 1, then the list is
// loaded again from all the keys gathered so far. A title refused on the way leaves the key list
// and the rows as they were.
void PagamentoTitulo::Edit1Exit()
{
    abreParametrosFinanceiro();
    const QString texto = tela.chave.trimmed();
    // Leaving the field blank or at 0 is not an error, so the user can pass through it.
    if (texto.isEmpty() || texto == QLatin1String("0"))
        return;
    const bool liberacao = !Q_ParametrosFinanceiro.IsEmpty()
                           && Q_ParametrosFinanceiro.FieldByName(QStringLiteral("UTILIZA_LIBERACAO_PAGAMENTO")).AsInteger() == 1;
    const std::optional<qint64> chave = inteiro(texto);
    // Catches text that is not a number and forms of zero that the test above lets through, such
    // as "00".
    if (!chave || *chave == 0)
        para(MsgKind::Error, mensagemTituloInexistente(liberacao), Campo::Edit1);

    // Searches just for an open title within the filters. Company 0 accepts any company, and a
    // utiliza of 1 drops the "Local" condition.
    db::Query q;
    q.setSQL(QStringLiteral(
                 "SELECT /*PRG# 3739*/ t.sequencial_titulo_pagar, t.origem, t.data_aprovacao_pagto, t.situacao_aprovacao"
                 "  FROM korvo_fin.titulo_pagar t"
                 " WHERE t.sequencial_titulo_pagar = :chave"
                 " AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)"
                 " AND (CAST(:utiliza AS numeric) = 1 OR t.codigo_empresa_local = :local)"
                 " AND t.data_baixa IS NULL")
             + QLatin1String(kForaDeRemessa) + (liberacao ? QLatin1String(kLiberacao) : QLatin1String("")));
    q.ParamByName(QStringLiteral("chave")).setAsFloat(double(*chave));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(codigoEmpresaFiltro()));
    q.ParamByName(QStringLiteral("utiliza")).setAsFloat(estado.V_UtilizaEmpresaLocalConformeContaCorrente);
    q.ParamByName(QStringLiteral("local")).setAsFloat(double(codigoLocal()));
    // The :data_base parameter exists only in the release condition, so it is bound only when that
    // condition is part of the text.
    if (liberacao)
        q.ParamByName(QStringLiteral("data_base")).setAsDate(tela.dataBase);
    q.Open();
    // One message covers a title that does not exist, is settled, belongs to another company or is
    // held by a remittance: the query does not tell these cases apart.
    if (q.IsEmpty())
        para(MsgKind::Error, mensagemTituloInexistente(liberacao), Campo::Edit1);
    // The list shows approved titles only: another would join the key list and vanish unseen.
    if (const std::optional<QString> recusa = recusaTituloNaoAprovado(q.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString()))
        para(MsgKind::Error, *recusa, Campo::Edit1);
    // When acceptance is mandatory, a title needs an acceptance date unless its origin is T, A, D
    // or C.
    if (LeConfiguracao(QStringLiteral("obrigatorio_aceite_pagamento")).toInt() == 1) {
        const QString origem = q.FieldByName(QStringLiteral("ORIGEM")).AsString();
        if (!QStringList{QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C")}.contains(origem)
            && q.FieldByName(QStringLiteral("DATA_APROVACAO_PAGTO")).IsNull())
            para(MsgKind::Error, QStringLiteral("Este título deve passar pelo processo de aceite !"));
    }
    // A title refused for the trip closing never joins the key list, so later titles still come in.
    if (estado.FBaixarPeloFechamentoViagem == 1)
        VerificaEspecieUsuario(UsuarioAtual().trimmed().toUpper(), *chave);
    // Comes after all the checks, because the key stays in the list for later loads. Both loads
    // then run with porChave true, so the key list selects the titles and not the filter fields.
    InsereClausulaIn(1, double(*chave));
    carregaAuxiliar(true);
    carregaLista(true);
    const bool linhas = !Q_Titulo_Aberto.IsEmpty();
    tela.detalhesHabilitado = tela.baixarHabilitado = linhas;
    tela.chave.clear();
    // The field is cleared and focused again so that the next title can be typed at once.
    focaliza(Campo::Edit1);
    mudou();
}

// Adds titles found by a reference instead of by key. One reference can match several titles, and
// all of them join key list 1. The checks are otherwise close to those of Edit1Exit, and the same
// fragments kForaDeRemessa and kLiberacao are appended.
void PagamentoTitulo::Edit4Exit()
{
    const QString texto = tela.referencia.trimmed();
    if (texto.isEmpty())
        return;
    abreParametrosFinanceiro();
    const bool liberacao = !Q_ParametrosFinanceiro.IsEmpty()
                           && Q_ParametrosFinanceiro.FieldByName(QStringLiteral("UTILIZA_LIBERACAO_PAGAMENTO")).AsInteger() == 1;
    const int c = tela.criterio;
    if (c != NumeroTitulo && c != CodigoBarras && c != OrdemVenda && c != ReferenciaFrigorifico && c != ReferenciaCliente)
        return;
    // A sales order is a number: any other text finds nothing.
    const std::optional<qint64> ordem = inteiro(texto);
    // Tested before the SQL is built, since ordem is dereferenced when the order parameter is
    // bound.
    if (c == OrdemVenda && !ordem)
        para(MsgKind::Error, mensagemTituloInexistente(liberacao, true), Campo::Edit4);

    // DISTINCT is needed because the join with sales orders can repeat a title, for example when
    // its entry note is linked to several invoices.
    QString sql = QStringLiteral("SELECT /*PRG# 3739*/ DISTINCT t.sequencial_titulo_pagar, t.origem, t.data_aprovacao_pagto"
                                 " FROM korvo_fin.titulo_pagar t");
    // The join is added just for the three criteria that compare a column of ov. Its first half
    // reaches the order through the title's own entry note, for titles with no instalment row; the
    // second half goes through the instalments. The NOT EXISTS keeps a title from coming through
    // both.
    if (c == OrdemVenda || c == ReferenciaFrigorifico || c == ReferenciaCliente)
        sql += QStringLiteral(
            " LEFT JOIN (SELECT tp.sequencial_titulo_pagar, o.id_ordem_venda AS numero_ordem_venda, o.numero_referencia_frigorifico,"
            "                   o.numero_referencia_cliente"
            "              FROM korvo_fin.titulo_pagar tp"
            "              JOIN korvo_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = tp.sequencial_nota_entrada"
            "              JOIN korvo_ven.invoice inv ON inv.id_invoice = ni.id_invoice"
            "              JOIN korvo_ven.ordem_venda o ON o.id_ordem_venda = inv.id_ordem_venda"
            "             WHERE NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota vn"
            "                                WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar)"
            "            UNION ALL"
            "            SELECT vn.sequencial_titulo_pagar, o.id_ordem_venda, o.numero_referencia_frigorifico, o.numero_referencia_cliente"
            "              FROM korvo_mat.vencimentos_nota vn"
            "              JOIN korvo_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = vn.sequencial_nota_entrada"
            "              JOIN korvo_ven.invoice inv ON inv.id_invoice = ni.id_invoice"
            "              JOIN korvo_ven.ordem_venda o ON o.id_ordem_venda = inv.id_ordem_venda) ov"
            "        ON ov.sequencial_titulo_pagar = t.sequencial_titulo_pagar");
    sql += QStringLiteral(" WHERE t.data_baixa IS NULL"
                          " AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)"
                          " AND (CAST(:utiliza AS numeric) = 1 OR t.codigo_empresa_local = :local)");
    // The order is compared as a number under :numero_ordem and the other references as text under
    // :numero_titulo. The binding below must follow the same split.
    switch (c) {
    case NumeroTitulo: sql += QStringLiteral(" AND t.numero_titulo = :numero_titulo"); break;
    case CodigoBarras: sql += QStringLiteral(" AND t.numero_titulo_banco = :numero_titulo"); break;
    case OrdemVenda: sql += QStringLiteral(" AND ov.numero_ordem_venda = :numero_ordem"); break;
    case ReferenciaFrigorifico: sql += QStringLiteral(" AND ov.numero_referencia_frigorifico = :numero_titulo"); break;
    default: sql += QStringLiteral(" AND ov.numero_referencia_cliente = :numero_titulo"); break;
    }
    sql += QLatin1String(kForaDeRemessa);
    if (liberacao)
        sql += QLatin1String(kLiberacao);
    sql += QStringLiteral(" ORDER BY t.sequencial_titulo_pagar");
    db::Query q;
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(codigoEmpresaFiltro()));
    q.ParamByName(QStringLiteral("utiliza")).setAsFloat(estado.V_UtilizaEmpresaLocalConformeContaCorrente);
    q.ParamByName(QStringLiteral("local")).setAsFloat(double(codigoLocal()));
    if (c == OrdemVenda)
        q.ParamByName(QStringLiteral("numero_ordem")).setAsFloat(double(*ordem));
    else
        q.ParamByName(QStringLiteral("numero_titulo")).setAsString(texto);
    if (liberacao)
        q.ParamByName(QStringLiteral("data_base")).setAsDate(tela.dataBase);
    q.Open();
    if (q.IsEmpty())
        para(MsgKind::Error, mensagemTituloInexistente(liberacao, true), Campo::Edit4);
    if (LeConfiguracao(QStringLiteral("obrigatorio_aceite_pagamento")).toInt() == 1) {
        const QString origem = q.FieldByName(QStringLiteral("ORIGEM")).AsString();
        if (!QStringList{QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C")}.contains(origem)
            && q.FieldByName(QStringLiteral("DATA_APROVACAO_PAGTO")).IsNull())
            para(MsgKind::Error, QStringLiteral("Este título deve passar pelo processo de aceite !"));
    }
    // Every title found is added before the loads, so the list is read once and not once per
    // title.
    for (q.First(); !q.Eof(); q.Next())
        InsereClausulaIn(1, q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
    carregaAuxiliar(true);
    carregaLista(true);
    const bool linhas = !Q_Titulo_Aberto.IsEmpty();
    tela.detalhesHabilitado = tela.baixarHabilitado = linhas;
    tela.referencia.clear();
    focaliza(Campo::Edit4);
    mudou();
}

void PagamentoTitulo::InsereTtulos1Click()
{
    // Does the same as leaving the key field. Edit1Exit returns early on a blank field without
    // moving the focus, so the focus is set here as well.
    Edit1Exit();
    focaliza(Campo::Edit1);
}

// Returns quietly only when the user is registered for the title's kind; otherwise para raises a
// warning. Edit1Exit calls it before the key is stored, so a refusal keeps the title out.
void PagamentoTitulo::VerificaEspecieUsuario(const QString& usuario, qint64 titulo)
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ t.sequencial_especie_titulo,"
        "       EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario u"
        "                WHERE u.id_especie_titulo = t.sequencial_especie_titulo AND u.usuario = :usuario) AS cadastrado"
        "  FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :titulo"));
    q.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(double(titulo));
    q.Open();
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("CADASTRADO")).AsBoolean())
        return;
    // A title that is not found is refused too, with the kind left blank in the message.
    const QString especie = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).AsString();
    para(MsgKind::Warning, QStringLiteral("O Usuário \"") + usuario + QStringLiteral("\", não esta cadastrado na Espécie De Títulos ")
                               + especie + QStringLiteral(" Por favor, verifique!"));
}

// ---------------------------------------------------------------- settlement type and marks

void PagamentoTitulo::b_bancoClick()
{
    focaliza(Campo::Edit2);
    // Any value other than "0" counts as international, an empty one included.
    const bool internacional = LeConfiguracao(QStringLiteral("conta_moeda_internacional")).toString() != QLatin1String("0");
    TF_PesquisaGlobal& p = payables::PesquisaGlobal();
    // The search object is shared, so the text left by its previous use is removed before the new
    // one is added piece by piece.
    p.Query.Close();
    p.Query.SQL().clear();
    p.Query.Add(QStringLiteral(
        "SELECT /*PRG# 3739*/ descricao \"Descrição\", codigo_tipo_baixa \"Código\","
        " CASE tipo WHEN 'C' THEN 'Cheque Pré-Datado' WHEN 'B' THEN 'Banco' WHEN 'N' THEN 'Cancelamento'"
        " WHEN 'F' THEN 'Desconto Folha' WHEN 'D' THEN 'A Vista' WHEN 'A' THEN 'Compensação de Adiantamentos'"
        " WHEN 'T' THEN 'Compensação de Cheque de Terceiro' WHEN 'CD' THEN 'Compensação Financeira (Encontro de Contas)'"
        " ELSE ' ' END \"Tipo\""
        "  FROM korvo_fin.tipo_baixa WHERE upper(descricao) LIKE :WordSearch"));
    // With international accounts just the types B and N are offered; otherwise compensations of
    // advances, third-party cheques and accounts are offered too.
    p.Query.Add(internacional ? QStringLiteral("   AND tipo IN ('B', 'N')") : QStringLiteral("   AND tipo IN ('B', 'N', 'A', 'T', 'CD')"));
    p.Query.Add(QStringLiteral("   AND pagar = 1 AND pkg_tipo_baixa.permissao_usuario(CAST(codigo_tipo_baixa AS text)) = 1"
                               " ORDER BY descricao"));
    // Column 2 of the select is the code, the value kept in tela.tipoBaixa; the description comes
    // first only for display.
    p.ResultField = 2;
    p.WordSearch = true;
    const QVariant r = p.Open();
    if (r.isNull())
        return;
    Q_Tipo_Baixa.Close();
    Q_Tipo_Baixa.ParamByName(QStringLiteral("tipo_baixa")).setAsString(r.toString());
    Q_Tipo_Baixa.Open();
    tela.tipoBaixa = r.toString();
    mudou();
    Edit2Exit();
}

void PagamentoTitulo::Edit2Exit()
{
    const QString codigo = tela.tipoBaixa.trimmed();
    if (codigo.isEmpty()) {
        tela.descricaoTipo = QStringLiteral("< Nenhum >");
        mudou();
        return;
    }
    // Applies the same payable and permission conditions as the search, so a typed code that the
    // user may not use is handled like one that does not exist.
    const std::optional<NamedValues> tipo = BuscaRegistro(
        QStringLiteral("korvo_fin.tipo_baixa"), QStringLiteral("descricao, imprime_cheque_avulso, tipo"),
        QStringLiteral("codigo_tipo_baixa"),
        QStringLiteral("pagar = 1 and pkg_tipo_baixa.permissao_usuario(CAST(codigo_tipo_baixa AS text)) = 1"), {}, codigo);
    tela.descricaoTipo = tipo ? tipo->at(0).second.toString() : QString();
    estado.imprime_cheque_avulso = tipo ? int(inteiro(tipo->at(1).second.toString()).value_or(0)) : 0;
    // The marking column is hidden just for type "N", the cancellation; an unknown code leaves it
    // visible.
    tela.colunaMarcacao = !tipo || tipo->at(2).second.toString() != QLatin1String("N");
    mudou();
}

// Marks, unmarks or inverts every row. Any mode other than the two named ones inverts: values 1,
// null and 0 become 0, 1 and 1.
void PagamentoTitulo::MarcaTitulos(int modo)
{
    if (!Q_Titulo_Aberto.Active() || Q_Titulo_Aberto.IsEmpty())
        return;
    for (Q_Titulo_Aberto.First(); !Q_Titulo_Aberto.Eof(); Q_Titulo_Aberto.Next()) {
        db::DataField& f = Q_Titulo_Aberto.FieldByName(QStringLiteral("SELECIONADO"));
        const bool marcado = f.AsString() != QLatin1String("0") && !f.IsNull();
        int novo;
        if (modo == MarcaTodos)
            novo = 1;
        else if (modo == DesmarcaTodos)
            novo = 0;
        else
            novo = marcado ? 0 : 1;
        // Rows already marked are passed over, which saves an edit and a post that would change
        // nothing.
        if (modo == MarcaTodos && marcado)
            continue;
        Q_Titulo_Aberto.Edit();
        f.setValue(novo);
        Q_Titulo_Aberto.Post();
    }
    // The walk moves the cursor, and it is left on the last row; the row that was current before
    // is not restored.
    Q_Titulo_Aberto.Last();
    mudou();
}

void PagamentoTitulo::b_detalhesClick()
{
    if (!Q_Titulo_Aberto.Active() || Q_Titulo_Aberto.IsEmpty())
        return;
    ExcluiMoeda();
    // Opens the title of the current row, whatever rows are marked.
    aberturaTitulo().abreTitulo(Q_Titulo_Aberto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(),
                                Q_Titulo_Aberto.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), janela_);
}

// Adds marks to the titles named and leaves the others as they are. Keys that are not in the list
// are ignored.
void PagamentoTitulo::marcaChaves(const QList<qint64>& chaves)
{
    db::DataSet& l = Q_Titulo_Aberto;
    if (!l.Active() || l.IsEmpty() || chaves.isEmpty())
        return;
    const QSet<qint64> marcar(chaves.begin(), chaves.end());
    const int col = l.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const int atual = l.RecNo();
    for (int r = 0; r < l.RecordCount(); ++r) {
        if (!marcar.contains(l.valueAt(r, col).toLongLong()))
            continue;
        // valueAt counts rows from 0 and setRecNo from 1, so row 0 is record 1.
        l.setRecNo(r + 1);
        l.Edit();
        l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
        l.Post();
    }
    // Returns to the row that was current before the marks, so the user's place in the grid is
    // kept.
    l.setRecNo(atual);
    mudou();
}

// Gives row positions counted from 0, not title keys. They hold only until the list is loaded
// again or its rows are replaced, and need 1 added before being passed to setRecNo.
std::vector<int> PagamentoTitulo::titulosMarcados() const
{
    std::vector<int> linhas;
    if (!Q_Titulo_Aberto.Active())
        return linhas;
    const int col = Q_Titulo_Aberto.FieldIndex(QStringLiteral("SELECIONADO"));
    for (int r = 0; r < Q_Titulo_Aberto.RecordCount(); ++r) {
        const QVariant v = Q_Titulo_Aberto.valueAt(r, col);
        // Null and "0" both mean unmarked, the same rule that MarcaTitulos uses; the two must stay
        // alike.
        if (!v.isNull() && v.toString() != QLatin1String("0"))
            linhas.push_back(r);
    }
    return linhas;
}

} // namespace korvo::settlement
