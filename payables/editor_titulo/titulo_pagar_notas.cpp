/*
 * Builds the invoice, advance and conversion tabs of the payable-title editor, and the dialog that
 * lists the titles tied to one invoice. The constructors write the SQL, hook the data-set events
 * and join data set, data source and grid; the queries wait for abre, or for FormShow in the
 * dialog, to open them with a key. legenda and temLinhas answer from what abre left behind, so
 * they describe the last title opened. The invoice list takes its key from the editor's title data
 * set while the other lists start from the key given to abre, so the editor must already stand on
 * that title. The advance totals live in the editor's Q_Total, which the invoice tab gives its SQL
 * and opens.
 */
#include "payables/editor_titulo/titulo_pagar_notas.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_anexos.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

// The columns of an entry invoice, the same in each of the list's sources.
const char* const kColunasNota =
    "n.sequencial_nota_entrada, n.nota_entrada, n.especie, n.serie, n.data_entrada, n.data_emissao,\n"
    "       c.codigo_categoria || ' - ' || c.descricao AS desc_categoria, n.valor_total,";
// Cut to 250 characters and evaluated per invoice, so it needs the alias n in the query that takes
// it. The livestock branch puts its own text in the same column position instead.
const char* const kOrdemCompra = "substr(pkg_ordem_compra_entregue.concatena_ordem_compra(n.sequencial_nota_entrada), 1, 250)";
// A left join, so an invoice without a category stays in the list with an empty description.
const char* const kCategoria = "  LEFT JOIN korvo_mat.categoria_nota_entrada c ON c.codigo_categoria = n.codigo_categoria";

// What every branch of the advance totals asks of the advance, but for the exceptions written there.
QString condicoesAdiantamento(bool qualquerCusto)
{
    // The text starts with AND and refers to the title as t, so it must follow a WHERE over
    // korvo_fin.titulo_pagar t. IS DISTINCT FROM keeps titles whose approval state is null, which
    // a plain <> would drop. With qualquerCusto true one cost row of the title is enough; with
    // false that row must also match a korvo_ger.empenho record, the join being put in at %1.
    return QStringLiteral(
               "   AND t.origem = 'A' AND t.situacao_aprovacao IS DISTINCT FROM 'R'\n"
               "   AND EXISTS (SELECT 1 FROM korvo_fin.custo_titulo_pagar ct%1\n"
               "                WHERE ct.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
               "   AND NOT EXISTS (SELECT 1 FROM korvo_ven.adiantamento_viagem av\n"
               "                    WHERE av.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n")
        .arg(qualquerCusto ? QString() : QStringLiteral(" JOIN korvo_ger.empenho e ON e.codigo_empenho = ct.codigo_empenho"));
}

QLabel* rotulo(const QString& texto, QWidget* parent)
{
    return Rotulo(texto, parent);
}

// A read-only value bound to one field of src, right-aligned as an amount. The object name comes
// from the field, so SALDO becomes DBText_SALDO; two of these over the same field in one window
// would share a name.
db::DBText* valor(db::DataSource* src, const char* campo, QWidget* parent)
{
    auto* t = new db::DBText(src, QString::fromLatin1(campo), parent);
    t->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(campo));
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    t->setMinimumWidth(110);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

// Looks the fields up by name and skips those the data set lacks, so a renamed SQL column loses
// its mask without any error. It is called from the AfterOpen handlers, which sets the masks again
// at each opening.
void formato(db::DataSet& q, std::initializer_list<const char*> campos, const QString& mascara)
{
    for (const char* c : campos)
        if (db::DataField* f = q.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = mascara;
}

// The mask keeps the time of day out of the column.
db::GridColumn colunaData(const char* campo, const QString& titulo)
{
    db::GridColumn c = Coluna(campo, titulo, 86);
    c.displayFormat = QStringLiteral("dd/mm/yyyy");
    return c;
}

} // namespace

// The letter must match exactly, case included; an unknown or empty origin gives a null string.
// The due-date dialog repeats the same letters when it builds its SQL, so a new origin has to be
// added in both places to show there. The names hold accents, hence fromUtf8.
QString OrigemPorExtenso(const QString& origem)
{
    static const std::pair<const char*, const char*> nomes[] = {
        {"M", "Notas de Entradas"}, {"T", "Contatos"}, {"A", "Adiantamentos"}, {"D", "Outras Despesas"},
        {"P", "Previsões"}, {"C", "Acadêmico"}, {"O", "Conversão"}, {"L", "Folha de Pagamento"},
    };
    for (const auto& [letra, nome] : nomes)
        if (origem == QLatin1String(letra))
            return QString::fromUtf8(nome);
    return {};
}

