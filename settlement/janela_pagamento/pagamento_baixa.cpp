// "&Baixar": the ticked titles become a payment transaction with one work row each, handed to the
// settlement dialog; a write-off of the focused title is entered in the line editor and posted here,
// directly or for approval.
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "settlement/servicos/aviso_adiantamento.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/janela_pagamento/relatorio_liquidacao.h"
#include "settlement/comum/sql_pagamento.h"

#include <QHash>
#include <QScopeGuard>

namespace korvo::settlement {

namespace {

// A value that inteiro cannot read counts as 0. The tests against 1 further down therefore take an
// unreadable parameter as switched off instead of failing on it.
int comoInteiro(const QVariant& v)
{
    return int(inteiro(v.toString()).value_or(0));
}

// The rate lookup, the transaction's data_base and the work row's DATA all get their date through
// here, so one base date gives the same moment in the three places and a time of day cannot make
// them differ.
QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// Copies the ten priced amounts into the current row of w by field name. It neither starts nor
// posts an edit: the caller must have the row in insert or edit state and post it afterwards, as
// linhaDoTitulo does between Append and Post.
void poeValoresLiquidacao(db::DataSet& w, const ValoresLiquidacao& v)
{
    const std::pair<const char*, QVariant> valores[] = {
        {"VALOR_BRUTO", v.VALOR_BRUTO}, {"VALOR_BRUTO2", v.VALOR_BRUTO2}, {"ACRESCIMO1", v.ACRESCIMO1},
        {"ACRESCIMO2", v.ACRESCIMO2},   {"DESCONTO1", v.DESCONTO1},       {"DESCONTO2", v.DESCONTO2},
        {"VALOR_LIQUIDO", v.VALOR_LIQUIDO}, {"VALOR_ABERTO", v.VALOR_ABERTO}, {"MOEDA_PAGAMENTO", v.MOEDA_PAGAMENTO},
        {"VALOR_COTACAO", v.VALOR_COTACAO}};
    for (const auto& [campo, valor] : valores)
        w.FieldByName(QLatin1String(campo)).setValue(valor);
}

// Reads the row the cursor of l stands on, so the caller has to place the cursor first. The result
// is a plain copy that valoresLiquidacao can price without touching the dataset again.
TituloLiquidacao tituloDaLista(const db::DataSet& l)
{
    const auto f = [&](const char* c) { return l.FieldByName(QLatin1String(c)).AsValue(); };
    TituloLiquidacao t;
    // TIPO_VALOR_ABERTO picks the column of the open amount. With VALOR_ABERTO 100 and
    // VALOR_ABERTO_1 80, type 2 gives 80 and another type gives 100.
    t.VALOR_ABERTO = f("TIPO_VALOR_ABERTO").AsInteger() == 2 ? f("VALOR_ABERTO_1").AsFloat() : f("VALOR_ABERTO").AsFloat();
    t.VALOR = f("VALOR").AsFloat();
    t.DESPESAS = f("DESPESAS").AsFloat();
    t.TAXA_BOLETO = f("TAXA_BOLETO").AsFloat();
    t.MULTA = f("MULTA").AsFloat();
    t.VALOR_MORA = f("VALOR_MORA").AsFloat();
    t.VALOR_JUROS = f("VALOR_JUROS").AsFloat();
    t.DIAS_ATRASO = int(f("DIAS_ATRASO").AsInteger());
    t.ABATIMENTO = f("ABATIMENTO").AsFloat();
    t.DESCONTO = f("DESCONTO").AsFloat();
    t.TIPO_DESCONTO = f("TIPO_DESCONTO").AsString();
    t.DATA_DESCONTO = f("DATA_DESCONTO").AsDateTime().date();
    t.DESCONTO_DIARIO = f("DESCONTO_DIARIO").AsFloat();
    t.DATA_VENCIMENTO_ORIGINAL = f("DATA_VENCIMENTO_ORIGINAL").AsDateTime().date();
    return t;
}

// Narrows the work rows to the given titles. The query is left closed with its new parameter, and
// the caller opens it; until then no row can be read.
void PagamentoTitulo::filtraLinhas(const QList<qint64>& titulos)
{
    Q_Pagamento_Titulo.Close();
    Q_Pagamento_Titulo.ParamByName(QStringLiteral("CHAVES")).setAsArray(titulos);
}

// The counterpart of filtraLinhas: an empty CHAVES stands for no restriction by title. The
// parameter is looked up with FindParam, so a query text without CHAVES is accepted too. The query
// is left closed here as well.
void PagamentoTitulo::todasLinhas()
{
    Q_Pagamento_Titulo.Close();
    if (db::Param* p = Q_Pagamento_Titulo.query().FindParam(QStringLiteral("CHAVES")))
        p->Clear();
}

// The work rows' design text and update object, with every row of the transaction.
void PagamentoTitulo::abrePagamentoTitulo()
{
    // The order matters: the query is closed before its text changes, and todasLinhas comes after
    // setSQL because it looks for CHAVES in the text that is about to run. The ReadOnly flags are
    // reset last, on the fields of the opened query.
    Q_Pagamento_Titulo.Close();
    Q_Pagamento_Titulo.query().setSQL(estado.sql_anterior);
    Q_Pagamento_Titulo.UpdateObject = &Upd_Pagamento_Titulo;
    todasLinhas();
    Q_Pagamento_Titulo.Open();
    // What "&Modifica" locked of a posted line is free again on a work row.
    for (int i = 0; i < Q_Pagamento_Titulo.FieldCount(); ++i)
        Q_Pagamento_Titulo.FieldAt(i).ReadOnly = false;
}

// One work row for the current prepared title, priced by the ledger's rule into the currency
// destino, written at once.
void PagamentoTitulo::linhaDoTitulo(const QDate& base, bool baixaCancelamento, int destino)
{
    // Works on the current row of Q_Titulos_Preparados, so the caller positions it first. It also
    // needs Q_Pagamento_Titulo open, Q_Tipo_Baixa on the chosen type, and the accounts and keys of
    // the parameters already loaded into estado.
    const db::DataSet& l = Q_Titulos_Preparados;
    const int indice = int(l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
    const int indiceAberto = int(l.FieldByName(QStringLiteral("INDICE_VLR_ABERTO")).AsInteger());
    // While the row is new it has no closed exchange rate: the rates are the server's.
    const auto taxa = [&](int de) {
        // Rates are kept by source currency, target currency and date. Fifty titles in one
        // currency ask ConversaoMoedas for that rate once; the other forty-nine find it in taxas_.
        // SpeedButton3Click empties the map at its start, so a rate does not outlive one
        // preparation.
        const auto chave = std::make_tuple(de, destino, base);
        auto it = taxas_.find(chave);
        if (it == taxas_.end())
            it = taxas_.emplace(chave, ConversaoMoedas(de, destino, meiaNoite(base))).first;
        return it->second;
    };
    ConversaoLiquidacao c;
    c.indiceDestino = destino;
    c.taxaTitulo = taxa(indice);
    // The open amount can be held in another currency than the title, so an ordinary settlement
    // looks up its own rate by INDICE_VLR_ABERTO. A write-off uses the title's rate for both.
    c.taxaAberto = baixaCancelamento ? c.taxaTitulo : taxa(indiceAberto);
    const ValoresLiquidacao v = valoresLiquidacao(tituloDaLista(l), estado.chaves, c, DatasLiquidacao::base(base));

    db::DataSet& w = Q_Pagamento_Titulo;
    // The row is posted, applied and committed to the cache before the method returns, and it
    // stays the current row. The caller depends on that when it reads VALOR_LIQUIDO for the
    // running total.
    w.Append();
    const auto poe = [&](const char* campo, const QVariant& valor) { w.FieldByName(QLatin1String(campo)).setValue(valor); };
    poe("SEQUENCIAL_TITULO_PAGAR", l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    poe("CONTA_CA1", estado.contaAcrescimo1);
    poe("CONTA_CA2", estado.contaAcrescimo2);
    poe("CONTA_CD1", estado.contaDesconto1);
    poe("CONTA_CD2", estado.contaDesconto2);
    poeValoresLiquidacao(w, v);
    poe("CODIGO_TIPO_BAIXA", Q_Tipo_Baixa.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).Value());
    poe("DATA", meiaNoite(base));
    w.Post();
    w.ApplyUpdates();
    w.CommitUpdates();
}

// Runs the preparation in numbered steps, where later steps use what earlier ones put into estado.
// A refusal goes through para, which must not return: the code after such a call takes the check
// as passed. A write-off leaves after step 10 through preparaBaixaCancelamento; the other types
// build one work row per title and open the settlement dialog.
void PagamentoTitulo::SpeedButton3Click()
{
    db::DataSet& l = Q_Titulo_Aberto;
    if (!l.Active() || l.IsEmpty())
        return;
    // Rates from an earlier click are dropped, so this preparation asks for them anew.
    taxas_.clear();
    const auto pendenteAprovacao = [](double titulo) {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT 1 FROM korvo_ger.pagamento_fatura_wf WHERE sequencial_titulo_pagar = :titulo AND situacao = 'P'"));
        q.ParamByName(QStringLiteral("titulo")).setAsFloat(titulo);
        q.Open();
        return !q.IsEmpty();
    };
    const QString aprovacaoPendente = QStringLiteral(
        "Atenção! Operação não permitida! Este título possui uma baixa por cancelamento pendente de aprovação.");

    // 1. The focused title.
    if (pendenteAprovacao(l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat()))
        para(MsgKind::Warning, aprovacaoPendente);

    // 2.
    ExcluiClausulaIn(1);
    // Key 9 is the one the suppliers' tax numbers are inserted under after the rows are built, so
    // this call has to come before that insert.
    ExcluiClausulaIn(9);
    // Zero means that no settlement currency was chosen. A write-off keeps it, since step 4 is
    // skipped for that type.
    estado.indice_conta_default = 0;
    estado.indice_titulo = int(l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
    // Row numbers are kept from zero here while RecNo counts from one. Focus on the third title
    // gives 2, and setRecNo later gets 2 + 1. The list of ticked titles follows the same
    // convention.
    const int focado = l.RecNo() - 1;
    const QDate base = tela.dataBase;

    // 3. The settlement type.
    Q_Tipo_Baixa.Close();
    // The dataset stays open on this type for the whole preparation, because linhaDoTitulo takes
    // CODIGO_TIPO_BAIXA from it for each work row.
    Q_Tipo_Baixa.ParamByName(QStringLiteral("tipo_baixa")).setAsString(tela.tipoBaixa.trimmed());
    Q_Tipo_Baixa.Open();
    if (Q_Tipo_Baixa.IsEmpty())
        para(MsgKind::Error, QStringLiteral("Tipo baixa inválido !"), Campo::Edit2);
    Edit2Exit();
    const QString tipo = Q_Tipo_Baixa.FieldByName(QStringLiteral("TIPO")).AsString();
    const QString codigoTipo = Q_Tipo_Baixa.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).AsString();
    // Type "N" changes the whole path: the focused title alone is handled whatever is ticked,
    // steps 4 and 7 are left out, and the amounts are priced in the national currency.
    const bool baixaCancelamento = tipo == QLatin1String("N");

    // 4. The settlement currency.
    if (!baixaCancelamento) {
        db::Query q;
        q.setSQL(SqlPagamento("conta_default"));
        q.ParamByName(QStringLiteral("codigo_tipo_baixa")).setAsString(codigoTipo);
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(codigoLocal()));
        q.Open();
        // Stays empty when the settlement type has no default account at this company;
        // chooseSettlementIndex is then left to decide from the title's currency and the
        // currencies of the selection.
        std::optional<ContaPadrao> conta;
        if (!q.IsEmpty()) {
            const auto f = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
            conta = ContaPadrao{int(q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()), f("NUMERO_CONTA"), f("NOME_CONTA"),
                                f("CODIGO_BANCO"), f("NOME_BANCO"), f("CODIGO_AGENCIA"), f("NOME_AGENCIA"), f("MOEDA_NACIONAL"),
                                f("MOEDA_ESTRANGEIRA1")};
        }
        const EscolhaIndice e = chooseSettlementIndex(conta, estado.indice_titulo, estado.moeda_nacional, estado.moeda_estrangeira1,
                                                      int(l.FieldByName(QStringLiteral("INDICES_SELECIONADOS")).AsInteger()));
        if (!e.aceita)
            para(MsgKind::Error, e.mensagem, Campo::Edit2);
        // This is the target currency linhaDoTitulo converts every ticked title into, and the
        // first choice for the currency description shown with the dialog.
        estado.indice_conta_default = e.indice;
    }

    // 5. The local company's parameters.
    {
        db::Query q;
        q.setSQL(SqlPagamento("parametros_baixa"));
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(codigoLocal()));
        q.Open();
        if (q.IsEmpty())
            para(MsgKind::Warning, QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"));
        // The four accounts are kept as variants and not turned into numbers, so an account left
        // null in the parameters reaches the work row as null and not as 0.
        const auto f = [&](const char* c) { return q.FieldByName(QLatin1String(c)).variant(); };
        const auto chave = [&](const char* c) { return comoInteiro(f(c)); };
        estado.contaAcrescimo1 = f("CONTA_ACRESCIMO1");
        estado.contaAcrescimo2 = f("CONTA_ACRESCIMO2");
        estado.contaDesconto1 = f("CONTA_DESCONTO1");
        estado.contaDesconto2 = f("CONTA_DESCONTO2");
        // The digit at the end of a key tells which column pair it was read for: multa1 comes from
        // PAG_ACRESCIMO1_MULTA and multa2 from PAG_ACRESCIMO2_MULTA. The pricing gets the twelve
        // keys together through estado.chaves, so they must be loaded before the first
        // linhaDoTitulo.
        ChavesLiquidacao& k = estado.chaves;
        k.multa1 = chave("PAG_ACRESCIMO1_MULTA");
        k.mora1 = chave("PAG_ACRESCIMO1_MORA");
        k.outros1 = chave("PAG_ACRESCIMO1_OUTROS");
        k.desconto_ate1 = chave("PAG_DESCONTO1_DESCONTO_ATE");
        k.desconto_diario1 = chave("PAG_DESCONTO1_DESCONTO_DIARIO");
        k.abatimento1 = chave("PAG_DESCONTO1_ABATIMENTO");
        k.multa2 = chave("PAG_ACRESCIMO2_MULTA");
        k.mora2 = chave("PAG_ACRESCIMO2_MORA");
        k.outros2 = chave("PAG_ACRESCIMO2_OUTROS");
        k.desconto_ate2 = chave("PAG_DESCONTO2_DESCONTO_ATE");
        k.desconto_diario2 = chave("PAG_DESCONTO2_DESCONTO_DIARIO");
        k.abatimento2 = chave("PAG_DESCONTO2_ABATIMENTO");
        estado.Agrupa = chave("AGRUPAR_FORNECEDOR_LIQUIDACAO");
    }

    // 6. The payment transaction.
    estado.seqTransacaoPag = qint64(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TRANSACAO_PAGAMENTO")));
    // When the server function fails, Q_TransacaoPag is read again before the error goes on, so
    // the window does not keep its earlier rows. The server's own message comes first in the new
    // text, followed by the advice to start again.
    try {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT pkg_transacao_pagamento.gera_transacao_pagamento(:id_transacao_pagamento, :codigo_empresa,"
                                " :codigo_empresa_local, :data_base, :codigo_tipo_baixa)"));
        // A company filter of 0 names no company, and the local company takes its place. With
        // local company 12, filter 0 sends 12 and 12, while filter 7 sends 7 and 12.
        const qint64 empresa = codigoEmpresaFiltro();
        q.ParamByName(QStringLiteral("id_transacao_pagamento")).setAsFloat(double(estado.seqTransacaoPag));
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(empresa != 0 ? empresa : codigoLocal()));
        q.ParamByName(QStringLiteral("codigo_empresa_local")).setAsFloat(double(codigoLocal()));
        q.ParamByName(QStringLiteral("data_base")).setAsDateTime(meiaNoite(base));
        q.ParamByName(QStringLiteral("codigo_tipo_baixa")).setAsString(tela.tipoBaixa.trimmed());
        q.Open();
    } catch (const Error& e) {
        Q_TransacaoPag.Close();
        Q_TransacaoPag.Open();
        throw Error(e.message() + QStringLiteral("\r\rProblemas ao gerar a transação de Pagamento.\r"
                                                 "Pesquise o título e informe os dados da Baixa para tentar novamente!"));
    }
    // Read again now that the server function has run; step 13 writes NOMINAL into the row found
    // here.
    Q_TransacaoPag.Close();
    Q_TransacaoPag.Open();

