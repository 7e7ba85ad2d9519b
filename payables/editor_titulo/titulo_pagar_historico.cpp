/*
 * Shows what has been paid, reversed or cancelled on a payable title, and prints the payment
 * history. Opening the payments tab reloads the editor's shared Q_Baixa, then looks up the foreign
 * currencies used, feeds them to Q_Resumo and writes the totals into the tab's labels. The report
 * reads its lines from Q_Baixa and copies its totals from those labels, so the tab must have been
 * opened for the title first. The two cancellation tabs stand apart: each has one read-only query,
 * reopened by title key, behind a grid.
 */
#include "payables/editor_titulo/titulo_pagar_historico.h"

#include "forms/preview.h"
#include "forms/report_default.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/gridmodel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvo::payables {

const char* const kSemDadosParaImprimir = "Não há Dados para Imprimir! ";

namespace {

// Shared by the payment grid, the report's money columns, the open amount and the cancellation
// list, so a change here shows in all of them.
const char* const kFormatoValor = "##,###,##0.00";

// The currencies a title was paid in besides the national one, first and second by first payment.
std::pair<QVariant, QVariant> moedasPagamento(const QVariant& chave)
{
    // Grouping by currency gives one row per currency, and min(sequencial_movimento_bancario)
    // ranks it by its earliest bank movement. Example: currency 5 with movements 12 and 40,
    // currency 3 with movement 20, gives 5 then 3. The max() makes the configuration subquery
    // yield exactly one value, and IS DISTINCT FROM keeps the foreign rows even when that value is
    // null.
    db::Query p;
    p.Add(QStringLiteral("SELECT /*PRG #4044*/ m.moeda_pagamento FROM ("));
    p.Add(QStringLiteral("  SELECT pt.moeda_pagamento, min(pt.sequencial_movimento_bancario) AS movimento"));
    p.Add(QStringLiteral("    FROM korvo_fin.pagamento_titulo pt"));
    p.Add(QStringLiteral("   WHERE pt.sequencial_titulo_pagar = :chave AND pt.moeda_pagamento IS NOT NULL"));
    p.Add(QStringLiteral("     AND pt.moeda_pagamento IS DISTINCT FROM (SELECT max(c.moeda_nacional) FROM korvo.config_korvo c)"));
    p.Add(QStringLiteral("   GROUP BY pt.moeda_pagamento) m ORDER BY m.movimento LIMIT 2"));
    p.ParamByName(QStringLiteral("chave")).setValue(chave);
    p.Open();
    // Both halves start as null variants and stay so when there are fewer than two foreign
    // currencies. The summary query then compares with null, matches nothing, and its coalesce
    // turns the sum into 0.
    std::pair<QVariant, QVariant> r;
    if (!p.Eof()) {
        r.first = p.FieldAt(0).variant();
        p.Next();
        if (!p.Eof())
            r.second = p.FieldAt(0).variant();
    }
    return r;
}

// A closed or empty query gives a formatted zero, so a new title, or one without a summary row,
// shows 0.00 rather than a blank or an earlier title's amount. On a query with a row the column
// must exist, because it is looked up with FieldByName.
QString formata(const db::DataSet& q, const char* campo)
{
    if (!q.Active() || q.IsEmpty())
        return FormatFloat(QString::fromLatin1(",0.00"), 0);
    const db::DataField& f = q.FieldByName(QString::fromLatin1(campo));
    return FormatFloat(QString::fromLatin1(",0.00"), f.AsFloat());
}

} // namespace

