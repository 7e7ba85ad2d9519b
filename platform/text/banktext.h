#pragma once
// Text rules of the fixed-width bank files and of printed stationery.
// "Blank" is the space character only: tabs and other white space are kept by every routine here.
#include "platform/db/errors.h"

#include <QChar>
#include <QDateTime>
#include <QString>

namespace korvo {

// A text that should hold a number does not: a check routine got a character that is no digit.
class ConvertError : public Error {
public:
    using Error::Error;
};

// The digits of Texto in their order; everything else dropped.
QString SomenteNumeros(const QString& Texto);
// Whether Texto is digits only, and not empty.
bool SoDigitos(QStringView Texto);

// N - Length(Texto) blanks, then Texto without its surrounding blanks.
// The pad is counted from Texto as passed, blanks included, so a Texto with surrounding blanks comes back
// shorter than N; a Texto longer than N comes back whole. The writers' file check relies on both.
QString AlinhaDireitaBrancos(const QString& Texto, int N);
// As AlinhaDireitaBrancos, with "0" as the pad.
QString AlinhaDireitaZeros(const QString& Texto, int N);

QString ApagaBrancos(const QString& Texto);
QString RemoveBrancosEsquerda(const QString& Texto);
QString RemoveBrancosDireita(const QString& Texto);

// N copies of C; empty when N is 0 or less.
QString RepeteCaractere(QChar C, int N);
// N blanks; empty when N is 0 or less.
QString GeraBrancos(int N);

// "Janeiro" to "Dezembro"; an empty text for a month outside 1 to 12.
QString NomeMes(int Mes);

// The seven parts of a date and time, in this order.
struct PartesDataHora {
    quint16 Ano = 0;
    quint16 Mes = 0;
    quint16 Dia = 0;
    quint16 Hora = 0;
    quint16 Minuto = 0;
    quint16 Segundo = 0;
    quint16 Milissegundo = 0;
};
// An invalid DataHora counts as the zero date, 30/12/1899 00:00.
void DecompoeDataHora(PartesDataHora& Partes, const QDateTime& DataHora);

// Accents and symbols replaced character by character: every letter of Latin-1, Windows-1252 and
// Latin Extended-A by its ASCII letters in its own case ("Müller" Muller, "Straße" Strasse, "Æ" AE,
// "þ" th, "Ł" L), the quotes and a few signs by blanks, "º" by o and "²" by 2. A letter may become
// two ("ß", "æ", "œ", "þ"), so a text is cut to its field only after this. Characters outside the
// table (the en dash, «, », × among them) stay as they are.
QString RemoveAcentos(const QString& Texto);
// The text as a bank file carries it, in printable ASCII: RemoveAcentos, then control characters
// as blanks, dashes as "-" and any other character as its base letter ("ā" a) or, without one, a
// blank. Case is kept.
QString TextoAscii(const QString& Texto);
QString TextoAscii(QString&& Texto);   // the same, handing back the text it was given when it stays
// Whether TextoAscii gives the text back as it is: printable ASCII that RemoveAcentos leaves alone.
bool JaEmAscii(QStringView Texto);

// Capitals of the letters a to z only: "Março" becomes "MARçO".
QString MaiusculasAZ(const QString& Texto);
QString MaiusculasAZ(QString&& Texto);
// Capitals of every letter, the accented ones included ("Três milhões" becomes "TRÊS MILHÕES"), one
// character for one so that a field keeps its width: what prints and windows upper-case with.
QString Maiusculas(const QString& Texto);
// The capitals a bank reads: TextoAscii, then a to z upper-cased, so that "São José" is written
// "SAO JOSE" and "Müller", "MÜLLER" and "MULLER" alike "MULLER".
QString MaiusculasSemAcentos(const QString& Texto);
QString MaiusculasSemAcentos(QString&& Texto);

// The digits of Texto read as one number, written with at least 15 (or 8) digits, zeros on the left;
// a longer number is written whole. No digit at all gives all zeros.
QString FormataDigitos15(const QString& Texto);
QString FormataDigitos8(const QString& Texto);

// Texto with every De replaced by Para.
QString TrocaCaractere(const QString& Texto, QChar De, QChar Para);

// Texto with every occurrence of De (case-sensitive) replaced by Para, scanning from the left; a replaced
// piece is not scanned again ("aaa", "aa" -> "b" gives "ba"). An empty De leaves Texto unchanged.
QString SubstituiTexto(const QString& Texto, const QString& De, const QString& Para);

// The number formed by the decimal digits of Texto in their order; 0 when there is none.
double ValorSomenteDigitos(const QString& Texto);

} // namespace korvo
