#pragma once
// The FEBRABAN CNAB 240 supplier-payment file for any bank: a file header, one batch per service
// type and modality (batch header, the items' segments, batch trailer) and a file trailer. Credits
// go as segments A and B, boletos as J and J-52, bills with a barcode as O (and W for FGTS), taxes
// without one as N.
//
// This is the reference arrangement the banks' CNAB 240 writers derive from. Every record is a
// Registro built once per run whose fields read the writer's current state (the payment, the
// account, the batch, the item, the batch sequence) when the record is written, so a bank writer
// overrides a record by taking the base one and replacing field ranges with com(), and changes
// the routing, the batch layout version or the validation by overriding the virtual functions.
#include "platform/text/banktext.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/run.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace korvo::remittance {

void gera_pagamento_eletronico_cnab240(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace cnab240 {

// ------------------------------------------------------------------ text and value rules

// Capitals are MaiusculasSemAcentos, which folds every letter to ASCII before it upper-cases, so
// that no field the bank reads as capitals holds a small letter, whichever order a field names; and
// a text is folded before it is cut to its first n characters, for a letter may become two ("ß" SS).
// The digits of a text, in order.
QString so_numeros(const QString& texto);
// The letters a-z, A-Z and the digits of a text, in order.
QString so_alfanumericos(const QString& texto);
// The text less the blanks at its end: a digit stored as "5 " is one character.
QString semBrancosAoFim(const QString& texto);
// An amount in whole cents as digits, without fill (the field fills it).
QString centavosTexto(double valor);
// A date as DDMMYYYY; a null date is the platform's zero date, 30121899.
QString dataTexto(const QDateTime& data);
// Whether a text reads as a number with the workstation's decimal comma; an empty text does not.
bool lidoComoNumero(const QString& texto);
// Whether the code is one of the list, as typed (no trimming).
bool em(const QString& valor, std::initializer_list<const char*> lista);

// The clearing chamber of a credit (segment A, 18-20): the one stored with the item, or, where none
// is, the one the form of payment fixes: "018" for a TED ("41", "43", "44"), "009" for a PIX ("45",
// "47"), "700" for a "03", which the modality editor's pages keep as a DOC; empty for any other form.
QString camaraCompensacao(const QString& armazenada, const QString& modalidade);

// The amounts of an item, worked out before its first record.
struct ValoresItem {
    double Bruto = 0;        // VALOR_BRUTO, the amount paid
    double Acrescimos = 0;   // surcharges of a payable title
    double Reducoes = 0;     // reductions of a payable title
    double Face() const { return Bruto - Acrescimos + Reducoes; }
};

// The columns an item's amounts come from.
struct DadosValores {
    bool Titulo = false;     // TIPO "D"; anything else has no surcharges or reductions
    double ValorBruto = 0, Despesas = 0, TaxaBoleto = 0, ValorMora = 0, Multa = 0;
    double Abatimento = 0, Desconto = 0, DescontoDiario = 0;
    QString TipoDesconto;
    QDate DataDesconto1;            // null: no discount date
    QDate DataVencimentoOriginal;   // null: none
};

// The CNAB 240 amounts of an item paid on pagamento, the daily discount counted from hoje.
ValoresItem calculaValores(const DadosValores& d, const QDate& pagamento, const QDate& hoje);
// The same for the current Q_Arquivo row.
ValoresItem valoresDoItem(const ContextoRemessa& c, const QDate& pagamento, const QDate& hoje);

// The 44-character boleto barcode of segment J. With an amount it is assembled from the barcode
// data read off the boleto; without one the due-date factor comes from the due date and the
// general check digit is recomputed.
struct DadosCodigoBarras {
    QString Banco;            // codigo_banco_fornecedor
    QString Digito;           // DIGITO_CODIGO_BARRA
    QString Fator;            // fator_vencimento
    double ValorDocumento = 0;
    QString CampoLivre;
    QDate Vencimento;         // the due date that gives the factor of a boleto without amount
    double ValorBruto = 0;    // the amount written into a boleto without amount
};
QString codigoBarrasBoleto(const DadosCodigoBarras& d);

// The records of a CNAB 240 file as the writing lays them out: the file header and trailer and, for
// every batch (a service type and modality), its header, its items' details and its trailer; a batch
// whose record sequence would pass limiteLote goes on in another batch of its own.
class ContagemArquivo240 {
public:
    explicit ContagemArquivo240(int limiteLote) : limiteLote_(limiteLote) {}
    // A copy would keep its place in the other's counts.
    ContagemArquivo240(const ContagemArquivo240&) = delete;
    ContagemArquivo240& operator=(const ContagemArquivo240&) = delete;
    // One more item of the batch lote, of detalhes records.
    void item(const QString& lote, int detalhes);
    qint64 registros() const { return 2 + 2 * lotes_ + detalhes_; }

private:
    int limiteLote_;
    QHash<QString, qint64> noLote_;   // the details of each batch's last part
    QString ultimo_;                  // the batch of the last item, and its count in noLote_
    qint64* noUltimo_ = nullptr;
    qint64 lotes_ = 0;
    qint64 detalhes_ = 0;
};

// The most records of a file: the file trailer's record count (positions 24-29) has six digits.
constexpr qint64 kMaximoRegistrosArquivo = 999999;

// ------------------------------------------------------------------ the writer

// A record of an item and when it is written (always, when quando is empty).
struct Segmento {
    Registro registro;
    std::function<bool()> quando;
    // Carries the batch sequence of the item's previous record instead of the next one.
    bool mesmaSequencia = false;
};

class EscritorCnab240 : public EscritorRemessa {
public:
    EscritorCnab240();

    const PoliticaRemessa& politica() const override { return pol_; }
    // validaPadrao, then validaRoteamento.
    void validaItem(ContextoRemessa& c) override;
    // Every item that can be sent takes a record at least, in a batch with a header and a trailer,
    // between the file's header and trailer.
    std::optional<RegistrosPrevistos> registrosPrevistos(qint64 itens) const override
    {
        return RegistrosPrevistos{itens > 0 ? itens + 4 : 0, limiteRegistrosArquivo, true};
    }
    // A payment whose file would pass the file trailer's record count, its records counted.
    void validaPagamento(ContextoRemessa& c) override;
    void gravaRegistros(ContextoRemessa& c) override;

    // The frame.
    virtual Registro headerArquivo() const;
    virtual Registro headerLote() const;
    virtual Registro trailerLote() const;
    virtual Registro trailerArquivo() const;
    // The segments.
    virtual Registro segmentoA() const;
    virtual Registro segmentoB() const;
    virtual Registro segmentoJ() const;
    virtual Registro segmentoJ52() const;
    virtual Registro segmentoO() const;
    virtual Registro segmentoW() const;
    // Segment N: the common part, with a blank field at 111-230 that the block replaces.
    virtual Registro segmentoNComum() const;
    // The block of positions 111-230 of a tax modality: the federal taxes ("16" DARF, "17" GPS,
    // "18" DARF Simples), DARJ ("21"), GARE ("22" to "24") and the vehicle taxes ("25" IPVA, "26"
    // licensing, "27" DPVAT); empty for any other. One table for every bank: a bank replaces the
    // fields it writes otherwise (substitui), and its routing says which of the taxes it takes.
    virtual std::vector<Campo> blocoN(const QString& modalidade) const;
    Registro segmentoN(const QString& modalidade) const { return segmentoNComum().com(blocoN(modalidade)); }

    // The records of every item of a batch of this modality, in writing order; empty when the
    // layout writes no record for it (such items are refused by the validation).
    virtual std::vector<Segmento> roteamento(const QString& modalidade) const;
    // The batch layout version (batch header 14-16); empty when the modality has none.
    virtual QString versaoLote(const QString& modalidade) const;

    // The item's barcode for segment J.
    virtual QString codigoBarras() const;

    // The current item's amounts, worked out before its first record.
    virtual ValoresItem valoresItem() const;
    // Whether the file header is written before the batches, also for a payment without any.
    virtual bool headerArquivoPrimeiro() const { return false; }

    // The most detail records of one batch: its record sequence (positions 9-13) has five digits.
    // A modality with more goes on in consecutive batches of its own.
    static constexpr int kMaximoRegistrosLote = 99999;
    int limiteRegistrosLote = kMaximoRegistrosLote;
    qint64 limiteRegistrosArquivo = kMaximoRegistrosArquivo;
    // The records checked items keep in memory, in bytes: the rest go to a temporary file.
    static constexpr qsizetype kMaximoConstruidos = qsizetype(8) << 20;
    qsizetype limiteConstruidos = kMaximoConstruidos;

protected:
    // The checks of the generic layout, in their order.
    void validaPadrao(ContextoRemessa& c);
    // Items the file cannot carry: a modality without records, an empty service type, a DARF
    // Simples without accumulated gross revenue.
    void validaRoteamento(ContextoRemessa& c);

    // Whether the routing gives the modality any record.
    bool temRegistro(const QString& modalidade) { return !segmentosDe(modalidade).empty(); }
    // The routing of a modality, built at its first item and kept for the run: the fields read the
    // state when they are written, not when they are built.
    const std::vector<Segmento>& segmentosDe(const QString& modalidade);

    // Sets the state the item's records read, so that the validation can build them.
    void preparaValidacao(ContextoRemessa& c);
    // The records the item takes and its batch's header, each field against its place; the item's
    // records counted for the file.
    void validaRegistros(ContextoRemessa& c);
    // A boleto ("30", "31") whose segment J, or a bill ("11") whose segment O, would carry no whole
    // barcode at 18-61, as the record builds it.
    void validaCodigoBarras(ContextoRemessa& c);

    // Opens the current batch's items on Q_Arquivo.
    virtual void abreItensDoLote();

    // Segment W with the FGTS identification from position 179 on (revenue code, contributor,
    // FGTS identifier and the social-connectivity seal), for the banks whose W carries it.
    Registro segmentoWFgts() const;

    // The boleto barcode of segment J, its due-date factor from the column given.
    QString codigoBarrasVencimento(const QString& colunaVencimento) const;

    // Values for the fields, read when a record is written: by a name, or by a handle for what
    // every item reads.
    template <class Nome>
    QString item(const Nome& coluna) const { return c_->texto(coluna); }
    template <class Nome>
    double itemValor(const Nome& coluna) const { return c_->numero(coluna).value_or(0); }
    template <class Nome>
    QDateTime itemData(const Nome& coluna) const { return c_->valor(coluna).AsDateTime(); }
    template <class Nome>
    QString parametro(const Nome& coluna) const
    {
        return c_->F.Q_Parametro.IsEmpty() ? QString() : c_->F.Q_Parametro.ValueByName(coluna).AsString();
    }
    QString pagamento(const QString& coluna) const;
    QDateTime dataPagamento() const;

    // Field contents.
    Campo::Conteudo col(const QString& coluna) const;
    Campo::Conteudo valor(std::function<double()> v) const;
    Campo::Conteudo valorCol(const QString& coluna) const;
    Campo::Conteudo dataCol(const QString& coluna) const;
    Campo::Conteudo bancoParametro() const;
    Campo::Conteudo numeroLote() const;
    Campo::Conteudo sequencia() const;
    // The first n characters of the column in plain ASCII (n < 0: all of them).
    Campo::Conteudo primeiros(const QString& coluna, int n) const;
    // The first n characters of the column in capitals without accents (n < 0: all of them).
    Campo::Conteudo semAcentos(const QString& coluna, int n) const;
    // The first n digits of the column (n < 0: all of them).
    Campo::Conteudo digitos(const QString& coluna, int n) const;
    // The first n characters of a column of the item (n < 0: all of them) in the form given.
    Campo::Conteudo daColuna(const QString& coluna, ColunaDoItem::Forma forma, int n) const;
    Campo::Conteudo dataPagamentoCampo() const;

    PoliticaRemessa pol_;

    // Columns the frame asks of every item (Q_Arquivo), and of the account and the payment.
    struct Colunas {
        db::Coluna modalidade{QStringLiteral("modalidade_pagamento")};
        db::Coluna finalidade{QStringLiteral("finalidade_doc")};
        db::Coluna bancoFornecedor{QStringLiteral("codigo_banco_fornecedor")};
        db::Coluna agenciaFornecedor{QStringLiteral("codigo_agencia_fornecedor")};
        db::Coluna digitoAgencia{QStringLiteral("digito_agencia_fornecedor")};
        db::Coluna conta{QStringLiteral("conta_corrente")};
        db::Coluna digitoConta{QStringLiteral("digito_conta_corrente")};
        db::Coluna tipoDocumento{QStringLiteral("tipo_documento")};
        db::Coluna numeroTitulo{QStringLiteral("numero_titulo")};
        db::Coluna receitaBruta{QStringLiteral("valor_receita_bruta_acumulada")};
        db::Coluna bancoConta{QStringLiteral("codigo_banco")};                         // Q_Parametro
        db::Coluna versaoLeiaute{QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")};     // Q_Parametro
        db::Coluna densidade{QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")};             // Q_Parametro
        db::Coluna dataPagamento{QStringLiteral("data_pagamento")};                    // Q_Pagamento
    };
    const Colunas colunas_;

    // The run's state, as the records read it.
    ContextoRemessa* c_ = nullptr;
    QDate hoje_;
    QDateTime agora_;
    QString numeroLote_;      // the batch's, as ContextoRemessa::lotes() gives them
    QString finalidadeLote_;
    QString modalidadeLote_;
    QString qtdeLotes_;       // how many batches; empty without batches
    int sequenciaLote_ = 0;   // the record's number in its batch
    int registrosLote_ = 1;   // the batch trailer's count: header, details and itself
    qint64 totalLote_ = 0;    // the batch's gross amounts, in cents
    bool ultimoItemFgts_ = false;
    ValoresItem valores_;     // the current item's amounts

private:
    // A modality's routing and, for each of its segments in the same order, the fields an item's
    // check measures (camposMedidos).
    struct Rota {
        std::vector<Segmento> segmentos;
        std::vector<Registro> medidos;
    };
    const Rota& rotaDe(const QString& modalidade);
    void preparaValidacao(ContextoRemessa& c, const QString& modalidade);
    void validaRegistros(ContextoRemessa& c, const QString& modalidade);
    void validaCodigoBarras(ContextoRemessa& c, const QString& modalidade);
    // A federal or state tax ("16" to "18", "21" to "24") whose segment N would carry no revenue code
    // (111-116) or no taxpayer (its kind and number, 117-132), as the record builds them.
    void validaTributo(ContextoRemessa& c, const QString& modalidade);
    // An item's records built whole while it is checked and kept for the writing, which copies
    // them and writes in only the frame's values of their place in the file (batch 1 and sequence
    // 1 stand in their places until then): every record is built once. The first records, those
    // of some ten thousand items of any layout, are kept in memory; the rest go on in an unnamed
    // temporary file, read back a window at a time, so that the run's memory does not hold a copy
    // of the file. Without such a file the writing builds them again.
    struct Construidos {
        Construidos() = default;
        Construidos(Construidos&& o) noexcept { *this = std::move(o); }
        Construidos& operator=(Construidos&& o) noexcept;
        ~Construidos();
        quint64 resultado = 0;             // the item rows they were built of
        QDate hoje;                        // the day the items' amounts were worked out for
        std::vector<qint64> inicio;        // by row of the result: where its item begins, -1: not kept
        // The items one after the other, up to the bound: each its records' count, the amounts
        // they were built with (kCabecalhoGuardado bytes), then its records.
        QByteArray bytes;
        // Past the bound: the file, the records not written to it yet, how many bytes it holds,
        // and the window of it last read (where it begins in the file). An offset from bytes'
        // size on is in the file.
        int fd = -1;
        bool falhou = false;               // no file to be had, or a write to it failed
        QByteArray pendentes;
        qint64 noArquivo = 0;
        QByteArray janela;
        qint64 inicioJanela = -1;
        qint64 limite() const { return bytes.size(); }
        // Where more records go: the memory up to `maximo` bytes, then the records for the file;
        // null when they cannot be kept.
        QByteArray* destino(qsizetype maximo);
        qint64 fim() const { return fd >= 0 || !pendentes.isEmpty() ? limite() + noArquivo + pendentes.size() : bytes.size(); }
        // The pending records into the file; false when it failed (the file's records are then lost).
        bool descarrega();
        // The n bytes kept from offset on, to be rewritten where they lie; null when lost.
        char* registros(qint64 offset, qsizetype n);
    };
    static constexpr qsizetype kCabecalhoGuardado = 1 + qsizetype(sizeof(ValoresItem));
    static constexpr qsizetype kBlocoGuardado = qsizetype(1) << 20;   // what goes to the file, and is read of it, at once
    // Builds and keeps the current item's records; false, keeping nothing, where one would not
    // come out whole at its length (the field-by-field check then tells why).
    bool constroi(ContextoRemessa& c, const Rota& rota, const QString& modalidade);
    Construidos construidos_;
    // The item row the check's state was last set for.
    struct Preparado {
        quint64 resultado = 0;
        int linha = -1;
        QString modalidade;
    } preparado_;
    std::map<QString, Rota> rotas_;
    // The last modality asked for: the items of a batch mostly come one after the other.
    const QString* ultimaModalidade_ = nullptr;
    const Rota* ultimaRota_ = nullptr;
    // The batch of the item checked last, as the batch count and the headers' check name it.
    QString loteModalidade_, loteFinalidade_, loteChave_;
    // The frame records checked: the file header once, a batch header once per modality and service
    // type, for they read nothing else of an item.
    bool headerArquivoValidado_ = false;
    QSet<QString> lotesValidados_;
    std::optional<ContagemArquivo240> contagem_;
};

} // namespace cnab240

} // namespace korvo::remittance