// Builds the one-row summary by filling text templates. For each of the two foreign currencies the
// inner select sums twice, by the configured currency (_cfg) and by the currency passed as
// parameter (_par); the outer select picks one of them. Without a configuration row the query
// returns no row at all.
QString SqlResumo()
{
    // The settled amount in one currency: settlements by their payment currency, write-offs by the
    // title's.
    const QString soma = QStringLiteral(
        "(SELECT coalesce(sum(pt.valor_liquido), 0) FROM korvo_fin.pagamento_titulo pt\n"
        "  WHERE pt.sequencial_titulo_pagar = :sequencial AND pt.moeda_pagamento = %1)\n"
        " + (SELECT coalesce(sum(pf.valor_liquido), 0) FROM korvo_fin.pagamento_fatura pf\n"
        "     JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = pf.sequencial_titulo_pagar\n"
        "    WHERE pf.sequencial_titulo_pagar = :sequencial AND t.codigo_indice = %1)");
    // The configured currency's sum wins only when conta_moeda_internacional is 0 and that sum is
    // not zero. With the flag at 0, a configured sum of 500 and a parameter sum of 80 give 500; a
    // configured sum of 0 gives 80; with the flag at 1 the result is 80 in both cases.
    const QString estrangeira = QStringLiteral(
        "CASE WHEN s.conta_moeda_internacional = 0 AND s.%1_cfg <> 0 THEN s.%1_cfg ELSE s.%1_par END AS valor_liquidado%2_e");
    // The markers are out of order: %4 and %5 are the outer CASE columns, while %1, %2, %3 and %6
    // are the inner sums. All six go in through one arg() call, which replaces them in a single
    // pass; keep the argument order in step when editing. The CASTs give the currency parameters a
    // type even when they are bound as null.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ s.valor_liquidado_n, %4, %5 FROM (\n"
               "SELECT coalesce(c.conta_moeda_internacional, 0) AS conta_moeda_internacional,\n"
               "       (SELECT coalesce(sum(pt.valor_liquido), 0) FROM korvo_fin.pagamento_titulo pt\n"
               "         WHERE pt.sequencial_titulo_pagar = :sequencial AND pt.moeda_pagamento = c.moeda_nacional)\n"
               "       + (SELECT coalesce(sum(pf.valor_liquido), 0) FROM korvo_fin.pagamento_fatura pf\n"
               "           JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = pf.sequencial_titulo_pagar\n"
               "          WHERE pf.sequencial_titulo_pagar = :sequencial\n"
               "            AND t.codigo_indice IS DISTINCT FROM c.moeda_estrangeira1) AS valor_liquidado_n,\n"
               "       %1 AS e1_cfg, %2 AS e1_par, %3 AS e2_cfg, %6 AS e2_par\n"
               "  FROM (SELECT * FROM korvo.config_korvo LIMIT 1) c) s")
        .arg(soma.arg(QStringLiteral("c.moeda_estrangeira1")), soma.arg(QStringLiteral("CAST(:moeda_internacional1 AS numeric)")),
             soma.arg(QStringLiteral("c.moeda_estrangeira2")), estrangeira.arg(QStringLiteral("e1"), QStringLiteral("1")),
             estrangeira.arg(QStringLiteral("e2"), QStringLiteral("2")),
             soma.arg(QStringLiteral("CAST(:moeda_internacional2 AS numeric)")));
}

// Decides which total lines the report prints, at what height and under which caption. With both
// settled lines shown, each says "Liquidado"; when one is hidden, the other takes the caption
// passed in and the lines below close the gap.
TotaisRelatorio totaisRelatorio(bool nacionalVisivel, bool estrangeiraVisivel, const QString& legendaNacional,
                                const QString& legendaEstrangeira)
{
    TotaisRelatorio t;
    t.nacional = {true, 17.727, QStringLiteral("Liquidado")};
    t.estrangeira = {true, 21.96, QStringLiteral("Liquidado")};
    t.aberto = {true, 26.194, QStringLiteral("Em Aberto")};
    // Tested first, so if both flags are false the national line is still printed. The open amount
    // moves up from 26.194 to 21.96, the slot the foreign line leaves.
    if (!estrangeiraVisivel) {
        t.estrangeira.visivel = false;
        t.aberto.topoMm = 21.96;
        t.nacional.legenda = legendaNacional;
    } else if (!nacionalVisivel) {
        // Here two lines move: the foreign one takes the national slot at 17.727 and the open
        // amount takes the foreign one's at 21.96.
        t.nacional.visivel = false;
        t.estrangeira.topoMm = 17.727;
        t.aberto.topoMm = 21.96;
        t.estrangeira.legenda = legendaEstrangeira;
    }
    return t;
}

