/*
 * Holds a table for each bank list of ways of paying and applies the chosen item to the modality
 * row. The tables are built once, from short chains that say what an item writes, clears and
 * shows. aplicaFormaLancamento finds the table and the item, changes the row's columns in a fixed
 * order and returns the steps left for the window, such as messages, pages and routines, so no
 * widget is touched here. What depends on the supplier comes in through functions of the context.
 * consultaBancoFavorecido asks the database for the payee's bank of a title.
 */
#include "payables/editor_modalidade/forma_lancamento.h"

#include "platform/db/query.h"

#include <algorithm>

namespace korvo::payables {

const char* const kSomenteTransferencia = ".:: Somente Transferência Bancária ::.";
const char* const kContaSantander =
    "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!";
const char* const kObservacaoPagfor = "Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não "
                                      "permite o envio.\r\nPor Favor verificar.";

namespace {

const char* const kBanco = "CODIGO_BANCO_FORNECEDOR";
const QString kTab = QStringLiteral("\t");

// Columns that belong together are listed together, so that an item clears the whole group and
// leaves no code without its partner.
const QStringList kInss = {QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")};
const QStringList kContribuinte = {QStringLiteral("TIPO_CONTRIBUINTE"), QStringLiteral("ID_CONTRIBUINTE")};
const QStringList kAgencia = {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")};
const QStringList kConta = {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR")};
const QStringList kBancoNome = {QString::fromLatin1(kBanco), QStringLiteral("BANCO_CREDITO")};
// Depends on the two lists above being filled first: objects at namespace level in one file are
// initialised in the order they are written.
const QStringList kContaInteira = kAgencia + kConta;

// An item told the way the tables read.
class Item {
public:
    Item(const char* texto, const char* codigo)
    {
        i_.texto = QString::fromUtf8(texto);
        i_.codigo = QString::fromLatin1(codigo);
    }
    // The tab becomes part of the description written to the row and of the comparison in
    // posicaoDaDescricao, so dropping it from a table would leave rows saved with it unmatched.
    Item& tab() { i_.texto += kTab; return *this; }
    // w writes on any edit of the row, novo only while it is being inserted. The kinds are kept in
    // separate lists, so their order in a chain does not matter: aplicaFormaLancamento fixes it as
    // w, novo, limpa, then the step.
    Item& w(const char* coluna, const QVariant& v) { i_.escritas.push_back({coluna, v}); return *this; }
    Item& novo(const char* coluna, const QVariant& v) { i_.escritasNovo.push_back({coluna, v}); return *this; }
    Item& limpa(const QStringList& colunas) { i_.limpas += colunas; return *this; }
    Item& limpa(const char* coluna) { i_.limpas << QString::fromLatin1(coluna); return *this; }
    Item& passo(PassoForma p) { i_.passo = p; return *this; }
    Item& semAviso() { i_.semAviso = true; return *this; }
    Item& pagina(const char* sub, const char* legenda = "")
    {
        i_.subPagina = QString::fromLatin1(sub);
        i_.legenda = QString::fromUtf8(legenda);
        return *this;
    }
    operator ItemForma() const { return i_; }

private:
    ItemForma i_;
};

QVariant t(const char* s) { return QString::fromLatin1(s); }

ListaFormaLancamento nova(ListaForma lista, const char* nome, const char* rotulo, int banco)
{
    ListaFormaLancamento l;
    l.lista = lista;
    l.nome = nome;
    l.rotulo = rotulo;
    l.banco = banco;
    return l;
}

ListaFormaLancamento brasil()
{
    ListaFormaLancamento l = nova(ListaForma::Brasil, "dbFormaLancamento", "Forma de Lançamento", 1);
    // Beyond the description, this list changes the row only when its modality bank is 1.
    l.soDoBanco = true;
    l.limpasPrimeiro = kInss;
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}, {"FINALIDADE_DOC", t("20")}};
    // The purpose is preset for a new row only. With code 30, primeirosNovo first writes 20 and
    // this then puts 98 over it; on a row already saved, the purpose found there stays.
    auto doc98 = [](const char* texto, const char* codigo) { return Item(texto, codigo).novo("FINALIDADE_DOC", t("98")); };
    l.itens = {
        Item("Crédito em Conta Corrente", "01").w(kBanco, 1).limpa(kContribuinte),
        Item("Crédito Administrativo", "02").limpa(kConta).limpa(kContribuinte),
        Item("DOC/TED - Documento de Crédito", "03").limpa(kContribuinte),
        Item("Cartão Salário", "04").w("FINALIDADE_DOC", t("30")).limpa(kContribuinte),
        Item("Crédito em Conta Poupança", "05").novo("FINALIDADE_DOC", t("20")),
        Item("OP à disposição", "10").limpa(kBancoNome).limpa(kContaInteira),
        doc98("Liquidação de Títulos do próprio Banco", "30"),
        doc98("Pagamento de Títulos de outros Bancos", "31"),
        doc98("Pagamento de Contas e Tributos com Código de Barras", "11"),
        doc98("Tributo - DARF Normal", "16"),
        doc98("Tributo - GPS (Guia da Previdência Social)", "17"),
        doc98("Tributo - DARF Simples", "18").novo("CODIGO_RECEITA_TRIBUTO", t("6106")).novo("VALOR_RECEITA_BRUTA_ACUMULADA", 0),
        doc98("Tributo - DARJ", "21"),
        doc98("Tributo - GARE-SP ICMS", "22"),
        doc98("Tributo - GARE-SP DR", "23"),
        doc98("Tributo - GARE-SP ITCMD", "24"),
    };
    return l;
}

ListaFormaLancamento real()
{
    ListaFormaLancamento l = nova(ListaForma::Real, "dbFormaLancamentoReal", "Forma de Lançamento", 356);
    l.limpasPrimeiro = kInss;
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}, {"TIPO_CONTRIBUINTE", 2}, {"FINALIDADE_DOC", t("20")}};
    auto doc22 = [](const char* texto, const char* codigo) { return Item(texto, codigo).novo("FINALIDADE_DOC", t("22")); };
    l.itens = {
        Item("Crédito em Conta Corrente", "01").w(kBanco, 356).limpa(kContribuinte),
        Item("Cheque Pagamento / Administrativo", "02").limpa(kConta).limpa(kContribuinte),
        Item("DOC / TED", "03").limpa(kContribuinte),
        Item("Recibo (OP à Disposição)", "10").w(kBanco, 356).limpa(kConta).limpa(kContribuinte),
        doc22("Pagamento de Contas e Tributos com Código de Barras", "11").passo(PassoForma::RealFgts),
        doc22("Tributo - DARF Normal", "16"),
        doc22("Tributo - GPS (Guia da Previdência Social)", "17"),
        doc22("Tributo - DARF Simples", "18").novo("CODIGO_RECEITA_TRIBUTO", t("6106")).novo("VALOR_RECEITA_BRUTA_ACUMULADA", 0),
        Item("Pagamento com Autenticação", "20"),
        doc22("Tributo - GARE SP ICMS", "22"),
        doc22("Tributo - GARE SP DR", "23"),
        doc22("Tributo - GARE SP ITCMD", "24"),
        doc22("Tributo - IPVA SP", "25"),
        Item("Tributo - Licenciamento SP", "26").w("FINALIDADE_DOC", t("22")),
        Item("Tributo - DPVAT SP", "27").w("FINALIDADE_DOC", t("22")).w("NUMERO_PARCELA_NOTIFICACAO", t("5")),
        Item("Liquidação de Títulos do Próprio Banco", "30").w("FINALIDADE_DOC", t("98")),
        Item("Pagamento de Títulos de Outros Bancos", "31").w("FINALIDADE_DOC", t("98")).limpa(kContribuinte),
        Item("TED - Outra Titularidade", "41").limpa(kContribuinte),
        Item("TED - Mesma Titularidade", "43").limpa(kContribuinte),
    };
    l.limpasFechamento = {QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("TIPO_PESSOA_FAVORECIDO")};
    // Positions count from 0, so 0 to 4 are codes 01, 02, 03, 10 and 11, and 15 to 18 are 30, 31,
    // 41 and 43. The others, codes 16 to 27, end with the payee's name and person type cleared,
    // even the F a new row was given first. An item inserted or moved in the table needs these
    // numbers changed too.
    l.poupadasFechamento = {0, 1, 2, 3, 4, 15, 16, 17, 18};
    return l;
}

ListaFormaLancamento santander()
{
    ListaFormaLancamento l = nova(ListaForma::Santander, "dbFormaLancamentoSantander", "Forma de Lançamento", 33);
    l.limpasPrimeiro = kInss;
    // When the modality bank is 33, the payee's bank is looked up again through the context for
    // positions other than 0; position 0 has a step that sets 33 itself.
    l.atualizaBancoFavorecido = true;
    l.primeirosNovo = {{"FINALIDADE_DOC", t("20")}};
    // The items marked semAviso, codes 01, 03, 05, 10 and 20, do not raise the electronic-payment
    // notice; the rest do when the title has an observation.
    l.itens = {
        Item("Crédito em Conta Corrente", "01").semAviso().w("CODIGO_COMPENSACAO", t("000")).passo(PassoForma::SantanderContaCorrente),
        Item("Transferências para outros bancos (DOC, TED CIP e TED STR)", "03").semAviso().w("CODIGO_COMPENSACAO", t("700")),
        Item("Crédito em Conta Poupança", "05").semAviso(),
        Item("Ordem de Pagamento/Recibo", "10").semAviso().limpa(kContaInteira),
        Item("Pagamento de Contas e Tributos com Código de Barras", "11"),
        Item("Tributo - DARF Normal", "16"),
        Item("Tributo - GPS (Guia da Previdência Social)", "17"),
        Item("Tributo - DARF Simples", "18"),
        Item("Caixa \"Autenticação\"", "20").semAviso(),
        Item("Tributo - GARE SP ICMS", "22"),
        Item("Tributo - GARE SP DR", "23"),
        Item("Tributo - GARE SP ITCMD", "24"),
        Item("Tributo - IPVA SP, RS e MG", "25"),
        Item("Tributo - LICENCIAMENTO SP, RS e MG", "26"),
        Item("Tributo - DPVAT SP, RS e MG", "27"),
        Item("Liquidação de Títulos do Próprio Banco", "30"),
        Item("Liquidação de Títulos outros Bancos", "31"),
        Item("Ordem de Crédito por Teleprocessamento - OCT", "35"),
    };
    l.inssSoNo16 = true;
    l.avisoObservacao = true;
    return l;
}

ListaFormaLancamento itau()
{
    ListaFormaLancamento l = nova(ListaForma::Itau, "dbFormaLancamentoItau", "Forma de Lançamento", 341);
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}, {"TIPO_CONTRIBUINTE", 2}, {"FINALIDADE_DOC", t("20")}};
    // The two PIX items at the end clear each other's data: the transfer empties PIX_QRCODE, the
    // QR code empties the key and its type. Both empty the bank and account as well.
    l.itens = {
        Item("CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"),
        Item("CHEQUE PAGAMENTO/ADMINISTRATIVO", "02").limpa(kContaInteira),
        Item("DOC \"C\"", "03"),
        Item("CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"),
        Item("CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"),
        Item("DOC \"D\"", "07"),
        Item("ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10").limpa(kContaInteira),
        Item("PAGAMENTO DE CONCESSIONÁRIAS", "13"),
        Item("DARF NORMAL", "16"),
        Item("GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"),
        Item("DARF SIMPLES", "18"),
        Item("IPTU", "19"),
        Item("GARE - SP ICMS", "22"),
        Item("IPVA", "25"),
        Item("DPVAT", "27"),
        Item("GR-PR - COM CÓDIGO DE BARRAS", "28"),
        Item("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"),
        Item("PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"),
        Item("TED - OUTRO TITULAR", "41"),
        Item("TED - MESMO TITULAR", "43"),
        Item("CARTÃO SALÁRIO", "60"),
        // The purpose group cxDBRG_itau_pix on "Fornecedores".
        Item("PIX TRANSFERÊNCIA", "45")
            .passo(PassoForma::PixTransferencia)
            .pagina("tbPIX")
            .limpa(kBancoNome)
            .limpa(kContaInteira)
            .limpa("PIX_QRCODE")
            .w("FINALIDADE_DOC", t("20")),
        Item("PIX QR-CODE", "47")
            .pagina("tbPIX")
            .limpa(kBancoNome)
            .limpa(kContaInteira)
            .limpa({QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX")})
            .w("FINALIDADE_DOC", t("20")),
    };
    // No INSS columns are cleared at the start of this list, so they survive a choice of code 16
    // and are emptied for the other codes.
    l.inssSoNo16 = true;
    l.escondeCreditoItau = true;
    return l;
}

ListaFormaLancamento bradescoCnab240()
{
    // Bank 237 has this list and the one from bradesco() below, so a list has to be picked by its
    // ListaForma value and not by its bank number.
    ListaFormaLancamento l = nova(ListaForma::BradescoCNAB240, "DBCBFormaLancamentoBradesco", "Forma de Lançamento", 237);
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}, {"TIPO_CONTRIBUINTE", 2}, {"FINALIDADE_DOC", t("01")}};
    // In the order the positions count (the designed list's sorted order); most texts end in a tab.
    l.itens = {
        Item("Cadastro de favorecidos ", "99").tab(),
        Item("Cartão Salário", "04").tab(),
        Item("Cheque Pagamento / Administrativo", "02").tab().limpa(kContaInteira),
        Item("Crédito em Conta Corrente", "01").tab(),
        Item("Crédito em Conta Poupança", "05").tab(),
        Item("Débito em Conta Corrente", "50").tab(),
        Item("Depósito Judicial em Conta Corrente", "71").tab(),
        Item("Depósito Judicial em Poupança", "72").tab(),
        Item("DOC/TED", "03").tab(),
        Item("Extrato de Conta Corrente", "40").tab(),
        Item("Extrato de Conta Investimento", "73").tab(),
        Item("Extrato para Gestão de Caixa", "70").tab(),
        Item("Liquidação de Títulos do Próprio Banco", "30"),
        Item("OP à Disposição", "10").tab(),
        Item("Pagamento com Autenticação", "20").tab(),
        Item("Pagamento de Contas e Tributos com Código de Barras", "11").tab(),
        Item("Pagamento de Títulos de Outros Bancos", "31"),
        Item("Pix QR-CODE", "47")
            .pagina("TabPix")
            .limpa(kBancoNome)
            .limpa(kContaInteira)
            .limpa({QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX")}),
        Item("Pix Transferência", "45")
            .passo(PassoForma::PixTransferencia)
            .pagina("TabPix")
            .limpa(kBancoNome)
            .limpa(kContaInteira)
            .limpa("PIX_QRCODE"),
        Item("TED - Mesma Titularidade ", "43").tab(),
        Item("TED - Outra Titularidade ", "41").tab(),
        Item("TED para Transferência de Conta Investimento", "44").tab(),
        Item("Tributo - DARF Normal", "16").tab(),
        Item("Tributo - DARF Simples", "18").tab(),
        Item("Tributo - DARJ", "21").tab(),
        Item("Tributo - DPVAT", "27").tab(),
        Item("Tributo - GARE-SP DR", "23").tab(),
        Item("Tributo - GARE-SP ICMS", "22").tab(),
        Item("Tributo - GARE-SP ITCMD", "24").tab(),
        Item("Tributo - GPS (Guia da Previdência Social)", "17").tab(),
        Item("Tributo - IPTU - Prefeituras", "19").tab(),
        Item("Tributo - IPVA", "25").tab(),
        Item("Tributo - Licenciamento", "26").tab(),
    };
    l.inssSoNo16 = true;
    return l;
}

ListaFormaLancamento bradesco()
{
    ListaFormaLancamento l = nova(ListaForma::Bradesco, "DBComboBox1", "Modalidade", 237);
    // The sub-page, its caption and fields, the boleto bank's look-up and the DDA panel come from
    // the tab's arrangement.
    l.itens = {
        Item("Crédito Conta Corrente", "01").limpa("INSTRUCAO").novo("TIPO_DOCUMENTO", t("05")),
        Item("Cheque OP - Ordem Pagamento", "02"),
        Item("DOC - Documento Ordem de Crédito", "03"),
        Item("Crédito Conta Corrente Real Time", "05"),
        Item("TED CIP", "07").novo("CAMPO_LIVRE", t("C")),
        Item("TED STR", "08"),
        Item("Título de Terceiro (Boleto Bancário)", "31"),
        Item("Rastreamento de Titulo (DDA)", "30"),
    };
    l.arranjo = "arranjaPaginasBradesco";
    l.configura = false;
    return l;
}

ListaFormaLancamento hsbc()
{
    // The last item, a blank with no code, writes its description but leaves MODALIDADE_PAGAMENTO
    // as it was and queues no arrangement.
    ListaFormaLancamento l = nova(ListaForma::HSBC, "DBComboBox2", "Forma de Lançamento", 399);
    // The sheet, its caption, which fields are editable and the social-security fields shown come
    // from the tab's arrangement; "INSS off" clears the code with them.
    l.itens = {
        Item("Crédito Conta Corrente", "01").novo("TIPO_CONTA", t("1")).passo(PassoForma::Banco399).limpa(kInss),
        Item("Crédito Administrativo", "02").passo(PassoForma::Banco399).limpa(kInss),
        Item("DOC - Documento de Crédito", "03").limpa(kInss),
        Item("Crédito em Conta Poupança", "05").w("TIPO_CONTA", t("2")).passo(PassoForma::Banco399).limpa(kInss),
        Item("Emissão de Cheque Salário", "07").passo(PassoForma::Banco399).limpa(kInss),
        Item("Arrecadação de Tributos Federais", "34").w("FINALIDADE_DOC", 95).passo(PassoForma::Banco399),
        Item("Liquidação de Títulos em Carteira de Cobrança no HSBC", "30")
            .w("TIPO_CONTA", t("1"))
            .w("FINALIDADE_DOC", 1)
            .passo(PassoForma::BoletoBanco399),
        Item("Liquidação de Títulos em Carteira em outros Bancos", "31")
            .passo(PassoForma::BoletoSem399)
            .w("TIPO_CONTA", t("1"))
            .w("FINALIDADE_DOC", 1),
        Item(" ", ""),
    };
    l.arranjo = "arranjaPaginasHsbc";
    l.configura = false;
    return l;
}

ListaFormaLancamento unibanco()
{
    ListaFormaLancamento l = nova(ListaForma::Unibanco, "dbFormaLancamentoUnb", "Forma de Lançamento", 409);
    l.limpasPrimeiro = kInss;
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}, {"CODIGO_COMPENSACAO", t("5")}};
    // Contributor type and purpose are written on saved rows too, unlike the presets of doc98, so
    // choosing a tax again sets them again.
    auto tributo = [](const char* texto, const char* codigo) {
        return Item(texto, codigo).w("TIPO_CONTRIBUINTE", t("1")).w("FINALIDADE_DOC", t("6"));
    };
    // The codes are numbered for this list: 03 is the OCT here and DOC/TED in others, so a code
    // means something only together with its list.
    l.itens = {
        Item("Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01").limpa(kContribuinte).novo("FINALIDADE_DOC", t("2")),
        Item("Crédito em Conta Corrente do Unibanco", "02")
            .limpa(kContribuinte)
            .novo("FINALIDADE_DOC", t("2"))
            .novo("CODIGO_COMPENSACAO", t("5"))
            .w(kBanco, 409),
        Item("OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03")
            .limpa(kContribuinte)
            .limpa("FINALIDADE_DOC")
            .w(kBanco, 409),
        Item("Ordem Pagamento/Cheque Administrativo", "04").limpa(kContribuinte).w(kBanco, 409).novo("FINALIDADE_DOC", t("7")),
        Item("Liquidação de Títulos do Próprio Banco", "30").limpa(kContribuinte),
        Item("Pagamento de Títulos de Outros Bancos", "31").limpa(kContribuinte).w("FINALIDADE_DOC", t("9")),
        tributo("Tributo - DARF Simples", "05").novo("CODIGO_RECEITA_TRIBUTO", t("6106")),
        tributo("Tributo - DARF Normal", "06"),
        tributo("Tributo - GPS (Guia da Previdência Social)", "07"),
    };
    return l;
}

