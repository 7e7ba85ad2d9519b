#include "returns/cnab240_returns.h"

#include "host/text/banktext.h"
#include "returns/return_frame.h"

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
const Segmento kO_Itau{'O', {175, 20}, {66, 30}, {18, 3}, Contas::DoCodigo, {{107, 15}}, {{122, 15}}, {96, 8}, {137, 8}};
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

class Leitura {
public:
    Leitura(const Leitor& leitor, TF_Processar_Retorno& janela)
        : L(leitor), J(janela), Q(janela.Q_Retorno), c(janela.Q_Retorno),
          loc(QString::fromLatin1(leitor.tag), QString::fromLatin1(leitor.tag))
    {
    }

    void executa();

private:
    host::CampoRetorno f(int coluna) { return host::CampoRetorno(Q, coluna); }
    QString le(const QString& linha, Pos p) const { return campo(linha, p.ini, p.tam); }
    qlonglong valor(const QString& linha, const Valor& v) const;
    const Segmento* segmento(const QString& linha) const;
    bool ehJ52(const QString& linha) const;
    const Segmento* detalheTratado(const QString& linha) const;
    struct Chave {
        QString texto;          // as the reader looks it up and shows it
        bool transferencia;
    };
    Chave chave(const Segmento& s, const QString& linha, bool loteTransferencia) const;
    bool mesmoItem(const Segmento& s, const QString& linha);
    void antecipaBuscas(ArquivoRetorno& arquivo);
    void detalhe(const Segmento& s, const QString& linha);
    void contas(const Segmento& s, const QString& linha);
    void classifica(const Segmento& s, const QString& linha, const QString (&ir)[5], bool tem00);
    void termina();

    const Leitor& L;
    TF_Processar_Retorno& J;
    host::TabelaRetorno& Q;
    Colunas c;
    Localizador loc;

    int contador = 0;
    QString forma;              // the batch's forma de lançamento
    QString tipoServico;        // the batch's service type (HSBC)
    bool transferencia = false; // a transfer batch (HSBC)
    QString itemAberto;         // the reference of the credit whose records are still being read
    bool jDoItem = false;       // ... and the PIX J of it was one of them
    bool teve00 = false;
    int rejeitados = 0;
};

void Leitura::executa()
{
    if (L.inicio == Inicio::Agendamento)
        J.ConfirmacaoAgendamento = 1;
    esvaziaRetorno(Q);

    ArquivoRetorno arquivo(J.Edit2.Text);
    const int linhas = arquivo.contaLinhas();
    J.Repaint();
    arquivo.reabre();

    // Only the file header says which way the file goes: a remittance answers nothing.
    const QString cabecalho = arquivo.leLinha();
    if (Copy(cabecalho, 143, 1) == QLatin1String("1"))
        recusaRemessa(J);
    if (L.cabecalho == Cabecalho::NoLaco)
        arquivo.reabre();
    if (L.cabecalho == Cabecalho::DigitoConsistencia) {
        const QString digito = Copy(cabecalho, 181, 1);
        if (!ehInteiro(digito))
            throw ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(digito));
        J.ConfirmacaoAgendamento = digito.toInt();
        J.Label8.Caption = J.ConfirmacaoAgendamento == 1 ? kConsistencia : kPagamentos;
    }
    if (L.inicio == Inicio::Pagamentos) {
        J.ConfirmacaoAgendamento = 0;
        J.Label8.Caption = kPagamentos;
    }

    antecipaBuscas(arquivo);

    while (!arquivo.Eof() && contador < linhas - 2) {
        const QString linha = arquivo.leLinha();
        if (campo(linha, 8, 1) == QLatin1String("1")) {
            forma = campo(linha, 12, 2);
            itemAberto.clear();
            if (L.lotesTransferencia) {
                tipoServico = campo(linha, 10, 2);
                transferencia = tipoServico == QLatin1String("50");
            }
            continue;
        }
        const Segmento* s = detalheTratado(linha);
        if (s && !mesmoItem(*s, linha)) {
            detalhe(*s, linha);
            ++contador;
        }
    }

    Q.First();
    termina();
}

