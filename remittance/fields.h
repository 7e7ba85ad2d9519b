#pragma once
// Fixed-width records as tables of fields: From, To, Width, Picture and Content, positions 1-based
// and inclusive. Picture '9' right-aligns the value and fills "0" on the left; picture 'X'
// left-aligns it and fills blanks on the right. Neither cuts: a field whose content is "the first
// n characters" says so with primeiros(n); any other value longer than its field would widen the
// record, so the writers' validation asks excedentes() first and refuses the item. A number longer
// than its place loses only zeros on its left, which change nothing. A field the bank acts on
// (chave) is never cut, whatever primeiros says. Every field goes out in plain ASCII (TextoAscii),
// the only character set a bank reads, folded before any cut.
#include "platform/db/query.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace korvo::remittance {

class ContextoRemessa;

// A field whose value is a column of the current item (the run's Q_Arquivo) as it stands, in
// capitals without accents or its digits, then cut as QString::left cuts (primeiros < 0: whole).
struct ColunaDoItem {
    enum class Forma : quint8 { Texto, Maiusculas, Digitos };
    ContextoRemessa* const* contexto = nullptr;   // the writer's, set when the field is written
    db::Coluna coluna;
    Forma forma = Forma::Texto;
    int primeiros = -1;
};

struct Campo {
    // A field's value, worked out when the record is written. One that is a column of the item
    // also says which (ColunaDoItem): the record then takes it from the cell where it lies, without
    // the copies the function's text would cost, whenever the cell reads as that text without
    // conversion (a text in plain ASCII, a whole number); any other cell goes through the function,
    // which must give the same value.
    class Conteudo {
    public:
        // Not defaulted: Campo's own default argument asks for it before Campo is complete.
        Conteudo() {}
        template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, Conteudo> && std::is_invocable_r_v<QString, F&>, int> = 0>
        Conteudo(F f) : f_(std::move(f))
        {
        }
        Conteudo(std::function<QString()> f, ColunaDoItem coluna)
            : f_(std::move(f)), coluna_(std::make_shared<const ColunaDoItem>(std::move(coluna)))
        {
        }
        explicit operator bool() const { return bool(f_); }
        QString operator()() const { return f_(); }
        const ColunaDoItem* coluna() const { return coluna_.get(); }
        // A value of the frame (the bank's code, the batch, the record's place in it), not of the
        // item: the check of a header measures it once, not each item's record again.
        Conteudo doQuadro() &&
        {
            quadro_ = true;
            return std::move(*this);
        }
        bool ehDoQuadro() const { return quadro_; }

    private:
        std::function<QString()> f_;
        std::shared_ptr<const ColunaDoItem> coluna_;
        bool quadro_{};
    };

    int De = 0;
    int Ate = 0;
    int Largura = 0;
    char Picture = 'X';
    Conteudo Valor;        // empty: the field is all fill ("0" for 9, blanks for X)
    int Primeiros = 0;     // > 0: the value is cut to its first n characters before it is aligned
    QString Rotulo;        // how a problem names the field ("Chave PIX"); empty: by its positions
    bool Chave = false;    // never cut: see chave()

    // Throws when To - From + 1 differs from Width or the picture is neither 9 nor X, so that a
    // mistyped row of a table fails at once rather than in a bank's validation.
    Campo(int de, int ate, int largura, char picture, Conteudo valor = {});
    Campo(int de, int ate, int largura, char picture, const char* constante);
    Campo(int de, int ate, int largura, char picture, const QString& constante);

    Campo& primeiros(int n) { Primeiros = n; return *this; }
    // Whether the field has a value at all (a constant or a Valor); without one it is all fill.
    bool temConteudo() const { return ehConstante_ || bool(Valor); }
    Campo& rotulo(const QString& r) { Rotulo = r; return *this; }
    // A value whose cut would change what the bank does (an agency, an account or its digit, a
    // CPF/CNPJ, a barcode, a tax identifier, a number the bank's answer is matched by): written
    // whole or, longer than its place, a problem of the item named by rotulo. Never cut, even where
    // the table says primeiros.
    Campo& chave(const QString& r)
    {
        Chave = true;
        Rotulo = r;
        return *this;
    }
    // The cut of primeiros where it applies: 0, none.
    int corte() const { return Chave ? 0 : Primeiros; }
    // The value in plain ASCII, before the cut and the fill.
    QString texto() const;
    // The text of this field as written, in plain ASCII.
    QString formata() const;
    // The same, appended to a record's text.
    void escreve(QString& registro) const;
    // The same, as bytes into its place in a record of bytes (Largura of them at lugar): false,
    // with the place left undefined, when the value is longer than the place or not plain ASCII.
    bool escreveNoLugar(char* lugar) const;
    // A constant that fits: no item's value can widen it.
    bool cabeSempre = false;