ListaFormaLancamento citibank()
{
    ListaFormaLancamento l = nova(ListaForma::Citibank, "dbFormaLancamentoCtb", "Forma de Lançamento", 745);
    // Purpose and compensation code go with the INSS pair, and no item or default below writes
    // them, so they are cleared whichever item is chosen.
    l.limpasPrimeiro = kInss + QStringList{QStringLiteral("FINALIDADE_DOC"), QStringLiteral("CODIGO_COMPENSACAO")};
    l.primeirosNovo = {{"TIPO_PESSOA_FAVORECIDO", t("F")}};
    // The branch code outlives only the choice of 073; the other four clear it.
    l.itens = {
        Item("DOC COMPE", "071").limpa("CODIGO_FILIAL"),
        Item("Transf. de fundos de uma conta Citibank para outra conta Citibank", "072").limpa("CODIGO_FILIAL"),
        Item("Cheque administrativo", "073"),
        Item("Pagamento de título bancário (Ficha de Compensação)", "081").limpa("CODIGO_FILIAL"),
        Item("TED (novo)", "083").limpa("CODIGO_FILIAL"),
    };
    return l;
}

void escreve(ModalidadeRow& row, const std::vector<EscritaForma>& escritas)
{
    // A write's result is not looked at, so one the row refuses does not hold back the next.
    for (const EscritaForma& e : escritas)
        row.escreve(QString::fromLatin1(e.coluna), e.valor);
}