const Segmento* Leitura::segmento(const QString& linha) const
{
    const QString letra = campo(linha, 14, 1);
    if (letra.size() != 1)
        return nullptr;
    for (const Segmento& s : L.segmentos) {
        if (letra.at(0) != QLatin1Char(s.letra))
            continue;
        if (!L.variantes.empty()) {
            const QString tipo = Copy(linha, kTipoVariante.ini, kTipoVariante.tam);
            for (const Variante& v : L.variantes)
                if (v.segmento.letra == s.letra && tipo == QLatin1String(v.tipo))
                    return &v.segmento;
        }
        return &s;
    }
    return nullptr;
}

bool Leitura::ehJ52(const QString& linha) const
{
    const bool codigo52 = Copy(linha, 18, 2) == QLatin1String("52");
    switch (L.j52) {
    case J52::Febraban: return codigo52 && campo(linha, 15, 1).isEmpty();
    case J52::QualquerJ: return codigo52;
    case J52::Nenhum: break;
    }
    return false;
}

const Segmento* Leitura::detalheTratado(const QString& linha) const
{
    if (campo(linha, 8, 1) != QLatin1String("3"))
        return nullptr;
    const Segmento* s = segmento(linha);
    if (!s || (s->letra == 'J' && ehJ52(linha)))
        return nullptr;
    return s;
}

// The company's reference as the reader looks it up and shows it. The writers mark a transfer's
// reference with "T" before its item number; the bank only echoes it, so such a reference names a
// transfer item whatever the reader does with the references of titles.
Leitura::Chave Leitura::chave(const Segmento& s, const QString& linha, bool loteTransferencia) const
{
    const QString referencia = le(linha, loteTransferencia ? kReferenciaTransferencia : s.referencia);
    if (!loteTransferencia && referencia.size() > 1 && referencia.at(0) == QLatin1Char('T')) {
        const QString numero = referencia.mid(1).trimmed();
        if (ehInteiro(numero) && numero.at(0).isDigit())
            return {numero, true};
    }
    switch (L.referencia) {
    case Referencia::Digitos:
        return {SomenteNumeros(referencia), loteTransferencia};
    case Referencia::ValorDigitos: {
        const QString d = SomenteNumeros(referencia);
        qsizetype z = 0;
        while (z < d.size() - 1 && d.at(z) == QLatin1Char('0'))
            ++z;
        return {d.isEmpty() ? QStringLiteral("0") : d.mid(z), loteTransferencia};
    }
    case Referencia::Texto:
        break;
    }
    return {referencia, loteTransferencia};
}

// The records of one item are one answer: a credit's A with its B and, for a PIX, the J of zero
// barcode and its J-52 that follow it under the same reference. Only the A is read.
bool Leitura::mesmoItem(const Segmento& s, const QString& linha)
{
    const QString referencia = le(linha, s.referencia);
    if (s.letra == 'A') {
        itemAberto = referencia;
        jDoItem = false;
        return false;
    }
    if (s.letra == 'J' && !itemAberto.isEmpty()) {
        if (!jDoItem && referencia == itemAberto) {
            jDoItem = true;
            return true;
        }
        if (jDoItem && Copy(linha, 18, 2) == QLatin1String("52")) {
            itemAberto.clear();
            return true;
        }
    }
    itemAberto.clear();
    return false;
}

// The keys of the records still to read, asked of the database in blocks.
void Leitura::antecipaBuscas(ArquivoRetorno& arquivo)
{
    const qsizetype inicio = arquivo.posicao();
    QStringList pagamentos, transferencias;
    bool emTransferencia = false;
    while (!arquivo.Eof()) {
        const QString linha = arquivo.leLinha();
        if (L.lotesTransferencia && campo(linha, 8, 1) == QLatin1String("1")) {
            emTransferencia = campo(linha, 10, 2) == QLatin1String("50");
        } else if (const Segmento* s = detalheTratado(linha)) {
            const Chave k = chave(*s, linha, emTransferencia);
            (k.transferencia ? transferencias : pagamentos) << k.texto;
        }
    }
    arquivo.posiciona(inicio);
    loc.antecipaPagamentos(pagamentos);
    loc.antecipaTransferencias(transferencias);
}

