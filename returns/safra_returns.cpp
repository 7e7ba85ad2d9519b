/*
 * Turns the bank's 400-character answer into rows of the window's result table, going through the
 * details twice. The first pass checks the digits of keys, amounts and dates and collects the item
 * keys, so that the database is asked in blocks and a damaged field stops the reading before a row
 * is written. The second pass cuts the same records again and posts a row only for an item the
 * look-up finds. The letter at position 108 picks the table of field positions both passes use,
 * and the mark at 38 tells transfers from payments.
 */
#include "returns/safra_returns.h"

#include "returns/own_layout_common.h"
#include "returns/return_frame.h"

namespace korvo::returns {

namespace {

using namespace proprio;

// The occurrences by which the bank refuses an item.
const QStringList kRejeicoes = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
                                QStringLiteral("19"), QStringLiteral("20"), QStringLiteral("21")};

// A field as a 1-based start and a length: {127, 3} covers characters 127 to 129.
struct Pos {
    int ini = 0;
    int tam = 0;     // 0: not in the record
};

// Where one kind of record keeps its columns. antecipaBuscas checks and detalhe cuts by the same
// table, so a position changed here moves both.
struct Tipo {
    Pos banco, agencia, conta;
    // What CAMPO_TOTAL is built of: Conta gives bank/branch/account, Nome gives bank/supplier,
    // SemConta leaves the column unwritten.
    enum { SemConta, Conta, Nome } total;
    Pos documento, pago, pagamento;     // no payment date: the row is never classified
};

// One amount field, 153 to 165, serves as both document and paid value. With no payment date, the
// row gets a status only when the bank refuses the item.
const Tipo kC{{127, 3}, {346, 7}, {353, 10}, Tipo::Conta, {153, 13}, {153, 13}, {}};
// The one kind with a paid amount of its own: 153 to 165 holds the document's value, 218 to 230
// what was paid.
const Tipo kL{{247, 3}, {250, 7}, {260, 10}, Tipo::Conta, {153, 13}, {218, 13}, {385, 6}};
const Tipo kK{{}, {}, {}, Tipo::Nome, {358, 13}, {358, 13}, {371, 6}};
const Tipo kOutro{{}, {}, {}, Tipo::SemConta, {}, {}, {}};

// An unknown letter gets kOutro, never a failure: its row shows both amounts as 0 and no account,
// but a refusal still shows as one.
const Tipo& tipoDe(const QString& letra)
{
    if (letra == QLatin1String("C"))
        return kC;
    if (letra == QLatin1String("L"))
        return kL;
    if (letra == QLatin1String("K"))
        return kK;
    return kOutro;
}

// A key of the record, digits or blanks: as a number without leading zeros, "0" when blank.
QString chave(const QString& linha, int inicio, int tamanho)
{
    const QString t = campo(linha, inicio, tamanho);
    // A blank key becomes "0", which pagamento() and detalhe take for no item; "000123" becomes
    // "123", so that two spellings of a key compare as equal.
    return t.isEmpty() ? QStringLiteral("0") : semZeros(t);
}

// An amount of the record in cents, its digits checked before: a blank field is 0.
qlonglong valor(const QString& linha, Pos p)
{
    if (p.tam == 0)
        return 0;
    const QString t = campo(linha, p.ini, p.tam);
    // centavos raises on an empty text, so the blank field is settled first. "0000000012345" gives
    // 12345 cents, that is 123.45.
    return t.isEmpty() ? 0 : centavos(t);
}

// The fields that decide how a record is treated. Both passes build it, so a key is collected by
// the same test that later looks it up.
struct Linha {
    QString tipo, ocorrencia, marca, referencia;
    explicit Linha(const QString& l)
        : tipo(Copy(l, 108, 1)), ocorrencia(Copy(l, 109, 2)), marca(Copy(l, 38, 1)), referencia(chave(l, 39, 24)) {}
    bool transferencia() const { return marca == QLatin1String("T"); }
    // A payment line the bank answers for an item; the others are not looked up, a boleto's
    // occurrence "11" among them.
    bool pagamento() const
    {
        // Kind K with "11" is left out although "11" is among kRejeicoes, so such a line gives no
        // row unless it is marked as a transfer.
        return !transferencia() && referencia != QLatin1String("0") && tipo != QLatin1String("A") &&
               !(tipo == QLatin1String("K") && ocorrencia == QLatin1String("11"));
    }
};

// The transfer item a transfer line names.
const Pos kTransferencia{121, 15};

class Leitura {
public:
    explicit Leitura(TF_Processar_Retorno& janela)
        : J(janela), loc(QStringLiteral("/*PRG# 7327*/"), QStringLiteral("/*PRG# 7327*/")) {}