    // The length of the value as written before the fill (the fold and the cut of primeiros done,
    // the zeros a number can spare dropped) and whether a numeric field would carry a minus sign.
    void mede(qsizetype& tamanho, bool& negativo) const;

private:
    struct Guarda;
    void confere() const;
    // The value before the cut and the fill, in the cell, the constant or guarda.
    QStringView valor(Guarda& guarda) const;
    // The value as it goes into its place: cut to primeiros, a number without the zeros on its left
    // that its place cannot hold.
    QStringView ajusta(QStringView v) const;
    void alinha(QString& registro, QStringView v) const;
    bool alinhaNoLugar(char* lugar, QStringView v) const;
    // A constant is kept as its text in plain ASCII, folded once, without a Valor: most fields of
    // a record built for an item are constants, and a std::function would cost each of them (and
    // each copy) an allocation.
    QString constante_;
    bool ehConstante_ = false;
};

// A field the record cannot carry: a value longer than its place (Tamanho characters where Largura
// fit), or a negative amount in a numeric field, which no bank field holds.
struct Excedente {
    int De = 0;
    int Ate = 0;
    int Largura = 0;
    int Tamanho = 0;
    QString Rotulo;
    bool Negativo = false;
};

// Raised when a numeric field would be written with a minus sign; the validation refuses such an
// item first, so this only stops a writer that forgot to ask.
class ValorNegativo : public std::runtime_error {
public:
    ValorNegativo(int de, int ate) : std::runtime_error("valor negativo"), De(de), Ate(ate) {}
    int De;
    int Ate;
};

// The fields of base with those of substitutos in place of every base field they touch, in
// position order. A base field split between base and substitute goes entirely, leaving a gap that
// Registro::verifica() reports.
std::vector<Campo> substitui(const std::vector<Campo>& base, std::vector<Campo> substitutos);

// A record: fields in position order. A record built from a base record replaces the base's
// fields in the ranges its own fields cover.
class Registro {
public:
    Registro() = default;
    Registro(QString nome, int tamanho, std::vector<Campo> campos);

    // A copy of this record with the fields of substitutos in place of the base fields they touch.
    Registro com(std::vector<Campo> substitutos) const;
    Registro com(QString nome, std::vector<Campo> substitutos) const;

    // Throws korvo::Error unless the fields cover positions 1..tamanho exactly once, in order.
    void verifica() const;

    // The record's text, fields in order (its length is tamanho unless a value widened it).
    QString monta() const;
    // The same into texto, whose room is kept from record to record.
    void monta(QString& texto) const;
    // The same in Windows-1252, appended to bytes; on a failure bytes is as it was.
    void monta(QByteArray& bytes) const;
    // The frame's values (Conteudo::doQuadro) written again into this record as built before, its
    // bytes at registro: false, the record then undefined, where one is longer than its place, not
    // plain ASCII or a negative amount.
    bool reescreveQuadro(char* registro) const;
    // The fields that would widen the record or carry a negative amount, in position order. A field
    // whose value cannot be worked out (it raises korvo::Error) is left to the check that refuses it.
    std::vector<Excedente> excedentes() const;

    const QString& nome() const { return nome_; }
    int tamanho() const { return tamanho_; }
    const std::vector<Campo>& campos() const { return campos_; }
    // The fields taken out, the record left without any: their room can serve the next record.
    std::vector<Campo> tiraCampos()
    {
        molde_.reset();
        usos_ = 0;
        return std::move(campos_);
    }

private:
    // A record written again and again (a segment, once per item) is laid out once: its constants
    // and fill in place, only the fields with a value written each time.
    struct Molde {
        QByteArray base;
        std::vector<int> variaveis;   // indexes of the fields with a value, in order
    };
    const Molde* molde() const;

    QString nome_;
    int tamanho_ = 0;
    std::vector<Campo> campos_;
    mutable std::shared_ptr<const Molde> molde_;
    mutable int usos_ = 0;   // records written before the layout is worth its making; -1: none can be made
};

// The record with only the fields whose value can widen it or carry a minus sign, under the same
// name: what excedentes() finds in it is what it finds in the whole record, less the frame's values,
// which the headers' check measures. A blank, a constant that fits or a text the field cuts to its
// width (primeiros) never can, so a writer that measures each item's records against this one builds
// only the values that may not fit.
Registro camposMedidos(const Registro& registro);

// How a negative amount of a record's field is told: "Valor negativo no segmento A (posições 120 a
// 134): não pode ser enviado ao banco!".
QString mensagemValorNegativo(const Registro& registro, int de, int ate);

} // namespace korvo::remittance
