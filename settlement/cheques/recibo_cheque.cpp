/*
 * Builds the receipts for selected cheques and the list of cheques issued, and runs the dialog
 * that previews or prints the receipts. Each report lays out its bands once in its constructor;
 * abre then binds the movement keys, opens the query and hands its rows to the report, so it has
 * to run before the report is shown or printed. The dialog takes the keys from the cheque window,
 * fills a receipt report that lives for one click, and sends it to the printer, to the
 * Visualizacao hook or to the preview window.
 */
#include "settlement/cheques/recibo_cheque.h"

#include "forms/preview.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "settlement/cheques/cheque_regras.h"
#include "settlement/cheques/impressao_cheque.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace korvo::settlement {

using report::Band;
using report::DataField;
using report::Label;

namespace {

const QString kMascaraRecibo = QStringLiteral("##,###,##0.00");
const QString kMascaraRelacao = QStringLiteral("###,###,##0.00");

Label* rotulo(Band* b, const QString& nome, const QString& texto, double x, double y, double w, double h = 18)
{
    Label* l = b->add<Label>(nome);
    l->caption = texto;
    l->rect = QRectF(x, y, w, h);
    return l;
}

DataField* campo(Band* b, const QString& nome, const QString& field, double x, double y, double w, double h = 18)
{
    DataField* f = b->add<DataField>(nome);
    f->field = field;
    f->rect = QRectF(x, y, w, h);
    return f;
}

QString texto(const report::RowView& r, const char* campo)
{
    return r.value(QString::fromLatin1(campo)).toString();
}

// The receipt query: one block for the cheques that pay titles, one for those that pay none.
QString sqlRecibo(bool exigeBancoDoTitulo)
{
    // The two blocks are joined by position, so a column added to one must be added at the same
    // place in the other; the names come from the first. LINHA numbers the final rows in the same
    // order as the outer sort and gives each a distinct value for the report to group on. LIQUIDO
    // is the movement's own amount, VALOR_LIQUIDO the sum of the payments gathered in the row. The
    // optional bank condition has to land between WHERE and GROUP BY, and touches only the cheques
    // that pay titles.
    return QStringLiteral(
               "SELECT row_number() OVER (ORDER BY documento, data, sequencial_movimento_bancario, razao_social) AS linha, r.*\n"
               "  FROM (\n"
               "SELECT m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,\n"
               "       ca1.descricao AS descricao_acrescimo1, ca2.descricao AS descricao_acrescimo2,\n"
               "       cd1.descricao AS descricao_desconto1, cd2.descricao AS descricao_desconto2,\n"
               "       SUM(p.valor_bruto) AS valor_bruto, SUM(p.acrescimo1) AS acrescimo1, SUM(p.acrescimo2) AS acrescimo2,\n"
               "       SUM(p.desconto1) AS desconto1, SUM(p.desconto2) AS desconto2, SUM(p.valor_liquido) AS valor_liquido,\n"
               "       m.valor AS liquido, CAST(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar) AS varchar) AS razao_social,\n"
               "       CAST(concat_ws(' ', f.endereco, f.numero) AS varchar) AS endereco, f.uf, f.cidade, f.cgc,\n"
               "       emp.razao_social AS razao_social_empresa, emp.cidade AS cidade_empresa,\n"
               "       korvo_fin.f_titulos_pagos_cheque(m.sequencial_movimento_bancario) AS relacao_titulos,\n"
               "       CAST(b.codigo_banco || ' - ' || b.nome AS varchar) AS nome_banco\n"
               "  FROM korvo_fin.movimento_bancario m\n"
               "  JOIN korvo_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario\n"
               "  JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente\n"
               "  LEFT JOIN korvo_fin.agencia a ON a.sequencial_agencia = cc.sequencial_agencia\n"
               "  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = COALESCE(a.codigo_banco, cc.codigo_banco)\n"
               "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
               "  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
               "  JOIN korvo_fis.empresa emp ON emp.codigo_empresa = t.codigo_empresa\n"
               "  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
               "  LEFT JOIN korvo_fis.conta_contabil ca1 ON ca1.codigo_conta_contabil = p.conta_acrescimo1\n"
               "  LEFT JOIN korvo_fis.conta_contabil ca2 ON ca2.codigo_conta_contabil = p.conta_acrescimo2\n"
               "  LEFT JOIN korvo_fis.conta_contabil cd1 ON cd1.codigo_conta_contabil = p.conta_desconto1\n"
               "  LEFT JOIN korvo_fis.conta_contabil cd2 ON cd2.codigo_conta_contabil = p.conta_desconto2\n"
               " WHERE (COALESCE(e.codigo_especie, '') <> 'REC' OR t.origem = 'F')\n"
               "   AND t.codigo_empresa = :empresa\n"
               "   AND m.sequencial_conta_corrente = :sequencial_conta_corrente\n"
               "   AND m.sequencial_movimento_bancario = ANY(:movimentos::numeric[])\n")
        + (exigeBancoDoTitulo ? QStringLiteral("   AND t.codigo_banco IS NOT NULL\n") : QString())
        + QStringLiteral(
               " GROUP BY m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,\n"
               "          ca1.descricao, ca2.descricao, cd1.descricao, cd2.descricao, m.valor,\n"
               "          korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), f.endereco, f.numero, f.uf, f.cidade, f.cgc,\n"
               "          emp.razao_social, emp.cidade, b.codigo_banco, b.nome\n"
               "UNION ALL\n"
               "SELECT m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,\n"
               "       '', '', '', '',\n"
               "       m.valor, 0, 0, 0, 0, m.valor,\n"
               "       m.valor, CAST(m.nominal AS varchar),\n"
               "       '', '', '', '',\n"
               "       emp.razao_social, emp.cidade,\n"
               "       korvo_fin.f_titulos_pagos_cheque(m.sequencial_movimento_bancario),\n"
               "       CAST(b.codigo_banco || ' - ' || b.nome AS varchar)\n"
               "  FROM korvo_fin.movimento_bancario m\n"
               "  JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente\n"
               "  LEFT JOIN korvo_fin.agencia a ON a.sequencial_agencia = cc.sequencial_agencia\n"
               "  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = COALESCE(a.codigo_banco, cc.codigo_banco)\n"
               "  JOIN korvo_fis.empresa emp ON emp.codigo_empresa = :empresa\n"
               " WHERE m.sequencial_conta_corrente = :sequencial_conta_corrente\n"
               "   AND m.sequencial_movimento_bancario = ANY(:movimentos::numeric[])\n"
               "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p\n"
               "                    WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario\n"
               "                      AND p.sequencial_titulo_pagar > 0)\n"
               // A cheque whose titles' payments were reversed pays nothing: no receipt.
               "   AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)\n"
               ") r\n"
               " ORDER BY documento, data, sequencial_movimento_bancario, razao_social");
}

QString sqlRelacao()
{
    // One row for each title paid, plus one for each cheque without titles, which gets 0 as
    // supplier, account and title and its own payee as the name. Without that second block such a
    // cheque would drop out of the list and of the totals. The sort applies to the whole union:
    // date first, then supplier, cheque number and title number. Movement keys alone select the
    // rows; neither company nor account is asked.
    return QStringLiteral(
        "SELECT m.documento,\n"
        "       CASE WHEN t.codigo_cliente IS NULL THEN f.codigo_conta_contabil ELSE c.codigo_conta_contabil END AS codigo_conta_contabil,\n"
        "       CAST(CASE WHEN t.codigo_fornecedor IS NULL THEN c.razao_social ELSE f.razao_social END AS varchar) AS razao_social_fornecedor,\n"
        "       CASE WHEN t.codigo_fornecedor IS NULL THEN t.codigo_cliente ELSE t.codigo_fornecedor END AS codigo_fornecedor,\n"
        "       m.nominal, p.valor_liquido AS valor, t.sequencial_titulo_pagar, t.numero_titulo, t.numero_titulo_banco,\n"
        "       t.data_vencimento, m.data\n"
        "  FROM korvo_fin.movimento_bancario m\n"
        "  JOIN korvo_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario\n"
        "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
        "  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
        "  LEFT JOIN korvo_fin.cliente c ON c.codigo_cliente = t.codigo_cliente\n"
        " WHERE m.sequencial_movimento_bancario = ANY(:movimentos::numeric[])\n"
        "UNION ALL\n"
        "SELECT m.documento, 0, CAST(m.nominal AS varchar), 0, m.nominal, m.valor, 0, NULL, NULL, NULL, m.data\n"
        "  FROM korvo_fin.movimento_bancario m\n"
        " WHERE m.sequencial_movimento_bancario = ANY(:movimentos::numeric[])\n"
        "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p\n"
        "                    WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario\n"
        "                      AND p.sequencial_titulo_pagar > 0)\n"
        "   AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)\n"
        " ORDER BY data, codigo_fornecedor, documento, numero_titulo");
}

} // namespace

