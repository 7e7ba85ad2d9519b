#include "returns/cnab240_returns.h"

#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "returns/return_frame.h"

#include <array>
#include <charconv>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvo::returns {

namespace {

const QString kPagamentos = QStringLiteral("Confirmação de Pagamentos");
const QString kAgendamento = QStringLiteral("Confirmação de Agendamento");
const QString kConsistencia = QStringLiteral("Consistência de Arquivo");

// --- What tells the readers apart -------------------------------------------------------------

struct Pos {
    int ini = 0;
    int tam = 0;
};

// An amount: one field in cents, or (HSBC) a field of units and one of cents.
struct Valor {
    Pos campo;
    Pos centavos{};
};

enum class Contas {
    Completas,          // the payee's bank, branch, branch digit, account and account digit
    SemDigitoAgencia,   // the same, the branch digit not read
    Nome,               // no branch or account: CAMPO_TOTAL is the bank and the name
    DoCodigo,           // branch and account from the barcode when it is of the reader's own bank
    Vazias,             // the bank data form with nothing but the bank
};

struct Segmento {
    char letra;
    Pos referencia, fornecedor, banco;
    Contas contas;
    Valor documento, pagamento;
    Pos vencimento, dataPagamento;
    // Where the bank writes the day it really paid, when it differs from dataPagamento (which then
    // holds the scheduled day, taken while the bank leaves the effective one unfilled).
    Pos dataEfetiva{};
};

// A segment whose amounts and dates move with the kind code at 18-19 (the Itaú N, by tax kind).
struct Variante {
    const char* tipo;
    Segmento segmento;
};
constexpr Pos kTipoVariante{18, 2};

// Every reader refuses a file whose header says remittance ("1" at 143) before anything else.
enum class Cabecalho {
    NoLaco,             // the first line goes through the loop like any other
    Ignorado,           // read before the loop and passed over
    DigitoConsistencia, // read before the loop; the digit at 181 is the kind of the file
};
enum class Referencia {
    Digitos,            // only the digits, kept as written
    ValorDigitos,       // the digits as a number (none: 0)
    Texto,              // the text as it stands, when it is a number
};
enum class J52 { Febraban, QualquerJ, Nenhum };
enum class Classificacao { Febraban, Real, Santander, Itau, Hsbc };

// The end rules: what the reader sets before the loop, and at the end.
enum class Inicio {
    Pagamentos,         // flag 0, "Confirmação de Pagamentos", once the lines are counted
    Agendamento,        // flag 1 before anything; each detail with a "00" makes it a payment file
    Cabecalho,          // flag and caption from the header's digit
};
enum class Fim {
    Habilitado,         // the button enabled
    PorPagamento,       // a file with a payment: flag 0, enabled; else flag 1, enabled when rejected
    PorConsistencia,    // enabled unless the flag is 1 and nothing was rejected
};

struct Leitor {
    const char* tag;
    const Banco* banco;         // the banks whose files it reads, and their scheduling codes
    Cabecalho cabecalho;
    Referencia referencia;
    J52 j52;
    Classificacao classificacao;
    Inicio inicio;
    Fim fim;
    int ocorrencias;            // occurrence codes written, two characters each from 231
    int bancoDoCodigo;          // the bank whose barcode carries branch and account (Contas::DoCodigo)
    bool lotesTransferencia;    // a batch of service type "50" holds transfers
    std::vector<Segmento> segmentos;
    std::vector<Variante> variantes{};
};

// --- The position tables ----------------------------------------------------------------------

const Segmento kA{'A', {74, 20}, {44, 30}, {21, 3}, Contas::Completas, {{163, 15}}, {{163, 15}}, {94, 8}, {155, 8}};
const Segmento kJ{'J', {183, 20}, {62, 30}, {18, 3}, Contas::Nome, {{153, 15}}, {{153, 15}}, {92, 8}, {145, 8}};
const Segmento kO{'O', {123, 20}, {62, 30}, {18, 3}, Contas::DoCodigo, {{108, 15}}, {{108, 15}}, {92, 8}, {100, 8}};
const Segmento kN{'N', {18, 20}, {58, 30}, {1, 3}, Contas::Vazias, {{96, 15}}, {{96, 15}}, {88, 8}, {88, 8}};

// The amount and date the remittance asked for.
const Segmento kA_Real{'A', {74, 20}, {44, 30}, {21, 3}, Contas::Completas, {{120, 15}}, {{120, 15}}, {94, 8}, {94, 8}, {155, 8}};

const Segmento kA_Santander{'A', {74, 20}, {44, 30}, {21, 3}, Contas::Completas, {{120, 15}}, {{163, 15}}, {94, 8}, {155, 8}};
const Segmento kI_Santander{'I', {136, 20}, {33, 40}, {1, 3}, Contas::Nome, {{113, 15}}, {{113, 15}}, {128, 8}, {128, 8}};
const Segmento kJ_Santander{'J', {183, 20}, {62, 30}, {1, 3}, Contas::Nome, {{100, 15}}, {{153, 15}}, {92, 8}, {145, 8}};
const Segmento kO_Santander{'O', {123, 20}, {62, 30}, {1, 3}, Contas::Nome, {{108, 15}}, {{108, 15}}, {92, 8}, {100, 8}};

const Segmento kJ_Itau{'J', {183, 20}, {62, 30}, {18, 3}, Contas::Nome, {{100, 15}}, {{153, 15}}, {92, 8}, {145, 8}};
const Segmento kO_Itau{'O', {175, 20}, {66, 30}, {18, 3}, Contas::DoCodigo, {{122, 15}}, {{122, 15}}, {96, 8}, {137, 8}};
const Segmento kN_Itau{'N', {196, 20}, {166, 30}, {1, 3}, Contas::Vazias, {{44, 15}}, {{86, 15}}, {100, 8}, {100, 8}};

constexpr Segmento nItau(Pos documento, Pos pagamento, Pos vencimento, Pos dataPagamento)
{
    return {'N', {196, 20}, {166, 30}, {1, 3}, Contas::Vazias, {documento}, {pagamento}, vencimento, dataPagamento};
}
// The bank echoes the remittance's N, whose blocks the tax kind lays out. Each block holds the
// tax's principal, the face amount, in its first amount field and the total paid, the gross amount,
// in its last. A kind not listed is read at kN_Itau's positions.
const std::vector<Variante> kN_ItauPorTributo = {
    {"01", nItau({44, 14}, {86, 14}, {100, 8}, {100, 8})},     // GPS: no due date of its own
    {"02", nItau({64, 14}, {106, 14}, {120, 8}, {128, 8})},    // DARF
    {"03", nItau({64, 14}, {106, 14}, {120, 8}, {128, 8})},    // DARF Simples
    {"05", nItau({83, 14}, {125, 14}, {139, 8}, {147, 8})},    // GARE-SP ICMS
    {"07", nItau({67, 14}, {95, 14}, {109, 8}, {117, 8})},     // IPVA
    {"08", nItau({67, 14}, {95, 14}, {109, 8}, {117, 8})},     // DPVAT
};

const Segmento kA_Hsbc{'A', {74, 16}, {44, 30}, {21, 3}, Contas::SemDigitoAgencia,
                       {{122, 11}, {133, 2}}, {{122, 11}, {133, 2}}, {94, 8}, {94, 8}, {155, 8}};
const Segmento kJ_Hsbc{'J', {183, 20}, {62, 30}, {18, 3}, Contas::Nome,
                       {{155, 11}, {166, 2}}, {{155, 11}, {166, 2}}, {92, 8}, {145, 8}};

const Leitor kGenerico{"/*PRG #8027*/", &bancos::kFebraban, Cabecalho::NoLaco, Referencia::Digitos, J52::Febraban,
                       Classificacao::Febraban, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA, kJ, kO, kN}};
