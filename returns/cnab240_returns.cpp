#include "returns/cnab240_returns.h"

#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "returns/return_frame.h"

#include <charconv>
#include <cstring>
#include <vector>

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

const Leitor kGenerico{"/*PRG #8027*/", Cabecalho::NoLaco, Referencia::Digitos, J52::Febraban,
                       Classificacao::Febraban, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA, kJ, kO, kN}};
const Leitor kBradesco{"/*PRG #8027*/", Cabecalho::NoLaco, Referencia::ValorDigitos, J52::QualquerJ,
                       Classificacao::Febraban, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA, kJ, kO, kN}};
const Leitor kReal{"/*PRG #7967*/", Cabecalho::Ignorado, Referencia::Texto, J52::Nenhum,
                   Classificacao::Real, Inicio::Pagamentos, Fim::Habilitado, 5, 356, false, {kA_Real, kJ, kO, kN}};
const Leitor kSantander{"", Cabecalho::Ignorado, Referencia::Digitos, J52::Febraban,
                        Classificacao::Santander, Inicio::Agendamento, Fim::PorPagamento, 5, 0, false,
                        {kA_Santander, kI_Santander, kJ_Santander, kO_Santander, kN}};
const Leitor kItau{"/*PRG# 7327*/", Cabecalho::Ignorado, Referencia::Texto, J52::Nenhum,
                   Classificacao::Itau, Inicio::Agendamento, Fim::PorPagamento, 5, 341, false,
                   {kA_Santander, kJ_Itau, kO_Itau, kN_Itau}, kN_ItauPorTributo};
const Leitor kHsbc{"/*PRG# 7328*/", Cabecalho::DigitoConsistencia, Referencia::Texto, J52::Nenhum,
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
    quint8 referenciaInicio;    // the reference field in the record, trimmed (a transfer's: its number)
    quint8 referenciaTamanho;
    bool temChave;
    bool chaveLonga;            // an integer beyond 64 bits, asked on its own
    bool transferencia;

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

    // --- the second pass, row by row
    void detalhe(const Detalhe& d);
    void texto(int coluna, Bytes campo);
    void texto(int coluna, const QString& t);
    void numero(int coluna, Bytes campo);
    void contas(const Segmento& s, Bytes linha);
    void classifica(const Segmento& s, Bytes linha, const Bytes (&ir)[5], bool tem00);
    qlonglong valor(Bytes linha, const Valor& v) const;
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

    // Only the file header says which way the file goes: a remittance answers nothing.
    const Bytes cabecalho = arquivo.linhaBruta();
    if (igual(corte(cabecalho, 143, 1), "1"))
        recusaRemessa(J);
    if (L.cabecalho == Cabecalho::NoLaco)
        arquivo.reabre();
    if (L.cabecalho == Cabecalho::DigitoConsistencia) {
        const QString digito = fromCp1252(corte(cabecalho, 181, 1));
        if (!ehInteiro(digito))
            throw ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(digito));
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

    Q.First();
    termina();
}