// Selection is tested before reversal, so a selected reversal line is white while the grid has the
// focus and turns red again when the focus leaves.
QColor corLinhaBaixa(bool estorno, bool selecionadaComFoco)
{
    if (selecionadaComFoco)
        return Qt::white;
    return estorno ? QColor(Qt::red) : QColor(Qt::black);
}

// ---- the report --------------------------------------------------------------------------------

namespace {

// One printed column: its heading, the Q_Baixa field it shows and its width in report units. The
// valor flag marks an amount, which is right-aligned and gets the money format.
struct ColunaRelatorio {
    const char* titulo;
    const char* campo;
    double largura;
    bool valor;
};
// Array order is print order from left to right. The widths add up to 956 units, to be weighed
// against bandWidth() when a column is added or widened.
const ColunaRelatorio kColunasRelatorio[] = {
    {"Data", "DATA", 70, false},          {"Tipo", "CODIGO_TIPO_BAIXA", 40, false}, {"Moeda", "CIFRA", 40, false},
    {"Bruto", "VALOR_BRUTO", 80, true},   {"Acréscimos", "ACRESCIMOS", 76, true},    {"Descontos", "DESCONTOS", 76, true},
    {"Líquido", "VALOR_LIQUIDO", 80, true}, {"Banco", "CODIGO_BANCO", 44, false},    {"Conta", "NUMERO_CONTA", 80, false},
    {"Situação", "SITUACAO", 130, false}, {"Documento", "DOCUMENTO", 150, false},   {"Usuário", "USUARIO", 90, false},
};

} // namespace

RB_Relatorio::RB_Relatorio()
{
    setA4();
    landscape = true;
    title = QStringLiteral("Histórico de Pagamento");
    font.setPointSizeF(8);
    printIfEmpty = false;
    // Taken once, after paper size and orientation are set. The title, the rule and the totals are
    // placed from this number, so changing the page later would leave them at the old width.
    const double w = bandWidth();
    using namespace report;

    Band_Cabecalho = addBand(Band::PageHeader, QStringLiteral("Band_Cabecalho"));
    Band_Cabecalho->height = 70;
    Image_Logotipo = Band_Cabecalho->add<ImageElement>(QStringLiteral("Image_Logotipo"));
    Image_Logotipo->rect = QRectF(0, 0, 120, 48);
    Image_Logotipo->stretch = false;
    Label_Titulo = Band_Cabecalho->add<Label>(QStringLiteral("Label_Titulo"));
    Label_Titulo->caption = title;
    Label_Titulo->rect = QRectF(130, 4, w - 130, 22);
    Label_Titulo->setFontSize(14);
    Label_Titulo->setBold(true);
    Label_Documento = Band_Cabecalho->add<Label>(QStringLiteral("Label_Documento"));
    Label_Documento->rect = QRectF(130, 30, w - 130, 18);
    Label_Documento->stretch = true;
    auto* linha = Band_Cabecalho->add<Shape>(QStringLiteral("Shape_Cabecalho"));
    linha->rect = QRectF(0, 64, w, 1);
    linha->spanBand = true;

    Band_Colunas = addBand(Band::ColumnHeader, QStringLiteral("Band_Colunas"));
    Band_Colunas->height = 18;
    Band_Detalhe = addBand(Band::Detail, QStringLiteral("Band_Detalhe"));
    Band_Detalhe->height = 15;
    // Heading and field of a column share the same x and width, which keeps them aligned. Each is
    // 4 units narrower than its column to leave a gap: "Data" covers 0 to 66 and "Tipo" starts at
    // 70.
    double x = 0;
    for (const ColunaRelatorio& c : kColunasRelatorio) {
        auto* l = Band_Colunas->add<Label>();
        l->caption = QString::fromUtf8(c.titulo);
        l->rect = QRectF(x, 2, c.largura - 4, 14);
        l->setBold(true);
        auto* f = Band_Detalhe->add<DataField>(QString::fromLatin1(c.campo));
        f->field = QString::fromLatin1(c.campo);
        f->rect = QRectF(x, 1, c.largura - 4, 13);
        f->stretch = true;
        if (c.valor) {
            l->alignment = Qt::AlignRight;
            f->alignment = Qt::AlignRight;
            f->displayFormat = QString::fromLatin1(kFormatoValor);
        }
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            f->displayFormat = QStringLiteral("dd/mm/yyyy");
        x += c.largura;
    }

    Band_Totais = addBand(Band::Summary, QStringLiteral("Band_Totais"));
    // Must stay taller than the lowest total line, which starts at 26.194 mm when all three are
    // shown.
    Band_Totais->height = mmToUnits(31);
    // Creates a caption and value pair and stores both pointers in the members passed by
    // reference. Both sit at the top of the band for now; their height comes from aplicaTotais.
    auto total = [&](const char* nome, Label*& legenda, Label*& valor) {
        legenda = Band_Totais->add<Label>(QStringLiteral("Label_") + QString::fromLatin1(nome));
        legenda->rect = QRectF(w - 300, 0, 160, 15);
        legenda->alignment = Qt::AlignRight;
        legenda->setBold(true);
        valor = Band_Totais->add<Label>(QStringLiteral("Valor_") + QString::fromLatin1(nome));
        valor->rect = QRectF(w - 130, 0, 130, 15);
        valor->alignment = Qt::AlignRight;
        valor->setBold(true);
    };
    total("LiquidadoN", Label_LiquidadoN, Valor_LiquidadoN);
    total("LiquidadoE", Label_LiquidadoE, Valor_LiquidadoE);
    total("Aberto", Label_Aberto, Valor_Aberto);
    // Gives the three pairs their default places, and has to follow the calls above because it
    // uses the labels they create. The empty captions go unused when both settled lines are
    // visible.
    aplicaTotais(totaisRelatorio(true, true, QString(), QString()));
}

