#pragma once
// The remittance run that every bank writer goes through: re-read the payment's items, validate
// them into the problem log, stop with the problem report when anything was logged, name the file,
// write it, read it back and check it, and only then record it. A writer states its layout (its
// checks and records) and its policy; the run does the rest.
#include "platform/db/query.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/fields.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace korvo::remittance {

using host::TF_Enviar_Pagamento_Banco;
using host::TF_Enviar_Pagamento_Banco_Senha;

// The remittance file being written, then read back by the check. Every record ends with CR LF, in
// Windows-1252; the records go to the file in blocks (each one by itself while a stage hook is
// installed, so that the hook sees it on disk), and a failed write raises korvo::Error with the
// system's reason, at the record that filled the block or at termina().
//
// The records go to a new file under a temporary name in the target folder, created exclusively
// and never through a link, and locked while this run has it, so that another run's clean-up can
// tell it from a crashed run's left-over. Only a file written whole, synced and checked is given
// its name, and never over an existing file.
class TArquivoRemessa {
public:
    ~TArquivoRemessa();
    void assign(const QString& caminho);
    const QString& caminho() const { return caminho_; }   // the name the file is to have
    const QString& gravado() const { return gravado_; }   // where its records are now
    void rewrite();          // a new temporary file beside caminho()
    // Room for about this many records' "seu número", kept from growing record by record.
    void reservaRegistros(qsizetype registros) { seusNumeros_.reserve(registros); }
    void grava(const QString& registro);
    // A record of an item, which the file check names by its "seu número" (the item's reference).
    void grava(const QString& registro, const QString& seuNumero);
    // A record laid out by its fields, straight into the block.
    void grava(const Registro& registro, const QString& seuNumero = {});
    // A record already laid out in bytes (Windows-1252, without its line end).
    void grava(QByteArrayView registro, const QString& seuNumero);
    // Every record written out, and on its way to disk: the sync goes on beside the check, and
    // aguardaDisco() waits for it. The file stays open and locked until it is named or removed.
    void termina();
    // Every record on disk; a failed sync raises korvo::Error. Naming the file waits for it too.
    void aguardaDisco();
    // Gives the written file the name `destino` without replacing anything: false, with nothing
    // changed, when that name is taken; any other failure raises korvo::Error.
    bool nomeia(const QString& destino);
    void close();            // lets go of the file, wherever it is
    bool aberto() const { return fd_ >= 0; }
    bool remove();           // closes and deletes what this run wrote
    int registros() const { return registros_; }
    // The "seu número" of each record written, in order; empty for a record of no item.
    const QStringList& seusNumeros() const { return seusNumeros_; }

private:
    void preparaBloco();   // open, with room for the next record
    void registrado(const QString& seuNumero);   // the record just put in the block, ended and counted
    void descarrega();   // the block to the file
    QString caminho_;
    QString gravado_;
    QByteArray bloco_;   // records not yet written
    qint64 gravados_ = 0;   // bytes written to the file
    int fd_ = -1;
    std::thread sincronia_;   // the fsync of termina(), while it runs
    int erroSincronia_ = 0;
    int registros_ = 0;
    QStringList seusNumeros_;
};

// The left-over temporary files of crashed runs in a folder, removed; a file that a live run
// holds is left alone. Never a remittance name.
void limpaSobrasRemessa(const QString& pasta);
// Empty when the folder can take remittance files: an absolute path of an existing directory that
// this user can write; otherwise why not.
QString motivoPastaInvalida(const QString& pasta);
// A path is taken when anything is there, a dangling link too.
bool caminhoOcupado(const QString& caminho);

// Where a run stands, for the fault-injection seam.
enum class EtapaRemessa {
    NomeLivre,        // the proposed name was found free; the file is not created yet
    RegistroGravado,  // one more record went to the file
    ArquivoGravado,   // every record written (its sync under way), before the check
    AntesDoCommit,    // named and recorded, the transaction not yet committed
};
using GanchoRemessa = std::function<void(EtapaRemessa)>;
// Installs a hook the run calls at each stage (none by default); returns the previous one.
GanchoRemessa setGanchoRemessa(GanchoRemessa gancho);

// State shared by the writers; one run at a time per process.
extern TArquivoRemessa ArquivoRemessa;
extern double QtdeTitulosRemessa;
extern int ErroArquivoRemessa;

// The text with "0" on the left (blanks on the right) until it has n characters; never cut.
// The window argument is not used.
QString zeros_esquerda(TF_Enviar_Pagamento_Banco_Senha* senha, const QString& texto, int n);
QString espacos_direita(TF_Enviar_Pagamento_Banco_Senha* senha, const QString& texto, int n);

// One problem of the current run, committed at once. A database error escapes.
void grava_log_remessa_pagfor(TF_Enviar_Pagamento_Banco_Senha* senha, const QString& mensagem, double titulo, double fornecedor);

// The file check (remittance/check.h) of ArquivoRemessa for the payment's bank and layout, with the
// run's counters; shows each error found and sets ErroArquivoRemessa to 1.
void valida_arquivo_remessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha);

