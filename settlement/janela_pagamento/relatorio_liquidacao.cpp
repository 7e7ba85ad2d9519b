/*
 * Lays out a write-off report in code and turns one dataset row into PDF bytes. The constructor
 * fixes the page, the bands and the column names; carrega then copies the current row into a
 * source the report owns, and relatorioLiquidacaoPdf runs the two in that order before it prepares
 * the output. Layout and data meet by column name alone, so a column renamed in the dataset must
 * be renamed in the constructor's tables too.
 */
#include "settlement/janela_pagamento/relatorio_liquidacao.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace korvo::settlement {

using report::Band;
using report::DataField;
using report::Label;

namespace {

void rotulo(Band* b, const QString& texto, double x, double y, double w, bool negrito = true)
{
    Label* l = b->add<Label>();
    l->caption = texto;
    l->rect = QRectF(x, y, w, 16);
    l->setFontSize(9);
    l->setBold(negrito);
}

// The column name serves twice, as the component's name and as its binding. A format marks the
// value as an amount and also right-aligns it; with nullptr the field keeps its default format and
// alignment.
void campo(Band* b, const char* nome, double x, double y, double w, const char* formato = nullptr)
{
    DataField* f = b->add<DataField>(QLatin1String(nome));
    f->field = QLatin1String(nome);
    f->rect = QRectF(x, y, w, 16);
    f->setFontSize(9);
    if (formato) {
        f->displayFormat = QLatin1String(formato);
        f->alignment = Qt::AlignRight;
    }
}

// Label and value side by side, a row of the report.
struct Par {
    const char* rotulo;
    const char* campo;
    const char* formato;
};

// Amounts show two decimals and grouped thousands. Rows that carry this format are the
// right-aligned ones.
const char* const kValor = "#,##0.00";

} // namespace

