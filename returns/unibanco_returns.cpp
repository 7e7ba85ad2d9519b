/*
 * Turns the bank's 500-character answer into rows of the window's result table, one for each
 * detail whose payment item the look-up finds. The kind at position 1, and for kind "2" the digit
 * at 65, pick one of four layouts that say where the columns lie and which codes mean processed. A
 * first pass checks the fields of the details and collects their references, so the items are
 * looked up in blocks; the second cuts the records again and writes the rows. Both start after the
 * header, whose bank is confirmed first.
 */
#include "returns/unibanco_returns.h"

#include "returns/own_layout_common.h"
#include "returns/return_frame.h"

namespace korvo::returns {

namespace {

using namespace proprio;

// A field as a 1-based start and a length: {273, 10} covers characters 273 to 282.
struct Pos {
    int ini = 0;
    int tam = 0;     // 0: the column is not read from the record
};

enum class Total {
    ContaENome,      // bank / branch / account - digit / name
    Conta,           // bank / branch - digit / account - digit
    Nome,            // bank / name
    Tributo,         // bank /DARF/ or /GPS/ name, by position 334
};

// Everything that differs between the kinds of record. antecipaBuscas relies on every layout
// giving both amounts and both dates; bank, branch, account and their digits may be absent.
struct Leiaute {
    Pos referencia, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Total total;
    Pos documento, pago;
    QStringList processar;        // the codes at 376-377 that make the row ready to process
    int ir[5];                    // positions of the five occurrence codes; 0: not written
    Pos vencimento, pagamento;
    bool aammdd;                  // dates year first
};

// The one layout without occurrence codes: its ir is all 0, so IR1 stays unwritten and the row is
// never marked as refused.
const Leiaute kBoleto{{273, 10}, {165, 30}, {215, 3}, {195, 4}, {}, {199, 6}, {205, 1}, Total::ContaENome,
                      {405, 13}, {488, 13}, {QStringLiteral("17"), QStringLiteral("22")}, {0, 0, 0, 0, 0},
                      {399, 6}, {378, 6}, false};
const Leiaute kCredito{{79, 15}, {106, 30}, {44, 4}, {48, 4}, {324, 1}, {52, 10}, {325, 1}, Total::Conta,
                       {66, 13}, {66, 13}, {QStringLiteral("52")}, {384, 386, 388, 400, 402},
                       {253, 6}, {351, 6}, false};
const Leiaute kOutroBanco{{231, 15}, {106, 30}, {44, 4}, {}, {}, {}, {}, Total::Nome,
                          {66, 13}, {66, 13}, {QStringLiteral("52")}, {378, 380, 383, 385, 387},
                          {253, 6}, {100, 6}, false};
// Due and payment date are the same field, 351 to 356, written year first. It names no bank, so
// detalhe supplies a fixed one.
const Leiaute kTributo{{357, 11}, {13, 30}, {}, {2, 4}, {}, {6, 6}, {12, 1}, Total::Tributo,
                       {66, 13}, {66, 13}, {QStringLiteral("52")}, {384, 386, 388, 400, 402},
                       {351, 6}, {351, 6}, true};

// Call it only for records that tratado accepts: whatever is not kind "1" is judged by position
// 65, a trailer included. A null result means the record is passed over.
const Leiaute* leiaute(const QString& linha)
{
    const QString tipo = Copy(linha, 1, 1);
    if (tipo == QLatin1String("1"))
        return &kBoleto;
    const QString sub = Copy(linha, 65, 1);
    if (sub.size() != 1)
        return nullptr;
    // A "5" has no layout and falls to the default, like any character that is no digit.
    switch (sub.at(0).toLatin1()) {
    case '0': case '1': case '2': case '3': case '4': case '7': case '8': return &kCredito;
    case '9': return &kOutroBanco;
    case '6': return &kTributo;
    default: return nullptr;
    }
}

// Kinds "1" and "2" are details. The trailer, of kind "9", is dropped here, which is why the loop
// in executa can run to the end of the file without counting.
bool tratado(const QString& linha)
{
    const QString tipo = Copy(linha, 1, 1);
    return tipo == QLatin1String("1") || tipo == QLatin1String("2");
}

class Leitura {
public:
    // Only the payment look-up gets a tag: this reader never asks for transfer items.
    explicit Leitura(TF_Processar_Retorno& janela) : J(janela), loc(QStringLiteral("/*PRG #7973*/")) {}