// ---- the receipt --------------------------------------------------------------------------------

QString TF_Recibo_Cheque::LinhaData(const QString& Cidade, const QDateTime& Data)
{
    // The parts are cut from the fixed layout by position: for "05/03/2026", mid(0, 2) is "05",
    // mid(3, 2) is "03" and becomes month 3, and mid(6, 4) is "2026". Changing the format string
    // means changing these offsets. An invalid Data formats to an empty text, which leaves day and
    // year blank and asks for month 0.
    const QString d = Data.toString(QStringLiteral("dd/MM/yyyy"));
    return Maiusculas(Cidade) + QStringLiteral(", ") + d.mid(0, 2) + QStringLiteral(" de ") + NomeMesMaiusculo(d.mid(3, 2).toInt())
           + QStringLiteral(" de ") + d.mid(6, 4);
}

TF_Recibo_Cheque::TF_Recibo_Cheque(db::Database& Database) : Q_Recibo(Database)
{
    title = QStringLiteral("Recibo");
    setA4();
    // Unlike the issued-cheque list, a receipt report without rows has nothing worth a page.
    printIfEmpty = false;
    font = QFont(QStringLiteral("Arial"), 10);
    const double w = bandWidth();

    // Each receipt is a group of its own row, on a page of its own: the part up to what it pays, which
    // may grow with the titles, and the part to sign below it.
    QRBand_Recibo = addGroup(QStringLiteral("LINHA"), QStringLiteral("QRBand_Recibo"), true);
    QRBand_Recibo->newPagePerGroup = true;
    QRBand_Recibo->height = 330;
    // The signature part is the footer of the same group, so it reads the same row as the receipt
    // above it and follows that part when it grows.
    QRBand_Assinatura = QRBand_Recibo->footer;
    QRBand_Assinatura->name = QStringLiteral("QRBand_Assinatura");
    QRBand_Assinatura->height = 190;
    // The row is printed wholly by the group's header and footer; the detail band is there with no
    // height so that it adds no space between them.
    addBand(Band::Detail, QStringLiteral("QRBand_Detalhe"))->height = 0;

    Band* b = QRBand_Recibo;
    Label* titulo = rotulo(b, QStringLiteral("QRLabel_Titulo"), QStringLiteral("R E C I B O"), 0, 8, w, 30);
    titulo->alignToBand = true;
    titulo->alignment = Qt::AlignHCenter;
    titulo->setFontSize(18);
    titulo->setBold(true);
    rotulo(b, QStringLiteral("QRLabel_Numero"), QStringLiteral("NUMERO DO CHEQUE:"), 0, 56, 190)->setBold(true);
    campo(b, QStringLiteral("QRDocumento"), QStringLiteral("DOCUMENTO"), 195, 56, 200)->setBold(true);
    rotulo(b, QStringLiteral("QRLabel_Banco"), QStringLiteral("Banco: "), 0, 78, 60);
    campo(b, QStringLiteral("QRNomeBanco"), QStringLiteral("NOME_BANCO"), 60, 78, 400);

    const QFont fixa(QStringLiteral("Courier New"), 10);
    struct Linha {
        const char* rotulo;
        const char* valor;
        const char* descricao;
    };
    // Caption, amount column and account description column of each amount line. A null
    // description marks the gross and net amounts, which belong to no ledger account; the loop
    // below then adds no third field.
    const Linha linhas[] = {
        {"VALOR............... R$", "VALOR_BRUTO", nullptr},
        {"ACRÉSCIMOS.......... R$", "ACRESCIMO1", "DESCRICAO_ACRESCIMO1"},
        {".....................R$", "ACRESCIMO2", "DESCRICAO_ACRESCIMO2"},
        {"DESCONTOS........... R$", "DESCONTO1", "DESCRICAO_DESCONTO1"},
        {".....................R$", "DESCONTO2", "DESCRICAO_DESCONTO2"},
        {"LÍQUIDO............. R$", "VALOR_LIQUIDO", nullptr},
    };
    // Six lines, 20 apart, start at 108, so the last one stands at 208 and ends at 226, clear of
    // the "Recebemos de" line at 240. A seventh would run from 228 to 246 and overlap it, so
    // everything below would have to move down.
    double y = 108;
    for (const Linha& l : linhas) {
        Label* r = rotulo(b, QString(), QString::fromUtf8(l.rotulo), 0, y, 230);
        r->font = fixa;
        DataField* v = campo(b, QString::fromLatin1(l.valor), QString::fromLatin1(l.valor), 232, y, 110);
        v->displayFormat = kMascaraRecibo;
        v->alignment = Qt::AlignRight;
        if (l.descricao)
            campo(b, QString::fromLatin1(l.descricao), QString::fromLatin1(l.descricao), 356, y, w - 356);
        y += 20;
    }

    QRLabel_Recebemos = campo(b, QStringLiteral("QRLabel_Recebemos"), QString(), 0, 240, w);
    QRLabel_Recebemos->expression = [](const report::RowView& r) {
        return QVariant(QStringLiteral("Recebemos de ") + Maiusculas(texto(r, "RAZAO_SOCIAL_EMPRESA")));
    };
    rotulo(b, QStringLiteral("QRLabel_Importancia"), QStringLiteral("A Importância de :"), 0, 264, 130);
    QRExtenso = campo(b, QStringLiteral("QRExtenso"), QString(), 135, 264, w - 135, 36);
    QRExtenso->wordWrap = true;
    QRExtenso->stretch = true;
    // Computed for each row, since the amount in words is not a column of the query. Extenso1 is a
    // member shared by all rows, so the value must be set before its text is read. The lambda
    // holds this, which ties it to the life of the report.
    QRExtenso->expression = [this](const report::RowView& r) {
        Extenso1.SetValue(r.value(QStringLiteral("LIQUIDO")).toDouble());
        return QVariant(Maiusculas(Extenso1.Text()));
    };
    rotulo(b, QStringLiteral("QRLabel_Referente"), QStringLiteral("Referente a:"), 0, 306, 130);
    DataField* relacao = campo(b, QStringLiteral("QRRelacao"), QStringLiteral("RELACAO_TITULOS"), 135, 306, w - 135);
    relacao->wordWrap = true;
    // This field and the amount in words wrap and stretch, because a cheque may pay many titles
    // and a large amount may need more than the 36 units reserved for it.
    relacao->stretch = true;

    Band* a = QRBand_Assinatura;
    QRData = campo(a, QStringLiteral("QRData"), QString(), 0, 10, w);
    QRData->alignToBand = true;
    QRData->alignment = Qt::AlignRight;
    QRData->expression = [](const report::RowView& r) {
        return QVariant(LinhaData(texto(r, "CIDADE_EMPRESA"), r.value(QStringLiteral("DATA")).toDateTime()));
    };
    auto* linha = a->add<report::Shape>(QStringLiteral("QRShape_Assinatura"));
    linha->rect = QRectF(w / 2 - 170, 80, 340, 1);
    // Half of the 400 width used by the payee's fields, which centres them on the band as the 340
    // wide line above is centred by its 170.
    const double cx = w / 2 - 200;
    auto centro = [&](DataField* f) {
        f->alignToBand = true;
        f->alignment = Qt::AlignHCenter;
        return f;
    };
    centro(campo(a, QStringLiteral("QRRazaoSocial"), QStringLiteral("RAZAO_SOCIAL"), cx, 86, 400));
    centro(campo(a, QStringLiteral("QREndereco"), QStringLiteral("ENDERECO"), cx, 104, 400));
    DataField* cidade = centro(campo(a, QStringLiteral("QRCidade"), QString(), cx, 122, 400));
    cidade->expression = [](const report::RowView& r) {
        // The dash appears only between two filled values: "CIDADE" with "UF" gives "CIDADE - UF",
        // while either one alone is printed by itself. A cheque that pays no title has both empty
        // and leaves the line blank.
        const QString c = texto(r, "CIDADE"), uf = texto(r, "UF");
        return QVariant(c.isEmpty() || uf.isEmpty() ? c + uf : c + QStringLiteral(" - ") + uf);
    };
    DataField* cgc = centro(campo(a, QStringLiteral("QRCgc"), QString(), cx, 140, 400));
    cgc->expression = [](const report::RowView& r) { return QVariant(QStringLiteral("CNPJ/CPF ") + texto(r, "CGC")); };
}