// ---- the due-date dialog -----------------------------------------------------------------------

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent)
    : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setWindowTitle(QStringLiteral("Vencimentos da Nota de Entrada"));
    resize(1000, 360);
    // Turns the origin names into SQL, one branch per letter: M becomes WHEN 'M' THEN 'Notas de
    // Entradas'. The names land between single quotes unescaped, so a name with an apostrophe
    // would break the statement. The CASE has no ELSE, so another letter comes out as null.
    QStringList casos;
    for (const char* l : {"M", "T", "A", "D", "P", "C", "O", "L"})
        casos << QStringLiteral("WHEN '%1' THEN '%2'").arg(QLatin1String(l), OrigemPorExtenso(QLatin1String(l)));
    // Shared by both halves of the UNION, which must have the same columns in the same order. It
    // expects the title as t and its kind as e.
    const QString colunas =
        QStringLiteral("SELECT CASE t.origem ") + casos.join(QLatin1Char(' '))
        + QStringLiteral(" END AS origem,\n"
                         "       t.sequencial_titulo_pagar, e.codigo_especie, e.descricao, t.numero_titulo, t.data_emissao,\n"
                         "       t.data_vencimento, t.valor, pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) AS valor_aberto,\n"
                         "       pkg_titulo_pagar.valor_pago(t.sequencial_titulo_pagar) AS valor_liquidado\n");
    const QString especie =
        QStringLiteral("  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n");
    // The first half takes titles that name the invoice themselves and have no due-date row at
    // all; the second takes titles reached through the invoice's due-date rows. A title therefore
    // falls in one half only. UNION rather than UNION ALL matters inside the second half: a title
    // with two due-date rows on the same invoice yields two equal lines, which collapse into one.
    // The outer SELECT sorts both halves together.
    Q_VencimentosNotaEntrada.query().setSQL(
        QStringLiteral("SELECT /* PRG #7927 */ x.* FROM (\n") + colunas
        + QStringLiteral("  FROM korvo_fin.titulo_pagar t\n") + especie
        + QStringLiteral(" WHERE t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
                         "   AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v\n"
                         "                    WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
                         "UNION\n")
        + colunas
        + QStringLiteral("  FROM korvo_mat.vencimentos_nota v\n"
                         "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = v.sequencial_titulo_pagar\n")
        + especie
        + QStringLiteral(" WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA) x\n"
                         " ORDER BY x.data_emissao, x.data_vencimento, x.sequencial_titulo_pagar"));
    Q_VencimentosNotaEntrada.ReadOnly = true;
    // The key is read at the moment of opening, so the caller must set pb_Sequencial_Nota_Entrada
    // before showing the dialog. One value serves both places where the parameter appears.
    Q_VencimentosNotaEntrada.BeforeOpen = [this](db::DataSet& q) {
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(pb_Sequencial_Nota_Entrada);
    };
    Q_VencimentosNotaEntrada.AfterOpen = [](db::DataSet& q) {
        formato(q, {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"}, QStringLiteral(",0.00"));
    };
    DS_VencimentosNotaEntrada.setDataSet(&Q_VencimentosNotaEntrada);
    DBGrid1 = GradeLista(this, QStringLiteral("DBGrid1"));
    GridModel1 = new db::GridModel(&DS_VencimentosNotaEntrada, DBGrid1);
    GridModel1->setColumns({Coluna("ORIGEM", QStringLiteral("Origem"), 130), Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 60),
                            Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie"), 60), Coluna("DESCRICAO", QStringLiteral("Descrição"), 130),
                            Coluna("NUMERO_TITULO", QStringLiteral("Número Título"), 120), colunaData("DATA_EMISSAO", QStringLiteral("Emissão")),
                            colunaData("DATA_VENCIMENTO", QStringLiteral("Vencimento")), Coluna("VALOR", QStringLiteral("Valor"), 90),
                            Coluna("VALOR_ABERTO", QStringLiteral("Aberto"), 90), Coluna("VALOR_LIQUIDADO", QStringLiteral("Liquidado"), 90)});
    GridModel1->attach(DBGrid1);
    alignClient(DBGrid1);
}

// Closing first makes the query run again, with the key the dialog holds now, if it is shown a
// second time.
void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow()
{
    TF_Single_Form::FormShow();
    Q_VencimentosNotaEntrada.Close();
    Q_VencimentosNotaEntrada.Open();
}

// ---- "Nota Entrada" ----------------------------------------------------------------------------