// Sets visibility, height and caption of all three lines on every call, so the second call, from
// criaRelatorio, fully replaces the constructor's defaults. The amounts are not touched here; the
// caller fills them in.
void RB_Relatorio::aplicaTotais(const TotaisRelatorio& t)
{
    const std::pair<const LinhaTotal*, std::pair<report::Label*, report::Label*>> linhas[] = {
        {&t.nacional, {Label_LiquidadoN, Valor_LiquidadoN}},
        {&t.estrangeira, {Label_LiquidadoE, Valor_LiquidadoE}},
        {&t.aberto, {Label_Aberto, Valor_Aberto}}};
    for (const auto& [linha, par] : linhas) {
        for (report::Label* l : {par.first, par.second}) {
            l->enabled = linha->visivel;
            l->rect.moveTop(report::mmToUnits(linha->topoMm));
        }
        par.first->caption = linha->legenda;
    }
}

// Loads the logo just before printing instead of at construction, and skips it when the image is
// disabled or its tag is no longer 0.
void RB_Relatorio::RB_RelatorioBeforePrint()
{
    if (Image_Logotipo->enabled && Image_Logotipo->tag == 0)
        detail::loadLogoOnce(Image_Logotipo);
}

// ---- "Histórico Pagamento" -----------------------------------------------------------------------