TF_Recibo_Cheque::~TF_Recibo_Cheque() = default;

void TF_Recibo_Cheque::abre(const QList<qlonglong>& Movimentos, const QVariant& Empresa, int Conta)
{
    // The query is closed before its text is replaced, since abre may be called again on the same
    // report. The text depends on the installation: with the setting at 1, titles without a bank
    // are left out, and a cheque paying only such titles yields no row.
    Q_Recibo.Close();
    Q_Recibo.setSQL(sqlRecibo(LeConfiguracao(QStringLiteral("obrigatorio_banco_pagar")).toInt() == 1));
    Q_Recibo.ParamByName(QStringLiteral("movimentos")).setAsArray(Movimentos);
    Q_Recibo.ParamByName(QStringLiteral("empresa")).setValue(Empresa);
    Q_Recibo.ParamByName(QStringLiteral("sequencial_conta_corrente")).setAsInteger(Conta);
    Q_Recibo.Open();
    // The report is given a plain pointer and fonte_ keeps the ownership. A second abre destroys
    // the earlier source at this assignment, so setDataSource must follow at once. Q_Recibo is
    // declared before fonte_ in the class and therefore outlives the source that reads it.
    fonte_ = std::make_unique<report::QueryRowSource>(Q_Recibo);
    setDataSource(fonte_.get());
}