// The handled details in the file's order, each with its key; the loop stops, as the count of
// lines bids, two details short of the lines.
void Leitura::separa(ArquivoRetorno& arquivo, int linhas)
{
    detalhes.reserve(size_t(qMax(0, linhas)));
    Lote lote;
    bool emTransferencia = false;
    int contador = 0;
    while (!arquivo.Eof() && contador < linhas - 2) {
        const Bytes linha = arquivo.linhaBruta();
        if (igual(campoBruto(linha, 8, 1), "1")) {
            lote.forma = campoBruto(linha, 12, 2);
            temItemAberto = false;
            if (L.lotesTransferencia) {
                lote.tipoServico = campoBruto(linha, 10, 2);
                emTransferencia = igual(lote.tipoServico, "50");
            }
            lotes.push_back(lote);
            continue;
        }
        const Segmento* s = detalheTratado(linha);
        if (!s || mesmoItem(*s, linha))
            continue;
        const Chave k = chave(*s, linha, emTransferencia);
        const std::optional<qint64> numero = numeroDaChave(k);
        const bool longa = !numero && ehInteiro(textoDaChave(k));
        // Every reference field lies within the first 255 positions of a record.
        const auto posicao = k.bruta.isEmpty() ? quint8(0) : quint8(k.bruta.data() - linha.data());
        detalhes.push_back(Detalhe{s, linha.data(), numero.value_or(0), int(linha.size()), int(lotes.size()) - 1, contador + 1,
                                   posicao, quint8(k.bruta.size()), numero.has_value(), longa, k.transferencia});
        ++contador;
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
void Leitura::texto(int coluna, Bytes campo)
{
    const int largura = Q.colunas()[size_t(coluna)].Largura;
    if (largura > 0 && campo.size() > largura)
        campo = campo.first(largura);
    Q.gravaTextoCp1252(coluna, campo);
}

void Leitura::texto(int coluna, const QString& t) { f(coluna).setAsString(t); }

// A number cell from a field: plain digits at once, anything else through the column's own
// conversion, which names what does not convert.
void Leitura::numero(int coluna, Bytes campo)
{
    if (const std::optional<qint64> n = digitosBrutos(campo))
        Q.gravaInteiro(coluna, qlonglong(*n));
    else
        f(coluna).setAsString(fromCp1252(campo));
}

qlonglong Leitura::valor(Bytes linha, const Valor& v) const
{
    auto cents = [&](Pos p) {
        const Bytes campo = corte(linha, p.ini, p.tam);
        if (const std::optional<qint64> n = digitosBrutos(apara(campo)))
            return qlonglong(*n);
        return centavos(fromCp1252(campo));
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

QDate dataObrigatoria(Bytes t)
{
    const std::optional<QDate> d = data8(t);
    if (d && d->isValid())
        return *d;
    return returns::dataObrigatoria(fromCp1252(t));
}

QDate dataOpcional(Bytes t)
{
    const std::optional<QDate> d = data8(t);
    return d ? *d : QDate();
}
} // namespace

void Leitura::detalhe(const Detalhe& d)
{
    const Segmento& s = *d.s;
    const Bytes linha = d.linha();
    Bytes ir[5];
    bool tem00 = false;
    for (int k = 0; k < 5; ++k) {
        ir[k] = campoBruto(linha, 231 + 2 * k, 2);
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

    std::optional<ItemRetorno> longo;
    const ItemRetorno* item = nullptr;
    if (d.temChave) {
        item = d.transferencia ? loc.transferencia(d.chave) : loc.pagamento(d.chave);
    } else if (d.chaveLonga) {
        const QString k = textoDaChave({d.referencia(), d.transferencia});
        longo = d.transferencia ? loc.transferencia(k) : loc.pagamento(k);
        item = longo ? &*longo : nullptr;
    }
    if (!item)
        return;
    const QVariant titulo = item->titulo;
    const QVariant modalidade = item->modalidade;

    Q.Insert();
    struct Pendente {
        host::TabelaRetorno& q;
        ~Pendente() { if (q.Inserindo()) q.Cancel(); }
    } pendente{Q};

    Q.gravaInteiro(c.ID, qlonglong(d.id));
    texto(c.FORNECEDOR, le(linha, s.fornecedor));
    numero(c.BANCO, le(linha, s.banco));
    contas(s, linha);
    numeroPagamento({d.referencia(), d.transferencia});
    Q.gravaLatino(c.TIPO, d.transferencia ? "T" : "D");
    Q.gravaInteiro(c.VALOR_DOCUMENTO, valor(linha, s.documento));
    Q.gravaInteiro(c.VALOR_PAGAMENTO, valor(linha, s.pagamento));
    static const Lote semLote;
    const Lote& lote = d.lote < 0 ? semLote : lotes[size_t(d.lote)];
    if (L.lotesTransferencia)
        numero(c.TIPO_DOCUMENTO, lote.tipoServico);
    else
        Q.gravaInteiro(c.TIPO_DOCUMENTO, 0);
    numero(c.FORMA_PAGAMENTO, lote.forma);
    for (int k = 0; k < L.ocorrencias; ++k)
        texto(c.IR[k], ir[k]);
    if (const std::optional<qint64> k = chaveInteiraDe(titulo)) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, *k);
        texto(c.NUMERO_TITULO, Bytes(b, r.ptr - b));
    } else {
        texto(c.NUMERO_TITULO, item->numeroTitulo());
    }
    if (!modalidade.isNull())
        Q.gravaInteiro(c.ID_TITULO_PAGAR_MODALIDADE,
                       modalidade.typeId() == QMetaType::LongLong ? modalidade.toLongLong() : qlonglong(modalidade.toDouble()));
    const Bytes vencimento = le(linha, s.vencimento);
    if (!igual(vencimento, "00000000"))
        Q.gravaData(c.DATA_VENCIMENTO, dataOpcional(vencimento));
    classifica(s, linha, ir, tem00);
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

void Leitura::contas(const Segmento& s, Bytes linha)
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
    switch (s.contas) {
    case Contas::Completas:
    case Contas::SemDigitoAgencia:
        texto(c.AGENCIA, campoBruto(linha, 24, 5));
        if (s.contas == Contas::Completas)
            texto(c.DIGITO_AGENCIA, campoBruto(linha, 29, 1));
        numero(c.CONTA_CORRENTE, campoBruto(linha, 30, 12));
        texto(c.DIGITO_CONTA_CORRENTE, campoBruto(linha, 42, 1));
        dadosBancarios();
        break;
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
        nome();
        break;
    case Contas::Vazias:
        dadosBancarios();
        break;
    }
}

void Leitura::classifica(const Segmento& s, Bytes linha, const Bytes (&ir)[5], bool tem00)
{
    Bytes data = le(linha, s.dataPagamento);
    if (s.dataEfetiva.tam > 0) {
        const Bytes efetiva = le(linha, s.dataEfetiva);
        if (!efetiva.isEmpty() && !igual(efetiva, "00000000"))
            data = efetiva;
    }
    if (igual(data, "00000000"))
        return;
    auto ok = [&] {
        Q.gravaLatino(c.SITUACAO, "OK");
        Q.gravaData(c.DATA_PAGAMENTO, dataObrigatoria(data));
    };
    auto rejeitado = [&](bool conta) {
        Q.gravaLatino(c.SITUACAO, "REJEITADO");
        Q.gravaNulo(c.DATA_PAGAMENTO);
        if (conta)
            ++rejeitados;
    };
    auto algumBD = [&] {
        for (const Bytes& k : ir)
            if (igual(k, "BD"))
                return true;
        return false;
    };
    const Bytes ir1 = ir[0];

    switch (L.classificacao) {
    case Classificacao::Febraban:
        if (data.isEmpty())
            return;
        if (igual(ir1, "00") || igual(ir1, "BD")) {
            Q.gravaLatino(c.SITUACAO, "OK");
            Q.gravaInteiro(c.AGENDAMENTO, igual(ir1, "BD") ? 1 : 0);
            Q.gravaData(c.DATA_PAGAMENTO, dataObrigatoria(data));
        } else {
            rejeitado(false);
            Q.gravaInteiro(c.AGENDAMENTO, 0);
        }
        break;
    case Classificacao::Real:
        if (igual(ir1, "00") || igual(ir1, "BD"))
            ok();
        else
            rejeitado(false);
        break;
    case Classificacao::Santander:
        // Only a "00" is a payment: a scheduling ("BD") is no payment yet, and, unlike a refusal
        // of the bank, leaves a scheduling file nothing to process.
        if (tem00)
            ok();
        else
            rejeitado(!algumBD());
        break;
    case Classificacao::Itau:
        if (tem00 || algumBD())
            ok();
        else
            rejeitado(true);
        break;
    case Classificacao::Hsbc:
        if (J.ConfirmacaoAgendamento == 1) {
            if (igual(ir1, "BD"))
                ok();
            else
                rejeitado(true);
        } else if (igual(ir1, "00")) {
            ok();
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
    if (!Form)
        throw Error(QStringLiteral("Janela de retorno não informada"));
    TF_Processar_Retorno& janela = *Form;
    try {
        Leitura leitura(leitor, janela);
        medida = {};
        leitura.executa();
        medida = leitura.medida();
    } catch (const Abort&) {
        throw;
    } catch (...) {
        // A file read in part must never be processed as if it were whole.
        janela.Q_Retorno.Cancel();
        if (janela.Q_Retorno.Active())
            janela.Q_Retorno.First();
        janela.b_processa.Enabled = false;
        throw;
    }
}

} // namespace

MedidaLeitura ultimaLeitura() { return medida; }

void processar_retorno_cnab240(host::TF_Processar_Retorno*& Form) { processa(kGenerico, Form); }
// Banco do Brasil answers in the generic layout, to the letter.
void processar_retorno_brasil(host::TF_Processar_Retorno*& Form) { processa(kGenerico, Form); }
void processar_retorno_bradescocnab240(host::TF_Processar_Retorno*& Form) { processa(kBradesco, Form); }
void processar_retorno_real(host::TF_Processar_Retorno*& Form) { processa(kReal, Form); }
void processar_retorno_santander(host::TF_Processar_Retorno*& Form) { processa(kSantander, Form); }
void processar_retorno_itau(host::TF_Processar_Retorno*& Form) { processa(kItau, Form); }
void processar_retorno_hsbc(host::TF_Processar_Retorno*& Form) { processa(kHsbc, Form); }

} // namespace korvo::returns