const Leitor kBancoDoBrasil{"/*PRG #8027*/", &bancos::kBancoDoBrasil, Cabecalho::NoLaco, Referencia::Digitos, J52::Febraban,
                           Classificacao::Febraban, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA, kJ, kO, kN}};
const Leitor kBradesco{"/*PRG #8027*/", &bancos::kBradesco240, Cabecalho::NoLaco, Referencia::ValorDigitos, J52::QualquerJ,
                       Classificacao::Febraban, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA, kJ, kO, kN}};
const Leitor kReal{"/*PRG #7967*/", &bancos::kReal, Cabecalho::Ignorado, Referencia::Texto, J52::Nenhum,
                   Classificacao::Real, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA_Real, kJ, kO, kN}};
const Leitor kSantander{"", &bancos::kSantander, Cabecalho::Ignorado, Referencia::Digitos, J52::Febraban,
                        Classificacao::Santander, Inicio::Agendamento, Fim::PorPagamento, 5, 0, false,
                        {kA_Santander, kI_Santander, kJ_Santander, kO_Santander, kN}};
const Leitor kItau{"/*PRG# 7327*/", &bancos::kItau, Cabecalho::Ignorado, Referencia::Texto, J52::Nenhum,
                   Classificacao::Itau, Inicio::Agendamento, Fim::PorPagamento, 5, 341, false,
                   {kA_Santander, kJ_Itau, kO_Itau, kN_Itau}, kN_ItauPorTributo};
const Leitor kHsbc{"/*PRG# 7328*/", &bancos::kHsbc, Cabecalho::DigitoConsistencia, Referencia::Texto, J52::Nenhum,
                   Classificacao::Hsbc, Inicio::Cabecalho, Fim::PorConsistencia, 1, 0, true, {kA_Hsbc, kJ_Hsbc}};

// A transfer batch names its item here, whatever the segment.
constexpr Pos kReferenciaTransferencia{74, 16};

// --- The core ---------------------------------------------------------------------------------

// The result table's columns, found once per reading.
struct Colunas {
    explicit Colunas(const host::TabelaRetorno& q)
    {
        auto i = [&](const char* nome) {
            const int k = q.FieldIndex(QLatin1String(nome));
            if (k < 0)
                throw Error(QStringLiteral("Q_Retorno: Field '%1' not found").arg(QLatin1String(nome)));
            return k;
        };
        ID = i("ID"); SITUACAO = i("SITUACAO"); FORNECEDOR = i("FORNECEDOR"); BANCO = i("BANCO");
        AGENCIA = i("AGENCIA"); DIGITO_AGENCIA = i("DIGITO_AGENCIA"); CONTA_CORRENTE = i("CONTA_CORRENTE");
        DIGITO_CONTA_CORRENTE = i("DIGITO_CONTA_CORRENTE"); CAMPO_TOTAL = i("CAMPO_TOTAL");
        NUMERO_PAGAMENTO = i("NUMERO_PAGAMENTO"); VALOR_DOCUMENTO = i("VALOR_DOCUMENTO");
        VALOR_PAGAMENTO = i("VALOR_PAGAMENTO"); TIPO_DOCUMENTO = i("TIPO_DOCUMENTO");
        FORMA_PAGAMENTO = i("FORMA_PAGAMENTO"); DATA_VENCIMENTO = i("DATA_VENCIMENTO");
        DATA_PAGAMENTO = i("DATA_PAGAMENTO"); IR[0] = i("IR1"); IR[1] = i("IR2"); IR[2] = i("IR3");
        IR[3] = i("IR4"); IR[4] = i("IR5"); NUMERO_TITULO = i("NUMERO_TITULO"); TIPO = i("TIPO");
        CODIGO_BANCO = i("CODIGO_BANCO"); ID_TITULO_PAGAR_MODALIDADE = i("ID_TITULO_PAGAR_MODALIDADE");
        AGENDAMENTO = i("AGENDAMENTO");
    }
    int ID, SITUACAO, FORNECEDOR, BANCO, AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE,
        CAMPO_TOTAL, NUMERO_PAGAMENTO, VALOR_DOCUMENTO, VALOR_PAGAMENTO, TIPO_DOCUMENTO, FORMA_PAGAMENTO,
        DATA_VENCIMENTO, DATA_PAGAMENTO, IR[5], NUMERO_TITULO, TIPO, CODIGO_BANCO, ID_TITULO_PAGAR_MODALIDADE,
        AGENDAMENTO;
};

using Bytes = QByteArrayView;

template <size_t N>
bool igual(Bytes b, const char (&t)[N])
{
    return b.size() == qsizetype(N - 1) && std::memcmp(b.data(), t, N - 1) == 0;
}
// Not an overload of the above: a literal would take it, and a library call, over the inline compare.
bool igualTexto(Bytes b, const char* t) { return b == QByteArrayView(t); }

// What a batch header gives its details.
struct Lote {
    Bytes forma, tipoServico;
};

// One handled detail of the file, as the first pass cut it: nothing of it converted yet but its
// key, so that a value that does not convert stops the reading at its own row. Kept small: a
// large file has a hundred thousand of them.
struct Detalhe {
    const Segmento* s;
    const char* inicio;         // the record, in the file's bytes
    qint64 chave;               // when temChave
    int tamanho;
    int lote;                   // its batch among Leitura::lotes; -1 before any
    int id;
    int noArquivo;              // its line in the file
    quint8 referenciaInicio;    // the reference field in the record, trimmed (a transfer's: its number)
    quint8 referenciaTamanho;
    bool temChave;
    bool chaveLonga;            // an integer beyond 64 bits, asked on its own
    bool transferencia;
    bool ascii;                 // the record holds only ASCII: its texts are their bytes