void TF_Recibo_Cheque::BeforePrint()
{
    // An empty text means that abre has not run and there is nothing to open. Otherwise the query
    // runs again, so the pages show the data as it stands at printing time and not as it was when
    // abre read it. The row source stays in place because it is the same query object.
    if (!Q_Recibo.SQL().isEmpty()) {
        Q_Recibo.Close();
        Q_Recibo.Open();
    }
}

// ---- the issued-cheque list -----------------------------------------------------------------------

TF_Rel_Cheque_Emitido::TF_Rel_Cheque_Emitido(db::Database& Database) : Q_Relatorio(Database)
{
    title = QStringLiteral("Relação Cheques Emitidos");
    QRLabel1->caption = title;
    font = QFont(QStringLiteral("Arial"), 8);
    setLetter();
    // The header stands on an empty list too.
    printIfEmpty = true;
    QRBand4->enabled = false;

    // The height is made of the bank's line at 60, the column captions from 82 to 100 and the rule
    // at 100, with 4 units left below it.
    QRBand2->height = 104;
    QRLabel_Banco = rotulo(QRBand2, QStringLiteral("QRLabel_Banco"), QStringLiteral("Banco: "), 0, 60, 600);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        bool direita;
    };
    // The same table places the captions and the detail fields, so a column moved here moves in
    // both. Each x leaves a small gap after the column before it: "Favorecido" ends at 402 + 238 =
    // 640 and "Valor" starts at 644. The sums further down repeat 644 and 96 by hand and must be
    // changed along with the last column.
    const Coluna colunas[] = {
        {"Cta. Contabil", "CODIGO_CONTA_CONTABIL", 0, 84, true},
        {"No. Título", "NUMERO_TITULO", 90, 76, false},
        {"No. Tit. Banco", "NUMERO_TITULO_BANCO", 170, 94, false},
        {"Data", "DATA", 268, 66, false},
        {"Cheque", "DOCUMENTO", 338, 60, false},
        {"Favorecido", "NOMINAL", 402, 238, false},
        {"Valor", "VALOR", 644, 96, true},
    };
    const double w = bandWidth();
    for (const Coluna& c : colunas) {
        Label* l = rotulo(QRBand2, QString(), QString::fromUtf8(c.titulo), c.x, 82, c.w);
        l->setBold(true);
        if (c.direita)
            l->alignment = Qt::AlignRight;
    }
    auto* regua = QRBand2->add<report::Shape>(QStringLiteral("QRShape_Colunas"));
    regua->rect = QRectF(0, 100, w, 1);
    regua->spanBand = true;

    QRGroup_Fornecedor = addGroup(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("QRGroup_Fornecedor"), true);
    QRGroup_Fornecedor->height = 20;
    rotulo(QRGroup_Fornecedor, QStringLiteral("QRLabel_Fornecedor"), QStringLiteral("Fornecedor"), 0, 2, 76)->setBold(true);
    // The name is read from the row's own text, which the query fills with the supplier, the
    // client or the cheque's payee, so this heading needs no case for each.
    campo(QRGroup_Fornecedor, QStringLiteral("QRRazaoSocial"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), 80, 2, w - 80)->setBold(true);

    QRBand_Detalhe = addBand(Band::Detail, QStringLiteral("QRBand_Detalhe"));
    QRBand_Detalhe->height = 16;
    for (const Coluna& c : colunas) {
        DataField* f = campo(QRBand_Detalhe, QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), c.x, 1, c.w, 14);
        if (c.direita)
            f->alignment = Qt::AlignRight;
        // The table carries no display format, so the amount and the date get theirs by column
        // name. A column renamed there must be renamed in these tests too, or it loses its format.
        if (QLatin1String(c.campo) == QLatin1String("VALOR"))
            f->displayFormat = kMascaraRelacao;
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            f->displayFormat = QStringLiteral("dd/mm/yyyy");
    }

    QRFooter_Fornecedor = QRGroup_Fornecedor->footer;
    QRFooter_Fornecedor->name = QStringLiteral("QRFooter_Fornecedor");
    QRFooter_Fornecedor->height = 22;
    DataField* soma = campo(QRFooter_Fornecedor, QStringLiteral("QRSoma_Fornecedor"), QStringLiteral("VALOR"), 644, 3, 96);
    // This sum and the one in the summary band add the same column with the same format; the band
    // each stands in sets its reach, the supplier's group here and the whole list there.
    soma->aggregate = DataField::Sum;
    soma->displayFormat = kMascaraRelacao;
    soma->alignment = Qt::AlignRight;
    soma->setBold(true);
    auto* traco = QRFooter_Fornecedor->add<report::Shape>();
    traco->rect = QRectF(644, 1, 96, 1);

    QRBand_Resumo = addBand(Band::Summary, QStringLiteral("QRBand_Resumo"));
    QRBand_Resumo->height = 26;
    rotulo(QRBand_Resumo, QStringLiteral("QRLabel_Total"), QStringLiteral("Total"), 540, 6, 100)->setBold(true);
    DataField* total = campo(QRBand_Resumo, QStringLiteral("QRSoma_Total"), QStringLiteral("VALOR"), 644, 6, 96);
    total->aggregate = DataField::Sum;
    total->displayFormat = kMascaraRelacao;
    total->alignment = Qt::AlignRight;
    total->setBold(true);
}