void limpa(ModalidadeRow& row, const QStringList& colunas)
{
    for (const QString& c : colunas)
        row.limpa(c);
}

bool eh(const ModalidadeRow& row, const char* coluna, double valor)
{
    // With no number in the column the answer is false, so a row without a bank counts as another
    // bank's.
    const std::optional<double> n = row.numero(QString::fromLatin1(coluna));
    return n && *n == valor;
}

PassoJanela saida(const char* campo)
{
    return {AcaoForma::SaidaCampo, QString::fromLatin1(campo)};
}

// The item's steps that read the row or ask the database.
void passoDoItem(PassoForma p, ModalidadeRow& row, const ContextoForma& c, std::vector<PassoJanela>& janela)
{
    const QString banco = QString::fromLatin1(kBanco);
    switch (p) {
    case PassoForma::Nenhum: break;
    // On a new row with the flag at 0 or null, the purpose goes from the 22 of doc22 to 98; with
    // the flag set, 22 stays.
    case PassoForma::RealFgts:
        // The flag reads as 0 when null, as the designed field read it.
        if (row.inserindo() && row.numeroOu(QStringLiteral("PAGAMENTO_FGTS")) == 0)
            row.escreve(QStringLiteral("FINALIDADE_DOC"), t("98"));
        break;
    case PassoForma::SantanderContaCorrente:
        // An empty bank also differs from 33. The bank is changed at once, whatever the user later
        // does with the message, which is only queued.
        if (!eh(row, kBanco, 33)) {
            janela.push_back({AcaoForma::Mensagem, {}, QString::fromUtf8(kContaSantander), QString::fromUtf8(kSomenteTransferencia)});
            row.escreve(banco, 33);
        }
        break;
    case PassoForma::PixTransferencia:
        // Only empty columns are taken from the supplier, so a key already in the row is kept.
        // Without the context's supplier function nothing is filled in.
        for (const char* coluna : {"CHAVE_PIX", "TIPO_CHAVE"})
            if (row.vazio(QString::fromLatin1(coluna)) && c.fornecedor)
                row.escreve(QString::fromLatin1(coluna), c.fornecedor(coluna).toString());
        break;
    case PassoForma::Banco399:
        if (row.vazio(banco))
            row.escreve(banco, 399);
        janela.push_back(saida("DBEdit6"));
        break;
    case PassoForma::BoletoBanco399:
        if (row.vazio(banco))
            row.escreve(banco, 399);
        janela.push_back(saida("DBEdit13"));
        break;
    case PassoForma::BoletoSem399:
        // Only 399 is removed, as this item pays boletos of other banks; another bank in the row
        // stays.
        if (eh(row, kBanco, 399))
            row.limpa(banco);
        break;
    }
}

} // namespace

