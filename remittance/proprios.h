#pragma once
// What the banks' own layouts (Safra 400, Unibanco 320, Bradesco PAGFOR 500) share: the frame of
// their writers, the surcharges and reductions of a payable title, the payee, amounts as integer
// cents that must fit their field, and the text rules of their fields.
#include "platform/text/banktext.h"
#include "platform/db/errors.h"
#include "remittance/run.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace korvo::remittance::proprios {

// A value of the current item that its record cannot carry. The validation logs its message as a
// problem of the item; met while writing it stops the file.
class ProblemaItem : public Error {
public:
    using Error::Error;
};

// The columns of an item that its surcharges and reductions come from.
struct DadosEncargos {
    double ValorBruto = 0;
    double Despesas = 0;
    double Multa = 0;
    double ValorMora = 0;
    double MoraDiaria = 0;
    double Abatimento = 0;
    double Desconto = 0;
    double DescontoDiario = 0;
    QString TipoDesconto;
    long long DiasAtraso = 0;
    QDate DataDesconto1;            // null: no discount date
    QDate DataVencimentoOriginal;   // null: none
};

struct ValoresItem {
    double Bruto = 0;
    double Acrescimos = 0;
    double Reducoes = 0;
    // What the title is worth at its face: gross - surcharges + reductions.
    double Face() const { return Bruto - Acrescimos + Reducoes; }
};

// Where the writers that share these rules part.
struct OpcoesEncargos {
    // A daily discount counted from a day after the original due date is negative; with this it
    // gives nothing instead of lowering the reductions.
    bool DescontoDiarioNegativoZero = false;
};

// The surcharges and reductions of a payable title paid on dia, the daily discount counted from hoje.
// A missing date never counts as on or after the payment date.
ValoresItem calculaEncargos(const DadosEncargos& d, const QDate& pagamento, const QDate& hoje, const OpcoesEncargos& o = {});

// The current Q_Arquivo row's amounts: for a title (tipo "D") with its surcharges and reductions,
// for anything else the gross amount alone.
ValoresItem valoresDoItem(const ContextoRemessa& c, const QDate& hoje, const OpcoesEncargos& o = {});

// The amount in whole cents as digits, zero-filled to largura. A negative amount or one with more
// digits than the field raises ProblemaItem naming descricao: a bank field is never cut.
QString centavosCampo(double valor, int largura, const QString& descricao);
QString centavosCampo(qint64 centavos, int largura, const QString& descricao);


// Whether "found in" holds for the modality text: a non-empty part of lista.
bool contidoEm(const QString& modalidade, const QString& lista);

// A date as the layouts write it; a null date is the platform's zero date, 30/12/1899.
QString ddmmaa(const QDateTime& data);

// The first n characters of texto less its first "-" and then its first "/".
QString semHifenBarra(const QString& texto, int n);

// The payee of an item: the party its modality names, else the supplier.
struct Favorecido {
    bool Nomeado = false;   // the modality names a payee
    QString Nome;           // upper case without accents, its first 30 characters
    QString TipoPessoa;     // "F" or "J", trimmed
    QString Cpf;            // as stored
    QString Cnpj;           // as stored
};
Favorecido favorecidoDoItem(const ContextoRemessa& c);

// An item's detail as its validation built and checked it, kept to be written as it is, with the
// item's amounts that the writing adds up.
struct DetalheValidado {
    QString Referencia;        // the item's "seu número", which the file check names it by
    qsizetype Inicio = -1;     // where its text starts among the texts kept; -1: none kept
    qsizetype Tamanho = 0;     // its length (plain ASCII, the record's number still 0)
    ValoresItem Valores;
    qint64 Bruto = 0;          // cents the record pays
    qint64 Acrescimos = 0;     // cents the writer adds to a total of its own
    qint64 Reducoes = 0;
};

// A writer of one of these layouts: a header, one detail per item and a trailer, numbered in one
// sequence of limiteRegistros at the most.
class EscritorProprio : public EscritorRemessa {
public:
    const PoliticaRemessa& politica() const override { return pol_; }
    // A header, a detail per item and a trailer.
    std::optional<RegistrosPrevistos> registrosPrevistos(qint64 itens) const override
    {
        return RegistrosPrevistos{itens + 2, limiteRegistros_, false};
    }

protected:
    EscritorProprio(const QString& programa, TotalAPagar total, qint64 limiteRegistros);

    virtual Registro header(const ContextoRemessa& c) const = 0;

    // The item's detail built as the writing builds it, each field against its place, and the
    // file's running total against its field: what the layout cannot carry (ProblemaItem) is a
    // problem of the item, the total's once a file. monta builds the detail (numbered 0), fills the
    // item's amounts and adds the item to the running total; confereTotal raises ProblemaItem when
    // the total no longer fits. The detail built is kept for the writing.
    void validaDetalhe(ContextoRemessa& c, const std::function<Registro(DetalheValidado&)>& monta, const std::function<void()>& confereTotal);
    // Writes the detail of every item (gravaItem, given the record's number, 2 for the first) and
    // answers the trailer's number; what the validation kept goes then.
    qint64 gravaDetalhes(ContextoRemessa& c, const std::function<void(qint64 numero)>& gravaItem);
    // Writes the current item's detail, its number numero in its last largura positions: as its
    // validation built it, or as monta builds it now where the validation kept none (or the number
    // would not fit). Answers the item's amounts.
    DetalheValidado gravaDetalhe(ContextoRemessa& c, qint64 numero, int largura, const std::function<Registro(DetalheValidado&)>& monta);

    // An empty detail table in the room of the one built before: a record's fields take a block
    // too large for the allocator's quick lists, and every item builds one.
    std::vector<Campo> tabela() const;

    PoliticaRemessa pol_;
    QDate hoje_ = QDate::currentDate();

private:
    std::optional<DetalheValidado> gravaValidado(ContextoRemessa& c, qint64 numero, int largura);
    void devolve(Registro& r) const;
    // The header is the payment's, the same for every item: checked with the first.
    void validaHeader(ContextoRemessa& c);
    bool totalAcusado_ = false;
    bool headerValidado_ = false;
    qint64 limiteRegistros_;
    // By the item's row: the details built by the validation, so that the writing builds none
    // again. Each goes as it is written; their texts, one after the other, once the file is.
    std::vector<DetalheValidado> validados_;
    QByteArray textos_;
    QString texto_;   // the record being built or written, its room kept for the next
    mutable std::vector<Campo> livre_;
};

// One run of writer Escritor refusing a payment of more than limiteRegistros records.
template <class Escritor>
void geraProprio(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros)
{
    Escritor escritor(limiteRegistros);
    executaRemessa(janela, senha, escritor);
}

// A column of the account's parameters; empty without them.
QString parametro(const ContextoRemessa& c, const QString& coluna);

// Column helpers over the current item row.
QDateTime dataDe(const ContextoRemessa& c, const QString& coluna);
double valorDe(const ContextoRemessa& c, const QString& coluna);

} // namespace korvo::remittance::proprios