TF_Rel_Cheque_Emitido::~TF_Rel_Cheque_Emitido() = default;

void TF_Rel_Cheque_Emitido::abre(const QString& NomeBanco, const QList<qlonglong>& Movimentos)
{
    // The bank's name is a plain caption and not a column, so it shows even when the query gives
    // no row.
    QRLabel_Banco->caption = QStringLiteral("Banco: ") + NomeBanco;
    Q_Relatorio.Close();
    Q_Relatorio.setSQL(sqlRelacao());
    // An empty array matches nothing under = ANY, so with no movements the query still runs and
    // returns no rows; printIfEmpty then lets the header out alone.
    Q_Relatorio.ParamByName(QStringLiteral("movimentos")).setAsArray(Movimentos);
    Q_Relatorio.Open();
    fonte_ = std::make_unique<report::QueryRowSource>(Q_Relatorio);
    setDataSource(fonte_.get());
}

// ---- the print dialog of the receipts -------------------------------------------------------------

TF_Relatorio_Recibo::TF_Relatorio_Recibo(TF_Impressao_Cheque_Verosta& janela) : TF_Print_Form(&janela), Janela(janela)
{
    setObjectName(QStringLiteral("F_Relatorio_Recibo"));
    setWindowTitle(QStringLiteral("Impressão de Recibos"));
    // The menu entries click the buttons instead of calling the handlers, so both ways run the
    // same code, and an entry does nothing while its button is disabled.
    bind(Visualiza1, &QAction::triggered, [this] { B_Visualiza->click(); });
    bind(Imprime1, &QAction::triggered, [this] { B_Imprime->click(); });
    bind(Sair1, &QAction::triggered, [this] { B_Sair->click(); });
}