// How a writer's totals are kept: ValorGravado is the sum of the amounts written, and
// ValorTotalPagar the sum of VALOR_BRUTO of the items (VALOR_TOTAL) or a sum the writer builds per
// item; with Zero both stay 0 and the total test always passes.
enum class TotalAPagar { Zero, ValorTotal, PorItem };

// Where writers differ in the run.
struct PoliticaRemessa {
    QString Programa;                              // the writer's program tag, e.g. "/*PRG #7863*/"
    QString Extensao = QStringLiteral(".REM");
    QString SufixoSucesso = QStringLiteral(" gerado !");
    bool VerificaLiquidado = true;                 // "Título já está liquidado!"
    bool ValidaCnpjCpf = false;                    // honours the switch "validar_cnpj_cpf"
    TotalAPagar Total = TotalAPagar::Zero;
    bool VazioSemArquivo = false;                  // a payment without items writes nothing
    bool NomeAntesDoVazio = false;                 // ... but only after the file name was chosen
};

// How a negative amount is refused: "Valor a pagar negativo (-10,50) não pode ser enviado ao banco!".
QString mensagemNegativo(const QString& descricao, double valor);

// Any value as a number: nothing when it is null, blank or no number (decimal comma or point).
std::optional<double> numeroDe(db::ValueRef v);

// What a writer sees during its run.
class ContextoRemessa {
public:
    ContextoRemessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha, const PoliticaRemessa& p)
        : janela(janela), senha(senha), F(*janela), S(*senha), politica(p) {}

    TF_Enviar_Pagamento_Banco*& janela;
    TF_Enviar_Pagamento_Banco_Senha* senha;
    TF_Enviar_Pagamento_Banco& F;
    TF_Enviar_Pagamento_Banco_Senha& S;
    const PoliticaRemessa& politica;
    QString caminho;     // the file as chosen

    // Columns the run and the writers ask of every item, by handle.
    struct Colunas {
        db::Coluna tipo{QStringLiteral("tipo")};
        db::Coluna sequencialTitulo{QStringLiteral("sequencial_titulo_pagar")};
        db::Coluna codigoFornecedor{QStringLiteral("codigo_fornecedor")};
        db::Coluna tipoPessoa{QStringLiteral("tipo_pessoa")};
        db::Coluna sequencialItem{QStringLiteral("sequencial_item_pagamento")};
        db::Coluna valorBruto{QStringLiteral("valor_bruto")};
        db::Coluna despesas{QStringLiteral("despesas")};
        db::Coluna taxaBoleto{QStringLiteral("taxa_boleto")};
        db::Coluna valorMora{QStringLiteral("valor_mora")};
        db::Coluna multa{QStringLiteral("multa")};
        db::Coluna abatimento{QStringLiteral("abatimento")};
        db::Coluna desconto{QStringLiteral("desconto")};
        db::Coluna descontoDiario{QStringLiteral("desconto_diario")};
        db::Coluna tipoDesconto{QStringLiteral("tipo_desconto")};
        db::Coluna dataDesconto1{QStringLiteral("data_desconto1")};
        db::Coluna dataVencimentoOriginal{QStringLiteral("data_vencimento_original")};
        db::Coluna pagamentoFgts{QStringLiteral("pagamento_fgts")};
        db::Coluna tituloLiquidado{QStringLiteral("titulo_liquidado")};
    };
    const Colunas colunas;
    QString nome;        // its name without directory and extension

    // A problem of the current item row (its title and supplier), or of given keys.
    void problema(const QString& mensagem);
    void problema(const QString& mensagem, double titulo, double fornecedor);

    // Closes Q_Arquivo, makes SQL_Arquivo its SQL followed by the lines given, binds the payment
    // and opens it; binding further parameters is the caller's, through antesDeAbrir.
    void abreItens(const QStringList& linhasExtras = {}, const std::function<void(db::Query&)>& antesDeAbrir = {});
    // Q_Arquivo down to one batch: the items of the modality and purpose given (a blank purpose:
    // those without one), as the statement would filter them, from the payment's items read once.
    void itensDoLote(const QString& modalidade, const QString& finalidade);
    // A batch of the file: its number, purpose and modality, as the batches' statement (Q_Lote)
    // gives them.
    struct Lote {
        QString numero, finalidade, modalidade;
    };
    // The payment's batches in their order, and how many: from the items already read where they
    // surely are the statement's own (see lotesDosItens), from Q_Lote otherwise.
    std::vector<Lote> lotes();
    // Whether the items' statement gives every item that the batches' statement looks at, which
    // the run counts before reading them.
    bool lotesDosItens = false;

    // Values of the current item row (column names without case); an absent column throws.
    db::ValueRef valor(const QString& coluna) const;
    db::ValueRef valor(QLatin1StringView coluna) const;
    // By a handle, for a column every item is asked for: found once in the result, not by its name per row.
    db::ValueRef valor(const db::Coluna& coluna) const { return F.Q_Arquivo.ValueByName(coluna); }
    // The same by either kind of name.
    template <class Nome>
    QString texto(const Nome& coluna) const { return valor(coluna).AsString(); }
    template <class Nome>
    QString aparado(const Nome& coluna) const { return texto(coluna).trimmed(); }
    template <class Nome>
    bool vazio(const Nome& coluna) const { return vazio(valor(coluna)); }
    // Whether a value is null or blank.
    static bool vazio(db::ValueRef v);
    // The column as a number; nothing when it is null, blank or not a number.
    template <class Nome>
    std::optional<double> numero(const Nome& coluna) const { return numeroDe(valor(coluna)); }
    // A switch column: on only when it holds the number 1 (null is off).
    template <class Nome>
    bool ligado(const Nome& coluna) const { return numero(coluna).value_or(0) == 1; }
    // The item's number as the company's reference of a record, "T" before it for a transfer:
    // transfer and payment items are numbered apart, and the bank's answer echoes the reference.
    QString referenciaItem() const;
    // The item's TIPO and SEQUENCIAL_ITEM_PAGAMENTO joined, trimmed ("D123", "T45").
    QString referenciaEmpresa() const;

    void grava(const QString& registro) { ArquivoRemessa.grava(registro); }
    void grava(const Registro& registro) { ArquivoRemessa.grava(registro); }
    // A record of the current item, told by seuNumero should the file check refuse its line.
    void gravaDoItem(const Registro& registro, const QString& seuNumero) { ArquivoRemessa.grava(registro, seuNumero); }
    void gravaDoItem(QByteArrayView registro, const QString& seuNumero) { ArquivoRemessa.grava(registro, seuNumero); }

    // Before anything is written: a field of the record whose value is longer than its place
    // (only a field the layout does not cut can be), or that would carry a negative amount, is a
    // problem of the current item. A cut key would pay someone else, and a widened record or a
    // minus sign in a number is refused by the bank.
    void validaCampos(const Registro& registro);
    // The same for a header, whose values are the company's, the account's or the batch's: a
    // problem of the payment, told once however many items share that header.
    void validaCamposQuadro(const Registro& registro);
    // A payment whose file would have more records than the layout's record count or number can
    // carry: a problem of the payment, told once; the bank would refuse a cut count. noMinimo: the
    // count is the fewest records the file could have, not its own. True when it was told.
    bool validaRegistrosArquivo(qint64 registros, qint64 maximo, bool noMinimo = false);

    // The amount the bank is to pay for the current item (VALOR_BRUTO, in every layout): a missing,
    // zero or negative one is the item's problem, which the run asks of every item before the
    // writer's own checks. A negative amount to pay is told once, not again by each field that
    // carries it.
    void validaValorAPagar();
    bool valorAPagarNegativo() const { return valorAPagarNegativo_; }

