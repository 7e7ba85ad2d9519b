#include "remittance/problem_report.h"

#include "host/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace korvo::remittance {

using report::Band;
using report::DataField;
using report::Label;

namespace {

Label* rotulo(Band* b, const QString& nome, const QString& texto, double x, double y, double w)
{
    Label* l = b->add<Label>(nome);
    l->caption = texto;
    l->rect = QRectF(x, y, w, 16);
    l->setFontSize(9);
    return l;
}

DataField* campo(Band* b, const QString& campo, double x, double w, Qt::Alignment a = Qt::AlignLeft)
{
    DataField* f = b->add<DataField>(campo);
    f->field = campo;
    f->rect = QRectF(x, 2, w, 14);
    f->alignment = a;
    f->setFontSize(8);
    return f;
}

struct Coluna {
    const char* campo;
    double x, w;
    bool direita;
};
// Chave, Título, Fornecedor (code right-aligned, then the name), Observação.
const Coluna kColunas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", 0, 60, true},
    {"NUMERO_TITULO", 66, 90, false},
    {"CODIGO_FORNECEDOR", 160, 50, true},
    {"RAZAO_SOCIAL", 214, 170, false},
    {"OBSERVACAO", 388, 330, false},
};

} // namespace

TF_Relatorio_Log_Remessa_Pagfor::TF_Relatorio_Log_Remessa_Pagfor()
{
    title = QStringLiteral("Inconsistências Arquivo Remessa Pag-For");
    QRLabel1->caption = title;
    QRBand2->height = 120;
    QRLabel2 = rotulo(QRBand2, QStringLiteral("QRLabel2"), QStringLiteral("Empresa:"), 0, 60, 700);
    QRLabel11 = rotulo(QRBand2, QStringLiteral("QRLabel11"), QStringLiteral("Número Pagamento:"), 0, 78, 700);
    QRLabel3 = rotulo(QRBand2, QStringLiteral("QRLabel3"), QStringLiteral("Data Pagamento:"), 0, 96, 700);
    auto* regua = QRBand2->add<report::Shape>(QStringLiteral("QRShape3"));
    regua->rect = QRectF(0, 115, bandWidth(), 3);
    regua->spanBand = true;

    Band* titulos = addBand(Band::ColumnHeader, QStringLiteral("QRBand3"));
    titulos->height = 18;
    rotulo(titulos, QStringLiteral("QRLabel7"), QStringLiteral("Chave"), 0, 1, 60)->alignment = Qt::AlignRight;
    rotulo(titulos, QStringLiteral("QRLabel8"), QStringLiteral("Título"), 66, 1, 90);
    rotulo(titulos, QStringLiteral("QRLabel9"), QStringLiteral("Fornecedor"), 160, 1, 220);
    rotulo(titulos, QStringLiteral("QRLabel10"), QStringLiteral("Observação"), 388, 1, 330);

    Band* detalhe = addBand(Band::Detail, QStringLiteral("QRBand1"));
    detalhe->height = 18;
    for (const Coluna& c : kColunas) {
        DataField* f = campo(detalhe, QString::fromLatin1(c.campo), c.x, c.w, c.direita ? Qt::AlignRight : Qt::AlignLeft);
        if (QLatin1String(c.campo) == QLatin1String("OBSERVACAO")) {
            f->wordWrap = true;
            f->stretch = true;
        }
    }

    Q_Relatorio.setSQL(QStringLiteral(
        "SELECT L.sequencial_titulo_pagar, T.numero_titulo, L.codigo_fornecedor, F.razao_social, L.observacao\n"
        "  FROM korvo_fin.log_remessa_pagfor L\n"
        "  LEFT JOIN korvo_fin.titulo_pagar T ON T.sequencial_titulo_pagar = L.sequencial_titulo_pagar\n"
        "  LEFT JOIN korvo_mat.fornecedor F ON F.codigo_fornecedor = T.codigo_fornecedor\n"
        " WHERE L.chave_execucao = :chave_execucao\n"
        " ORDER BY L.data, L.sequencial_titulo_pagar"));
}

TF_Relatorio_Log_Remessa_Pagfor::~TF_Relatorio_Log_Remessa_Pagfor() = default;

void TF_Relatorio_Log_Remessa_Pagfor::abre(const QString& chaveExecucao)
{
    Q_Relatorio.Close();
    Q_Relatorio.ParamByName(QStringLiteral("chave_execucao")).setAsString(chaveExecucao);
    Q_Relatorio.Open();
    fonte_ = std::make_unique<report::QueryRowSource>(Q_Relatorio);
    setDataSource(fonte_.get());
}

std::vector<QStringList> TF_Relatorio_Log_Remessa_Pagfor::linhas() const
{
    std::vector<QStringList> out;
    for (int r = 0; r < Q_Relatorio.RecordCount(); ++r) {
        QStringList l;
        for (const Coluna& c : kColunas) {
            const int i = Q_Relatorio.FieldIndex(QString::fromLatin1(c.campo));
            l << db::Value(Q_Relatorio.cell(r, i), Q_Relatorio.fieldType(i)).AsString();
        }
        out.push_back(l);
    }
    return out;
}

namespace {

void apresentaSemTela(TF_Relatorio_Log_Remessa_Pagfor& r, const QString& arquivoPdf)
{
    std::printf("%s\n%s\n%s\n%s\n", qPrintable(r.title), qPrintable(r.QRLabel2->caption), qPrintable(r.QRLabel11->caption),
                qPrintable(r.QRLabel3->caption));
    std::printf("Chave\tTítulo\tFornecedor\tObservação\n");
    for (const QStringList& l : r.linhas())
        std::printf("%s\t%s\t%s %s\t%s\n", qPrintable(l[0]), qPrintable(l[1]), qPrintable(l[2]), qPrintable(l[3]), qPrintable(l[4]));
    QString erro;
    if (!arquivoPdf.isEmpty() && r.exportPdf(arquivoPdf, &erro))
        std::printf("Relatório: %s\n", qPrintable(arquivoPdf));
    std::fflush(stdout);
    if (!erro.isEmpty())
        dialogs().warning(QStringLiteral("O relatório de inconsistências não foi salvo.\n") + erro);
}

ApresentacaoRelatorio& apresentacaoAtual()
{
    static ApresentacaoRelatorio a;
    return a;
}

} // namespace

ApresentacaoRelatorio setApresentacaoRelatorio(ApresentacaoRelatorio apresentacao)
{
    ApresentacaoRelatorio antes = std::move(apresentacaoAtual());
    apresentacaoAtual() = std::move(apresentacao);
    return antes;
}

void apresentaRelatorio(TF_Relatorio_Log_Remessa_Pagfor& relatorio, const QString& arquivoPdf)
{
    if (apresentacaoAtual()) {
        apresentacaoAtual()(relatorio, arquivoPdf);
        return;
    }
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal") || plataforma.isEmpty())
        apresentaSemTela(relatorio, arquivoPdf);
    else
        relatorio.Preview();
}

} // namespace korvo::remittance