qlonglong Leitura::valor(const QString& linha, const Valor& v) const
{
    const qlonglong a = centavos(Copy(linha, v.campo.ini, v.campo.tam));
    if (v.centavos.tam == 0)
        return a;
    return a * 100 + centavos(Copy(linha, v.centavos.ini, v.centavos.tam));
}

void Leitura::detalhe(const Segmento& s, const QString& linha)
{
    QString ir[5];
    bool tem00 = false;
    for (int k = 0; k < 5; ++k) {
        ir[k] = campo(linha, 231 + 2 * k, 2);
        tem00 = tem00 || ir[k] == QLatin1String("00");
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

    const Chave k = chave(s, linha, transferencia);
    const QString& referencia = k.texto;
    const std::optional<ItemRetorno> item = k.transferencia ? loc.transferencia(referencia) : loc.pagamento(referencia);
    if (!item)
        return;

    Q.Insert();
    struct Pendente {
        host::TabelaRetorno& q;
        ~Pendente() { if (q.Inserindo()) q.Cancel(); }
    } pendente{Q};

    f(c.ID).setAsInteger(contador + 1);
    f(c.FORNECEDOR).setAsString(le(linha, s.fornecedor));
    f(c.BANCO).setAsString(le(linha, s.banco));
    contas(s, linha);
    f(c.NUMERO_PAGAMENTO).setAsString(referencia);
    f(c.TIPO).setAsString(k.transferencia ? QStringLiteral("T") : QStringLiteral("D"));
    f(c.VALOR_DOCUMENTO).setCentavos(valor(linha, s.documento));
    f(c.VALOR_PAGAMENTO).setCentavos(valor(linha, s.pagamento));
    f(c.TIPO_DOCUMENTO).setAsString(L.lotesTransferencia ? tipoServico : QStringLiteral("00"));
    f(c.FORMA_PAGAMENTO).setAsString(forma);
    for (int k = 0; k < L.ocorrencias; ++k)
        f(c.IR[k]).setAsString(ir[k]);
    f(c.NUMERO_TITULO).setAsString(item->numeroTitulo);
    if (!item->modalidade.isNull())
        f(c.ID_TITULO_PAGAR_MODALIDADE).setAsInteger(qlonglong(item->modalidade.toDouble()));
    const QString vencimento = le(linha, s.vencimento);
    if (vencimento != QLatin1String("00000000"))
        f(c.DATA_VENCIMENTO).setAsDate(dataOpcional(vencimento));
    classifica(s, linha, ir, tem00);
    f(c.CODIGO_BANCO).setAsString(campo(linha, 1, 3));
    Q.Post();
}

void Leitura::contas(const Segmento& s, const QString& linha)
{
    auto dadosBancarios = [&] {
        f(c.CAMPO_TOTAL).setAsString(f(c.BANCO).AsString() + QLatin1Char('/') + f(c.AGENCIA).AsString() +
                                     QLatin1Char('-') + f(c.DIGITO_AGENCIA).AsString() + QLatin1Char('/') +
                                     f(c.CONTA_CORRENTE).AsString() + QLatin1Char('-') +
                                     f(c.DIGITO_CONTA_CORRENTE).AsString());
    };
    auto nome = [&] {
        f(c.CAMPO_TOTAL).setAsString(f(c.BANCO).AsString() + QLatin1Char('/') + f(c.FORNECEDOR).AsString());
    };
    switch (s.contas) {
    case Contas::Completas:
    case Contas::SemDigitoAgencia:
        f(c.AGENCIA).setAsString(campo(linha, 24, 5));
        if (s.contas == Contas::Completas)
            f(c.DIGITO_AGENCIA).setAsString(campo(linha, 29, 1));
        f(c.CONTA_CORRENTE).setAsString(campo(linha, 30, 12));
        f(c.DIGITO_CONTA_CORRENTE).setAsString(campo(linha, 42, 1));
        dadosBancarios();
        break;
    case Contas::DoCodigo:
        if (!f(c.BANCO).IsNull() && f(c.BANCO).AsInteger() == L.bancoDoCodigo) {
            f(c.AGENCIA).setAsString(campo(linha, 38, 4));
            f(c.CONTA_CORRENTE).setAsString(campo(linha, 42, 7));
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

void Leitura::classifica(const Segmento& s, const QString& linha, const QString (&ir)[5], bool tem00)
{
    QString data = le(linha, s.dataPagamento);
    if (s.dataEfetiva.tam > 0) {
        const QString efetiva = le(linha, s.dataEfetiva);
        if (!efetiva.isEmpty() && efetiva != QLatin1String("00000000"))
            data = efetiva;
    }
    if (data == QLatin1String("00000000"))
        return;
    auto ok = [&] {
        f(c.SITUACAO).setAsString(QStringLiteral("OK"));
        f(c.DATA_PAGAMENTO).setAsDate(dataObrigatoria(data));
    };
    auto rejeitado = [&](bool conta) {
        f(c.SITUACAO).setAsString(QStringLiteral("REJEITADO"));
        f(c.DATA_PAGAMENTO).Clear();
        if (conta)
            ++rejeitados;
    };
    auto algumBD = [&] {
        for (const QString& k : ir)
            if (k == QLatin1String("BD"))
                return true;
        return false;
    };
    const QString& ir1 = ir[0];

    switch (L.classificacao) {
    case Classificacao::Febraban:
        if (data.isEmpty())
            return;
        if (ir1 == QLatin1String("00") || ir1 == QLatin1String("BD")) {
            f(c.SITUACAO).setAsString(QStringLiteral("OK"));
            f(c.AGENDAMENTO).setAsInteger(ir1 == QLatin1String("BD") ? 1 : 0);
            f(c.DATA_PAGAMENTO).setAsDate(dataObrigatoria(data));
        } else {
            rejeitado(false);
            f(c.AGENDAMENTO).setAsInteger(0);
        }
        break;
    case Classificacao::Real:
        if (ir1 == QLatin1String("00") || ir1 == QLatin1String("BD"))
            ok();
        else
            rejeitado(false);
        break;
    case Classificacao::Santander:   // an accepted scheduling is as good an answer as a payment
    case Classificacao::Itau:
        if (tem00 || algumBD())
            ok();
        else
            rejeitado(true);
        break;
    case Classificacao::Hsbc:
        if (J.ConfirmacaoAgendamento == 1) {
            if (ir1 == QLatin1String("BD"))
                ok();
            else
                rejeitado(true);
        } else if (ir1 == QLatin1String("00")) {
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
        // The caption follows the flag the file ends with, not its last record.
        J.Label8.Caption = teve00 ? kPagamentos : kAgendamento;
        break;
    case Fim::PorConsistencia:
        J.b_processa.Enabled = !(J.ConfirmacaoAgendamento == 1 && rejeitados == 0);
        break;
    }
}

void processa(const Leitor& leitor, host::TF_Processar_Retorno*& Form)
{
    if (!Form)
        throw Error(QStringLiteral("Janela de retorno não informada"));
    TF_Processar_Retorno& janela = *Form;
    try {
        Leitura(leitor, janela).executa();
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

void processar_retorno_cnab240(host::TF_Processar_Retorno*& Form) { processa(kGenerico, Form); }
// Banco do Brasil answers in the generic layout, to the letter.
void processar_retorno_brasil(host::TF_Processar_Retorno*& Form) { processa(kGenerico, Form); }
void processar_retorno_bradescocnab240(host::TF_Processar_Retorno*& Form) { processa(kBradesco, Form); }
void processar_retorno_real(host::TF_Processar_Retorno*& Form) { processa(kReal, Form); }
void processar_retorno_santander(host::TF_Processar_Retorno*& Form) { processa(kSantander, Form); }
void processar_retorno_itau(host::TF_Processar_Retorno*& Form) { processa(kItau, Form); }
void processar_retorno_hsbc(host::TF_Processar_Retorno*& Form) { processa(kHsbc, Form); }

} // namespace korvo::returns
