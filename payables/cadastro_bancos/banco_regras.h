#pragma once
// The rules of the bank register's windows, over plain values: what a new row starts with, what a
// field accepts, what a field's exit or a save refuses and with which message. The windows only
// read their rows into these and show what comes back.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace korvo::payables {

using ValoresIniciais = std::vector<std::pair<QString, QVariant>>;

// ---- banks

// The columns a new bank starts with: the correspondent flag, the cheque positions and sizes
// (all 0), the year digits, the post-dating text, the remittance layout and first number, the
// boleto numbering.
ValoresIniciais ValoresIniciaisBanco();

// The first remittance number as saved: below 1, empty or not a number gives 1.
QVariant NumeroInicialRemessa(const QVariant& valor);

// The ISPB field holds digits only, at most 8: whether a text (as it would stand after a key or
// a paste) is accepted.
bool ISPBAceito(const QString& texto);

// What the homologation lock leaves editable of the header: a new row everything; a bank with a
// homologated boleto account neither its code, its name nor its correspondent flag.
struct TravaHomologacao {
    bool codigoEditavel = true;
    bool nomeEditavel = true;
    bool correspondenteHabilitado = true;
};
TravaHomologacao TravaDoCabecalho(bool inserindo, bool homologado);

// ---- statement-history mapping

struct HistoricoBancario {
    QString descricao;
    QString tipo;   // the TIPO of its movement species: "C" credit, "D" debit
};
// The check of a history field's exit: the message that refuses the code (the history does not
// exist, or is not of the field's type), or none.
std::optional<QString> ChecaHistorico(const std::optional<HistoricoBancario>& historico, QChar tipoEsperado);
// The check before a mapping is saved: the message that refuses an empty statement text, or none.
std::optional<QString> ChecaDescricaoExtrato(const QString& historicoCorrespondente);

ValoresIniciais ValoresIniciaisExtrato();

// ---- barcode layouts

// Refused when the layout is marked default while another layout of its bank already is.
std::optional<QString> ChecaPadrao(bool marcado, bool outroPadraoNoBanco);
extern const char* const kPadraoJaExiste;

// The columns of TITULO_PAGAR_MODALIDADE a field row may fill: every column but the row's own key
// and its title, which a layout must never move.
extern const char* const kCamposRecusados[2];
QStringList ColunasOferecidas(const QStringList& colunasModalidade);
// Whether a typed column name is one of those, case ignored.
bool NomeCampoValido(const QString& nome, const QStringList& colunasModalidade);
extern const char* const kNomeCampoInvalido;

// The description a new field row takes when its column is valid and it has none.
QString DescricaoCampo(bool novo, const QString& descricao, const QString& nomeCampo);

// The copy's refusal of a destination bank that does not exist.
QString MensagemBancoDestinoInvalido(const QString& codigoDigitado);

} // namespace korvo::payables
