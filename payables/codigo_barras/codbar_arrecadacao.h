#pragma once
// The FEBRABAN collection barcode of bills and taxes (44 digits, "8" first) and its typed line of
// four 12-digit blocks, on the modality editor's "Contas e Tributos com Código de Barras" pages, over
// plain values: the conversion of a barcode into its blocks, value and due date, what leaving the
// barcode field writes, what leaving a block checks and composes, and which fields are editable.
#include "payables/codigo_barras/codbar_boleto.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace korvo::payables {

struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;   // 12 digits each when filled
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    QDate DataVencimento;           // invalid: none
    qint64 Valor = 0;               // in cents
};

// The modulus of every check digit of a collection barcode and its blocks: 10 when the value
// identifier (the third character) is 6 or 7, else 11.
int ModuloArrecadacao(const QString& codigoOuBloco1);

// The due date a barcode carries: the first 8 characters of its free field (from position 24 for
// segment "6", else 20) as YYYYMMDD; none when they are no date or the date is before the title's
// issue date (a null issue date compares with nothing).
QDate VencimentoArrecadacao(const QString& CodBarra, const QDate& DataEmissao);

// Whether the barcode has 44 characters and carries a due date.
bool DataVencimentoDoCodBarra(const QString& CodBarra, const QDate& DataEmissao);

// Fills the record from the barcode, or empties it and answers the message that stops the caller:
// a barcode of other than 44 digits (also one with a character that is no digit) gets the digit-count
// message, a wrong general check digit (position 4) the check-digit message.
std::optional<MensagemCodBar> CodBarraArrecadacaoParaLinhaDigitavel(const QString& CodBarra, TCodBarFEBRABAN& Registro,
                                                                    const QDate& DataEmissao);

// The barcode of four 12-digit blocks: the first 11 characters of each, joined.
QString CodBarraDosBlocos(const std::array<QString, 4>& blocos);

// Whether the block's twelfth digit is the check digit of its first eleven, by the modulus of block 1.
bool ConfereBloco(const QString& bloco, int modulo);

// ---- page exits

// The fields of a bill page that a rule puts the focus on.
enum class CampoArrecadacao { Nenhum, CodBarra, Bloco1, Bloco2, Bloco3, Bloco4 };
CampoArrecadacao CampoDoBloco(int bloco);   // bloco 0 to 3

struct SaidaArrecadacao {
    std::optional<MensagemCodBar> mensagem;
    CampoArrecadacao foco = CampoArrecadacao::Nenhum;   // where the focus goes after the message
    // What the row receives, in order (nothing after a message): CODIGO_BARRA_BOLETO (by the blocks),
    // DATA_VENCIMENTO_BOLETO (when the barcode carries a date), the four blocks, LINHA_DIGITAVEL_BOLETO,
    // VALOR and, on the Santander page, VALOR_DOCUMENTO.
    EscritasCodBar escritas;
    // After a conversion: whether the due-date field becomes read-only (the barcode carries a date).
    std::optional<bool> vencimentoSomenteLeitura;
};

// Leaving the barcode field: an empty field does nothing; otherwise the conversion, its message or
// the row's new columns.
SaidaArrecadacao SaidaCodBarArrecadacao(const QString& CodBarra, const QDate& DataEmissao, bool gravaValorDocumento);

// The pages differ only in where the focus goes after the block-1 and check-digit messages.
enum class FocoBlocos {
    BlocoSaido,      // Bradesco, Santander, Sicoob: the block just left
    CodBarraBloco1,  // Banrisul, Sofisa: the barcode field after the block-1 message, block 1 after the digit's
};

// Leaving block `bloco` (0 to 3) in "Linha Digitável" mode (nothing in the other): an empty block
// does nothing; a block that is not 12 digits, block 1 not yet complete, or a wrong check digit gets
// its message; four complete blocks compose the barcode, which goes through the barcode field's exit
// before anything is written: a wrong general digit leaves the row as it was, the focus on the block.
SaidaArrecadacao SaidaBlocoArrecadacao(const std::array<QString, 4>& blocos, int bloco, TipoLayoutCodBar tipo, FocoBlocos focos,
                                       const QDate& DataEmissao, bool gravaValorDocumento);
// A typed line saved with some of its four blocks empty.
MensagemCodBar MensagemLinhaIncompleta();

// A bill or tax on a boleto page's one field (the banks whose bills share the boleto page): the
// 44-digit barcode ("Código de Barra", as leaving a bills page's barcode field) or the 48-digit typed
// line ("Linha Digitável"), whose four block digits and general digit must be right; what the row
// then receives is what a bills page writes. A message leaves the row as it was, the focus on the field.
SaidaArrecadacao SaidaCampoUnicoArrecadacao(const QString& texto, TipoLayoutCodBar tipo, const QDate& DataEmissao);

// ---- which fields are editable (AlternaCodBarraLinhaDigitavel)

struct EdicaoArrecadacao {
    bool codBarraSomenteLeitura = false;
    bool blocosSomenteLeitura = true;
    bool vencimentoSomenteLeitura = false;
    bool valorSomenteLeitura = true;
};
// "B" the barcode is typed, any other letter the blocks; the due date is read-only exactly when the
// row's barcode carries one; the value always is.
EdicaoArrecadacao AlternaCodBarraLinhaDigitavel(const QString& modo, const QString& CodigoBarraBoleto, const QDate& DataEmissao);

} // namespace korvo::payables