    // 7. Under "Chave" every title of the list settles.
    if (tela.criterio == Chave && !baixaCancelamento)
        MarcaTitulos(MarcaTodos);

    // 8. The titles to settle, in the order of the list.
    std::vector<int> titulos;
    // The entries are zero-based rows of the open list, not title keys. The list must not be
    // reloaded or sorted before the loops below have used them.
    if (!baixaCancelamento) {
        titulos = titulosMarcados();
        if (titulos.empty())
            para(MsgKind::Warning, QStringLiteral("Não foi selecionado Títulos para realizar a baixa."));
    } else {
        titulos = {focado};
    }
    const int colChave = l.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    // Runs parallel to titulos: entry i is the key of the title in list row titulos[i]. The
    // matching with the prepared rows further down relies on the two having the same length and
    // order.
    QList<qint64> preparados;
    for (int r : titulos)
        preparados << l.valueAt(r, colChave).toLongLong();
    // Every title to settle, not only the focused one, must be free of a pending write-off approval.
    {
        db::Query q;
        // An aggregate without GROUP BY returns one row even when nothing matches, with a null in
        // it, which is why the test is IsNull and not IsEmpty. If titles 31 and 18 are both
        // pending, 18 is the one reported.
        q.setSQL(QStringLiteral("SELECT min(sequencial_titulo_pagar) AS titulo FROM korvo_ger.pagamento_fatura_wf"
                                " WHERE situacao = 'P' AND sequencial_titulo_pagar = ANY (:chaves::numeric[])"));
        q.ParamByName(QStringLiteral("chaves")).setAsArray(preparados);
        q.Open();
        if (!q.FieldByName(QStringLiteral("TITULO")).IsNull()) {
            // Moves the list to the blocking title before the warning, since it may be another one
            // than the focused title.
            l.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), q.FieldByName(QStringLiteral("TITULO")).AsFloat());
            para(MsgKind::Warning, aprovacaoPendente);
        }
    }

    abreParametrosFinanceiro();
    // Without a parameter row each of these reads as 0. Early payment is then checked, because its
    // test is for 0, while the financial offset rules stay off, because theirs is for 1.
    const auto parametro = [&](const char* c) {
        return Q_ParametrosFinanceiro.IsEmpty() ? 0 : int(Q_ParametrosFinanceiro.FieldByName(QLatin1String(c)).AsInteger());
    };

    // The titles' whole rows, read now: another session may have changed or settled a title since
    // the list was loaded. Every check below and every work row read these rows.
    db::DataSet& t = Q_Titulos_Preparados;
    // Closes the prepared rows on every way out, including a refusal thrown by para. Both the
    // write-off branch and the row loop read them until then.
    const auto fechaPreparados = qScopeGuard([&t] { t.Close(); });
    leTitulosPreparados(preparados);
    std::vector<int> linhas;   // the row of Q_Titulos_Preparados of each title to settle
    {
        // The prepared rows may come back in another order than the list, so they are matched by
        // key. If the list asks for titles 50 and 20 and the query returns 20 and 50, linhas
        // becomes 1, 0.
        QHash<qint64, int> linhaDe;
        const int colPreparado = t.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        for (int r = 0; r < t.RecordCount(); ++r)
            linhaDe.insert(t.valueAt(r, colPreparado).toLongLong(), r);
        for (size_t i = 0; i < titulos.size(); ++i) {
            const auto it = linhaDe.constFind(preparados[int(i)]);
            // A title that was in the list but has no prepared row stops everything, with the list
            // placed on it. The dereference of it below depends on para not returning.
            if (it == linhaDe.cend()) {
                l.setRecNo(titulos[i] + 1);
                para(MsgKind::Error, mensagemTituloInexistente(parametro("UTILIZA_LIBERACAO_PAGAMENTO") == 1),
                     Campo::GradeTitulos);
            }
            linhas.push_back(*it);
        }
    }

    // 9. Early payment.
    if (parametro("PERMITE_PAGAMENTO_ANTECIPADO") == 0) {
        // The columns are resolved once, and the rows are then read by index without moving the
        // cursor of t.
        const int colVenc = t.FieldIndex(QStringLiteral("DATA_VENCIMENTO"));
        const int colLib = t.FieldIndex(QStringLiteral("PAGAMENTO_ANTECIPADO_LIBERADO"));
        const int colNum = t.FieldIndex(QStringLiteral("NUMERO_TITULO"));
        for (int r : linhas)
            if (pagamentoAntecipadoBloqueado(t.valueAt(r, colVenc).toDateTime().date(), base, t.valueAt(r, colLib).toInt()))
                para(MsgKind::Error, QStringLiteral("Operação não permitida! O Título ") + t.valueAt(r, colNum).toString()
                                         + QStringLiteral(" não está liberado para pagamento antecipado ou a ocorrência de "
                                                          "liberação não está aprovada!"));
    }

    // 10. Financial offset: one company and one currency.
    if (parametro("UTILIZA_COMPENSACAO_FINANCEIRA") == 1 && tipo == QLatin1String("CD")) {
        // Comparing each row with the first is enough to prove them all equal. linhas cannot be
        // empty here: an empty selection was refused in step 8, and a write-off has its one title.
        const auto diferentes = [&](const char* campo) {
            const int col = t.FieldIndex(QLatin1String(campo));
            for (int r : linhas)
                if (t.valueAt(r, col) != t.valueAt(linhas.front(), col))
                    return true;
            return false;
        };
        if (diferentes("CODIGO_EMPRESA"))
            para(MsgKind::Warning, QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Empresa!"));
        if (diferentes("CODIGO_INDICE"))
            para(MsgKind::Warning, QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Moeda!"));
    }

    // Both cursors are put on the title, since preparaBaixaCancelamento and linhaDoTitulo read the
    // current prepared row. The title is also read again when the user leaves the editor without
    // saving, because the method then returns normally.
    if (baixaCancelamento) {
        l.setRecNo(focado + 1);
        t.setRecNo(linhas.front() + 1);
        const qint64 chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        preparaBaixaCancelamento(base);
        releTitulos({chave});
        return;
    }

    // 11. The ordinary settlement: one work row per title.
    abrePagamentoTitulo();
    // With this country code the selection must share one supplier tax number and one currency.
    // The first filled value sets the standard; empty tax numbers and currency 0 are passed over
    // and not compared.
    const bool pais5860 = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    const bool exigeBanco = LeConfiguracao(QStringLiteral("OBRIGATORIO_BANCO_PAGAR")).toInt() == 1;
    // Any type starting with "A" counts as an advance settlement. It brings the extra supplier
    // checks in the loop and skips the open advance warning of step 12.
    const bool adiantamento = tipo.startsWith(QLatin1Char('A'));
    QString primeiroCgc;
    int primeiroIndice = 0;
    QVariant fornecedorAnterior;
    long double total = 0;
    QList<qint64> chaves;
    QString ultimaDescricao;
    QStringList cgcs;
    // The suppliers' tax numbers go under key 9 (for the advance warning) in one statement, also
    // when a check stops the preparation.
    struct Cgcs {
        QStringList& lista;
        bool feito = false;
        // The flag is set before the insert is tried, so an insert that fails here is not repeated
        // by the destructor. A supplier with several titles is inserted once per title, and an
        // empty list inserts nothing.
        void registra()
        {
            if (std::exchange(feito, true))
                return;
            db::Query q;
            q.setSQL(QStringLiteral("INSERT INTO korvo.clausula_in (chave, caracter) SELECT 9, unnest(:cgcs::text[])"));
            q.ParamByName(QStringLiteral("cgcs")).setAsArray(lista);
            q.ExecSQL();
        }
        ~Cgcs()
        {
            // The destructor may run while a refusal is already being thrown; a second exception
            // leaving it would end the program, so a failed insert is dropped here. On the normal
            // path registra is called directly and its error does reach the caller.
            try {
                registra();
            } catch (...) {
            }
        }
    } registraCgcs{cgcs};
    // Every row takes the same parameter accounts: each is checked once in this preparation.
    contasVerificadas_.clear();
    // Up while the work rows are being written. The struct below lowers it when a check throws;
    // without that, the next row posted outside a preparation would still be treated as part of
    // one.
    preparando_ = true;
    struct Preparando {
        bool& b;
        ~Preparando() { b = false; }
    } preparando{preparando_};
    for (size_t i = 0; i < titulos.size(); ++i) {
        // The two cursors move together. The list shows the user which title a refusal is about,
        // and the prepared row supplies the values for the checks and for linhaDoTitulo.
        l.setRecNo(titulos[i] + 1);
        t.setRecNo(linhas[i] + 1);
        const auto f = [&](const char* c) { return t.FieldByName(QLatin1String(c)).AsValue(); };
        const QString cgc = f("CGC_FORNECEDOR").AsString();
        cgcs << cgc;
        if (pais5860) {
            if (primeiroCgc.isEmpty())
                primeiroCgc = cgc;
            else if (!cgc.isEmpty() && cgc != primeiroCgc)
                para(MsgKind::Warning, QStringLiteral("ATENÇÃO: Exístem títulos selecionados que pertencem a mais de um fornecedor. "
                                                      "Por favor selecione apenas títulos do mesmo fornecedor!\""));
        }
        estado.codigo_fornecedor = f("CODIGO_FORNECEDOR").AsInteger();
        if (pais5860) {
            const int indice = int(f("CODIGO_INDICE").AsInteger());
            if (primeiroIndice == 0)
                primeiroIndice = indice;
            else if (indice != 0 && indice != primeiroIndice)
                para(MsgKind::Warning, QStringLiteral("ATENÇÃO: Exístem títulos selecionados que contém índices diferentes. "
                                                      "Por favor selecione apenas títulos que contenham o mesmo indice!\""));
        }
        if (adiantamento) {
            focaliza(Campo::GradeTitulos);
            if (f("ORIGEM").AsString() == QLatin1String("A"))
                para(MsgKind::Warning,
                     QStringLiteral("ATENÇÃO! Não é permitido realizar a baixa de um título de Adiantamento\r\n"
                                    "utilizando o tipo de Baixa \"Compensação Adiantamento\". Por favor verifique."));
            const QVariant fornecedor = f("CODIGO_FORNECEDOR").variant();
            // Each title is compared with the one before it. Since the first difference stops the
            // loop, reaching the last title proves that they all have the same supplier.
            if (i > 0 && fornecedor != fornecedorAnterior)
                para(MsgKind::Warning,
                     QStringLiteral("ATENÇÃO! Para Baixa do Tipo \"Adiantamento Fornecedor\" os títulos selecionados devem \r\n"
                                    "pertencer ao mesmo fornecedor. Por favor verifique."));
            fornecedorAnterior = fornecedor;
            // Asked once, at the last title, when the supplier is known to be the same for the
            // whole selection. On success Q_TitulosAdiantamento stays open with the supplier's
            // advances; when it is empty it is closed before the refusal.
            if (i + 1 == titulos.size()) {
                Q_TitulosAdiantamento.Close();
                Q_TitulosAdiantamento.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(cgc);
                Q_TitulosAdiantamento.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(f("CODIGO_EMPRESA").AsFloat());
                Q_TitulosAdiantamento.Open();
                if (Q_TitulosAdiantamento.IsEmpty()) {
                    Q_TitulosAdiantamento.Close();
                    para(MsgKind::Warning,
                         QStringLiteral("ATENÇÃO! Não será possível realizar a baixa do(s) títulos(s) selecionado(s) utilizando o tipo\r\n"
                                        "de baixa \"Compensação de Adiantamentos\", pois o fornecedor não possue saldo de Adiantamento.\r\n"
                                        "Por favor verifique."));
                }
            }
        }
        // The first title without a row in this query cancels the whole preparation, not just its
        // own settlement.
        if (exigeBanco) {
            db::DataSet banco;
            banco.query().setSQL(SqlPagamento("verifica_banco"));
            banco.ParamByName(QStringLiteral("titulo")).setAsFloat(f("SEQUENCIAL_TITULO_PAGAR").AsFloat());
            banco.Open();
            if (banco.IsEmpty())
                para(MsgKind::Information, QStringLiteral("Título ") + f("NUMERO_TITULO").AsString()
                                               + QStringLiteral(", não possui banco portador, processamento cancelado !"),
                     Campo::GradeTitulos);
        }
        estado.empresa = codigoLocal();
        estado.indice_titulo = int(f("CODIGO_INDICE").AsInteger());
        linhaDoTitulo(base, false, estado.indice_conta_default);
        // Reads the row linhaDoTitulo has just left current, in the settlement currency. Two rows
        // with net values 100.00 and 50.25 hand a total of 150.25 to the dialog.
        total += Q_Pagamento_Titulo.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
        chaves << f("SEQUENCIAL_TITULO_PAGAR").AsInteger();
        // Overwritten on each pass, so the description of the last title in list order ends up as
        // NOMINAL of the transaction.
        ultimaDescricao = f("DESCRICAO").AsString();
    }

    // Must come before step 12, whose warning finds the suppliers under key 9. The destructor then
    // finds the work done and does nothing.
    registraCgcs.registra();
    preparando_ = false;

    // 12. The suppliers' open advances.
    if (!adiantamento) {
        const QVariant aviso = BuscaValor(QStringLiteral("korvo_fin.parametros"), QStringLiteral("emite_aviso_saldo_adiantamento"),
                                          QStringLiteral("codigo_empresa"), double(codigoLocal()));
        // If the user does not go on, the preparation ends with Abort, the silent way out that
        // executarBaixa catches separately from real errors.
        if (comoInteiro(aviso) == 1 && !avisoAdiantamento().prossegue(*this)) {
            mudou();
            throw Abort();
        }
    }

    // 13. The hand-over to the settlement dialog.
    filtraLinhas(chaves);
    // Opened again so that the dialog sees the work rows of this selection. The guard that follows
    // puts the unfiltered query text back even if the dialog throws.
    Q_Pagamento_Titulo.Open();
    const auto restaura = qScopeGuard([this] { restauraPagamentoTitulo(); });
    if (!Q_TransacaoPag.editing() && !Q_TransacaoPag.IsEmpty())
        Q_TransacaoPag.Edit();
    if (Q_TransacaoPag.editing())
        Q_TransacaoPag.FieldByName(QStringLiteral("NOMINAL")).setAsString(ultimaDescricao);
    // The chosen settlement currency comes first. Without one, the foreign currency is described
    // only when the title is in it and it differs from the national one. With national 1 and
    // foreign 2, a title in 2 gives 2 and a title in 5 gives 1.
    int indiceDescricao = estado.indice_conta_default;
    if (indiceDescricao == 0)
        indiceDescricao = estado.indice_titulo == estado.moeda_estrangeira1 && estado.indice_titulo != estado.moeda_nacional
                              ? estado.moeda_estrangeira1
                              : estado.moeda_nacional;
    Q_DescIndice.Close();
    Q_DescIndice.ParamByName(QStringLiteral("codigo_indice")).setAsInteger(indiceDescricao);
    Q_DescIndice.Open();
    const int resultado = dialogoLiquidacao().liquida(*this, double(total), QStringLiteral("N"));
    // Keeps the target row inside the list should it have become shorter: focus on row 5 of a list
    // that now has 3 rows lands on row 3.
    l.setRecNo(std::min(l.RecordCount(), focado + 1));
    releTitulos(chaves);
    // Nothing was posted: the titles stay ticked for the next try.
    if (resultado != mrOk)
        marcaChaves(chaves);
}

// Called from scope guards, possibly during another exception, so nothing may leave it; an error
// in reopening is swallowed. The query is opened once to give its fields back their writable state
// and is then left closed.
void PagamentoTitulo::restauraPagamentoTitulo() noexcept
{
    try {
        abrePagamentoTitulo();
        Q_Pagamento_Titulo.Close();
    } catch (...) {
    }
}

// 14. The write-off of the focused title, from its prepared row. The work rows' query gets its
// design text back on the way out, whatever happened.
void PagamentoTitulo::preparaBaixaCancelamento(const QDate& base)
{
    // Shares linhaDoTitulo with the ordinary settlement but opens the line editor in place of the
    // settlement dialog. Saving there leads to one of two ends, approval or direct posting.
    db::DataSet& l = Q_Titulos_Preparados;
    abrePagamentoTitulo();
    const auto restaura = qScopeGuard([this] { restauraPagamentoTitulo(); });
    if (LeConfiguracao(QStringLiteral("OBRIGATORIO_BANCO_PAGAR")).toInt() == 1) {
        db::DataSet banco;
        banco.query().setSQL(SqlPagamento("verifica_banco"));
        banco.ParamByName(QStringLiteral("titulo")).setAsFloat(l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
        banco.Open();
        if (banco.IsEmpty())
            para(MsgKind::Information, QStringLiteral("Título ") + l.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()
                                           + QStringLiteral(", não possui banco portador, processamento cancelado !"),
                 Campo::GradeTitulos);
    }
    estado.empresa = codigoLocal();
    // The true makes the title's own rate apply to the open amount as well, and the target is the
    // national currency, because no settlement currency was chosen for this type.
    linhaDoTitulo(base, true, estado.moeda_nacional);
    filtraLinhas({l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger()});
    Q_Pagamento_Titulo.Open();

    EditorLinhaPagamento::Preparo preparo;
    preparo.dataEditavel = LeConfiguracao(QStringLiteral("PERMITE_ALTERAR_DATA_BAIXA")).toInt() == 1;
    // Leaving the editor without saving ends here: nothing is posted or sent for approval, and the
    // guard restores the work query.
    if (!editorLinhaPagamento().altera(*this, preparo))
        return;
    // The row as the editor saved it.
    Q_Pagamento_Titulo.Close();
    Q_Pagamento_Titulo.Open();
    const QVariant aprovacao = BuscaValor(QStringLiteral("korvo_fin.parametros"), QStringLiteral("aprovacao_liq_cancel_pagar"),
                                          QStringLiteral("codigo_empresa"), double(codigoLocal()));
    // With approval required, the request is only stored and the method returns before
    // baixaDireta, so no payment is posted and no receipt is offered.
    if (comoInteiro(aprovacao) == 1) {
        baixaParaAprovacao();
        return;
    }
    baixaDireta();
    // Only a write-off posted here offers its receipt.
    if (LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_LIQ_PAGAR")).toInt() == 1
        && dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), QStringLiteral("Deseja Imprimir recibo?"),
                             {mrYes, mrNo}) == mrYes)
        Impressao_Recibo();
}