    Bytes linha() const { return Bytes(inicio, tamanho); }
    Bytes referencia() const { return Bytes(inicio + referenciaInicio, referenciaTamanho); }
};

class Leitura {
public:
    Leitura(const Leitor& leitor, TF_Processar_Retorno& janela)
        : L(leitor), J(janela), Q(janela.Q_Retorno), c(janela.Q_Retorno),
          loc(QString::fromLatin1(leitor.tag), QString::fromLatin1(leitor.tag))
    {
    }

    void executa();
    MedidaLeitura medida() const { return {int(detalhes.size()), loc.nsBanco()}; }

private:
    // --- the first pass, over the bytes
    struct Chave {
        Bytes bruta;            // the reference field, trimmed; of a transfer marked "T", its number
        bool transferencia;
    };
    Bytes le(Bytes linha, Pos p) const { return campoBruto(linha, p.ini, p.tam); }
    const Segmento* segmento(Bytes linha) const;
    bool ehJ52(Bytes linha) const;
    const Segmento* detalheTratado(Bytes linha) const;
    Chave chave(const Segmento& s, Bytes linha, bool loteTransferencia) const;
    std::optional<qint64> numeroDaChave(const Chave& k) const;
    QString textoDaChave(const Chave& k) const;
    void numeroPagamento(const Chave& k);
    std::optional<Bytes> digitosDaChave(const Chave& k) const;
    bool mesmoItem(const Segmento& s, Bytes linha);
    void separa(ArquivoRetorno& arquivo, int linhas);
    void estrutura(Bytes linha, int numero);
    template <class F>
    void camposNumericos(const Segmento& s, Bytes linha, F campo) const;
    void confereCampos(const Segmento& s, Bytes linha, int numero) const;
    // Where a segment's numeric fields lie, to find them all digits at once.
    struct Mascara {
        const Segmento* s;
        int fim = 0;                          // past the last field, in whole steps of 16
        alignas(16) std::array<uchar, 256> digito{};
    };
    bool todosDigitos(const Segmento& s, Bytes linha) const;
    void exige(Bytes linha, int numero, Pos p, bool brancoAceito, Natureza natureza) const;
    void confereRespondidos();

    // --- the second pass, row by row
    void detalhe(const Detalhe& d);
    // Inline: a row writes a dozen of them.
    [[gnu::always_inline]] Bytes texto(int coluna, Bytes campo);   // the text as cut
    void texto(int coluna, const QString& t);
    [[gnu::always_inline]] std::optional<qint64> numero(int coluna, Bytes campo);   // the number, when it was plain digits
    void numeroNaoDigitos(int coluna, Bytes campo);
    void contas(const Segmento& s, Bytes linha, Bytes fornecedor, Bytes bancoCampo, std::optional<qint64> banco);
    void classifica(const Segmento& s, const Detalhe& d, const Bytes (&ir)[5], bool tem00);
    qlonglong valor(const Detalhe& d, const Valor& v) const;
    struct DataVista {
        quint64 texto = 0;      // its eight bytes
        std::optional<QDate> data;
        bool tem = false;
    };
    std::optional<QDate> data(Bytes t, DataVista& vista);
    void termina();
    host::CampoRetorno f(int coluna) { return host::CampoRetorno(Q, coluna); }

    const Leitor& L;
    TF_Processar_Retorno& J;
    host::TabelaRetorno& Q;
    Colunas c;
    Localizador loc;

    db::Emprestimo<db::VetorGrande<Detalhe>> salaDetalhes;   // the room of the thread's last reading
    db::VetorGrande<Detalhe>& detalhes = *salaDetalhes;
    std::vector<Lote> lotes;
    Bytes itemAberto;           // the reference of the credit whose records are still being read
    bool temItemAberto = false;
    bool jDoItem = false;       // ... and the PIX J of it was one of them
    bool teve00 = false;
    int rejeitados = 0;
    bool registroAscii = false;   // the detail being shown holds only ASCII, as its texts do
    DataVista vencimentoVisto, pagamentoVisto;

    // The frame the trailers count: the open batch (its header's line, 0 when none), its records,
    // the batches of the file.
    int loteAberto = 0;
    int registrosLote = 0;
    int lotesArquivo = 0;
    // The details that matched, by their index: each item is answered once.
    std::vector<int> respondidos;
    std::optional<Respondidos> respondidosLongos;   // keys beyond 64 bits
    mutable std::vector<Mascara> mascaras;
};

void Leitura::executa()
{
    if (L.inicio == Inicio::Agendamento)
        J.ConfirmacaoAgendamento = 1;
    esvaziaRetorno(Q);

    ArquivoRetorno arquivo(J.Edit2.Text, kFormatoCnab240);
    const int linhas = arquivo.contaLinhas();
    J.Repaint();
    arquivo.reabre();

    // Only the file header says which way the file goes: a remittance answers nothing. Its bank
    // says whose answer it is.
    const Bytes cabecalho = arquivo.linhaBruta();
    if (igual(corte(cabecalho, 143, 1), "1"))
        recusaRemessa(J);
    L.banco->confere(arquivo.caminho(), cabecalho);
    if (L.cabecalho == Cabecalho::NoLaco)
        arquivo.reabre();
    if (L.cabecalho == Cabecalho::DigitoConsistencia) {
        const QString digito = fromCp1252(corte(cabecalho, 181, 1));
        if (!ehInteiro(digito))
            recusaCampo(arquivo.caminho(), 1, 181, 1, digito, Natureza::Inteiro);
        J.ConfirmacaoAgendamento = digito.toInt();
        J.Label8.Caption = J.ConfirmacaoAgendamento == 1 ? kConsistencia : kPagamentos;
    }
    if (L.inicio == Inicio::Pagamentos) {
        J.ConfirmacaoAgendamento = 0;
        J.Label8.Caption = kPagamentos;
    }

    separa(arquivo, linhas);

    // The keys of the whole file asked of the database in blocks.
    std::vector<qint64> pagamentos, transferencias;
    pagamentos.reserve(detalhes.size());
    for (const Detalhe& d : detalhes)
        if (d.temChave)
            (d.transferencia ? transferencias : pagamentos).push_back(d.chave);
    loc.antecipaPagamentos(pagamentos);
    loc.antecipaTransferencias(transferencias);

    Q.reserva(int(detalhes.size()));
    for (const Detalhe& d : detalhes)
        detalhe(d);
    confereRespondidos();

    Q.First();
    termina();
}