    void executa()
    {
        esvaziaRetorno(J.Q_Retorno);
        ArquivoRetorno arquivo(J.Edit2.Text, kFormatoSafra);
        // The count includes header and trailer and leaves the file at its end, hence the reabre
        // before the header is read.
        const int linhas = arquivo.contaLinhas();
        J.Repaint();
        arquivo.reabre();
        if (Copy(arquivo.leLinha(), 2, 1) == QLatin1String("1"))
            recusaRemessa(J);

        antecipaBuscas(arquivo, linhas);
        Respondidos respondidos(arquivo.caminho());
        int contador = 0;
        // The header is already read and the trailer is no detail: a file of 5 records has 3 turns
        // here.
        while (!arquivo.Eof() && contador < linhas - 2) {
            const QString linha = arquivo.leLinha();
            // Two numbers go along: the row's ID, 1 for the first detail, and the record's place
            // in the file, 2 for that same detail, which refusals name.
            detalhe(linha, contador + 1, arquivo.linha(), respondidos);
            // Details that gave no row count too, so the IDs may have gaps: if the second of three
            // finds no item, the rows are 1 and 3.
            ++contador;
        }

        J.Q_Retorno.First();
        J.b_processa.Enabled = J.ConfirmacaoAgendamento != 1;
    }

private:
    // The keys of the file asked ahead; every detail checked for digits where its kind has them.
    void antecipaBuscas(ArquivoRetorno& arquivo, int linhas)
    {
        const ArquivoRetorno::Marca inicio = arquivo.posicao();
        const QString& caminho = arquivo.caminho();
        QStringList pagamentos, transferencias;
        while (!arquivo.Eof()) {
            const QString linha = arquivo.leLinha();
            const int numero = arquivo.linha();
            if (numero == linhas)
                break;
            // aparado: a key, of digits within its blanks.
            auto exige = [&](Pos p, Natureza n, bool aparado = false) {
                if (p.tam == 0)
                    return;
                if (aparado) {
                    // Must come before the trimming: a tab at the edge of the key would be dropped
                    // with the blanks and the rest would pass as digits.
                    recusaControle(caminho, numero, linha, p.ini, p.tam);
                    const QString t = campo(linha, p.ini, p.tam);
                    if (!t.isEmpty() && !SoDigitos(t))
                        recusaCampo(caminho, numero, p.ini, p.tam, Copy(linha, p.ini, p.tam), n);
                    return;
                }
                exigeDigitos(caminho, linha, numero, p.ini, p.tam, true, n);
            };
            const Linha l(linha);
            // l.referencia was cut before this check, but nothing uses it until the check has
            // passed.
            exige({39, 24}, Natureza::Inteiro, true);
            if (l.transferencia())
                exige(kTransferencia, Natureza::Inteiro, true);
            exige({147, 6}, Natureza::Data);
            const Tipo& t = tipoDe(l.tipo);
            exige(t.banco, Natureza::Numero);
            exige(t.conta, Natureza::Numero);
            exige(t.documento, Natureza::Numero);
            exige(t.pago, Natureza::Numero);
            exige(t.pagamento, Natureza::Data);
            if (l.transferencia())
                transferencias << chave(linha, kTransferencia.ini, kTransferencia.tam);
            else if (l.pagamento())
                pagamentos << l.referencia;
        }
        // Puts back the record number along with the position, so the second pass starts at the
        // first detail and its refusals name the right lines.
        arquivo.posiciona(inicio);
        loc.antecipaPagamentos(pagamentos);
        loc.antecipaTransferencias(transferencias);
    }