    void executa()
    {
        esvaziaRetorno(J.Q_Retorno);
        ArquivoRetorno arquivo(J.Edit2.Text, kFormatoUnibanco);
        const int linhas = arquivo.contaLinhas();
        J.Repaint();
        // The count left the file at its end. Reading the header's bytes for the bank check then
        // moves on to the first detail, where antecipaBuscas sets its mark.
        arquivo.reabre();
        // The header says nothing this reader needs but whose answer it is.
        bancos::kUnibanco.confere(arquivo.caminho(), arquivo.linhaBruta());

        antecipaBuscas(arquivo, linhas);
        Respondidos respondidos(arquivo.caminho());
        int contador = 0;
        while (!arquivo.Eof()) {
            const QString linha = arquivo.leLinha();
            if (!tratado(linha))
                continue;
            if (const Leiaute* l = leiaute(linha))
                detalhe(*l, linha, contador + 1, arquivo.linha(), respondidos);
            // Counts a detail even when it has no layout or no item, so the IDs may have gaps;
            // kinds passed over by tratado are not counted.
            ++contador;
        }

        J.Q_Retorno.First();
        // Reached only when no record stopped the reading.
        J.b_processa.Enabled = true;
    }

private:
    static QString le(const QString& linha, Pos p) { return campo(linha, p.ini, p.tam); }

    // The keys of the file asked ahead; every detail checked for digits where its kind has them.
    void antecipaBuscas(ArquivoRetorno& arquivo, int linhas)
    {
        const ArquivoRetorno::Marca inicio = arquivo.posicao();
        const QString& caminho = arquivo.caminho();
        QStringList chaves;
        while (!arquivo.Eof()) {
            const QString linha = arquivo.leLinha();
            const int numero = arquivo.linha();
            if (numero == linhas || !tratado(linha))
                continue;
            // Without this check a letter at 65 would find no layout, and a damaged payment record
            // would be passed over in silence.
            if (Copy(linha, 1, 1) == QLatin1String("2"))
                exigeDigitos(caminho, linha, numero, 65, 1, false, Natureza::Numero);
            const Leiaute* l = leiaute(linha);
            if (!l)
                continue;
            // Comes before the trimming in le, which would drop a tab at the edge of the reference
            // and let the rest pass as digits.
            recusaControle(caminho, numero, linha, l->referencia.ini, l->referencia.tam);
            const QString referencia = le(linha, l->referencia);
            // An empty reference is let through: it is no integer, so the look-up finds no item
            // and detalhe writes no row. The refusal quotes the field untrimmed, as the file holds
            // it.
            if (!referencia.isEmpty() && !SoDigitos(referencia))
                recusaCampo(caminho, numero, l->referencia.ini, l->referencia.tam, Copy(linha, l->referencia.ini, l->referencia.tam),
                            Natureza::Inteiro);
            for (const Pos& p : {l->banco, l->conta})
                if (p.tam > 0)
                    exigeDigitos(caminho, linha, numero, p.ini, p.tam, true, Natureza::Numero);
            for (const Pos& p : {l->documento, l->pago})
                exigeDigitos(caminho, linha, numero, p.ini, p.tam, false, Natureza::Numero);
            for (const Pos& p : {l->vencimento, l->pagamento})
                exigeDigitos(caminho, linha, numero, p.ini, p.tam, true, Natureza::Data);
            chaves << referencia;
        }
        // The record number goes back with the position, so refusals in the second pass name the
        // right lines.
        arquivo.posiciona(inicio);
        loc.antecipaPagamentos(chaves);
    }