// The detail band is stacked by running offsets: y follows the left column and y2 the right one,
// each row taking 18 units for a 16-unit text. Adding a row to a left-hand table therefore moves
// everything beneath it, while the right-hand tables must stay no longer than the left ones, since
// only y positions what follows.
RelatorioLiquidacao::RelatorioLiquidacao()
{
    // Page size and margins come first because the rectangles below are sized from bandWidth().
    setA4();
    marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    title = QStringLiteral("Liquidação por Cancelamento - Pagar");
    font.setPointSize(9);

    Band* topo = addBand(Band::PageHeader, QStringLiteral("ppHeaderBand1"));
    topo->height = 34;
    Label* titulo = topo->add<Label>(QStringLiteral("ppLabel1"));
    titulo->caption = title;
    titulo->rect = QRectF(0, 4, bandWidth(), 22);
    titulo->alignToBand = true;
    titulo->alignment = Qt::AlignHCenter;
    titulo->setFontSize(14);
    titulo->setBold(true);
    auto* regua = topo->add<report::Shape>();
    regua->rect = QRectF(0, 30, bandWidth(), 2);
    regua->spanBand = true;

    Band* d = addBand(Band::Detail, QStringLiteral("ppDetailBand1"));
    const Par titulo1[] = {{"Empresa:", "DESCRICAO_EMPRESA", nullptr},   {"Local::", "DESCRICAO_EMPRESA_LOCAL", nullptr},
                           {"Fornecedor:", "DESCRICAO_FORNECEDOR", nullptr}, {"Emissão:", "DATA_EMISSAO", nullptr},
                           {"Vencimento:", "DATA_VENCIMENTO", nullptr},       {"Moeda:", "DESCRICAO_INDICE", nullptr},
                           {"Chave::", "SEQUENCIAL_TITULO_PAGAR", nullptr},  {"Número:", "NUMERO_TITULO", nullptr}};
    const Par titulo2[] = {{"Valor Original:", "VALOR", kValor},
                           {"Atualizado:", "F_VALOR_ATUALIZADO", kValor},
                           {"Liquidado:", "F_VALOR_LIQUIDADO", kValor},
                           {"Em Aberto:", "F_VALOR_ABERTO", kValor}};
    // Eight rows from 4 leave y at 148; the four amounts beside them end at 76, so the left column
    // decides where the next block starts.
    double y = 4;
    for (const Par& p : titulo1) {
        rotulo(d, QLatin1String(p.rotulo), 0, y, 100);
        campo(d, p.campo, 104, y, 420);
        y += 18;
    }
    double y2 = 4;
    for (const Par& p : titulo2) {
        rotulo(d, QLatin1String(p.rotulo), 540, y2, 100);
        campo(d, p.campo, 640, y2, 90, p.formato);
        y2 += 18;
    }
    y += 8;
    rotulo(d, QStringLiteral(" Dados da Baixa "), 0, y, 200);
    // The frame is created here but gets its rectangle only at the end, when the height of its
    // contents is known.
    auto* caixa = d->add<report::Shape>();
    caixa->kind = report::Shape::Rectangle;
    // Half the caption's 16 units down, so the frame's top edge runs level with the middle of the
    // caption: caption at 156, edge at 164.
    const double topoCaixa = y + 8;
    y += 22;
    const Par baixa1[] = {{"Data:", "DATA", nullptr},           {"Tipo de Baixa:", "DESCRICAO_TIPO_BAIXA", nullptr},
                          {"Moeda:", "DESCRICAO_INDICE", nullptr}, {"Documento:", "NUMERO_RECIBO", nullptr},
                          {"Usuário:", "USUARIO", nullptr},      {"Data:", "DATA_BAIXA", nullptr}};
    const Par baixa2[] = {{"Valor Bruto:", "VALOR_BRUTO", kValor},
                          {"Acréscimos:", "ACRESCIMOS", kValor},
                          {"Descontos:", "DESCONTOS", kValor},
                          {"Valor Líquido:", "VALOR_LIQUIDO", kValor}};
    // Both columns of the block restart at the same height, 178 with the present tables.
    y2 = y;
    for (const Par& p : baixa1) {
        rotulo(d, QLatin1String(p.rotulo), 8, y, 100);
        campo(d, p.campo, 112, y, 400);
        y += 18;
    }
    for (const Par& p : baixa2) {
        rotulo(d, QLatin1String(p.rotulo), 540, y2, 100);
        campo(d, p.campo, 640, y2, 90, p.formato);
        y2 += 18;
    }
    // Uses y, not y2: six rows on the left end at 286, four on the right at 250.
    rotulo(d, QStringLiteral("Observações:"), 8, y, 100);
    report::Memo* obs = d->add<report::Memo>(QStringLiteral("OBSERVACAO"));
    obs->field = QStringLiteral("OBSERVACAO");
    obs->rect = QRectF(112, y, 600, 16);
    y += 24;
    // With y now 310 the frame is 146 high, from 164 to 310, and the band closes 6 units under it
    // at 316.
    caixa->rect = QRectF(0, topoCaixa, bandWidth(), y - topoCaixa);
    d->height = y + 6;

    Band* pe = addBand(Band::PageFooter, QStringLiteral("ppFooterBand1"));
    pe->height = 22;
    auto* emissao = pe->add<report::SysData>();
    emissao->kind = report::SysData::DateTime;
    emissao->prefix = QStringLiteral("Emissão ");
    emissao->rect = QRectF(0, 4, 220, 16);
    auto* pagina = pe->add<report::SysData>();
    pagina->kind = report::SysData::PageNumber;
    pagina->prefix = QStringLiteral("Página ");
    pagina->rect = QRectF(330, 4, 100, 16);
    rotulo(pe, QStringLiteral("Usuário"), 560, 4, 60, false);
    campo(pe, "USUARIO", 620, 4, 110);
}

RelatorioLiquidacao::~RelatorioLiquidacao() = default;

// Reads whichever row the dataset stands on and does not move it. Names and values are gathered in
// the same loop, so the two lists match by position. The values are copied, and later moves of the
// dataset do not reach the report.
void RelatorioLiquidacao::carrega(const db::DataSet& linhas)
{
    QStringList nomes;
    QVariantList valores;
    for (int i = 0; i < linhas.FieldCount(); ++i) {
        nomes << linhas.FieldAt(i).FieldName();
        valores << linhas.FieldAt(i).Value();
    }
    linha_ = std::make_unique<report::VectorRowSource>(nomes, std::vector<QVariantList>{valores});
    // The report gets a plain pointer while linha_ keeps ownership. A second call replaces the
    // source, so the pointer has to be set again each time.
    setDataSource(linha_.get());
}

QByteArray relatorioLiquidacaoPdf(const db::DataSet& linhas)
{
    RelatorioLiquidacao r;
    r.carrega(linhas);
    const QByteArray pdf = r.prepare().pdf();
    // An empty result counts as failure and raises, so a caller never receives an empty PDF.
    if (pdf.isEmpty())
        throw Error(QStringLiteral("Não foi possível gerar o relatório da liquidação por cancelamento."));
    return pdf;
}

} // namespace korvo::settlement