AbaNotasEntrada::AbaNotasEntrada(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_NotaEntrada"), QStringLiteral("Nota Entrada"))
{
    // This fragment ends in a comma, so each branch of the query must go on with three columns of
    // its own: paid value, advance value and purchase order. UNION ALL matches them by position
    // and takes the names from the first branch.
    const QString nota = QString::fromUtf8(kColunasNota);
    const QString ordem = QString::fromUtf8(kOrdemCompra);
    const QString categoria = QString::fromUtf8(kCategoria);
    // Shuts the first two branches for a title that pays a livestock settlement. Such a title gets
    // its invoices from the third branch alone, so an invoice it also names directly is not listed
    // twice.
    const QString semAcerto =
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korvo_pec.acerto_forma_pagamento af\n"
                       "                    WHERE af.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR)\n");
    // The first branch wants an invoice without due-date rows and the second starts from those
    // rows, so they cannot list the same invoice. The advance column differs by branch. In the
    // first it is the title's own value: an advance of 500.00 without due-date rows, naming an
    // invoice of 800.00, shows 800.00 paid and 500.00 advance. In the second it sums the invoice's
    // rows paid by any title of origin A, not just the one viewed. In the third it sums the
    // advances over all payment forms of the settlement. ORDER BY 1 sorts by the invoice key.
    Q_NotaEntrada.query().setSQL(
        // The invoice the title names, when the invoice has no due-date rows.
        QStringLiteral("SELECT /*PRG #4044*/ ") + nota
        + QStringLiteral("\n       n.valor_total AS valor_pago,\n"
                         "       CASE WHEN t.origem = 'A' AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v\n"
                         "                                                 WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
                         "            THEN t.valor ELSE 0 END AS adiantamento,\n       ")
        + ordem
        + QStringLiteral(" AS ordem_compra\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         "  JOIN korvo_mat.nota_entrada n ON n.sequencial_nota_entrada = t.sequencial_nota_entrada\n")
        + categoria
        + QStringLiteral("\n WHERE t.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
                         "   AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v\n"
                         "                    WHERE v.sequencial_nota_entrada = n.sequencial_nota_entrada)\n")
        + semAcerto
        // The invoices of the title's due-date rows.
        + QStringLiteral("UNION ALL\nSELECT ") + nota
        + QStringLiteral("\n       v.valor_pago,\n"
                         "       (SELECT coalesce(sum(v2.valor_pago), 0) FROM korvo_mat.vencimentos_nota v2\n"
                         "          JOIN korvo_fin.titulo_pagar t2 ON t2.sequencial_titulo_pagar = v2.sequencial_titulo_pagar\n"
                         "         WHERE v2.sequencial_nota_entrada = n.sequencial_nota_entrada AND t2.origem = 'A'),\n       ")
        + ordem
        + QStringLiteral("\n  FROM korvo_mat.vencimentos_nota v\n"
                         "  JOIN korvo_mat.nota_entrada n ON n.sequencial_nota_entrada = v.sequencial_nota_entrada\n")
        + categoria
        + QStringLiteral("\n WHERE v.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n") + semAcerto
        // The invoices of the livestock settlements the title pays.
        + QStringLiteral("UNION ALL\nSELECT ") + nota
        + QStringLiteral("\n       n.valor_total,\n"
                         "       (SELECT coalesce(sum(f2.valor_adiantamento), 0) FROM korvo_pec.acerto_forma_pagamento f2\n"
                         "         WHERE f2.id_acerto = a.id_acerto),\n"
                         "       a.ordem_compra_gado || ' - ' || to_char(a.data_acerto, 'DD/MM/YYYY')\n"
                         "  FROM korvo_pec.acerto_forma_pagamento af\n"
                         "  JOIN korvo_pec.acerto a ON a.id_acerto = af.id_acerto\n"
                         "  JOIN korvo_pec.acerto_nota_fiscal anf ON anf.id_acerto = a.id_acerto\n"
                         "  JOIN korvo_mat.nota_entrada n ON n.sequencial_nota_entrada = anf.sequencial_nota_entrada\n")
        + categoria
        + QStringLiteral("\n WHERE af.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
                         " ORDER BY 1"));
    Q_NotaEntrada.ReadOnly = true;
    // The key comes from the editor's title data set, not from the argument of abre. With that
    // data set closed the parameter is null, which equals no key, so the list opens empty.
    Q_NotaEntrada.BeforeOpen = [this](db::DataSet& q) {
        const db::DataSet& t = editor.Q_TituloPagar();
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
            .setValue(t.Active() ? t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value() : QVariant());
    };
    Q_NotaEntrada.AfterOpen = [this](db::DataSet& q) {
        formato(q, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, QStringLiteral(",0.00"));
        habilitaAnexos();
    };
    // AfterOpen settles the button for a freshly opened list and this keeps it in step as the
    // current row moves.
    Q_NotaEntrada.AfterScroll = [this](db::DataSet&) { habilitaAnexos(); };
    DS_NotaEntrada.setDataSet(&Q_NotaEntrada);

    // The advance's totals, one branch per way of compensating it, summed by the advance's value
    // (a title with none of them has no row).
    const QString naoAdiantamento = condicoesAdiantamento(false);
    // The data set belongs to the editor; the tab supplies its SQL, mask and data source, and
    // abreTotal opens it. The branches are kept from counting the same money twice: the one for
    // the named invoice applies only when the advance has no due-date rows, and the occurrence
    // branch adds just what those rows left over. With a value of 1000.00, due-date rows of 300.00
    // and the occurrence present, they give 300.00 and 700.00, so the balance is 0.
    db::DataSet& total = editor.Q_Total;
    // UNION ALL is needed because two equal compensations must both count. An advance of 1000.00
    // with due-date rows of 300.00 and 200.00 and 100.00 reimbursed gives 500.00 compensated,
    // 100.00 reimbursed and a balance of 400.00. A reimbursement counts as far as its receivable
    // is settled: 400.00 with 150.00 open counts 250.00. The named invoice is capped at the
    // advance, so 1200.00 against 1000.00 counts 1000.00. The reimbursement branch groups by the
    // advance record's value and the others by the title's, so they meet on one row when the two
    // are equal.
    total.query().setSQL(
        QStringLiteral("SELECT /*PRG #4044*/ x.valor_adiantamento, sum(x.t_compensado) AS t_compensado,\n"
                       "       sum(x.t_resarcido) AS t_resarcido,\n"
                       "       x.valor_adiantamento - (sum(x.t_compensado) + sum(x.t_resarcido)) AS saldo\n"
                       "  FROM (\n"
                       // reimbursed by the supplier
                       "SELECT af.valor_adiantamento, 0 AS t_compensado,\n"
                       "       coalesce(r.valor, 0) - pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber) AS t_resarcido\n"
                       "  FROM korvo_fin.titulo_pagar t\n"
                       "  JOIN korvo_fin.adiantamento_fornecedor af ON af.id_adiantamento_fornecedor = t.id_adiantamento_fornecedor\n"
                       "  JOIN korvo_fin.adiantamento_resarcimento ar ON ar.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor\n"
                       "  JOIN korvo_fin.titulo_receber r ON r.sequencial_titulo_receber = ar.sequencial_titulo_receber\n"
                       " WHERE t.sequencial_titulo_pagar = :CHAVE\n")
        + naoAdiantamento
        // compensated by due-date rows
        + QStringLiteral("UNION ALL\n"
                         "SELECT t.valor, coalesce(v.valor_pago, 0), 0\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         "  JOIN korvo_mat.vencimentos_nota v ON v.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
                         " WHERE t.sequencial_titulo_pagar = :CHAVE\n")
        + naoAdiantamento
        // compensated by the company's advance occurrence
        + QStringLiteral("UNION ALL\n"
                         "SELECT t.valor, t.valor - coalesce((SELECT sum(v.valor_pago) FROM korvo_mat.vencimentos_nota v\n"
                         "                                     WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0), 0\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         " WHERE t.sequencial_titulo_pagar = :CHAVE\n"
                         "   AND EXISTS (SELECT 1 FROM korvo_fin.historico_ocorrencia h\n"
                         "                JOIN korvo_fin.parametros p ON p.ocorrencia_adiantamento = h.id_ocorrencia_pagar\n"
                         "                                           AND p.codigo_empresa = t.codigo_empresa\n"
                         "               WHERE h.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n")
        + condicoesAdiantamento(true)
        // compensated by the one entry invoice it names
        + QStringLiteral("UNION ALL\n"
                         "SELECT t.valor, least(coalesce(n.valor_total, 0), coalesce(t.valor, 0)), 0\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         "  JOIN korvo_mat.nota_entrada n ON n.sequencial_nota_entrada = t.sequencial_nota_entrada\n"
                         " WHERE t.sequencial_titulo_pagar = :CHAVE\n"
                         "   AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v\n"
                         "                    WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n")
        + naoAdiantamento
        // the titles it paid, whatever the advance
        + QStringLiteral("UNION ALL\n"
                         "SELECT t.valor, p.valor_pago, 0\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         "  JOIN korvo_fin.pagamento_tit_com_adiantamento p ON p.sequencial_titulo_adiantamento = t.sequencial_titulo_pagar\n"
                         " WHERE t.sequencial_titulo_pagar = :CHAVE\n"
                         // its value alone, without invoice or reimbursement
                         "UNION ALL\n"
                         "SELECT t.valor, 0, 0\n"
                         "  FROM korvo_fin.titulo_pagar t\n"
                         " WHERE t.sequencial_titulo_pagar = :CHAVE AND t.sequencial_nota_entrada IS NULL\n"
                         "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.adiantamento_resarcimento ar\n"
                         "                    WHERE ar.id_adiantamento_fornecedor = t.id_adiantamento_fornecedor)\n")
        + naoAdiantamento + QStringLiteral(") x\n GROUP BY x.valor_adiantamento"));
    // The last branch adds zeros, which leave the sums alone but give an untouched advance its
    // row: a value of 1000.00 then shows a balance of 1000.00 instead of blank labels.
    total.ReadOnly = true;
    total.AfterOpen = [](db::DataSet& q) {
        formato(q, {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"}, QStringLiteral("##,###,##0.00"));
    };
    DS_Total.setDataSet(&total);

    // Goes from the advance to the titles it paid; the "Títulos de Adiantamento" tab reads the
    // same payment table the other way. The left join keeps a title whose supplier is not found,
    // and the payment id settles the order of payments on the same date.
    Q_TipoBaixa.Add(QStringLiteral("SELECT /*PRG #4044*/ p.*, t.numero_titulo, t.data_baixa, f.razao_social"));
    Q_TipoBaixa.Add(QStringLiteral("  FROM korvo_fin.pagamento_tit_com_adiantamento p"));
    Q_TipoBaixa.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"));
    Q_TipoBaixa.Add(QStringLiteral("  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"));
    Q_TipoBaixa.Add(QStringLiteral(" WHERE p.sequencial_titulo_adiantamento = :CHAVE"));
    Q_TipoBaixa.Add(QStringLiteral(" ORDER BY p.data, p.id_pagamento_tit_com_adiantamento"));
    Q_TipoBaixa.ReadOnly = true;
    Q_TipoBaixa.AfterOpen = [](db::DataSet& q) { formato(q, {"VALOR_PAGO"}, QStringLiteral(",0.00")); };
    DS_TipoBaixa.setDataSet(&Q_TipoBaixa);

    // The invoices with their two buttons.
    GroupBox_NotaEntrada = new QGroupBox(QStringLiteral("Nota Entrada"), TabSheet);
    GroupBox_NotaEntrada->setObjectName(QStringLiteral("GroupBox_NotaEntrada"));
    DBGrid_NotaEntrada = GradeLista(GroupBox_NotaEntrada, QStringLiteral("DBGrid_NotaEntrada"));
    GridModel_NotaEntrada = new db::GridModel(&DS_NotaEntrada, DBGrid_NotaEntrada);
    GridModel_NotaEntrada->setColumns(
        {Coluna("NOTA_ENTRADA", QStringLiteral("Nota Entrada"), 80), Coluna("ESPECIE", QStringLiteral("Espécie"), 56),
         Coluna("SERIE", QStringLiteral("Série"), 40), colunaData("DATA_ENTRADA", QStringLiteral("Data Entrada")),
         colunaData("DATA_EMISSAO", QStringLiteral("Data Emissão")), Coluna("DESC_CATEGORIA", QStringLiteral("Categoria"), 190),
         Coluna("VALOR_TOTAL", QStringLiteral("Valor Total"), 90), Coluna("VALOR_PAGO", QStringLiteral("Valor Pago"), 90),
         Coluna("ADIANTAMENTO", QStringLiteral("Valor Adiantamento"), 110), Coluna("ORDEM_COMPRA", QStringLiteral("Ordem Compra"), 160)});
    GridModel_NotaEntrada->attach(DBGrid_NotaEntrada);
    SpeedButton6 = BotaoLista(GroupBox_NotaEntrada, QStringLiteral("SpeedButton6"), QStringLiteral("&Vencimentos"));
    B_AnexosNotaEntrada = BotaoLista(GroupBox_NotaEntrada, QStringLiteral("B_AnexosNotaEntrada"), QStringLiteral(" &Anexos"));
    // Stays off until the list is opened and habilitaAnexos finds a row.
    B_AnexosNotaEntrada->setEnabled(false);
    editor.bind(SpeedButton6, &QPushButton::clicked, [this] { SpeedButton6Click(); });
    editor.bind(B_AnexosNotaEntrada, &QPushButton::clicked, [this] { B_AnexosNotaEntradaClick(); });
    // The menu is given the due-dates button alone; the attachments button is reached by its own
    // click.
    PopupMenu_NotaEntrada = MenuDosBotoes(DBGrid_NotaEntrada, QStringLiteral("PopupMenu_NotaEntrada"), {SpeedButton6});
    auto* ng = new QGridLayout(GroupBox_NotaEntrada);
    ng->setContentsMargins(6, 4, 6, 6);
    ng->addWidget(DBGrid_NotaEntrada, 0, 0, 3, 1);
    ng->addWidget(SpeedButton6, 0, 1);
    ng->addWidget(B_AnexosNotaEntrada, 1, 1);
    // The empty third row takes the spare height, which keeps the two buttons at the top beside
    // the grid.
    ng->setRowStretch(2, 1);
    ng->setColumnStretch(0, 1);

    // The advance's totals.
    Panel_Total = new QFrame(TabSheet);
    Panel_Total->setObjectName(QStringLiteral("Panel_Total"));
    Panel_Total->setFrameShape(QFrame::StyledPanel);
    auto* tg = new QHBoxLayout(Panel_Total);
    tg->setContentsMargins(8, 4, 8, 4);
    // Pairs a caption with a column of the totals query; the field names must match that query's
    // output names, or the label has no field to show.
    const struct {
        const char* titulo;
        const char* campo;
    } totais[] = {{"Valor Título", "VALOR_ADIANTAMENTO"}, {"Compensado", "T_COMPENSADO"}, {"Ressarcido", "T_RESARCIDO"}, {"Saldo", "SALDO"}};
    for (const auto& t : totais) {
        tg->addWidget(rotulo(QString::fromUtf8(t.titulo), Panel_Total));
        tg->addWidget(valor(&DS_Total, t.campo, Panel_Total));
        tg->addSpacing(12);
    }
    tg->addStretch(1);

    // The titles settled with the advance.
    GroupBox_TipoBaixa = new QGroupBox(QStringLiteral("Tipo Baixa"), TabSheet);
    GroupBox_TipoBaixa->setObjectName(QStringLiteral("GroupBox_TipoBaixa"));
    DBGrid_TipoBaixa = GradeLista(GroupBox_TipoBaixa, QStringLiteral("DBGrid_TipoBaixa"));
    GridModel_TipoBaixa = new db::GridModel(&DS_TipoBaixa, DBGrid_TipoBaixa);
    GridModel_TipoBaixa->setColumns({Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 60),
                                     Coluna("NUMERO_TITULO", QStringLiteral("Número"), 130),
                                     Coluna("RAZAO_SOCIAL", QStringLiteral("Fornecedor"), 280),
                                     colunaData("DATA_BAIXA", QStringLiteral("Data Baixa")),
                                     Coluna("VALOR_PAGO", QStringLiteral("Valor Pago"), 100)});
    GridModel_TipoBaixa->attach(DBGrid_TipoBaixa);
    auto* bg = new QVBoxLayout(GroupBox_TipoBaixa);
    bg->setContentsMargins(6, 4, 6, 6);
    bg->addWidget(DBGrid_TipoBaixa);

    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    // The two lists share the spare height equally and the totals panel keeps its natural one.
    // abre overrides this for an advance by fixing the height of the invoice list, so the rest
    // goes to the list of paid titles.
    box->addWidget(GroupBox_NotaEntrada, 1);
    box->addWidget(Panel_Total);
    box->addWidget(GroupBox_TipoBaixa, 1);
}

// Settles adiantamento_ first, since the layout below and later calls to legenda and temLinhas
// depend on it. The totals are opened for any origin, even when their panel ends up hidden. The
// invoice list ignores chave and reads the editor's title, so both must name the same title for
// the tab to be consistent.
void AbaNotasEntrada::abre(const QVariant& chave)
{
    const db::DataSet& t = editor.Q_TituloPagar();
    // With the title data set closed the tab counts as that of an ordinary title; Active is tested
    // first so that the field is not read then.
    adiantamento_ = t.Active() && t.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    abreTotal(chave);
    // An advance shows its totals and the titles it paid below a short invoice list.
    Panel_Total->setVisible(adiantamento_);
    GroupBox_TipoBaixa->setVisible(adiantamento_);
    if (adiantamento_) {
        // setFixedHeight sets both the minimum and the maximum, so the other branch has to undo
        // both. Without that, moving from an advance to an ordinary title would leave the invoice
        // list at 132 pixels.
        GroupBox_NotaEntrada->setFixedHeight(132);
    } else {
        GroupBox_NotaEntrada->setMinimumHeight(0);
        GroupBox_NotaEntrada->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // No key is passed here, as the BeforeOpen handler fills it in. Closing first makes the query
    // run again for the new title.
    Q_NotaEntrada.Close();
    Q_NotaEntrada.Open();
    ReabreDetalhe(Q_TipoBaixa, QStringLiteral("CHAVE"), chave);
}

// Kept apart from abre so that the totals can be read again without reopening the two lists or
// changing the layout.
void AbaNotasEntrada::abreTotal(const QVariant& chave)
{
    ReabreDetalhe(editor.Q_Total, QStringLiteral("CHAVE"), chave);
}

// Follows the flag set by the last abre, so the caption has to be asked for after the title is
// opened.
QString AbaNotasEntrada::legenda() const
{
    return adiantamento_ ? QStringLiteral("Compensação") : legenda_;
}

// The totals count as lines too: an advance not used yet, with no invoice, still gets a row of
// zeros and its balance from the totals query when it meets that query's conditions. The flag
// keeps totals or payments found for a title of another origin from counting.
bool AbaNotasEntrada::temLinhas() const
{
    auto linhas = [](const db::DataSet& q) { return q.Active() && !q.IsEmpty(); };
    // An advance shows its compensations even without an invoice.
    return linhas(Q_NotaEntrada) || (adiantamento_ && (linhas(editor.Q_Total) || linhas(Q_TipoBaixa)));
}

// Enabled means that there is a current invoice, not that it has attachments; that is found out at
// the click.
void AbaNotasEntrada::habilitaAnexos()
{
    B_AnexosNotaEntrada->setEnabled(Q_NotaEntrada.Active() && !Q_NotaEntrada.IsEmpty());
}

// Does nothing without a current invoice or with a key below 1, such as 0.
void AbaNotasEntrada::SpeedButton6Click()
{
    if (!Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty())
        return;
    const double nota = Q_NotaEntrada.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    if (nota < 1)
        return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada dialogo(&editor);
    // Must come before ShowModal, because showing the dialog opens its query with this key.
    dialogo.pb_Sequencial_Nota_Entrada = nota;
    dialogo.ShowModal();
}

// The checks repeat the button's own state, so a call that does not come from a click also does
// nothing when there is no invoice.
void AbaNotasEntrada::B_AnexosNotaEntradaClick()
{
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada dialogo(&editor);
    // The attachments are read before anything is shown, so that an invoice without them gets a
    // warning instead of an empty dialog.
    dialogo.abre(Q_NotaEntrada.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    if (dialogo.Q_NotaEntradaAnexos.IsEmpty())
        dialogs().warning(QString::fromUtf8(kNotaSemAnexos));
    else
        dialogo.ShowModal();
}

// ---- "Títulos de Adiantamento" -----------------------------------------------------------------

AbaTitulosAdiantamento::AbaTitulosAdiantamento(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_TitulosAdiantamento"), QStringLiteral("Títulos de Adiantamento"))
{
    // Here the title viewed is the one paid, and a is the advance that paid it. The window sum
    // runs over the whole result and repeats on each row: payments of 100.00 and 250.00 both carry
    // a total_pago of 350.00. That spares a second query for the total.
    Q_TitulosAdiantamento.Add(QStringLiteral("SELECT /*PRG #4044*/ a.sequencial_titulo_pagar, a.numero_titulo, a.valor, a.data_baixa,"));
    Q_TitulosAdiantamento.Add(QStringLiteral("       f.razao_social, p.valor_pago, sum(p.valor_pago) OVER () AS total_pago"));
    Q_TitulosAdiantamento.Add(QStringLiteral("  FROM korvo_fin.pagamento_tit_com_adiantamento p"));
    Q_TitulosAdiantamento.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar a ON a.sequencial_titulo_pagar = p.sequencial_titulo_adiantamento"));
    Q_TitulosAdiantamento.Add(QStringLiteral("  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = a.codigo_fornecedor"));
    Q_TitulosAdiantamento.Add(QStringLiteral(" WHERE p.sequencial_titulo_pagar = :sequencial_titulo_pagar"));
    Q_TitulosAdiantamento.Add(QStringLiteral(" ORDER BY p.data, p.id_pagamento_tit_com_adiantamento"));
    Q_TitulosAdiantamento.ReadOnly = true;
    Q_TitulosAdiantamento.AfterOpen = [](db::DataSet& q) {
        formato(q, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, QStringLiteral(",0.00;-,0.00"));
    };
    DS_TitulosAdiantamento.setDataSet(&Q_TitulosAdiantamento);
    DBGrid_TitulosAdiantamento = GradeLista(TabSheet, QStringLiteral("DBGrid_TitulosAdiantamento"));
    GridModel_TitulosAdiantamento = new db::GridModel(&DS_TitulosAdiantamento, DBGrid_TitulosAdiantamento);
    GridModel_TitulosAdiantamento->setColumns(
        {Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 60), Coluna("NUMERO_TITULO", QStringLiteral("Número Título"), 130),
         Coluna("VALOR", QStringLiteral("Valor Título"), 100), colunaData("DATA_BAIXA", QStringLiteral("Data Baixa")),
         Coluna("RAZAO_SOCIAL", QStringLiteral("Fornecedor"), 280), Coluna("VALOR_PAGO", QStringLiteral("Valor Pago"), 100)});
    GridModel_TitulosAdiantamento->attach(DBGrid_TitulosAdiantamento);
    // Bound to the current row, yet it does not change as the selection moves, since the total is
    // the same on each of them.
    DBText_TotalPago = valor(&DS_TitulosAdiantamento, "TOTAL_PAGO", TabSheet);
    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(DBGrid_TitulosAdiantamento, 1);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(rotulo(QStringLiteral("Total Pago"), TabSheet));
    linha->addWidget(DBText_TotalPago);
    box->addLayout(linha);
}

void AbaTitulosAdiantamento::abre(const QVariant& chave)
{
    ReabreDetalhe(Q_TitulosAdiantamento, QStringLiteral("sequencial_titulo_pagar"), chave);
}

bool AbaTitulosAdiantamento::temLinhas() const
{
    return Q_TitulosAdiantamento.Active() && !Q_TitulosAdiantamento.IsEmpty();
}

// ---- "Conversão" -------------------------------------------------------------------------------

AbaConversao::AbaConversao(TF_Titulo_Pagar_Detalhe& e) : AbaTitulo(e, QStringLiteral("TabSheet_Conversao"), QStringLiteral("Conversão"))
{
    // Writes the same query for either side of a conversion. The origin side joins by the origin
    // title and shows the item's value; the destination side joins by the destination title and
    // shows the title's own value. DISTINCT is for the second: three items of 100.00, 200.00 and
    // 300.00 turned into one title of 600.00 would repeat that title three times, but with no item
    // column selected the repeats are equal and become one line. The origin side keeps one line
    // per item, even when two are equal.
    auto lista = [](db::DataSet& q, bool origem) {
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ %1 t.sequencial_titulo_pagar AS chave, f.razao_social AS fornecedor,")
                  .arg(origem ? QString() : QStringLiteral("DISTINCT")));
        q.Add(QStringLiteral("       t.data_emissao AS emissao, t.data_vencimento AS vencimento, %1 AS valor,")
                  .arg(origem ? QStringLiteral("i.valor") : QStringLiteral("t.valor")));
        q.Add(QStringLiteral("       t.codigo_empresa_local AS local, t.codigo_empresa AS empresa, t.numero_titulo,"));
        q.Add(QStringLiteral("       c.sequencial_conversao AS conversao, c.data, c.valor AS valor_conversao, e.codigo_especie AS esp"));
        q.Add(QStringLiteral("  FROM korvo_fin.conversao_titulo_pagar c"));
        q.Add(QStringLiteral("  JOIN korvo_fin.item_conversao_pagar i ON i.sequencial_conversao = c.sequencial_conversao"));
        // A title also has to belong to the company of the conversion, or its line is left out.
        q.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = i.%1 AND t.codigo_empresa = c.codigo_empresa")
                  .arg(origem ? QStringLiteral("sequencial_titulo_origem") : QStringLiteral("sequencial_titulo_destino")));
        q.Add(QStringLiteral("  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"));
        q.Add(QStringLiteral("  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"));
        q.Add(QStringLiteral(" WHERE c.sequencial_conversao = :SEQUENCIAL_CONVERSAO"));
        // The second column is the supplier's name.
        q.Add(QStringLiteral(" ORDER BY 2"));
        q.ReadOnly = true;
        q.AfterOpen = [](db::DataSet& d) { formato(d, {"VALOR"}, QStringLiteral(",0.00;-,0.00")); };
    };
    lista(Q_ConversaoOrigem, true);
    lista(Q_ConversaoDestino, false);
    // The data sets must be attached before grade is called, because it takes src->dataSet() once
    // and the style handler keeps that pointer.
    DS_ConversaoOrigem.setDataSet(&Q_ConversaoOrigem);
    DS_ConversaoDestino.setDataSet(&Q_ConversaoDestino);

    // Builds one grid with its model and hands the model back through modelo, so both sides get
    // the same columns and highlighting.
    auto grade = [this](db::DataSource* src, const QString& nome, db::GridModel*& modelo) {
        QTableView* g = GradeLista(TabSheet, nome);
        modelo = new db::GridModel(src, g);
        modelo->setColumns({Coluna("LOCAL", QStringLiteral("Local"), 50), Coluna("EMPRESA", QStringLiteral("Empresa"), 60),
                            Coluna("CHAVE", QStringLiteral("Chave"), 60), Coluna("ESP", QStringLiteral("Esp"), 50),
                            Coluna("NUMERO_TITULO", QStringLiteral("Número Título"), 130), colunaData("EMISSAO", QStringLiteral("Emissão")),
                            colunaData("VENCIMENTO", QStringLiteral("Vencimento")), Coluna("VALOR", QStringLiteral("Valor"), 100)});
        modelo->attach(g);
        // The title being viewed stands out; the selected cell of the focused grid keeps its own look.
        db::DataSet* ds = src->dataSet();
        // Runs when a cell is drawn and reads the editor's title at that moment, so the highlight
        // follows the title without rebuilding the grid. Returning early leaves the style as it
        // came, which keeps the selection colours readable.
        modelo->onCellStyle = [this, ds, g](int linha, const db::GridColumn&, db::CellStyle& s) {
            if (g->hasFocus() && g->selectionModel() && g->selectionModel()->isRowSelected(linha, {}))
                return;
            // A negative index means the list has no such column; nothing is highlighted then. The
            // keys are compared as floating-point numbers on both sides.
            const int chave = ds->FieldIndex(QStringLiteral("CHAVE"));
            const db::DataSet& t = editor.Q_TituloPagar();
            const bool atual = chave >= 0 && t.Active()
                               && ds->valueAt(linha, chave).toDouble()
                                      == t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat();
            s.foreground = atual ? QColor(Qt::darkBlue) : QColor(Qt::black);
            s.bold = atual;
        };
        return g;
    };
    dbg_Origem = grade(&DS_ConversaoOrigem, QStringLiteral("dbg_Origem"), GridModel_Origem);
    dbg_Destino = grade(&DS_ConversaoDestino, QStringLiteral("dbg_Destino"), GridModel_Destino);

    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    auto* cab = new QHBoxLayout;
    // The heading is read from the destination list. Its rows belong to a single conversion and
    // carry the same number, date and value, so it does not matter which row is current.
    const struct {
        const char* titulo;
        const char* campo;
    } cabecalho[] = {{"Conversão", "CONVERSAO"}, {"Data", "DATA"}, {"Valor", "VALOR_CONVERSAO"}};
    for (const auto& c : cabecalho) {
        cab->addWidget(rotulo(QString::fromUtf8(c.titulo), TabSheet));
        cab->addWidget(valor(&DS_ConversaoDestino, c.campo, TabSheet));
        cab->addSpacing(12);
    }
    cab->addStretch(1);
    box->addLayout(cab);
    // The name serves as both caption and object name, giving GroupBox_Origem and
    // GroupBox_Destino. Inside the loop grade is the grid, hiding the lambda of the same name.
    for (auto [titulo, grade] : {std::pair{"Origem", dbg_Origem}, std::pair{"Destino", dbg_Destino}}) {
        auto* grupo = new QGroupBox(QString::fromLatin1(titulo), TabSheet);
        grupo->setObjectName(QStringLiteral("GroupBox_") + QString::fromLatin1(titulo));
        auto* gl = new QVBoxLayout(grupo);
        gl->setContentsMargins(6, 4, 6, 6);
        gl->addWidget(grade);
        box->addWidget(grupo, 1);
    }
}

// Finds the conversion first, then opens both lists with its key. A title may be the destination
// of one conversion and an origin in another; the highest number wins, so with 12 and 15 the tab
// shows 15. A null key skips the search, and both lists are then opened with a null conversion,
// which matches no row.
void AbaConversao::abre(const QVariant& chave)
{
    chave_ = chave;
    QVariant conversao;
    if (!chave.isNull()) {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ max(i.sequencial_conversao) FROM korvo_fin.item_conversao_pagar i"));
        q.Add(QStringLiteral(" WHERE i.sequencial_titulo_origem = :chave OR i.sequencial_titulo_destino = :chave"));
        q.ParamByName(QStringLiteral("chave")).setValue(chave);
        q.Open();
        // max without GROUP BY returns one row even when no item matches, so there is a field to
        // read; it is null for a title that was never converted.
        conversao = q.FieldAt(0).variant();
    }
    ReabreDetalhe(Q_ConversaoOrigem, QStringLiteral("SEQUENCIAL_CONVERSAO"), conversao);
    ReabreDetalhe(Q_ConversaoDestino, QStringLiteral("SEQUENCIAL_CONVERSAO"), conversao);
    // Done after the reopening because the handlers set in the constructor put a mask on VALOR
    // alone, while the heading shows VALOR_CONVERSAO.
    for (db::DataSet* q : {&Q_ConversaoDestino, &Q_ConversaoOrigem})
        if (db::DataField* f = q->FindField(QStringLiteral("VALOR_CONVERSAO")))
            f->DisplayFormat = QStringLiteral(",0.00;-,0.00");
}

// The destination list alone decides, the same one that feeds the heading, so rows on the origin
// side do not count by themselves.
bool AbaConversao::temLinhas() const
{
    return Q_ConversaoDestino.Active() && !Q_ConversaoDestino.IsEmpty();
}

} // namespace korvo::payables