// The handled details in the file's order, each with its key; the loop stops, as the count of
// lines bids, two details short of the lines. Every line is checked against the frame the
// trailers count, and every handled detail for digits where its layout has them, so that a file
// damaged anywhere is refused before a row is shown.
void Leitura::separa(ArquivoRetorno& arquivo, int linhas)
{
    detalhes.reserve(size_t(qMax(0, linhas)));
    Lote lote;
    bool emTransferencia = false;
    int contador = 0;
    while (!arquivo.Eof()) {
        const Bytes linha = arquivo.linhaBruta();
        const int numero = arquivo.linha();
        estrutura(linha, numero);
        if (contador >= linhas - 2)
            continue;
        if (igual(campoBruto(linha, 8, 1), "1")) {
            exige(linha, numero, {12, 2}, true, Natureza::Numero);
            lote.forma = campoBruto(linha, 12, 2);
            temItemAberto = false;
            if (L.lotesTransferencia) {
                exige(linha, numero, {10, 2}, true, Natureza::Numero);
                lote.tipoServico = campoBruto(linha, 10, 2);
                emTransferencia = igual(lote.tipoServico, "50");
            }
            lotes.push_back(lote);
            continue;
        }
        const Segmento* s = detalheTratado(linha);
        if (!s || mesmoItem(*s, linha))
            continue;
        confereCampos(*s, linha, numero);
        const Pos referencia = emTransferencia ? kReferenciaTransferencia : s->referencia;
        recusaControle(J.Edit2.Text, numero, linha, referencia.ini, referencia.tam);
        const Chave k = chave(*s, linha, emTransferencia);
        const std::optional<qint64> numeroChave = numeroDaChave(k);
        const bool longa = !numeroChave && ehInteiro(textoDaChave(k));
        // Every reference field lies within the first 255 positions of a record.
        const auto posicao = k.bruta.isEmpty() ? quint8(0) : quint8(k.bruta.data() - linha.data());
        detalhes.push_back(Detalhe{s, linha.data(), numeroChave.value_or(0), int(linha.size()), int(lotes.size()) - 1, contador + 1,
                                   numero, posicao, quint8(k.bruta.size()), numeroChave.has_value(), longa, k.transferencia,
                                   soAscii(linha)});
        ++contador;
    }
}

// The batches as their trailers count them. A batch opens at its header and closes at its
// trailer, which counts its records, header and trailer among them; the file trailer counts the
// batches and the records of the file, itself among them. A record of a kind the layout does not
// have, or a detail without its segment letter, is damage.
void Leitura::estrutura(Bytes linha, int numero)
{
    const QString& caminho = J.Edit2.Text;
    // lote: a batch trailer's count, else the file trailer's. Six digits count up to 999,999: past
    // that a count keeps its last six.
    auto conta = [&](int inicio, int esperado, const char* oque, bool lote) {
        const Pos p{inicio, 6};
        exige(linha, numero, p, false, Natureza::Inteiro);
        const qint64 n = *digitosBrutos(corte(linha, p.ini, p.tam));
        if (n != esperado % 1000000)
            recusaArquivo(caminho, QStringLiteral("o registro final (trailer) %1 na linha %2 conta %3 %4 (posições %5 a %6), e %7 tem %8")
                                       .arg(lote ? QStringLiteral("do lote") : QStringLiteral("do arquivo")).arg(numero).arg(n)
                                       .arg(QString::fromUtf8(oque)).arg(p.ini).arg(p.ini + p.tam - 1)
                                       .arg(lote ? QStringLiteral("o lote") : QStringLiteral("o arquivo")).arg(esperado));
    };
    const char tipo = linha.size() >= 8 ? linha[7] : ' ';
    switch (tipo) {
    case '0':
        return;
    case '1':
        if (loteAberto)
            recusaArquivo(caminho, QStringLiteral("a linha %1 abre um lote antes do registro final (trailer) do lote aberto na linha %2")
                                       .arg(numero).arg(loteAberto));
        loteAberto = numero;
        registrosLote = 1;
        ++lotesArquivo;
        return;
    case '3':
        if (linha.size() < 14 || linha[13] < 'A' || linha[13] > 'Z')
            recusaArquivo(caminho, QStringLiteral("a linha %1 é um detalhe sem a letra do seu segmento na posição 14").arg(numero));
        [[fallthrough]];
    case '2':
    case '4':
        if (loteAberto)
            ++registrosLote;
        return;
    case '5':
        if (!loteAberto)
            recusaArquivo(caminho, QStringLiteral("a linha %1 fecha um lote que não foi aberto").arg(numero));
        conta(18, ++registrosLote, "registros", true);
        loteAberto = 0;
        return;
    case '9':
        if (loteAberto)
            recusaArquivo(caminho, QStringLiteral("o lote aberto na linha %1 não tem o seu registro final (trailer)").arg(loteAberto));
        conta(18, lotesArquivo, "lotes", false);
        conta(24, numero, "registros", false);
        return;
    default:
        recusaArquivo(caminho, QStringLiteral("a linha %1 tem '%2' na posição 8, que não é um tipo de registro do leiaute")
                                   .arg(numero).arg(fromCp1252(corte(linha, 8, 1))));
    }
}

void Leitura::exige(Bytes linha, int numero, Pos p, bool brancoAceito, Natureza natureza) const
{
    const Numerico k = numerico(linha, p.ini, p.tam);
    if (k == Numerico::Digitos || (k == Numerico::Branco && brancoAceito))
        return;
    recusaCampo(J.Edit2.Text, numero, p.ini, p.tam, fromCp1252(corte(linha, p.ini, p.tam)), natureza);
}

// The numbers of a handled detail: its bank, its amounts and dates, the account it names, the
// tax kind that lays out an Itaú N. A date or a bank the record leaves blank is no damage; an
// amount always holds its digits. campo(p, brancoAceito, natureza, sempre) for each, sempre when
// every detail of the segment has the field (given no record, only those).
template <class F>
void Leitura::camposNumericos(const Segmento& s, Bytes linha, F campo) const
{
    campo(Pos{1, 3}, false, Natureza::Numero, true);
    if (!L.variantes.empty() && s.letra == L.variantes.front().segmento.letra)
        campo(kTipoVariante, false, Natureza::Numero, true);
    campo(s.banco, true, Natureza::Numero, true);
    for (const Valor* v : {&s.documento, &s.pagamento}) {
        campo(v->campo, false, Natureza::Numero, true);
        if (v->centavos.tam > 0)
            campo(v->centavos, false, Natureza::Numero, true);
    }
    for (const Pos& p : {s.vencimento, s.dataPagamento, s.dataEfetiva})
        if (p.tam > 0)
            campo(p, true, Natureza::Data, true);
    switch (s.contas) {
    case Contas::Completas:
    case Contas::SemDigitoAgencia:
        campo(Pos{30, 12}, true, Natureza::Numero, true);
        break;
    case Contas::DoCodigo:
        // Only the barcode of the reader's own bank holds an account.
        if (const std::optional<qint64> banco = digitosBrutos(le(linha, s.banco)); banco && *banco == L.bancoDoCodigo)
            campo(Pos{42, 7}, true, Natureza::Numero, false);
        break;
    case Contas::Nome:
    case Contas::Vazias:
        break;
    }
}

