#include "forms/inconsistencia_contabil.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/error_window.h"
#include "host/module_entry.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo {

namespace {
TF_ProcessarContabilizacaoInconsistencia::PrinterSetup& printerSetup()
{
    static TF_ProcessarContabilizacaoInconsistencia::PrinterSetup s;
    return s;
}

const char* const kSql =
    "select codigo_empresa, data, chave, especie, documento, substr(descricao_erro, 1, 250) as descricao, descricao_erro\n"
    "  from korvo_fis.inconsistencia_contabilizacao\n"
    " order by data, especie";
} // namespace

QueryGridModel::QueryGridModel(db::Query& query, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), q_(query), columns_(std::move(columns))
{
    reload();
}

void QueryGridModel::reload()
{
    beginResetModel();
    fieldIndex_.clear();
    for (const Column& c : columns_)
        fieldIndex_.push_back(q_.Active() ? q_.FieldIndex(c.field) : -1);
    endResetModel();
}

int QueryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !q_.Active() ? 0 : q_.RecordCount();
}

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !q_.Active())
        return {};
    const int f = fieldIndex_[size_t(index.column())];
    if (f < 0 || index.row() >= q_.RecordCount())
        return {};
    return db::Value(q_.cell(index.row(), f), q_.fieldType(f)).AsString();
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(885, 560);

    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"), 8);
    B_Imprime = newSpeedButton(this, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir o relatório"), QSize(65, 26));
    ToolBar1->addControl(B_Imprime);
    bind(B_Imprime, &QToolButton::clicked, [this] { B_ImprimeClick(); });

    Q_Inconsistencia = std::make_unique<db::Query>(db::Database::dataBase());
    Q_Inconsistencia->setSQL(QString::fromLatin1(kSql));
    Q_Inconsistencia->Open();

    auto* client = new QWidget(this);
    auto* v = new QVBoxLayout(client);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    cxGrid1 = new QTableView(client);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    DS_Inconsistencia = new QueryGridModel(*Q_Inconsistencia,
                                           {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa")},
                                            {QStringLiteral("DATA"), QStringLiteral("Data")},
                                            {QStringLiteral("CHAVE"), QStringLiteral("Chave")},
                                            {QStringLiteral("ESPECIE"), QStringLiteral("Espécie")},
                                            {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
                                            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}},
                                           this);
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setColumnWidth(0, 70);
    cxGrid1->setColumnWidth(1, 140);
    cxGrid1->setWordWrap(false);
    v->addWidget(cxGrid1);
    auto* footer = new QWidget(client);
    auto* h = new QHBoxLayout(footer);
    h->setContentsMargins(2, 2, 2, 2);
    cxGrid1Footer = new QLabel(footer);
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    cxGrid1Footer->setFixedWidth(cxGrid1->columnWidth(0) + 60);
    h->addWidget(cxGrid1Footer);
    h->addStretch();
    v->addWidget(footer);
    alignClient(client);

    buildRelatorio();
    FormCreate();
    reabre();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString hoje = DataHoraServidor().date().toString(ShortDateFormat);
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::reabre()
{
    Q_Inconsistencia->Close();
    Q_Inconsistencia->Open();
    DS_Inconsistencia->reload();
    cxGrid1Footer->setText(FormatFloat(QStringLiteral("Total:,0"), quantidade()));
}

int TF_ProcessarContabilizacaoInconsistencia::quantidade() const
{
    return Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0;
}

void TF_ProcessarContabilizacaoInconsistencia::buildRelatorio()
{
    using namespace report;
    Relatorio = std::make_unique<Report>();
    Relatorio->setA4();
    Relatorio->title = QStringLiteral("Relação Inconsistências Contabilização");
    Relatorio->font = QFont(QStringLiteral("Arial"), 8);
    Q_Relatorio = std::make_unique<QueryRowSource>(*Q_Inconsistencia);
    Relatorio->setDataSource(Q_Relatorio.get());
    Relatorio->onBeforePrint = [this](Report&) { RelatorioBeforePrint(); };

    const double w = Relatorio->bandWidth();
    struct Col { const char* title; const char* field; double x, width; };
    const Col cols[] = {{"Empresa", "CODIGO_EMPRESA", 0, 58},  {"Data", "DATA", 62, 118},
                        {"Chave", "CHAVE", 184, 90},           {"Espécie", "ESPECIE", 278, 85},
                        {"Documento", "DOCUMENTO", 367, 88},   {"Descrição", "DESCRICAO_ERRO", 459, w - 459}};

    Band* header = Relatorio->addBand(Band::PageHeader, QStringLiteral("ppHeaderBand1"));
    header->height = 92;
    auto* titulo = header->add<Label>(QStringLiteral("ppLabelTitulo"));
    titulo->caption = Relatorio->title;
    titulo->rect = QRectF(0, 2, w, 20);
    titulo->alignToBand = true;
    titulo->alignment = Qt::AlignHCenter;
    titulo->setFontSize(12);
    titulo->setBold(true);
    auto* empresa = header->add<Label>(QStringLiteral("ppLabelEmpresa"));
    empresa->caption = QStringLiteral("Empresa:");
    empresa->rect = QRectF(0, 30, 60, 16);
    empresa->setBold(true);
    pplbEmpresa = header->add<Label>(QStringLiteral("pplbEmpresa"));
    pplbEmpresa->rect = QRectF(62, 30, w - 62, 16);
    auto* periodo = header->add<Label>(QStringLiteral("ppLabelPeriodo"));
    periodo->caption = QStringLiteral("Período:");
    periodo->rect = QRectF(0, 48, 60, 16);
    periodo->setBold(true);
    pplbPeriodo = header->add<Label>(QStringLiteral("pplbPeriodo"));
    pplbPeriodo->rect = QRectF(62, 48, w - 62, 16);
    for (const Col& c : cols) {
        auto* l = header->add<Label>();
        l->caption = QString::fromUtf8(c.title);
        l->rect = QRectF(c.x, 72, c.width, 16);
        l->setBold(true);
    }
    auto* linha = header->add<Shape>();
    linha->rect = QRectF(0, 89, w, 1);
    linha->spanBand = true;

    Band* detail = Relatorio->addBand(Band::Detail, QStringLiteral("ppDetailBand1"));
    detail->height = 18;
    for (const Col& c : cols) {
        DataField* f = QLatin1String(c.field) == QLatin1String("DESCRICAO_ERRO") ? detail->add<Memo>() : detail->add<DataField>();
        f->field = QString::fromLatin1(c.field);
        f->rect = QRectF(c.x, 1, c.width, 16);
    }

    Band* foot = Relatorio->addBand(Band::PageFooter, QStringLiteral("ppFooterBand1"));
    foot->height = 24;
    auto* rodape = foot->add<Shape>();
    rodape->rect = QRectF(0, 1, w, 1);
    rodape->spanBand = true;
    auto* produto = foot->add<Label>();
    produto->caption = QStringLiteral("KORVO - Sistemas Corporativos");
    produto->rect = QRectF(0, 5, 300, 16);
    auto* emissao = foot->add<SysData>();
    emissao->kind = SysData::Date;
    emissao->prefix = QStringLiteral("Emissão: ");
    emissao->rect = QRectF(w - 260, 5, 150, 16);
    auto* pagina = foot->add<SysData>();
    pagina->kind = SysData::PageNumber;
    pagina->prefix = QStringLiteral("Pag.: ");
    pagina->rect = QRectF(w - 90, 5, 90, 16);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->caption = sEmpresaContabil;
    pplbPeriodo->caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::setPrinterSetup(PrinterSetup setup)
{
    printerSetup() = std::move(setup);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Straight to the printer, without preview.
    QPrinter printer(QPrinter::HighResolution);
    if (printerSetup())
        printerSetup()(printer);
    if (!Relatorio->print(printer))
        throw Error(QStringLiteral("Não foi possível imprimir o relatório."));
}

void InstalaListaInconsistencias()
{
    TF_Erro::setListaInconsistencias([](QWidget* owner) {
        TF_ProcessarContabilizacaoInconsistencia lista(owner);
        lista.reabre();
        const int n = lista.quantidade();
        if (n > 0)
            dialogs().showWindow(lista, FormatFloat(QStringLiteral("Total:,0"), n));
        return n;
    });
}

} // namespace korvo