// The write-off stored for approval with its report, in one committed statement.
void PagamentoTitulo::baixaParaAprovacao()
{
    // The report is produced before the insert. If producing it throws, no approval row is
    // written, so a request is not stored without its report.
    const QByteArray pdf = relatorioLiquidacao();
    db::DataSet& w = Q_Pagamento_Titulo;
    const auto f = [&](const char* c) { return w.FieldByName(QLatin1String(c)).Value(); };
    // The row is stored with status 'P', the value both pending checks in SpeedButton3Click look
    // for. From then on the title is refused there for as long as the status stays 'P'. The casts
    // give the account parameters a type even when they are bound empty.
    db::Query q;
    q.setSQL(QStringLiteral(
        "INSERT INTO korvo_ger.pagamento_fatura_wf (id_pagamento_fatura_wf, sequencial_titulo_pagar, conta_acrescimo1,"
        " codigo_tipo_baixa, valor_bruto, valor_liquido, acrescimo1, acrescimo2, desconto1, desconto2, data, data_base,"
        " conta_acrescimo2, conta_desconto1, conta_desconto2, numero_recibo, observacao, situacao, usuario_criacao, data_criacao,"
        " relatorio_liquidacao)"
        " VALUES (nextval('korvo_ger.sq_pagamento_fatura_wf'), :titulo, CAST(:ca1 AS numeric), :tipo, :bruto, :liquido, :a1, :a2,"
        " :d1, :d2, :data, :data_base, CAST(:ca2 AS numeric), CAST(:cd1 AS numeric), CAST(:cd2 AS numeric), :recibo, :observacao,"
        " 'P', upper(current_user), localtimestamp(0), :relatorio)"));
    const auto liga = [&](const char* p, const QVariant& v) { q.ParamByName(QLatin1String(p)).setValue(v); };
    liga("titulo", f("SEQUENCIAL_TITULO_PAGAR"));
    // An account is stored only with an amount to book on it. ACRESCIMO1 of 12.50 keeps its
    // account; with 0 the account goes in as null, although the work row carries the one from the
    // parameters.
    const auto conta = [&](const char* valor, const char* c) { return f(valor).toDouble() != 0 ? f(c) : QVariant(); };
    liga("ca1", conta("ACRESCIMO1", "CONTA_ACRESCIMO1"));
    liga("ca2", conta("ACRESCIMO2", "CONTA_ACRESCIMO2"));
    liga("cd1", conta("DESCONTO1", "CONTA_DESCONTO1"));
    liga("cd2", conta("DESCONTO2", "CONTA_DESCONTO2"));
    liga("tipo", f("CODIGO_TIPO_BAIXA"));
    liga("bruto", f("VALOR_BRUTO"));
    liga("liquido", f("VALOR_LIQUIDO"));
    liga("a1", f("ACRESCIMO1"));
    liga("a2", f("ACRESCIMO2"));
    liga("d1", f("DESCONTO1"));
    liga("d2", f("DESCONTO2"));
    liga("data", f("DATA"));
    // Taken from the window and not from the row: DATA may have been changed in the editor, and
    // the base date is kept beside it.
    q.ParamByName(QStringLiteral("data_base")).setAsDate(tela.dataBase);
    liga("recibo", f("NUMERO_RECIBO"));
    liga("observacao", f("OBSERVACAO"));
    q.ParamByName(QStringLiteral("relatorio")).setAsBlob(pdf);
    q.ExecSQL();
}

