#pragma once
// What the cheque printing window puts on paper, without the window: the face of a cheque at the
// bank's layout, the amount in words split over the face's two lines, the back with the titles a
// cheque pays, the file copy of a cheque, and the checks of the numbering range.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace korvo::settlement {

// The cheque form of a bank (KORVO_FIN.BANCO): lines and columns of the text printer, 1-based; a
// column is that of the first cheque of a form row.
struct LeiauteCheque {
    int CodigoBanco = 0;
    QString NomeBanco;
    int QuantidadeLinhas = 0;   // lines of one form
    int Largura = 0;            // columns of one cheque
    int QuantidadeCheques = 0;  // cheques side by side on one form row
    bool Oitavos = false;       // 8 lines per inch, else 6
    int LinhaValor = 0, ColunaValor = 0;
    int LinhaExtenso1 = 0, ColunaExtenso1 = 0;
    int LinhaExtenso2 = 0, ColunaExtenso2 = 0;
    int LinhaNominal = 0, ColunaNominal = 0;
    int LinhaData = 0, ColunaData = 0;
    int LinhaAno = 0, ColunaAno = 0;

    // The form's width: LARGURA x QUANTIDADE_CHEQUES columns.
    int Colunas() const { return Largura * QuantidadeCheques; }
    // Empty when the form can be printed; otherwise what is missing, for the user.
    QString Problema() const;
};

// One text of a print, at a line and column of its form.
struct TextoNaPagina {
    int Linha = 0;
    int Coluna = 0;
    QString Texto;
    bool operator==(const TextoNaPagina&) const = default;
};

// The amount in figures as cheques write it, "###,###,##0.00": "1.234,56".
QString ValorCheque(double Valor);

// The two lines of the amount in words on a face. Palavras is the amount in words in capitals and
// Valor the amount in figures (ValorCheque); ComValor puts the figures in front of the words, as
// KORVO_FIN.PARAMETROS.IMPRIMIR_VALOR_EXTENSO asks. The words run from the first line into the
// second; the line where they end closes with a run of "*" and ")", and when they end on the first
// line the second is "(", "*" and ")" only, so that nothing can be written on either.
struct LinhasExtenso {
    QString Linha1;
    QString Linha2;
};
LinhasExtenso LinhasExtensoCheque(const QString& Palavras, const QString& Valor, bool ComValor);

// The payee filled with "*" to 55 characters; a payee of 55 or more is written as it stands.
QString NominalCheque(const QString& Nominal);
// The face's date: the city, ", ", the day, four blanks and the month name cut to 9 characters.
QString DataCheque(const QString& Cidade, const QDate& Data);
// The month names in capitals ("MARÇO"), as receipts date themselves; empty outside 1 to 12.
QString NomeMesMaiusculo(int Mes);

// What one face prints: the k-th cheque of a form row (k from 0) is shifted by k x LARGURA.
struct DadosFace {
    double Valor = 0;
    QString Extenso;          // the amount in words as the amount-in-words component writes it
    QString Nominal;
    QString Cidade;
    QDate Data;
    bool ValorNoExtenso = false;
};
std::vector<TextoNaPagina> FaceCheque(const LeiauteCheque& Leiaute, int k, const DadosFace& Dados);

// A title as the back of its cheque names it.
struct TituloVerso {
    QString Especie;
    QString NumeroTitulo;
    QString NumeroTituloBanco;
};
// Species, "-" and the bank's number of each title (its own number when the bank's is "." or "-"),
// separated by ", ".
QString TextoVerso(const std::vector<TituloVerso>& Titulos);
// The back of the i-th cheque of a form row: the heading and the first 20 characters of the text on
// the line of the first amount-in-words line, then lines of 60 characters below it, up to 320 in all.
std::vector<TextoNaPagina> VersoCheque(const LeiauteCheque& Leiaute, int i, const QString& Texto);

// A title on the file copy of its cheque.
struct TituloCopia {
    QString Especie;
    QString NumeroTitulo;    // as the copy's query pads it, 10 characters
    QString RazaoSocial;     // padded to 40 (38 for a commitment)
    double ValorLiquido = 0;
};
struct DadosCopia {
    int Copia = 1;
    QString NomeBanco;
    QString Agencia;
    QDateTime Data;
    QString Documento;
    double Valor = 0;
    QString Extenso;         // in words, as the amount-in-words component writes it
    QString Nominal;
    std::vector<TituloCopia> Titulos;
};
// The lines of the copy of one cheque, 34 a page: the header, the titles and blank lines to the foot;
// from the 15th title on, pages that say they continue the copy before.
QStringList LinhasCopia(const DadosCopia& Dados);

// The range check of a print run: the message for the user, or empty when the range is fine.
QString ConfereNumeracao(qlonglong Inicial, qlonglong Final);

} // namespace korvo::settlement