private:
    QString referencia(bool comTipo) const;
    void indexaLotes();
    bool lotesDoResultado(std::vector<Lote>& lotes);
    // The rows of each batch of the items' result, in their order, found in one pass over them:
    // a batch's key is its modality and its purpose, or that it has none.
    quint64 lotesDoResultado_ = 0;
    QHash<QString, std::vector<int>> linhasDosLotes_;
    // Each modality and purpose of the result once, as its first row gives them (a null purpose
    // null); and whether a row has a purpose without a modality.
    std::vector<std::pair<QString, QString>> paresDosLotes_;
    bool finalidadeSemModalidade_ = false;
    QSet<QString> quadroAcusado_;
    bool registrosAcusados_ = false;
    bool valorAPagarNegativo_ = false;   // of the current item
};


// The records a file of a payment would have, known from its count of items before any is read,
// and the most that the layout's record count or number carries.
struct RegistrosPrevistos {
    qint64 registros = 0;
    qint64 maximo = 0;
    bool noMinimo = false;   // the fewest the file could have (an item may take several records)
};

class EscritorRemessa {
public:
    virtual ~EscritorRemessa() = default;
    virtual const PoliticaRemessa& politica() const = 0;
    // For a payment of `itens` items; nothing for a layout without a limit. A payment past it is
    // refused before its items are read.
    virtual std::optional<RegistrosPrevistos> registrosPrevistos(qint64 itens) const
    {
        (void)itens;
        return std::nullopt;
    }
    // The writer's own checks of the current Q_Arquivo row, logged through c.problema. An item the
    // layout cannot write must be logged here, never left out of the file.
    virtual void validaItem(ContextoRemessa& c) = 0;
    // After every item: the checks of the payment as a whole.
    virtual void validaPagamento(ContextoRemessa&) {}
    // Writes every record of the file (c.grava) and keeps the counters the check reads.
    virtual void gravaRegistros(ContextoRemessa& c) = 0;
};

// The whole run. Ends normally after the success message, or after the check's messages when the
// check failed (the file stays, nothing is recorded); leaves with korvo::Abort after the problem
// report, without a directory, on Cancel in the file dialog and after a reported writing error.
void executaRemessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha, EscritorRemessa& escritor);

// The key under which the current (or last) run logs its problems.
const QString& chaveExecucaoRemessa();

} // namespace korvo::remittance