const std::vector<ListaFormaLancamento>& listasFormaLancamento()
{
    // The order has to follow the values of ListaForma, because listaForma uses the value as the
    // index. Built at the first call and kept until the program ends, so references and item
    // pointers into the lists stay good.
    static const std::vector<ListaFormaLancamento> listas = {brasil(),  real(),  santander(), itau(),    bradescoCnab240(),
                                                             bradesco(), hsbc(), unibanco(),  citibank()};
    return listas;
}

const ListaFormaLancamento& listaForma(ListaForma l)
{
    return listasFormaLancamento()[size_t(l)];
}

// Compares the full text, with case, tabs and trailing spaces: Cartão Salário without its tab is
// not found in the CNAB 240 list. The -1 for no match can go straight to aplicaFormaLancamento,
// which takes it as no item.
int posicaoDaDescricao(const ListaFormaLancamento& l, const QString& descricao)
{
    for (size_t i = 0; i < l.itens.size(); ++i)
        if (l.itens[i].texto == descricao)
            return int(i);
    return -1;
}

// Writes the row first and returns what the window must do, in order. While the row is being
// edited, the order is: description, first clears, payee's bank, new-row defaults, the item's
// code, writes, clears and step, then the closing clears. On the same column a later one wins. On
// a row not being edited nothing is written, and only the last two window steps can come back.
std::vector<PassoJanela> aplicaFormaLancamento(ListaForma qual, int posicao, ModalidadeRow& row, const ContextoForma& c)
{
    const ListaFormaLancamento& l = listaForma(qual);
    std::vector<PassoJanela> janela;
    // A position outside the table, such as -1, gives no item, yet the list's general clears and
    // defaults still apply.
    const ItemForma* item = posicao >= 0 && posicao < int(l.itens.size()) ? &l.itens[size_t(posicao)] : nullptr;
    // What the bound list itself writes.
    if (row.editando() && item)
        row.escreve(QStringLiteral("DESCRICAO_MODALIDADE"), item->texto);
    // Skipped when a list limited to its own bank meets a row of another. With dbFormaLancamento
    // (bank 1) and a row of bank 237, only the description is written.
    if (row.editando() && !(l.soDoBanco && !eh(row, "CODIGO_BANCO_MODALIDADE", l.banco))) {
        limpa(row, l.limpasPrimeiro);
        if (l.atualizaBancoFavorecido && posicao != 0 && eh(row, "CODIGO_BANCO_MODALIDADE", l.banco) && c.bancoFavorecido) {
            // An empty optional leaves the bank as it is; a null value inside it is written over
            // the bank.
            if (const std::optional<QVariant> banco = c.bancoFavorecido()) {
                row.escreve(QString::fromLatin1(kBanco), *banco);
                // The name is written with the bank so that the two agree; without a name function
                // it is blanked rather than left from the old bank.
                row.escreve(QStringLiteral("BANCO_CREDITO"), c.nomeBanco ? c.nomeBanco(*banco).toString() : QString());
            }
        }
        if (row.inserindo())
            for (const EscritaForma& e : l.primeirosNovo)
                // The payee's person type is the supplier's once the row has one: a way of paying
                // does not make a company a person.
                if (QLatin1String(e.coluna) != QLatin1String("TIPO_PESSOA_FAVORECIDO") || row.vazio(QString::fromLatin1(e.coluna)))
                    row.escreve(QString::fromLatin1(e.coluna), e.valor);
        if (item) {
            if (l.arranjo && !item->codigo.isEmpty())
                janela.push_back({AcaoForma::Rotina, QString::fromLatin1(l.arranjo)});
            else if (!item->subPagina.isEmpty())
                janela.push_back({AcaoForma::MostraPagina, item->subPagina, {}, item->legenda});
            if (!item->codigo.isEmpty())
                row.escreve(QStringLiteral("MODALIDADE_PAGAMENTO"), item->codigo);
            escreve(row, item->escritas);
            if (row.inserindo())
                escreve(row, item->escritasNovo);
            // Clears follow the writes, so a column in both lists would end empty. The step comes
            // last because it reads the result, as when PixTransferencia fills a key only if it is
            // still empty.
            limpa(row, item->limpas);
            passoDoItem(item->passo, row, c, janela);
        }
        // Tested on the row, not the item, so with no item the code already stored decides.
        if (l.inssSoNo16 && row.texto(QStringLiteral("MODALIDADE_PAGAMENTO")) != QLatin1String("16"))
            limpa(row, kInss);
        if (!l.limpasFechamento.isEmpty()
            && std::find(l.poupadasFechamento.begin(), l.poupadasFechamento.end(), posicao) == l.poupadasFechamento.end())
            limpa(row, l.limpasFechamento);
        if (l.avisoObservacao && item && !item->semAviso && !c.observacaoPagfor.trimmed().isEmpty())
            janela.push_back({AcaoForma::Aviso, {}, QString::fromUtf8(kObservacaoPagfor)});
    }
    // From here on the row's editing state does not matter: the window is arranged also for a row
    // that is only being looked at.
    if (l.escondeCreditoItau)
        janela.push_back({AcaoForma::EscondeAba, QStringLiteral("TabCreditoCCItau")});
    if (l.configura)
        janela.push_back({AcaoForma::Rotina, QStringLiteral("ConfiguraTelaModalidade")});
    return janela;
}

