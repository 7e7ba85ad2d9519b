#pragma once
// The edit masks of the configuration (KORVO.CONFIG_KORVO MASCARA_CNPJ, MASCARA_CPF) and of the
// windows ("!99/99/0000;0;") are written the ERP's way: "mask;save literals;blank", "0" a required
// digit, "9" an optional one, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character
// (capitals required), "#" a digit or sign, "\" a literal, "!", ">" and "<" flags, every other
// character a literal; ";0" stores the typed characters without the literals. Qt reads a mask the
// other way round ("9" required, "0" optional): these routines translate one into the other.
#include <QChar>
#include <QString>
#include <vector>

class QLineEdit;

namespace korvo {

namespace db {
class LineEditLink;
}

struct MascaraEdicao {
    QString inputMask;          // the Qt input mask, blank character included; empty: no mask
    bool gravaLiterais = true;  // the field stores the literals with the typed characters
    QChar branco = QLatin1Char('_');
    std::vector<bool> dado;     // per shown position: typed (true) or literal (false)
    QString literais;           // the literal characters, in order
};

// An empty or blank text gives no mask.
MascaraEdicao traduzMascara(const QString& mascara);

// What the field stores of a masked edit's shown text (QLineEdit::displayText, one character per
// position): with literals, the typed characters and the literals, trailing blanks dropped;
// without, the typed characters only. Nothing typed gives the empty text.
QString textoGravado(const MascaraEdicao& m, const QString& mostrado);

// A stored value as the edit is given it: the literals of the mask removed, so that its characters
// fill the typed positions in order whether the value was stored with literals or without.
QString textoParaMascara(const MascaraEdicao& m, const QString& gravado);

// Puts the mask on a data-aware edit: its input mask, and the way its text goes to the field and
// back. An empty mask takes the mask off.
void aplicaMascara(QLineEdit* campo, db::LineEditLink& link, const QString& mascara);

} // namespace korvo
