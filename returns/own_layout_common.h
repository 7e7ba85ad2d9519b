#pragma once
// What the readers of the banks' own return layouts share besides the common frame: the row being
// filled, the dates of six and eight digits, and the guard that keeps a file read in part from
// being processed.
#include "platform/text/banktext.h"
#include "platform/host/objects/return_window.h"
#include "returns/return_frame.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace korvo::returns::proprio {

extern const QString kPagamentos;     // "Confirmação de Pagamentos"
extern const QString kAgendamento;    // "Confirmação de Agendamento"

// A new row of the result table, its columns by name; the row is dropped unless posted.
class NovaLinha {
public:
    explicit NovaLinha(host::TabelaRetorno& q) : q_(q) { q_.Insert(); }
    ~NovaLinha()
    {
        if (q_.Inserindo())
            q_.Cancel();
    }
    NovaLinha(const NovaLinha&) = delete;
    NovaLinha& operator=(const NovaLinha&) = delete;

    host::CampoRetorno operator[](const char* coluna) { return q_.FieldByName(QLatin1String(coluna)); }
    void texto(const char* coluna, const QString& valor) { (*this)[coluna].setAsString(valor); }
    void inteiro(const char* coluna, qlonglong valor) { (*this)[coluna].setAsInteger(valor); }
    void centavos(const char* coluna, qlonglong valor) { (*this)[coluna].setCentavos(valor); }
    void data(const char* coluna, const QDate& valor) { (*this)[coluna].setAsDate(valor); }
    QString como(const char* coluna) { return (*this)[coluna].AsString(); }
    void post() { q_.Post(); }

private:
    host::TabelaRetorno& q_;
};

// Six-digit dates are of this century. Each gives DDMMYYYY for dataObrigatoria / dataOpcional;
// a field of another length gives a text that is no date.
QString deDDMMAA(const QString& ddmmaa);
QString deAAMMDD(const QString& aammdd);
QString deAAAAMMDD(const QString& aaaammdd);

// A numeric field of a record refused (korvo::ConvertError, naming the line, the positions and the
// file) unless it holds a digit in every position or, where the layout may leave it blank, blanks
// only; positions past a line cut of its trailing blanks are blanks.
void exigeDigitos(const QString& caminho, const QString& linha, int numero, int inicio, int tamanho, bool brancoAceito,
                  Natureza natureza);
// DDMMYYYY as a date of the calendar; null when it is none.
QDate dataValida(const QString& ddmmaaaa);
// Cents as a clerk reads them: "1.234,56".
QString emReais(qint64 centavos);
// A key of digits without its leading zeros, as one item's key is written whatever its zeros.
QString semZeros(const QString& digitos);

// A key of the database as the text of a whole number ("170301", never "170301,0"); null empty.
QString chaveTexto(const QVariant& v);
// A key of the database as a number; null 0.
qlonglong chaveNumero(const QVariant& v);

} // namespace korvo::returns::proprio