std::optional<QVariant> consultaBancoFavorecido(const QVariant& titulo, const QVariant& tituloModalidade)
{
    db::Query q;
    // The first bank that is not null wins: the one on the modality itself, then the supplier's,
    // then that of the supplier's active account with the lowest id.
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ COALESCE("));
    q.Add(QStringLiteral("         (SELECT m.codigo_banco_fornecedor FROM korvo_fin.titulo_pagar_modalidade m"));
    q.Add(QStringLiteral("           WHERE m.id_titulo_pagar_modalidade = :titulo_modalidade LIMIT 1),"));
    q.Add(QStringLiteral("         f.codigo_banco,"));
    q.Add(QStringLiteral("         (SELECT c.codigo_banco FROM korvo_fin.conta_corrente_entidade c"));
    q.Add(QStringLiteral("           WHERE c.id_entidade = f.id_entidade AND c.ativa = 1"));
    q.Add(QStringLiteral("           ORDER BY c.id_conta_corrente_entidade LIMIT 1)) AS codigo_banco_fornecedor"));
    q.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t"));
    q.Add(QStringLiteral("  JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"));
    q.Add(QStringLiteral(" WHERE t.sequencial_titulo_pagar = :titulo"));
    auto numero = [&q](const char* nome, const QVariant& v) {
        db::Param& p = q.ParamByName(QString::fromLatin1(nome));
        bool ok = false;
        // A decimal comma is turned into a point before conversion, so 15,0 reads as 15. Null or
        // unreadable input becomes a null parameter, not 0.
        const double n = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (v.isNull() || !ok)
            p.Clear();
        else
            p.setAsFloat(n);
    };
    // A null title matches no row and gives no result. A null modality only empties the first
    // lookup, and the supplier's bank is tried next.
    numero("titulo", titulo);
    numero("titulo_modalidade", tituloModalidade);
    q.Open();
    // No row means the title or its supplier was not found. A row whose three sources are null
    // returns a null value, which the caller can tell apart.
    if (q.IsEmpty())
        return std::nullopt;
    return q.FieldByName(QStringLiteral("codigo_banco_fornecedor")).variant();
}

} // namespace korvo::payables
