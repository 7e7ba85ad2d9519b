#include "platform/host/objects/janelas_host.h"

#include "platform/text/numfmt.h"
#include "platform/db/query.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvo::host {

namespace {

QTableWidget* novaGrade(QWidget* parent, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(QStringLiteral("Grade"));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

QTableWidgetItem* celula(const QString& texto, bool direita = false)
{
    auto* i = new QTableWidgetItem(texto);
    i->setTextAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return i;
}

// Wide enough for every title and value, and the window for the grid.
void ajusta(QDialog& d, QTableWidget& g)
{
    g.resizeColumnsToContents();
    int largura = g.verticalHeader()->width() + 2 * g.frameWidth() + 24;
    for (int c = 0; c < g.columnCount(); ++c)
        largura += g.columnWidth(c);
    d.resize(qBound(480, largura + 24, 1200), qBound(240, 150 + 20 * g.rowCount(), 700));
}

} // namespace

TF_Escolhe_Pagamento::TF_Escolhe_Pagamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Enviar_Pagamento_Banco"));
    setWindowTitle(QStringLiteral("Enviar Pagamento Eletrônico para o Banco"));
    auto* caixa = new QVBoxLayout(this);
    Grade = novaGrade(this, {QStringLiteral("Pagamento"), QStringLiteral("Data Pagamento"), QStringLiteral("Banco"),
                             QStringLiteral("Leiaute"), QStringLiteral("Situação"), QStringLiteral("Arquivo"),
                             QStringLiteral("Descrição")});
    caixa->addWidget(Grade);
    auto* botoes = new QDialogButtonBox(this);
    B_Envia = botoes->addButton(QStringLiteral("&Enviar"), QDialogButtonBox::AcceptRole);
    B_Envia->setObjectName(QStringLiteral("B_Envia"));
    B_Cancela = botoes->addButton(QStringLiteral("&Cancela"), QDialogButtonBox::RejectRole);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    caixa->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Grade, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

void TF_Escolhe_Pagamento::carrega(const std::function<bool(int banco, const QString& leiaute)>& preferido)
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT v.sequencial_pagamento, v.data_pagamento, v.codigo_banco, v.banco, v.leiaute_pagfor, v.situacao,"
        "       v.nome_arquivo, p.observacao"
        "  FROM korvo_fin.v_pagamento_eletronico v"
        "  JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = v.sequencial_pagamento"
        " ORDER BY v.sequencial_pagamento"));
    q.Open();
    Grade->setRowCount(0);
    int escolhida = -1;
    for (; !q.Eof(); q.Next()) {
        const int r = Grade->rowCount();
        Grade->insertRow(r);
        auto texto = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
        const int banco = int(q.FieldByName(QStringLiteral("codigo_banco")).AsInteger());
        const QString leiaute = texto("leiaute_pagfor");
        auto* chave = celula(texto("sequencial_pagamento"), true);
        chave->setData(Qt::UserRole, q.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
        Grade->setItem(r, 0, chave);
        Grade->setItem(r, 1, celula(FormatDateTime(QStringLiteral("dd/mm/yyyy"), q.FieldByName(QStringLiteral("data_pagamento")).AsDateTime())));
        Grade->setItem(r, 2, celula(QStringLiteral("%1 - %2").arg(banco, 3, 10, QLatin1Char('0')).arg(texto("banco"))));
        Grade->setItem(r, 3, celula(leiaute));
        Grade->setItem(r, 4, celula(texto("situacao") == QLatin1String("E") ? QStringLiteral("Enviado") : QStringLiteral("A enviar")));
        Grade->setItem(r, 5, celula(texto("nome_arquivo")));
        Grade->setItem(r, 6, celula(texto("observacao")));
        if (escolhida < 0 && preferido && preferido(banco, leiaute))
            escolhida = r;
    }
    if (Grade->rowCount() > 0)
        Grade->selectRow(escolhida < 0 ? 0 : escolhida);
    B_Envia->setEnabled(Grade->rowCount() > 0);
    ajusta(*this, *Grade);
}

std::optional<double> TF_Escolhe_Pagamento::pagamento() const
{
    const int r = Grade->currentRow();
    if (r < 0 || !Grade->item(r, 0))
        return std::nullopt;
    return Grade->item(r, 0)->data(Qt::UserRole).toDouble();
}

TF_Mostra_Retorno::TF_Mostra_Retorno(const TF_Processar_Retorno& janela, const QString& arquivo, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Processar_Retorno"));
    setWindowTitle(QStringLiteral("Retorno de Pagamento Eletrônico"));
    auto* caixa = new QVBoxLayout(this);
    Titulo = new QLabel(QStringLiteral("%1 — %2 (%3 linhas)").arg(janela.Label8.Caption, arquivo).arg(janela.Q_Retorno.RecordCount()), this);
    Titulo->setObjectName(QStringLiteral("Label8"));
    caixa->addWidget(Titulo);
    const TabelaRetorno& t = janela.Q_Retorno;
    QStringList titulos;
    for (const ColunaRetorno& c : t.colunas())
        titulos << c.Nome;
    Grade = novaGrade(this, titulos);
    for (int r = 0; r < t.RecordCount(); ++r) {
        Grade->insertRow(r);
        for (int c = 0; c < t.FieldCount(); ++c) {
            const TipoColuna tipo = t.colunas()[size_t(c)].Tipo;
            QString texto = t.texto(r, c);
            if (tipo == TipoColuna::Valor && !t.celula(r, c).isNull())
                texto = FormatFloat(QStringLiteral("#,##0.00"), double(t.celula(r, c).toLongLong()) / 100.0);
            Grade->setItem(r, c, celula(texto, tipo == TipoColuna::Valor || tipo == TipoColuna::Numero));
        }
    }
    caixa->addWidget(Grade);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    caixa->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ajusta(*this, *Grade);
}

} // namespace korvo::host