void TF_Relatorio_Recibo::FormShow()
{
    TF_Print_Form::FormShow();
    // Set after the base class has done its own work, so that both buttons end up enabled whatever
    // it left.
    B_Visualiza->setEnabled(true);
    B_Imprime->setEnabled(true);
}

bool TF_Relatorio_Recibo::dialogo()
{
    if (DialogoImpressao)
        return DialogoImpressao(printer());
    // These Qt platforms have no screen on which a modal dialog could be answered, so exec would
    // wait forever. The answer there is the same as a cancelled dialog, unless DialogoImpressao
    // has been set, which is asked first.
    const QString p = QGuiApplication::platformName();
    if (p == QLatin1String("offscreen") || p == QLatin1String("minimal"))
        return false;
    // The dialog works on the form's own printer object, so what the user chooses in it is what
    // recibo.print later receives.
    QPrintDialog PrintDialog1(&printer(), this);
    return PrintDialog1.exec() == QDialog::Accepted;
}

void TF_Relatorio_Recibo::B_ImprimeClick(QToolButton* Sender)
{
    // Both buttons pass here, and cancelling ends the click before the selection is read or the
    // database queried.
    if (!dialogo())
        return;
    const QList<qlonglong> K = Janela.MovimentosSelecionados();
    const bool imprime = Sender == B_Imprime;
    // The report lives on the stack for this one click. The print call, the Visualizacao hook and
    // the preview all receive it by reference, so none of them may keep it after returning.
    TF_Recibo_Cheque recibo(Janela.Database);
    // With nothing selected the query is never opened. The test below looks at K first for the
    // same reason: IsEmpty is asked only of a query that abre has opened.
    if (!K.isEmpty())
        recibo.abre(K, EmpresaAtual(), Janela.seq_conta);
    // Cheques whose titles are of another company, or lack the bank the installation asks for, give
    // no receipt: said, rather than an empty preview or a print job of no page.
    if (K.isEmpty() || recibo.Q_Recibo.IsEmpty()) {
        dialogs().information(QStringLiteral("Não há recibos a imprimir para os cheques selecionados!"));
        return;
    }
    // The second confirmation comes only on the way to the printer, after it is known that there
    // are receipts to print.
    if (imprime && !dialogo())
        return;
    if (imprime)
        recibo.print(printer());
    else if (Janela.Visualizacao)
        Janela.Visualizacao(recibo);
    else {
        // Without a hook set in the cheque window, the preview runs here and starts with the whole
        // page in view.
        TF_Preview viewer(this);
        viewer.Execute(recibo, TF_Preview::WholePage);
    }
}

} // namespace korvo::settlement