    void detalhe(const Leiaute& l, const QString& linha, int id, int numero, Respondidos& respondidos)
    {
        const QString referencia = le(linha, l.referencia);
        const std::optional<ItemRetorno> item = loc.pagamento(referencia);
        if (!item)
            return;
        // References are 10, 11 or 15 characters wide depending on the layout. Without their
        // zeros, "0000000042" in one record and "000000000000042" in another count as the same
        // item answered twice.
        const QString chave = semZeros(referencia);
        respondidos.responde(1, chave, numero, [&] { return QStringLiteral("o item de pagamento %1").arg(chave); });

        NovaLinha r(J.Q_Retorno);
        // A column the layout lacks is left untouched, not written as empty text.
        auto escreve = [&](const char* coluna, Pos p) {
            if (p.tam > 0)
                r.texto(coluna, le(linha, p));
        };
        r.inteiro("ID", id);
        r.texto("NUMERO_PAGAMENTO", referencia);
        escreve("FORNECEDOR", l.fornecedor);
        // Only the tax layout has no bank field; it gets the same 409 that goes into CODIGO_BANCO.
        if (l.banco.tam > 0)
            escreve("BANCO", l.banco);
        else
            r.inteiro("BANCO", 409);
        escreve("AGENCIA", l.agencia);
        escreve("DIGITO_AGENCIA", l.digitoAgencia);
        escreve("CONTA_CORRENTE", l.conta);
        escreve("DIGITO_CONTA_CORRENTE", l.digitoConta);
        // Read back from the row, not cut from the record, so that the fixed bank is included;
        // this has to follow the writes above.
        const QString banco = r.como("BANCO"), agencia = r.como("AGENCIA"), conta = r.como("CONTA_CORRENTE");
        const QString digitoAgencia = r.como("DIGITO_AGENCIA"), digitoConta = r.como("DIGITO_CONTA_CORRENTE");
        const QString nome = r.como("FORNECEDOR");
        const QChar b = QLatin1Char('/'), h = QLatin1Char('-');
        switch (l.total) {
        case Total::ContaENome:
            r.texto("CAMPO_TOTAL", banco + b + agencia + b + conta + h + digitoConta + b + nome);
            break;
        case Total::Conta:
            r.texto("CAMPO_TOTAL", banco + b + agencia + h + digitoAgencia + b + conta + h + digitoConta);
            break;
        case Total::Nome:
            r.texto("CAMPO_TOTAL", banco + b + nome);
            break;
        case Total::Tributo: {
            // Any other character here leaves CAMPO_TOTAL unwritten.
            const QString guia = Copy(linha, 334, 1);
            if (guia == QLatin1String("1"))
                r.texto("CAMPO_TOTAL", banco + QStringLiteral("/DARF/") + nome);
            else if (guia == QLatin1String("2"))
                r.texto("CAMPO_TOTAL", banco + QStringLiteral("/GPS/") + nome);
            break;
        }
        }
        // centavos raises on a blank field, unlike a reading that takes blank for 0.
        // "0000000150000" gives 150000 cents, that is 1500.00.
        r.centavos("VALOR_DOCUMENTO", centavos(Copy(linha, l.documento.ini, l.documento.tam)));
        r.centavos("VALOR_PAGAMENTO", centavos(Copy(linha, l.pago.ini, l.pago.tam)));
        // The codes depend on the layout: "17" or "22" for a boleto, "52" for the others. The
        // result also decides the status below.
        const bool processar = l.processar.contains(Copy(linha, 376, 2));
        r.inteiro("PROCESSAR", processar ? 1 : 0);
        static const char* const kIr[5] = {"IR1", "IR2", "IR3", "IR4", "IR5"};
        for (int k = 0; k < 5; ++k)
            if (l.ir[k] > 0)
                r.texto(kIr[k], campo(linha, l.ir[k], 2));
        r.texto("TIPO", QStringLiteral("D"));
        r.texto("TIPO_DOCUMENTO", QStringLiteral("00"));
        // Taken from the item found in the database, not from the record.
        r.texto("NUMERO_TITULO", item->numeroTitulo());
        if (!item->modalidade.isNull())
            r.inteiro("ID_TITULO_PAGAR_MODALIDADE", chaveNumero(item->modalidade));
        r.inteiro("CODIGO_BANCO", 409);

        // Brings both orders to the form the date functions take: "240315" in a tax record and
        // "150324" in the others are the same 15 March.
        auto data = [&](Pos p) {
            const QString t = le(linha, p);
            return l.aammdd ? deAAMMDD(t) : deDDMMAA(t);
        };
        const QString vencimento = le(linha, l.vencimento);
        if (vencimento != QLatin1String("000000"))
            r.data("DATA_VENCIMENTO", dataOpcional(data(l.vencimento)));
        // Its answer has no code of a payment scheduled: what it processed it has paid.
        if (le(linha, l.pagamento) != QLatin1String("000000")) {
            // An occurrence code wins over a processed code: with both present the row is refused
            // and its date cleared. With neither, no status is written here.
            if (!r.como("IR1").isEmpty()) {
                r.texto("SITUACAO", QStringLiteral("REJEITADO"));
                r.inteiro("AGENDAMENTO", 0);
                r["DATA_PAGAMENTO"].Clear();
            } else if (processar) {
                // Checked only for a payment about to be shown as made: the digits were verified
                // earlier, but "310224" is no day of the calendar and stops the reading before the
                // row is posted.
                const QDate dia = dataValida(data(l.pagamento));
                if (!dia.isValid())
                    recusaCampo(J.Edit2.Text, numero, l.pagamento.ini, l.pagamento.tam, Copy(linha, l.pagamento.ini, l.pagamento.tam),
                                Natureza::Data);
                r.texto("SITUACAO", QStringLiteral("OK"));
                r.inteiro("AGENDAMENTO", 0);
                r.data("DATA_PAGAMENTO", dia);
            }
        }
        // The boleto record carries no occurrence codes: one the bank did not process may have been
        // refused, and an empty status would pass for a record still to come.
        if (l.ir[0] == 0 && !processar)
            r.texto("SITUACAO", QStringLiteral("sem ocorrência no retorno"));
        r.post();
    }

    TF_Processar_Retorno& J;
    Localizador loc;
};

} // namespace

void processar_retorno_unibanco(host::TF_Processar_Retorno*& Form)
{
    executaLeitura(Form, [](TF_Processar_Retorno& janela) { Leitura(janela).executa(); });
}

} // namespace korvo::returns
