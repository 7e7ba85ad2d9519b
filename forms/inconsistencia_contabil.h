#pragma once
// The list of the accounting inconsistencies that a failed posting ("CTB_ONLINE") recorded in
// this session, with its print.
#include "forms/base_global_form5.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QTableView;

namespace korvo {

// The rows of an open query as a read-only grid model; the columns are chosen by field name.
class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };
    QueryGridModel(db::Query& query, std::vector<Column> columns, QObject* parent = nullptr);
    // After the query was reopened.
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    db::Query& q_;
    std::vector<Column> columns_;
    std::vector<int> fieldIndex_;
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QWidget* ToolButton1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* cxGrid1Footer = nullptr;    // the row count under Empresa
    std::unique_ptr<db::Query> Q_Inconsistencia;
    QueryGridModel* DS_Inconsistencia = nullptr;
    std::unique_ptr<report::Report> Relatorio;
    std::unique_ptr<report::QueryRowSource> Q_Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Closes and opens the list again; the grid and its footer follow.
    void reabre();
    int quantidade() const;

    virtual void B_ImprimeClick();
    void RelatorioBeforePrint();

    // Where "&Imprime" prints: the system's printer unless a test or a host sets another.
    using PrinterSetup = std::function<void(QPrinter&)>;
    static void setPrinterSetup(PrinterSetup setup);

protected:
    void FormShow() override;

private:
    void buildRelatorio();
    void FormCreate();
};

// Makes TF_Erro use this list for "CTB_ONLINE" errors; the module runs it at load.
void InstalaListaInconsistencias();

} // namespace korvo