// Whether every numeric field of the segment holds digits only, the common case, which no field
// then refuses; false also where the answer needs the fields one by one.
bool Leitura::todosDigitos(const Segmento& s, Bytes linha) const
{
#if defined(__SSE2__)
    auto it = std::find_if(mascaras.begin(), mascaras.end(), [&](const Mascara& m) { return m.s == &s; });
    if (it == mascaras.end()) {
        Mascara m{&s};
        // Without a record: the fields every detail of the segment has.
        camposNumericos(s, {}, [&](Pos p, bool, Natureza, bool) {
            for (int k = p.ini - 1; k < p.ini - 1 + p.tam && k < int(m.digito.size()); ++k)
                m.digito[size_t(k)] = 0xFF;
            m.fim = qMax(m.fim, qMin(int(m.digito.size()), (p.ini - 1 + p.tam + 15) / 16 * 16));
        });
        mascaras.push_back(m);
        it = mascaras.end() - 1;
    }
    const Mascara& m = *it;
    if (linha.size() < m.fim)
        return false;
    const __m128i zero = _mm_set1_epi8('0'), nove = _mm_set1_epi8(9);
    for (int k = 0; k < m.fim; k += 16) {
        const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(linha.data() + k)), zero);
        const __m128i digito = _mm_cmpeq_epi8(_mm_min_epu8(d, nove), d);
        const __m128i exigido = _mm_load_si128(reinterpret_cast<const __m128i*>(m.digito.data() + k));
        if (_mm_movemask_epi8(_mm_andnot_si128(digito, exigido)))
            return false;
    }
    return true;
#else
    return false;
#endif
}

void Leitura::confereCampos(const Segmento& s, Bytes linha, int numero) const
{
    // A J-52 complement holds names where a J holds numbers, whether or not this reader tells it
    // from a J, and whatever movement code the bank writes at 15.
    if (s.letra == 'J' && igual(corte(linha, 18, 2), "52"))
        return;
    const bool digitos = todosDigitos(s, linha);
    camposNumericos(s, linha, [&](Pos p, bool brancoAceito, Natureza natureza, bool sempre) {
        if (!digitos || !sempre)
            exige(linha, numero, p, brancoAceito, natureza);
    });
}

// The items the file answers, each once: two records that match the same item are one answer
// given twice (a doubled detail, two files joined), and would settle the item twice.
void Leitura::confereRespondidos()
{
    auto antes = [&](int a, int b) {
        const Detalhe& x = detalhes[size_t(a)];
        const Detalhe& y = detalhes[size_t(b)];
        return std::tie(x.transferencia, x.chave, x.noArquivo) < std::tie(y.transferencia, y.chave, y.noArquivo);
    };
    // A file answers its items mostly in the order of their keys.
    if (!std::is_sorted(respondidos.begin(), respondidos.end(), antes))
        std::sort(respondidos.begin(), respondidos.end(), antes);
    for (size_t k = 1; k < respondidos.size(); ++k) {
        const Detalhe& a = detalhes[size_t(respondidos[k - 1])];
        const Detalhe& b = detalhes[size_t(respondidos[k])];
        if (a.transferencia == b.transferencia && a.chave == b.chave)
            recusaArquivo(J.Edit2.Text, QStringLiteral("as linhas %1 e %2 respondem pelo mesmo item (%3 %4)")
                                            .arg(a.noArquivo).arg(b.noArquivo)
                                            .arg(a.transferencia ? QStringLiteral("a transferência") : QStringLiteral("o item de pagamento"))
                                            .arg(a.chave));
    }
}

const Segmento* Leitura::segmento(Bytes linha) const
{
    const Bytes letra = campoBruto(linha, 14, 1);
    if (letra.size() != 1)
        return nullptr;
    for (const Segmento& s : L.segmentos) {
        if (letra[0] != s.letra)
            continue;
        if (!L.variantes.empty()) {
            const Bytes tipo = corte(linha, kTipoVariante.ini, kTipoVariante.tam);
            for (const Variante& v : L.variantes)
                if (v.segmento.letra == s.letra && igualTexto(tipo, v.tipo))
                    return &v.segmento;
        }
        return &s;
    }
    return nullptr;
}

bool Leitura::ehJ52(Bytes linha) const
{
    const bool codigo52 = igual(corte(linha, 18, 2), "52");
    switch (L.j52) {
    case J52::Febraban: return codigo52 && campoBruto(linha, 15, 1).isEmpty();
    case J52::QualquerJ: return codigo52;
    case J52::Nenhum: break;
    }
    return false;
}

const Segmento* Leitura::detalheTratado(Bytes linha) const
{
    if (!igual(campoBruto(linha, 8, 1), "3"))
        return nullptr;
    const Segmento* s = segmento(linha);
    if (!s || (s->letra == 'J' && ehJ52(linha)))
        return nullptr;
    return s;
}

// The writers mark a transfer's reference with "T" before its item number; the bank only echoes
// it, so such a reference names a transfer item whatever the reader does with the references of
// titles.
Leitura::Chave Leitura::chave(const Segmento& s, Bytes linha, bool loteTransferencia) const
{
    const Bytes referencia = le(linha, loteTransferencia ? kReferenciaTransferencia : s.referencia);
    if (!loteTransferencia && referencia.size() > 1 && referencia[0] == 'T') {
        const Bytes numero = apara(referencia.sliced(1));
        if (!numero.isEmpty() && numero[0] >= '0' && numero[0] <= '9' && ehInteiro(fromCp1252(numero)))
            return {numero, true};
    }
    return {referencia, loteTransferencia};
}

// A reference of digits only as the reader shows it: kept as it stands, but where the reader shows
// the number they make.
std::optional<Bytes> Leitura::digitosDaChave(const Chave& k) const
{
    if (!digitosBrutos(k.bruta))
        return std::nullopt;
    Bytes d = k.bruta;
    if (!k.transferencia && L.referencia == Referencia::ValorDigitos)
        while (d.size() > 1 && d[0] == '0')
            d = d.sliced(1);
    return d;
}