AbaHistoricoBaixas::AbaHistoricoBaixas(TF_Titulo_Pagar_Detalhe& e) : AbaHistoricoPagamento(e), Q_Baixa(e.Baixa.Q_Baixa)
{
    // Q_Baixa belongs to the editor's Baixa object, so this handler and the formats it sets apply
    // wherever that query is shown. It runs after each opening, and FindField lets it pass over a
    // column the result lacks.
    Q_Baixa.AfterOpen = [](db::DataSet& q) {
        for (const char* c : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO",
                              "VALOR_COTACAO", "VALOR_LIQUIDADO"})
            if (db::DataField* f = q.FindField(QString::fromLatin1(c)))
                f->DisplayFormat = QString::fromLatin1(kFormatoValor);
    };
    DS_Baixa.setDataSet(&Q_Baixa);
    // The SQL text is set once; abre only changes its parameters.
    Q_Resumo.query().setSQL(SqlResumo());
    Q_Resumo.ReadOnly = true;
    DS_Resumo.setDataSet(&Q_Resumo);

    DBGrid1 = GradeLista(TabSheet, QStringLiteral("DBGrid1"));
    GridModel1 = new db::GridModel(&DS_Baixa, DBGrid1);
    db::GridColumn data = Coluna("DATA", QStringLiteral("Data"), 80);
    data.displayFormat = QStringLiteral("dd/mm/yyyy");
    db::GridColumn criacao = Coluna("DATA_CRIACAO", QStringLiteral("Data Criação"), 130);
    // Minutes are written nn, because mm already stands for the month.
    criacao.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    GridModel1->setColumns({Coluna("CONCILIADO", QStringLiteral("Conc."), 40), data, Coluna("CODIGO_TIPO_BAIXA", QStringLiteral("Tipo"), 44),
                            Coluna("CIFRA", QStringLiteral("Moeda"), 50), Coluna("VALOR_BRUTO", QStringLiteral("Bruto"), 90),
                            Coluna("ACRESCIMOS", QStringLiteral("Acréscimos"), 86), Coluna("DESCONTOS", QStringLiteral("Descontos"), 86),
                            Coluna("VALOR_LIQUIDO", QStringLiteral("Líquido"), 90), Coluna("VALOR_COTACAO", QStringLiteral("Cotação"), 76),
                            Coluna("CODIGO_BANCO", QStringLiteral("Banco"), 50), Coluna("CODIGO_AGENCIA", QStringLiteral("Agência"), 60),
                            Coluna("NUMERO_CONTA", QStringLiteral("Conta"), 80), Coluna("SITUACAO", QStringLiteral("Situação"), 140),
                            Coluna("DOCUMENTO", QStringLiteral("Documento"), 150), Coluna("OBSERVACAO", QStringLiteral("Observações"), 160),
                            Coluna("USUARIO", QStringLiteral("Usuário"), 90), criacao});
    GridModel1->attach(DBGrid1);
    // Runs for each cell drawn, so it reads the reversal mark of the row being painted, not of the
    // current record. If the query has no ESTORNO column the index is negative and the line counts
    // as a normal one.
    GridModel1->onCellStyle = [this](int linha, const db::GridColumn&, db::CellStyle& s) {
        const bool selecionada = DBGrid1->hasFocus() && DBGrid1->selectionModel()
                                 && DBGrid1->selectionModel()->isRowSelected(linha, {});
        const int estorno = Q_Baixa.FieldIndex(QStringLiteral("ESTORNO"));
        s.foreground = corLinhaBaixa(estorno >= 0 && Q_Baixa.valueAt(linha, estorno).toInt() == 1, selecionada);
    };

    b_imprimir = BotaoLista(TabSheet, QStringLiteral("b_imprimir"), QStringLiteral("Im&prime"));
    editor.bind(b_imprimir, &QPushButton::clicked, [this] { b_imprimirClick(); });
    PopupMenu_Historico = MenuDosBotoes(DBGrid1, QStringLiteral("PopupMenu_Historico"), {b_imprimir});
    // Replaces the text of the menu's first entry, the one for b_imprimir, so that it appears
    // without the button's accelerator mark.
    PopupMenu_Historico->actions().front()->setText(QStringLiteral("Imprime"));

    auto* linha = new QHBoxLayout;
    linha->addWidget(DBGrid1, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(b_imprimir);
    botoes->addStretch(1);
    linha->addLayout(botoes);
    // Index 0 places the list above what the base class laid out and pushes the base's stretch to
    // index 1, where the next lines look for it. takeAt hands the item over to the caller, hence
    // the delete.
    corpo()->insertLayout(0, linha, 1);
    // The summary sits under the list: the stretch the base put above it goes.
    if (QLayoutItem* vao = corpo()->itemAt(1); vao && vao->spacerItem())
        delete corpo()->takeAt(1);
}

AbaHistoricoBaixas::~AbaHistoricoBaixas() = default;