    void detalhe(const QString& linha, int id, int numero, Respondidos& respondidos)
    {
        const Linha l(linha);
        // Stays 0 for a transfer, which has no modality; TIPO then comes out as "X".
        qlonglong modalidade = 0;
        QString numeroPagamento = l.referencia;
        if (l.transferencia()) {
            const QString item = chave(linha, kTransferencia.ini, kTransferencia.tam);
            if (item == QLatin1String("0") || !loc.transferencia(item))
                return;
            // Noted only once the item is found, so two lines naming an unknown item do not refuse
            // the file. Transfers go in as 2 and payments as 1: transfer 45 and payment 45 are
            // different items.
            respondidos.responde(2, item, numero, [&] { return QStringLiteral("a transferência %1").arg(item); });
            // The row names the item it answers; a transfer line may leave 39-62 at zero.
            numeroPagamento = item;
        } else if (l.pagamento()) {
            const std::optional<ItemRetorno> item = loc.pagamento(l.referencia);
            if (!item)
                return;
            modalidade = chaveNumero(item->modalidade);
            respondidos.responde(1, l.referencia, numero, [&] { return QStringLiteral("o item de pagamento %1").arg(l.referencia); });
        } else {
            return;
        }

        const Tipo& t = tipoDe(l.tipo);
        NovaLinha r(J.Q_Retorno);
        r.inteiro("ID", id);
        r.texto("CGC", campo(linha, 63, 14));
        r.texto("FORNECEDOR", campo(linha, 296, 30));
        if (t.banco.tam > 0)
            r.texto("BANCO", campo(linha, t.banco.ini, t.banco.tam));
        if (t.agencia.tam > 0)
            r.texto("AGENCIA", campo(linha, t.agencia.ini, t.agencia.tam));
        if (t.conta.tam > 0)
            r.texto("CONTA_CORRENTE", campo(linha, t.conta.ini, t.conta.tam));
        // Built from the columns just written to the row, so it has to follow them.
        if (t.total == Tipo::Conta)
            r.texto("CAMPO_TOTAL", r.como("BANCO") + QLatin1Char('/') + r.como("AGENCIA") + QLatin1Char('/') + r.como("CONTA_CORRENTE"));
        else if (t.total == Tipo::Nome)
            r.texto("CAMPO_TOTAL", r.como("BANCO") + QLatin1Char('/') + r.como("FORNECEDOR"));
        r.texto("NUMERO_PAGAMENTO", numeroPagamento);
        r.texto("TIPO", modalidade <= 0 ? QStringLiteral("X") : campo(linha, 38, 1));
        r.centavos("VALOR_DOCUMENTO", valor(linha, t.documento));
        r.centavos("VALOR_PAGAMENTO", valor(linha, t.pago));
        r.texto("TIPO_DOCUMENTO", QStringLiteral("00"));
        r.texto("FORMA_PAGAMENTO", QStringLiteral("00"));
        r.texto("NUMERO_TITULO", campo(linha, 80, 10));
        r.inteiro("ID_TITULO_PAGAR_MODALIDADE", modalidade);
        const QString vencimento = campo(linha, 147, 6);
        if (vencimento != QLatin1String("000000"))
            r.data("DATA_VENCIMENTO", dataOpcional(deDDMMAA(vencimento)));

        // A refusal carries only the codes the bank wrote: a code it did not write is no "00",
        // so a refused item can never pass as accepted.
        const bool rejeitado = kRejeicoes.contains(l.ocorrencia);
        // An item that is not refused shows "00" in all five columns.
        QString ir[5] = {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")};
        if (rejeitado) {
            ir[0] = l.ocorrencia;
            ir[1] = campo(linha, 166, 3);
            const QString s = campo(linha, 169, 105);
            // The field is taken as groups of three characters: "012045" gives IR3 "012" and IR4
            // "045", and IR5 stays empty because fewer than 9 characters are there.
            ir[2] = s.isEmpty() ? QString() : s.mid(0, 3).trimmed();
            ir[3] = s.size() >= 6 ? s.mid(3, 3).trimmed() : QString();
            ir[4] = s.size() >= 9 ? s.mid(6, 3).trimmed() : QString();
        }
        static const char* const kIr[5] = {"IR1", "IR2", "IR3", "IR4", "IR5"};
        for (int k = 0; k < 5; ++k)
            r.texto(kIr[k], ir[k]);

        // A refusal is one whatever the payment date says: the bank paid nothing. Its answer has no
        // code of a payment scheduled: what it accepts with a date it has paid.
        const QString pagamento = t.pagamento.tam > 0 ? campo(linha, t.pagamento.ini, t.pagamento.tam) : QStringLiteral("000000");
        // Tested before the date, so a refused item with an impossible date is still shown instead
        // of stopping the reading.
        if (rejeitado) {
            r.texto("SITUACAO", QStringLiteral("REJEITADO"));
            r.inteiro("AGENDAMENTO", 0);
            r["DATA_PAGAMENTO"].Clear();
        } else if (pagamento != QLatin1String("000000")) {
            // The first pass looked only at the digits; "310224" passes there and is caught here,
            // before the row is posted. A date of zeros leaves the row without a status.
            const QDate dia = dataValida(deDDMMAA(pagamento));
            if (!dia.isValid())
                recusaCampo(J.Edit2.Text, numero, t.pagamento.ini, t.pagamento.tam, Copy(linha, t.pagamento.ini, t.pagamento.tam),
                            Natureza::Data);
            r.texto("SITUACAO", QStringLiteral("OK"));
            r.inteiro("AGENDAMENTO", 0);
            r.data("DATA_PAGAMENTO", dia);
        }
        r.post();
    }

    TF_Processar_Retorno& J;
    Localizador loc;
};

} // namespace

void processar_retorno_safra(host::TF_Processar_Retorno*& Form)
{
    executaLeitura(Form, [](TF_Processar_Retorno& janela) { Leitura(janela).executa(); });
}

} // namespace korvo::returns
