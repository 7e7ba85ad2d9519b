#pragma once
// The rules of a payable title's occurrence log, over plain rows: what the complement edit of the
// occurrence dialog becomes for a kind, and what refuses saving or deleting an occurrence.
#include "payables/editor_titulo/titulo_controles.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace korvo::payables {

extern const char* const kOcorrenciaSemPermissaoExcluir;   // "Usuário não possui permissão para excluir ..."
extern const char* const kOcorrenciaInformeComplemento;    // "Por Favor informe o Complemento!"
extern const char* const kOcorrenciaInformeTipo;           // no kind in the row
extern const char* const kOcorrenciaRegraVencimento;       // "(CVF)" rows
extern const char* const kOcorrenciaOrdemExclusao;         // title-changing rows, newest first
extern const char* const kMascaraComplementoData;          // "!99/99/0000;0;"

// A kind of KORVO_FIN.OCORRENCIA_PAGAR as the rules read it, with the current user's permission.
struct TipoOcorrencia {
    QVariant id;
    QString descricao;
    QString tipoComplemento;    // "D" a date, "C" a text, "V" none, "N" a number
    bool complemento = false;   // COMPLEMENTO 1: the kind takes a complement
    QString campoModificacao;   // "U" the title number, "R" the bank's number, "G" nothing to type
    bool atualizaTitulo = false;
    bool permitido = false;     // PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO is 1
};

// The complement edit once the user has left the occurrence field.
struct EstadoComplemento {
    bool habilitado = true;
    std::optional<Cor> cor;          // unset: as it was
    QString mascara;                 // the edit mask ("" none)
    bool numerico = false;           // only a number may be typed
    std::optional<QString> texto;    // put into the edit (and so into COMPLEMENTO); unset: left as typed
};
// For a kind that exists and that the user may use; the title's numbers fill a text kind that
// changes them.
EstadoComplemento estadoComplemento(const TipoOcorrencia& tipo, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco);

// A refusal: the text and whether it is shown as an error (else as information or a warning).
struct RecusaOcorrencia {
    enum Tipo { Informacao, Aviso, Erro };
    Tipo tipo = Erro;
    QString texto;
};

// Before an occurrence is saved: a kind the user may not use, then an empty complement.
std::optional<RecusaOcorrencia> recusaGravacao(const std::optional<TipoOcorrencia>& tipo, const QString& complemento,
                                               const QString& usuario);
// The kind's permission error as the field exit and the save show it.
QString erroPermissaoGravacao(const QString& usuario, const QString& descricao);

// The user's rights asked before deleting: the employee's PERMITE_EXCLUIR_OCORRENCIA (unset: the
// user is no employee), the permission of the row's kind.
std::optional<RecusaOcorrencia> recusaDireitoExclusao(std::optional<bool> permiteExcluir, bool permissaoTipo,
                                                      const QString& usuario);
// A row raised by the logistics window (its id above 0) is deleted there only.
std::optional<RecusaOcorrencia> recusaLogistica(double idOcorrenciaLogistica);

// The row to delete as the before-delete rule reads it.
struct OcorrenciaExcluida {
    bool temNotaEntrada = false;    // SEQUENCIAL_NOTA_ENTRADA set
    QString origem;
    QString observacao;
    bool atualizaTitulo = false;    // of its kind
    bool ultimaQueAtualiza = false; // the newest of the title's title-changing occurrences
};
std::optional<RecusaOcorrencia> recusaAntesExcluir(const OcorrenciaExcluida& o);

} // namespace korvo::payables