void AbaHistoricoBaixas::abre(const QVariant& chave)
{
    // As designed: the modality tab may have left it filtered.
    editor.Baixa.abre(chave, DataHoraServidor().date());
    // Closed before the key is tested: with a null key it stays closed and the totals fall to zero
    // instead of keeping the previous title's figures.
    Q_Resumo.Close();
    if (!chave.isNull()) {
        // Has to come before Q_Resumo is opened, since the currencies found here are two of its
        // three parameters.
        const auto [m1, m2] = moedasPagamento(chave);
        Q_Resumo.ParamByName(QStringLiteral("sequencial")).setValue(chave);
        Q_Resumo.ParamByName(QStringLiteral("moeda_internacional1")).setValue(m1);
        Q_Resumo.ParamByName(QStringLiteral("moeda_internacional2")).setValue(m2);
        Q_Resumo.Open();
    }
    // Comes last because it reads both queries: the settled sums from Q_Resumo and the open amount
    // from Q_Baixa.
    mostraTotais();
}

bool AbaHistoricoBaixas::temLinhas() const
{
    return Q_Baixa.Active() && !Q_Baixa.IsEmpty();
}

// With settlement lines, the open amount is the VALOR_ABERTO of the row Q_Baixa stands on; without
// them it is the title's own VALOR_ATUALIZADO. It is null if the title query is closed or lacks
// that column, which mostraTotais shows as zero.
QVariant AbaHistoricoBaixas::valorEmAberto()
{
    if (temLinhas())
        return Q_Baixa.FieldByName(QStringLiteral("VALOR_ABERTO")).Value();
    db::DataSet& t = editor.browse.Q_TituloPagar();
    db::DataField* f = t.Active() ? t.FindField(QStringLiteral("VALOR_ATUALIZADO")) : nullptr;
    return f ? f->Value() : QVariant();
}

void AbaHistoricoBaixas::mostraTotais()
{
    Valor_LiquidadoNacional->setText(formata(Q_Resumo, "VALOR_LIQUIDADO_N"));
    Valor_Liquidado1->setText(formata(Q_Resumo, "VALOR_LIQUIDADO1_E"));
    Valor_Liquidado2->setText(formata(Q_Resumo, "VALOR_LIQUIDADO2_E"));
    const QVariant aberto = valorEmAberto();
    Valor_EmAberto->setText(FormatFloat(QString::fromLatin1(kFormatoValor), aberto.toDouble()));
}

// Builds a new report for each printing. The report owns its row source through linhas, while
// setDataSource gets a plain pointer, so linhas must stay in place as long as the report is used.
std::unique_ptr<RB_Relatorio> AbaHistoricoBaixas::criaRelatorio()
{
    auto r = std::make_unique<RB_Relatorio>();
    r->linhas = std::make_unique<report::DataSetRowSource>(Q_Baixa);
    r->setDataSource(r->linhas.get());
    db::DataSet& t = editor.browse.Q_TituloPagar();
    if (t.Active() && !t.IsEmpty()) {
        // Uses DisplayText so the heading shows values as the title's fields format them; a column
        // the query lacks becomes an empty text.
        auto texto = [&t](const char* c) {
            db::DataField* f = t.FindField(QString::fromLatin1(c));
            return f ? f->DisplayText() : QString();
        };
        // The five texts go in through one arg() call, so a percent sign inside a supplier name or
        // title number is not taken for a marker.
        r->Label_Documento->caption = QStringLiteral("Título %1   Chave %2   Fornecedor %3   Valor %4   Vencimento %5")
                                          .arg(texto("NUMERO_TITULO"), texto("SEQUENCIAL_TITULO_PAGAR"),
                                               texto("RAZAO_SOCIAL_FORNECEDOR"), texto("VALOR"), texto("DATA_VENCIMENTO"));
    }
    // Each line as the tab shows it: a total hidden there goes from the report too.
    const bool nacional = Valor_LiquidadoNacional->isVisibleTo(TabSheet) || Label_LiquidadoNacional->isVisibleTo(TabSheet);
    // isVisibleTo asks whether the label would show if the tab were shown, so the answer holds
    // even when another tab is in front. A line counts as visible if either its amount or its
    // caption is.
    const bool estrangeira = Valor_Liquidado1->isVisibleTo(TabSheet) || Label_Liquidado1->isVisibleTo(TabSheet);
    r->aplicaTotais(totaisRelatorio(nacional, estrangeira, Label_MoedaNacional->text(), Label_MoedaEstrangeira->text()));
    // The amounts are copied as text, not computed again, so paper and screen agree. The report's
    // single foreign line takes the first foreign currency's total.
    r->Valor_LiquidadoN->caption = Valor_LiquidadoNacional->text();
    r->Valor_LiquidadoE->caption = Valor_Liquidado1->text();
    r->Valor_Aberto->caption = Valor_EmAberto->text();
    return r;
}

