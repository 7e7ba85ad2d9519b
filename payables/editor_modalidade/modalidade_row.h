#pragma once
// A payment modality: one row of KORVO_FIN.TITULO_PAGAR_MODALIDADE as the title editor keeps it in
// its cached query Q_Titulo_Modalidade, and the typed view through which the modality windows' rules
// read and write it.
//
// The row's columns are those of the table (written by the statements) and the derived ones the
// query adds (never written; LINHA_DIGITAVEL_BLOCO1 to 4 are the typed line in four blocks, which
// the dataset keeps in step with LINHA_DIGITAVEL_BOLETO both ways). colunasModalidade() lists them
// with the type the program reads them by.
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace korvo::payables {

struct ColunaModalidade {
    const char* nome;
    db::FieldType tipo;
    bool gravada;   // a column of the table, written by the insert and modify statements
};

// Every column of the editing row: the 73 of the table in their order, then the derived ones.
const std::vector<ColunaModalidade>& colunasModalidade();
// The table's columns, in order (the key first).
const QStringList& colunasGravadas();
// The column of that name (case ignored), or null.
const ColunaModalidade* colunaModalidade(const QString& nome);

// The row's state, as the dataset's.
enum class EstadoLinha { Fechada, Consulta, Edicao, Insercao };

// A typed view of the current record of the editing row, or a row of its own in memory (for the
// rules' tests). Columns are named without regard to case.
//
// Reading never fails: an unknown column reads as null. Writing converts by the column's type:
// empty (or blank) text is null; into a number column, a number or a text that reads as one
// (decimal comma or point; "1.234,56"); into a text column, a number as its digits without
// decimals (341.0 gives "341", a fraction is rounded); into a date column, a date or "dd/mm/yyyy".
// A write is refused, leaves the column as it was and is reported in recusas() when the row is not
// being edited or inserted, the column is unknown or read-only, or the value does not convert.
// Writing the value a column already holds changes nothing (the record is not marked changed).
class ModalidadeRow {
public:
    explicit ModalidadeRow(db::DataSet& ds);
    // In memory: every column null but those given (as fetched: for a row in edit they are also
    // its old values; a row being inserted has no old values).
    static ModalidadeRow emMemoria(EstadoLinha estado = EstadoLinha::Edicao,
                                   const std::map<QString, QVariant>& valores = {});

    EstadoLinha estado() const;
    bool editando() const;   // being edited or inserted
    bool inserindo() const;
    bool existe(const QString& coluna) const;

    // ---- reading
    QVariant valor(const QString& coluna) const;
    QVariant valorAntigo(const QString& coluna) const;   // as fetched; null for a row being inserted
    bool vazio(const QString& coluna) const;             // null, or a text that is blank
    // A number as its digits when whole ("341"), else with the decimal comma; a date "dd/mm/yyyy".
    QString texto(const QString& coluna) const;
    // A number, or a text that reads as one; nothing for null or a text that does not.
    std::optional<double> numero(const QString& coluna) const;
    double numeroOu(const QString& coluna, double padrao = 0) const;
    QDate data(const QString& coluna) const;              // invalid when null or no date

    // ---- writing
    bool escreve(const QString& coluna, const QVariant& valor);
    bool limpa(const QString& coluna) { return escreve(coluna, QVariant()); }

    // ---- per-column read-only (the dataset's field flag, which the bound controls also obey)
    void setSomenteLeitura(const QString& coluna, bool sim);
    bool somenteLeitura(const QString& coluna) const;

    // ---- what happened
    struct Recusa {
        QString coluna;
        QVariant valor;
        QString motivo;
    };
    const std::vector<Recusa>& recusas() const { return recusas_; }
    // The columns written (a value that changed), in order, upper-case.
    const QStringList& escritas() const { return escritas_; }

    db::DataSet* dataSet() const { return ds_; }

private:
    ModalidadeRow() = default;
    db::FieldType tipoDe(const QString& coluna) const;
    bool recusa(const QString& coluna, const QVariant& valor, const QString& motivo);
    // The value converted to the column's type; unset when it does not convert.
    std::optional<QVariant> converte(db::FieldType tipo, const QVariant& v, QString* motivo) const;

    db::DataSet* ds_ = nullptr;
    // In memory.
    EstadoLinha estado_ = EstadoLinha::Edicao;
    std::map<QString, QVariant> atuais_, antigos_;
    std::set<QString> leitura_;
    std::vector<Recusa> recusas_;
    QStringList escritas_;
};

// The line of four 12-character blocks, and back.
QString linhaDosBlocos(const QString& b1, const QString& b2, const QString& b3, const QString& b4);
QString blocoDaLinha(const QString& linha, int bloco);   // bloco 1 to 4

} // namespace korvo::payables