// The reference as the reader shows it in NUMERO_PAGAMENTO.
QString Leitura::textoDaChave(const Chave& k) const
{
    if (const std::optional<Bytes> d = digitosDaChave(k))
        return fromCp1252(*d);
    const QString referencia = fromCp1252(k.bruta);
    if (k.transferencia)
        return referencia;
    switch (L.referencia) {
    case Referencia::Digitos:
        return SomenteNumeros(referencia);
    case Referencia::ValorDigitos: {
        const QString d = SomenteNumeros(referencia);
        qsizetype z = 0;
        while (z < d.size() - 1 && d.at(z) == QLatin1Char('0'))
            ++z;
        return d.isEmpty() ? QStringLiteral("0") : d.mid(z);
    }
    case Referencia::Texto:
        break;
    }
    return referencia;
}

// NUMERO_PAGAMENTO: a reference of digits, the common case, goes in as its bytes.
void Leitura::numeroPagamento(const Chave& k)
{
    if (const std::optional<Bytes> d = digitosDaChave(k))
        texto(c.NUMERO_PAGAMENTO, *d);
    else
        texto(c.NUMERO_PAGAMENTO, textoDaChave(k));
}

std::optional<qint64> Leitura::numeroDaChave(const Chave& k) const
{
    // Plain digits, the common case, are the same key whatever the reader keeps of them.
    if (const std::optional<qint64> n = digitosBrutos(k.bruta))
        return n;
    return chaveInteira(textoDaChave(k));
}

// The records of one item are one answer: a credit's A with its B and, for a PIX, the J of zero
// barcode and its J-52 that follow it under the same reference. Only the A is read.
bool Leitura::mesmoItem(const Segmento& s, Bytes linha)
{
    const Bytes referencia = le(linha, s.referencia);
    if (s.letra == 'A') {
        itemAberto = referencia;
        temItemAberto = !referencia.isEmpty();
        jDoItem = false;
        return false;
    }
    if (s.letra == 'J' && temItemAberto) {
        if (!jDoItem && referencia == itemAberto) {
            jDoItem = true;
            return true;
        }
        if (jDoItem && igual(corte(linha, 18, 2), "52")) {
            temItemAberto = false;
            return true;
        }
    }
    temItemAberto = false;
    return false;
}

// --- The second pass ---------------------------------------------------------------------------

// A text cell cut to its column's width, the field's bytes as they stand when they are Latin-1.
inline Bytes Leitura::texto(int coluna, Bytes campo)
{
    const int largura = Q.colunas()[size_t(coluna)].Largura;
    if (largura > 0 && campo.size() > largura)
        campo = campo.first(largura);
    if (registroAscii)
        Q.gravaLatino(coluna, campo.data(), size_t(campo.size()));
    else
        Q.gravaTextoCp1252(coluna, campo);
    return campo;
}

void Leitura::texto(int coluna, const QString& t) { f(coluna).setAsString(t); }

// A number cell from a field: plain digits at once, anything else through the column's own
// conversion, which names what does not convert.
inline std::optional<qint64> Leitura::numero(int coluna, Bytes campo)
{
    const std::optional<qint64> n = digitosBrutos(campo);
    if (n)
        Q.gravaInteiro(coluna, qlonglong(*n));
    else
        numeroNaoDigitos(coluna, campo);
    return n;
}

void Leitura::numeroNaoDigitos(int coluna, Bytes campo) { f(coluna).setAsString(fromCp1252(campo)); }

qlonglong Leitura::valor(const Detalhe& d, const Valor& v) const
{
    const Bytes linha = d.linha();
    auto cents = [&](Pos p) {
        const Bytes campo = corte(linha, p.ini, p.tam);
        if (const std::optional<qint64> n = digitosBrutos(campo))
            return qlonglong(*n);
        recusaCampo(J.Edit2.Text, d.noArquivo, p.ini, p.tam, fromCp1252(campo), Natureza::Numero);
    };
    const qlonglong a = cents(v.campo);
    if (v.centavos.tam == 0)
        return a;
    return a * 100 + cents(v.centavos);
}

namespace {
// DDMMYYYY of the bytes as a date; nothing when the field is not eight digits.
std::optional<QDate> data8(Bytes t)
{
    if (t.size() != 8)
        return std::nullopt;
    for (char ch : t)
        if (ch < '0' || ch > '9')
            return std::nullopt;
    auto n = [&](int i, int k) {
        int v = 0;
        for (int x = i; x < i + k; ++x)
            v = v * 10 + (t[x] - '0');
        return v;
    };
    return QDate(n(4, 4), n(2, 2), n(0, 2));
}

} // namespace

// A date field repeats down a file (the payment's day, most due days): the last one converted is
// kept.
std::optional<QDate> Leitura::data(Bytes t, DataVista& vista)
{
    if (t.size() != 8)
        return std::nullopt;
    quint64 w;
    std::memcpy(&w, t.data(), 8);
    if (!vista.tem || vista.texto != w)
        vista = {w, data8(t), true};
    return vista.data;
}

namespace {
// An occurrence code of two characters, trimmed: most are "00" or two blanks, read at once.
inline Bytes ocorrencia(Bytes linha, int inicio)
{
    if (linha.size() >= inicio + 1) {
        const char* p = linha.data() + (inicio - 1);
        if (p[0] == '0' && p[1] == '0')
            return Bytes(p, 2);
        if (p[0] == ' ' && p[1] == ' ')
            return Bytes(p, 0);
    }
    return campoBruto(linha, inicio, 2);
}
} // namespace