void AbaHistoricoBaixas::b_imprimirClick()
{
    // Checked before anything is built: a title without settlements gets the message and no
    // preview.
    if (!temLinhas()) {
        dialogs().information(QString::fromUtf8(kSemDadosParaImprimir));
        return;
    }
    std::unique_ptr<RB_Relatorio> r = criaRelatorio();
    // Declared after the report, so it is destroyed first and the report outlives the preview that
    // shows it.
    TF_Preview preview(&editor);
    preview.Execute(*r);
}

// ---- "Hist. Cancelamento Baixa" ----------------------------------------------------------------

AbaCancelamentoBaixa::AbaCancelamentoBaixa(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_CancelamentoBaixa"), QStringLiteral("Hist. Cancelamento Baixa"))
{
    // Lines are matched on tipo 'P' as well as on the document id. The newest cancellation comes
    // first, and the id settles the order of those created at the same moment.
    Q_HistoricoCancelamento.Add(QStringLiteral("SELECT /*PRG #4044*/ h.data_criacao, h.data, h.usuario, h.valor"));
    Q_HistoricoCancelamento.Add(QStringLiteral("  FROM korvo_fin.historico_cancelamento_liquida h"));
    Q_HistoricoCancelamento.Add(QStringLiteral(" WHERE h.tipo = 'P' AND h.id_documento = :chave"));
    Q_HistoricoCancelamento.Add(QStringLiteral(" ORDER BY h.data_criacao DESC, h.id_historico_cancelamento_liquida DESC"));
    Q_HistoricoCancelamento.ReadOnly = true;
    // The format is set again on each opening. FieldByName expects the column, so VALOR must
    // remain in the select list above.
    Q_HistoricoCancelamento.AfterOpen = [](db::DataSet& q) {
        q.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QString::fromLatin1(kFormatoValor);
    };
    DS_HistoricoCancelamento.setDataSet(&Q_HistoricoCancelamento);
    DBGrid_Cancelamento = GradeLista(TabSheet, QStringLiteral("DBGrid_Cancelamento"));
    GridModel_Cancelamento = new db::GridModel(&DS_HistoricoCancelamento, DBGrid_Cancelamento);
    db::GridColumn criacao = Coluna("DATA_CRIACAO", QStringLiteral("Data Cancelamento"), 150);
    criacao.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    db::GridColumn data = Coluna("DATA", QStringLiteral("Data Baixa"), 90);
    data.displayFormat = QStringLiteral("dd/mm/yyyy");
    GridModel_Cancelamento->setColumns({criacao, data, Coluna("USUARIO", QStringLiteral("Usuário"), 140),
                                        Coluna("VALOR", QStringLiteral("Valor"), 110)});
    GridModel_Cancelamento->attach(DBGrid_Cancelamento);
    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(DBGrid_Cancelamento);
}

// The parameter name passed here must match the :chave in the query text.
void AbaCancelamentoBaixa::abre(const QVariant& chave)
{
    ReabreDetalhe(Q_HistoricoCancelamento, QStringLiteral("chave"), chave);
}

// Also false before the first abre, when the query is still closed.
bool AbaCancelamentoBaixa::temLinhas() const
{
    return Q_HistoricoCancelamento.Active() && !Q_HistoricoCancelamento.IsEmpty();
}

// ---- "Histórico Cancelamento PagFor" -----------------------------------------------------------

AbaCancelamentoPagFor::AbaCancelamentoPagFor(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_CancelamentoPagFor"), QStringLiteral("Histórico Cancelamento PagFor"))
{
    auto& q = Q_HistoricoCancelamentoPagFor;
    // The LEFT JOINs keep a cancellation in the list even when its electronic payment or modality
    // row is not found; those cells are then blank. DATA_BAIXA comes from the title itself, so it
    // is the same on every line.
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ h.sequencial_pagamento, p.numero_pagamento, p.data_pagamento,"));
    q.Add(QStringLiteral("       h.id_titulo_pagar_modalidade,"));
    // Turns the return code into a word. There is no ELSE, so a code outside these four gives null
    // and an empty cell.
    q.Add(QStringLiteral("       CASE h.retorno WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado'"));
    q.Add(QStringLiteral("                      WHEN 'F' THEN 'Finalizado' END AS retorno,"));
    q.Add(QStringLiteral("       h.usuario_cancelamento, h.data_cancelamento, m.modalidade_pagamento, t.data_baixa"));
    q.Add(QStringLiteral("  FROM korvo_fin.historico_cancelamento_pagfor h"));
    q.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = h.sequencial_titulo_pagar"));
    q.Add(QStringLiteral("  LEFT JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = h.sequencial_pagamento"));
    q.Add(QStringLiteral("  LEFT JOIN korvo_fin.titulo_pagar_modalidade m ON m.id_titulo_pagar_modalidade = h.id_titulo_pagar_modalidade"));
    q.Add(QStringLiteral(" WHERE h.sequencial_titulo_pagar = :chave"));
    q.Add(QStringLiteral(" ORDER BY h.data_cancelamento DESC, h.id_historico_cancelamento_pagfor DESC"));
    q.ReadOnly = true;
    DS_HistoricoCancelamentoPagFor.setDataSet(&q);
    DBGrid_CancelamentoPagFor = GradeLista(TabSheet, QStringLiteral("DBGrid_CancelamentoPagFor"));
    GridModel_CancelamentoPagFor = new db::GridModel(&DS_HistoricoCancelamentoPagFor, DBGrid_CancelamentoPagFor);
    auto data = [](const char* campo, const QString& titulo, const char* formato, int largura) {
        db::GridColumn c = Coluna(campo, titulo, largura);
        c.displayFormat = QString::fromLatin1(formato);
        return c;
    };
    GridModel_CancelamentoPagFor->setColumns(
        {Coluna("SEQUENCIAL_PAGAMENTO", QStringLiteral("Chave"), 60), Coluna("NUMERO_PAGAMENTO", QStringLiteral("Número Pagamento"), 110),
         data("DATA_PAGAMENTO", QStringLiteral("Data Pagamento"), "dd/mm/yyyy", 100),
         Coluna("ID_TITULO_PAGAR_MODALIDADE", QStringLiteral("Modalidade"), 80),
         Coluna("MODALIDADE_PAGAMENTO", QStringLiteral("Forma Lançamento"), 110), Coluna("RETORNO", QStringLiteral("Retorno"), 80),
         Coluna("USUARIO_CANCELAMENTO", QStringLiteral("Usuário Cancelamento"), 140),
         data("DATA_CANCELAMENTO", QStringLiteral("Data Cancelamento"), "dd/mm/yyyy hh:nn:ss", 140),
         data("DATA_BAIXA", QStringLiteral("Data Baixa"), "dd/mm/yyyy", 90)});
    GridModel_CancelamentoPagFor->attach(DBGrid_CancelamentoPagFor);
    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(DBGrid_CancelamentoPagFor);
}

void AbaCancelamentoPagFor::abre(const QVariant& chave)
{
    ReabreDetalhe(Q_HistoricoCancelamentoPagFor, QStringLiteral("chave"), chave);
}

bool AbaCancelamentoPagFor::temLinhas() const
{
    return Q_HistoricoCancelamentoPagFor.Active() && !Q_HistoricoCancelamentoPagFor.IsEmpty();
}

} // namespace korvo::payables