// The write-off posted here: its line, then its payment row and link, in one transaction.
void PagamentoTitulo::baixaDireta()
{
    // The copied line and the server function stand or fall together. If efetua_linha raises an
    // error, the line copied just before is rolled back too and no half-posted write-off remains.
    db::runInTransaction(Q_Pagamento_Titulo.database(), [&] {
        copiaLinhasTransacao();
        db::Query q;
        q.setSQL(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(:linha, NULL)"));
        // The id comes from the current work row, which is why copiaLinhasTransacao puts the
        // cursor back after walking through the rows.
        q.ParamByName(QStringLiteral("linha"))
            .setAsFloat(Q_Pagamento_Titulo.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")).AsFloat());
        q.Open();
    });
}

void PagamentoTitulo::copiaLinhasTransacao()
{
    // Copied by name from the work row to the transaction row, so a field added here must exist in
    // both datasets. ID_TRANSACAO_TITULO_PAGAR is copied as it is, which lets baixaDireta post the
    // copy by the id of the work row.
    static const char* const kCampos[] = {
        "ID_TRANSACAO_TITULO_PAGAR", "ID_TRANSACAO_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR", "CONTA_ACRESCIMO1", "CONTA_ACRESCIMO2",
        "CONTA_DESCONTO1", "CONTA_DESCONTO2", "CODIGO_TIPO_BAIXA", "VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2",
        "DESCONTO1", "DESCONTO2", "DATA", "MOEDA_PAGAMENTO", "VALOR_COTACAO", "VALOR_ABERTO", "VALOR_BRUTO2", "NUMERO_RECIBO",
        "OBSERVACAO"};
    db::DataSet& w = Q_Pagamento_Titulo;
    // The copies ride on an empty list of the transaction's rows.
    Q_Transacao.Close();
    Q_Transacao.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(estado.seqTransacaoPag));
    Q_Transacao.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual().trimmed().toUpper());
    Q_Transacao.ParamByName(QStringLiteral("CHAVES")).setAsArray(QList<qint64>{});
    Q_Transacao.Open();
    const int atual = w.RecNo();
    // Walks whatever the work query currently holds. For a write-off that is the single title
    // filtraLinhas let through. Each copy is applied before the next one is appended.
    for (w.First(); !w.Eof(); w.Next()) {
        Q_Transacao.Append();
        for (const char* c : kCampos)
            Q_Transacao.FieldByName(QLatin1String(c)).setValue(w.FieldByName(QLatin1String(c)).Value());
        Q_Transacao.Post();
        Q_Transacao.ApplyUpdates();
        Q_Transacao.CommitUpdates();
    }
    // RecNo is not above zero when there was no current row, and then there is no position to
    // return to.
    if (atual > 0)
        w.setRecNo(atual);
    Q_Transacao.Close();
}

// Renders the work rows as they stand, so it has to run after the editor's changes have been read
// back.
QByteArray PagamentoTitulo::relatorioLiquidacao()
{
    return relatorioLiquidacaoPdf(Q_Pagamento_Titulo);
}

} // namespace korvo::settlement