void Leitura::detalhe(const Detalhe& d)
{
    const Segmento& s = *d.s;
    const Bytes linha = d.linha();
    registroAscii = d.ascii;
    Bytes ir[5];
    bool tem00 = false;
    for (int k = 0; k < 5; ++k) {
        ir[k] = ocorrencia(linha, 231 + 2 * k);
        tem00 = tem00 || igual(ir[k], "00");
    }
    if (L.inicio == Inicio::Agendamento) {
        if (tem00) {
            J.ConfirmacaoAgendamento = 0;
            J.Label8.Caption = kPagamentos;
            teve00 = true;
        } else if (L.classificacao == Classificacao::Itau) {
            J.ConfirmacaoAgendamento = 1;
            J.Label8.Caption = kAgendamento;
        }
    }

    // The item found: whole numbers, the common case, in achado; else as the database gave them.
    std::optional<ItemRetorno> longo;
    const Localizador::Achado* achado = nullptr;
    const ItemRetorno* item = nullptr;
    if (d.temChave) {
        achado = d.transferencia ? loc.transferencia(d.chave) : loc.pagamento(d.chave);
        if (!achado)
            return;
        if (achado->outro >= 0)
            item = &loc.outro(*achado);
    } else if (d.chaveLonga) {
        const QString k = textoDaChave({d.referencia(), d.transferencia});
        longo = d.transferencia ? loc.transferencia(k) : loc.pagamento(k);
        if (!longo)
            return;
        item = &*longo;
    } else {
        return;
    }
    if (d.temChave) {
        respondidos.push_back(int(&d - detalhes.data()));
    } else {
        if (!respondidosLongos)
            respondidosLongos.emplace(J.Edit2.Text);
        const QString k = textoDaChave({d.referencia(), d.transferencia});
        respondidosLongos->responde(d.transferencia, k, d.noArquivo, [&] {
            return (d.transferencia ? QStringLiteral("a transferência %1") : QStringLiteral("o item de pagamento %1")).arg(k);
        });
    }
    Q.Insert();
    struct Pendente {
        host::TabelaRetorno& q;
        ~Pendente() { if (q.Inserindo()) q.Cancel(); }
    } pendente{Q};

    Q.gravaInteiro(c.ID, qlonglong(d.id));
    const Bytes fornecedor = texto(c.FORNECEDOR, le(linha, s.fornecedor));
    const Bytes bancoCampo = le(linha, s.banco);
    contas(s, linha, fornecedor, bancoCampo, numero(c.BANCO, bancoCampo));
    numeroPagamento({d.referencia(), d.transferencia});
    Q.gravaLatino(c.TIPO, d.transferencia ? "T" : "D");
    const qlonglong documento = valor(d, s.documento);
    Q.gravaInteiro(c.VALOR_DOCUMENTO, documento);
    const bool mesmoCampo = s.pagamento.campo.ini == s.documento.campo.ini && s.pagamento.campo.tam == s.documento.campo.tam &&
                            s.pagamento.centavos.ini == s.documento.centavos.ini && s.pagamento.centavos.tam == s.documento.centavos.tam;
    Q.gravaInteiro(c.VALOR_PAGAMENTO, mesmoCampo ? documento : valor(d, s.pagamento));
    static const Lote semLote;
    const Lote& lote = d.lote < 0 ? semLote : lotes[size_t(d.lote)];
    if (L.lotesTransferencia)
        numero(c.TIPO_DOCUMENTO, lote.tipoServico);
    else
        Q.gravaInteiro(c.TIPO_DOCUMENTO, 0);
    numero(c.FORMA_PAGAMENTO, lote.forma);
    for (int k = 0; k < L.ocorrencias; ++k)
        texto(c.IR[k], ir[k]);
    auto numeroTitulo = [&](qint64 k) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, k);
        texto(c.NUMERO_TITULO, Bytes(b, r.ptr - b));
    };
    if (!item) {
        numeroTitulo(achado->titulo);
        if (achado->temModalidade)
            Q.gravaInteiro(c.ID_TITULO_PAGAR_MODALIDADE, achado->modalidade);
    } else {
        if (const std::optional<qint64> k = chaveInteiraDe(item->titulo))
            numeroTitulo(*k);
        else
            texto(c.NUMERO_TITULO, item->numeroTitulo());
        const QVariant& modalidade = item->modalidade;
        if (!modalidade.isNull())
            Q.gravaInteiro(c.ID_TITULO_PAGAR_MODALIDADE,
                           modalidade.typeId() == QMetaType::LongLong ? modalidade.toLongLong() : qlonglong(modalidade.toDouble()));
    }
    const Bytes vencimento = le(linha, s.vencimento);
    if (!igual(vencimento, "00000000"))
        Q.gravaData(c.DATA_VENCIMENTO, data(vencimento, vencimentoVisto).value_or(QDate()));
    classifica(s, d, ir, tem00);
    numero(c.CODIGO_BANCO, campoBruto(linha, 1, 3));
    Q.Post();
}

namespace {
// CAMPO_TOTAL as the row holds its parts: numbers plainly, texts as cut, empty parts empty. Built
// in bytes, the parts' common case; in wide characters when a part holds one.
class Total {
public:
    Total(host::TabelaRetorno& q, int largura) : q_(q), largura_(qMin(largura, kMaximo)) {}
    Total& operator<<(int coluna)
    {
        partes_[n_++] = coluna;
        return *this;
    }
    Total& operator<<(char ch)
    {
        partes_[n_++] = -1 - int(uchar(ch));
        return *this;
    }
    void grava(int coluna)
    {
        char b[kMaximo];
        if (const int n = junta(b); n >= 0) {
            q_.gravaLatino(coluna, b, size_t(n));
            return;
        }
        char16_t w[kMaximo];
        q_.gravaTexto(coluna, QStringView(w, junta(w)));
    }

private:
    // The parts' characters into b up to the width; -1 when one does not fit C.
    template <class C>
    int junta(C* b) const
    {
        int k = 0;
        for (int i = 0; i < n_ && k >= 0; ++i) {
            if (partes_[i] >= 0)
                k = q_.acrescentaNovo(partes_[i], b, k, largura_);
            else if (k < largura_)
                b[k++] = C(-1 - partes_[i]);
        }
        return k;
    }
    static constexpr int kMaximo = 128;
    host::TabelaRetorno& q_;
    int largura_;
    int partes_[12];   // a column, or (negative) a separator
    int n_ = 0;
};
} // namespace

namespace {
// CAMPO_TOTAL joined from its parts as the reader wrote them, up to the width: numbers plainly,
// texts as cut, an empty field nothing.
class Junta {
public:
    explicit Junta(int largura) : largura_(qMin(largura, int(sizeof b_))) {}
    Junta& operator<<(Bytes t)
    {
        const int n = int(qMin<qsizetype>(t.size(), largura_ - k_));
        for (int i = 0; i < n; ++i)
            b_[k_++] = t[i];
        return *this;
    }
    Junta& operator<<(std::optional<qint64> v)
    {
        if (v) {
            char d[24];
            const auto r = std::to_chars(d, d + sizeof d, *v);
            *this << Bytes(d, r.ptr - d);
        }
        return *this;
    }
    Junta& operator<<(char ch)
    {
        if (k_ < largura_)
            b_[k_++] = ch;
        return *this;
    }
    void grava(host::TabelaRetorno& q, int coluna) const { q.gravaLatino(coluna, b_, size_t(k_)); }

private:
    char b_[128];
    int k_ = 0;
    int largura_;
};
} // namespace

void Leitura::contas(const Segmento& s, Bytes linha, Bytes fornecedor, Bytes bancoCampo, std::optional<qint64> banco)
{
    const int largura = Q.colunas()[size_t(c.CAMPO_TOTAL)].Largura;
    auto dadosBancarios = [&] {
        Total t(Q, largura);
        t << c.BANCO << '/' << c.AGENCIA << '-' << c.DIGITO_AGENCIA << '/' << c.CONTA_CORRENTE << '-' << c.DIGITO_CONTA_CORRENTE;
        t.grava(c.CAMPO_TOTAL);
    };
    auto nome = [&] {
        Total t(Q, largura);
        t << c.BANCO << '/' << c.FORNECEDOR;
        t.grava(c.CAMPO_TOTAL);
    };
    // The common case, an ASCII record whose numbers are digits or blank, joins what it wrote; any
    // other reads the row back.
    const bool direto = registroAscii && (banco || bancoCampo.isEmpty());
    switch (s.contas) {
    case Contas::Completas:
    case Contas::SemDigitoAgencia: {
        const Bytes agencia = texto(c.AGENCIA, campoBruto(linha, 24, 5));
        const Bytes digitoAgencia = s.contas == Contas::Completas ? texto(c.DIGITO_AGENCIA, campoBruto(linha, 29, 1)) : Bytes();
        const Bytes contaCampo = campoBruto(linha, 30, 12);
        const std::optional<qint64> conta = numero(c.CONTA_CORRENTE, contaCampo);
        const Bytes digitoConta = texto(c.DIGITO_CONTA_CORRENTE, campoBruto(linha, 42, 1));
        if (direto && (conta || contaCampo.isEmpty()))
            (Junta(largura) << banco << '/' << agencia << '-' << digitoAgencia << '/' << conta << '-' << digitoConta).grava(Q, c.CAMPO_TOTAL);
        else
            dadosBancarios();
        break;
    }
    case Contas::DoCodigo:
        if (!f(c.BANCO).IsNull() && f(c.BANCO).AsInteger() == L.bancoDoCodigo) {
            texto(c.AGENCIA, campoBruto(linha, 38, 4));
            numero(c.CONTA_CORRENTE, campoBruto(linha, 42, 7));
            dadosBancarios();
        } else {
            nome();
        }
        break;
    case Contas::Nome:
        if (direto)
            (Junta(largura) << banco << '/' << fornecedor).grava(Q, c.CAMPO_TOTAL);
        else
            nome();
        break;
    case Contas::Vazias:
        if (direto)
            (Junta(largura) << banco << Bytes("/-/-")).grava(Q, c.CAMPO_TOTAL);
        else
            dadosBancarios();
        break;
    }
}

void Leitura::classifica(const Segmento& s, const Detalhe& d, const Bytes (&ir)[5], bool tem00)
{
    const Bytes linha = d.linha();
    Pos onde = s.dataPagamento;
    if (s.dataEfetiva.tam > 0) {
        const Bytes efetiva = le(linha, s.dataEfetiva);
        if (!efetiva.isEmpty() && !igual(efetiva, "00000000"))
            onde = s.dataEfetiva;
    }
    const Bytes data = le(linha, onde);
    if (igual(data, "00000000"))
        return;
    // Paid, or taken by the bank to be paid on its day: "OK" either way, AGENDAMENTO telling which.
    auto ok = [&](bool agendado) {
        const std::optional<QDate> dia = this->data(data, pagamentoVisto);
        if (!dia || !dia->isValid())
            recusaCampo(J.Edit2.Text, d.noArquivo, onde.ini, onde.tam, fromCp1252(corte(linha, onde.ini, onde.tam)), Natureza::Data);
        Q.gravaLatino(c.SITUACAO, "OK");
        Q.gravaInteiro(c.AGENDAMENTO, agendado ? 1 : 0);
        Q.gravaData(c.DATA_PAGAMENTO, *dia);
    };
    auto rejeitado = [&](bool conta) {
        Q.gravaLatino(c.SITUACAO, "REJEITADO");
        Q.gravaInteiro(c.AGENDAMENTO, 0);
        Q.gravaNulo(c.DATA_PAGAMENTO);
        if (conta)
            ++rejeitados;
    };
    const Banco& banco = *L.banco;
    auto algumAgendado = [&] {
        for (const Bytes& k : ir)
            if (banco.agendado(k))
                return true;
        return false;
    };
    const Bytes ir1 = ir[0];

    switch (L.classificacao) {
    case Classificacao::Febraban:
        if (data.isEmpty())
            return;
        [[fallthrough]];
    case Classificacao::Real:
        if (igual(ir1, "00"))
            ok(false);
        else if (banco.agendado(ir1))
            ok(true);
        else
            rejeitado(false);
        break;
    case Classificacao::Santander:
    case Classificacao::Itau:
        // A scheduling is no payment yet and, unlike a refusal of the bank, leaves a scheduling
        // file nothing to process.
        if (tem00)
            ok(false);
        else if (algumAgendado())
            ok(true);
        else
            rejeitado(true);
        break;
    case Classificacao::Hsbc:
        if (J.ConfirmacaoAgendamento == 1) {
            if (banco.agendado(ir1))
                ok(true);
            else
                rejeitado(true);
        } else if (igual(ir1, "00")) {
            ok(false);
        } else if (banco.agendado(ir1)) {
            ok(true);
        } else {
            rejeitado(false);
        }
        break;
    }
}

void Leitura::termina()
{
    switch (L.fim) {
    case Fim::Habilitado:
        J.b_processa.Enabled = true;
        break;
    case Fim::PorPagamento:
        J.ConfirmacaoAgendamento = teve00 ? 0 : 1;
        J.b_processa.Enabled = teve00 || rejeitados > 0;
        break;
    case Fim::PorConsistencia:
        J.b_processa.Enabled = !(J.ConfirmacaoAgendamento == 1 && rejeitados == 0);
        break;
    }
}

thread_local MedidaLeitura medida;

void processa(const Leitor& leitor, host::TF_Processar_Retorno*& Form)
{
    executaLeitura(Form, [&](TF_Processar_Retorno& janela) {
        Leitura leitura(leitor, janela);
        medida = {};
        leitura.executa();
        medida = leitura.medida();
    });
}

} // namespace

MedidaLeitura ultimaLeitura() { return medida; }

void processar_retorno_cnab240(host::TF_Processar_Retorno*& Form) { processa(kGenerico, Form); }
// Banco do Brasil answers in the generic layout, to the letter; only its own files are taken.
void processar_retorno_brasil(host::TF_Processar_Retorno*& Form) { processa(kBancoDoBrasil, Form); }
void processar_retorno_bradescocnab240(host::TF_Processar_Retorno*& Form) { processa(kBradesco, Form); }
void processar_retorno_real(host::TF_Processar_Retorno*& Form) { processa(kReal, Form); }
void processar_retorno_santander(host::TF_Processar_Retorno*& Form) { processa(kSantander, Form); }
void processar_retorno_itau(host::TF_Processar_Retorno*& Form) { processa(kItau, Form); }
void processar_retorno_hsbc(host::TF_Processar_Retorno*& Form) { processa(kHsbc, Form); }

} // namespace korvo::returns
