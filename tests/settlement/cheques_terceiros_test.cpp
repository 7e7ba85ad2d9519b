// Received cheques: the code line's fields and the bar-code cleaning as tables; the picker's criteria,
// lookups, messages and in-lists on the real cluster; the settlement dialog's received-cheque panel,
// the type "T" checks and posting against the ledger's call log, a failing liquidation rolled back
// whole; a code line picking the account of its bank and agency.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"
#include "pagamento_fixture.h"

#include "settlement/cheques/cheque_pagamento_terceiro.h"
#include "settlement/cheques/leitor_cmc7.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/servicos/servico.h"

namespace korvo::test::pagamento {
namespace {

using settlement::CamposCMC7;
using settlement::ChequePagamentoTerceiro;
using settlement::CriterioChequeTerceiro;
using settlement::PagamentoTituloBaixa;
using settlement::ServicoInstalado;

// The expected values fix the layout, counted from 0: bank at 0-2, agency at 3-6, cheque number at
// 12-17 and account at 25-30. In the first line "341" and "0445" fill seven places, "<0160" takes
// 7-11, so "000733" starts at 12, and the seven characters "5>10213" put "021312" at 25.
TEST(CamposCMC7, FieldsByTheirPositions)
{
    const struct {
        const char* linha;
        // A line that ends inside a field gives the part that is there ("23701" has the agency
        // "01"), and fields past its end are empty. Nothing is trimmed: two leading blanks shift
        // each field, so the bank reads "  3" and the agency "4104".
        CamposCMC7 campos;
    } casos[] = {
        {"341" "0445" "<0160" "000733" "5>10213" "021312" "3", {"341", "0445", "000733", "021312"}},
        {"2370101", {"237", "0101", "", ""}},
        {"23701", {"237", "01", "", ""}},
        {"", {}},
        {"  34104450000000000000", {"  3", "4104", "000000", ""}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settlement::camposCMC7(QString::fromLatin1(c.linha)), c.campos) << c.linha;
}

// The three check digits of a cheque's CMC-7 line (modulo 10), worked out by hand: one wrong digit
// anywhere is refused, naming the digit that tells; lines of another shape are no code line.
TEST(ErroCMC7, OneWrongDigitIsRefusedTheRightLinesAreTaken)
{
    // The positions named in the messages count from 1 and include the separators: 8 digits, "<"
    // at 9, 10 digits, ">" at 20, 12 digits. The digit at 21 guards the bank and agency at the
    // start of the line, the one at 8 guards the group after "<", and the one at 32 guards the
    // account just before it.
    const QString kBancoAgencia = QStringLiteral("O dígito verificador do banco e da agência (posição 21) não confere.");
    const QString kCheque = QStringLiteral("O dígito verificador da compensação, do número do cheque e do tipo (posição 8) não confere.");
    const QString kConta = QStringLiteral("O dígito verificador da conta (posição 32) não confere.");
    const QString kForma = QStringLiteral("A linha lida não é um código CMC-7 de cheque (8 dígitos, \"<\", 10 dígitos, \">\", 12 dígitos).");
    // Worked for 3410445: weights 2,1,2,1,2,1,2 from the right give 6+4+2+0+8+4+1 = 25 (the 10
    // counts as 1+0), so the digit is 30-25 = 5, found at position 21. The group 0160007315 sums
    // to 23 and gives 7, at position 8. The account 0000021312 sums to 16 and gives 4, at position
    // 32. A new row needs its three digits worked out the same way.
    const struct {
        const char* linha;
        QString erro;
    } casos[] = {
        {"34104457<0160007315>500000213124", QString()},
        {"34177774<0160006015>400001213123", QString()},
        {"30104457<0160007315>500000213124", kBancoAgencia},   // the bank
        {"34104057<0160007315>500000213124", kBancoAgencia},   // the agency
        {"34104457<0160007315>000000213124", kBancoAgencia},   // its digit
        {"34104450<0160007315>500000213124", kCheque},         // the second group's digit
        {"34104457<0060007315>500000213124", kCheque},         // the clearing
        {"34104457<0160017315>500000213124", kCheque},         // the cheque number
        {"34104457<0160007310>500000213124", kCheque},         // the type
        {"34104457<0160007315>500010213124", kConta},          // the account
        {"34104457<0160007315>500000213120", kConta},          // its digit
        {"3410445016000731550000021312", kForma},
        {"34104457 0160007315>500000213124", kForma},
        {"3410445A<0160007315>500000213124", kForma},
        {"", kForma},
    };
    // Each refused row of the right shape breaks a single digit, so the message also shows which
    // group was checked. The table is compared by full text, and an empty string means the line is
    // accepted.
    for (const auto& c : casos)
        EXPECT_EQ(settlement::ErroCMC7(QString::fromLatin1(c.linha)), c.erro) << c.linha;
}

// What a clerk copies from the foot of a cheque is the line the reader delivers, framed: "<" before
// the bank, ":" after the last group, blanks wherever the eye puts them. The framing goes, the
// digits and separators stay for ErroCMC7 to check.
TEST(LinhaCMC7Digitada, ThePrintedLineIsTheLineRead)
{
    // The line wanted from each spelling below is one that ErroCMC7 accepts, so cleaning and
    // checking can be relied on to work one after the other.
    const QString lida = QStringLiteral("34104457<0160007315>500000213124");
    // The second spelling has blanks around the separators as well as at the ends. The third has
    // no framing at all and must come through unchanged: its inner "<" is a separator, not a
    // frame.
    for (const char* digitada : {"<34104457<0160007315>500000213124:", " < 34104457 < 0160007315 > 500000213124 : ",
                                 "34104457<0160007315>500000213124"})
        EXPECT_EQ(settlement::LinhaCMC7Digitada(QString::fromLatin1(digitada)), lida) << digitada;
    // Framed twice, or a group short, is no code line.
    for (const char* digitada : {"<<34104457<0160007315>500000213124:", "<3410445<0160007315>500000213124:"})
        EXPECT_FALSE(settlement::ErroCMC7(settlement::LinhaCMC7Digitada(QString::fromLatin1(digitada))).isEmpty()) << digitada;
}

// Unlike LinhaCMC7Digitada, this cleaning also drops the separators inside the code, since a
// stored bar code is compared without them.
TEST(CodigoBarras, ReadersNoiseDropped)
{
    // The marks "<", ">", ":", "?" and "!" go wherever they stand, while letters and a blank
    // between digits stay. An empty code stays empty.
    const struct {
        const char* de;
        const char* para;
    } casos[] = {
        {"<34104450:00073302>12312?", "341044500007330212312"},
        {"!12 34!", "12 34"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settlement::limpaCodigoBarras(QString::fromLatin1(c.de)), QString::fromLatin1(c.para)) << c.de;
    // This case stands outside the table because the table goes through fromLatin1, which would
    // turn each accented letter of the UTF-8 source into two characters. Both the capital and the
    // small cedilla are dropped.
    EXPECT_EQ(settlement::limpaCodigoBarras(QStringLiteral("ÇA1çB")), QStringLiteral("A1B"));
}

TEST(ListaChequesTerceiro, TickedListsOnlyForTheOneByOneCriteria)
{
    using C = CriterioChequeTerceiro;
    // Key, cheque number and bar code find a cheque the clerk named, so it arrives ticked.
    // Customer and period bring a whole list, from which the clerk has yet to choose.
    for (const auto& [c, marcada] : {std::pair{C::Chave, true}, std::pair{C::NumeroCheque, true}, std::pair{C::Cliente, false},
                                     std::pair{C::Periodo, false}, std::pair{C::CodigoBarras, true}}) {
        EXPECT_EQ(settlement::listaMarcada(c), marcada);
        // The tick is a constant column at the head of the query, so the starting state of the
        // list is decided by the SQL text and can be checked without a database.
        EXPECT_TRUE(settlement::sqlChequesTerceiro(c).startsWith(marcada ? QStringLiteral("SELECT /*PRG #0000*/ 1 AS flag")
                                                                         : QStringLiteral("SELECT /*PRG #0000*/ 0 AS flag")));
    }
}

// ---------------------------------------------------------------------------------------------

// Two customers, a bank and agency of the company's own account for the reader.
const char* kCadastrosCheques = R"SQL(
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia) VALUES (2, 'Cliente Dois', 'Dois');
INSERT INTO korvo_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú') ON CONFLICT DO NOTHING;
INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (2, 341, '0445', 'Paulista'), (3, 341, '0999', 'Encerrada');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,
   sequencial_agencia, nome, ativa) VALUES (6, 1, 341, '6666', 1, 2, 'Conta Itaú', 'S'), (7, 1, 341, '7777', 1, 2, 'Outra Itaú', 'S'),
   (8, 1, 341, '8888', 1, 3, 'Itaú encerrada', 'N');
)SQL";

// One row of cheque_pre, with defaults for an open cheque of company 1 and customer 1. The tests
// name the fields in designated initialisers, which C++ accepts only in declaration order, so
// moving a field here can stop them compiling.
struct Cheque {
    double valor = 100;
    QString numero = QStringLiteral("000100");
    int empresa = 1;
    int local = 1;
    int cliente = 1;
    // Agency and account go into the INSERT without quotes, which is why the text NULL works. They
    // carry no leading zeros, while the code line prints them as 0445 and 021312; the lookups have
    // to bridge that.
    QString agencia = QStringLiteral("445");      // "NULL" for none
    QString conta = QStringLiteral("21312");
    // A real code must bring its own quotes, as in "'341044500003010212312'", because the value is
    // pasted into the statement as it stands.
    QString barra = QStringLiteral("NULL");       // SQL text
    QDate vencimento = kBase.addDays(10);
    // True writes a fixed settlement date into data_baixa, which takes the cheque out of what the
    // picker may offer.
    bool baixado = false;
};

// Fixture for the picker: each test starts with an empty cheque table and an empty call log, and
// adds the cheques it needs through cheque(). BaixaCheques builds on it for the settlement dialog.
class ChequesTerceiros : public Janela {
public:
    // GoogleTest calls this once for this suite and again for BaixaCheques, which inherits it.
    static void SetUpTestSuite()
    {
        bindSharedDatabase(bancoJanela());
        // The static flag outlives the suite, so the second call does not insert the same
        // customer, agencies and accounts again. It is set after the insert, so a load that throws
        // does not count as done.
        static bool carregado = false;
        if (!carregado)
            db::Database::dataBase().execRaw(QString::fromUtf8(kCadastrosCheques));
        carregado = true;
    }
    void SetUp() override
    {
        Janela::SetUp();
        // CASCADE also empties the tables that refer to the cheques. Several tests count over the
        // whole of cheque_pre, so a row left by an earlier test would change their result.
        superuser(QStringLiteral("TRUNCATE korvo_fin.cheque_pre CASCADE"));
        // The package log is switched on and emptied in one go, because the posting test compares
        // the calls by position and number.
        sql(QStringLiteral("SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    }
    void TearDown() override
    {
        sql(QStringLiteral("SET korvo.log_chamadas = off"));
        // The trigger sits on a permanent table and would make later liquidations fail too. IF
        // EXISTS is needed since a single test creates it, and dropping it here works even when
        // that test stops early.
        superuser(QStringLiteral("DROP TRIGGER IF EXISTS falha_cheque ON korvo_fin.recebimento_cheque_fatura"));
        Janela::TearDown();
    }

    // Inserts the cheque, with the bank fixed at 341, and returns its generated key. Agency,
    // account, number, bar code and date are filled by one arg call, which replaces %4 to %8 in a
    // single pass; the value is written with two decimals.
    static qint64 cheque(const Cheque& c)
    {
        return v(QStringLiteral("INSERT INTO korvo_fin.cheque_pre (codigo_empresa, codigo_empresa_local, codigo_cliente, codigo_banco,"
                                " codigo_agencia, numero_conta, numero_cheque, codigo_barra, vencimento, valor, data_baixa)"
                                " VALUES (%1, %2, %3, 341, %4, %5, '%6', %7, DATE '%8', %9, %10) RETURNING sequencial_cheque_pre")
                     .arg(c.empresa)
                     .arg(c.local)
                     .arg(c.cliente)
                     .arg(c.agencia, c.conta, c.numero, c.barra, c.vencimento.toString(Qt::ISODate))
                     .arg(c.valor, 0, 'f', 2)
                     .arg(c.baixado ? QStringLiteral("DATE '2026-12-01'") : QStringLiteral("NULL")))
            .toLongLong();
    }
    // The values under an in-list key, sorted.
    static QStringList chave(int k)
    {
        // An in-list row carries either a number or a text, so COALESCE shows both kinds as text
        // in one list.
        return ordenado(linhas(QStringLiteral("SELECT COALESCE(numero::text, caracter) FROM korvo.clausula_in WHERE chave = %1").arg(k)));
    }
    // Sorts as text, not by number, so "10" comes before "9". An expected list of more than one
    // value must go through here as well to compare equal.
    static QStringList ordenado(QStringList l)
    {
        l.sort();
        return l;
    }
    // The list's keys and ticks, "key:flag".
    static QStringList lista(ChequePagamentoTerceiro& s)
    {
        QStringList out;
        db::DataSet& q = s.Q_ChequesTerceiro;
        // A closed dataset gives an empty list, the same as an open one without rows. Where the
        // difference matters the tests ask Active() too.
        if (!q.Active())
            return out;
        // The walk leaves the cursor at the end, so a test that needs a current row afterwards has
        // to call Locate again.
        for (q.First(); !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2").arg(q.FieldByName(QStringLiteral("CHAVE")).AsString(),
                                               q.FieldByName(QStringLiteral("FLAG")).AsString());
        return out;
    }
    // Runs a handler and says whether it went through: false means it stopped with Abort, the way
    // the screens refuse an input after their message. Other exceptions are not caught and fail
    // the test.
    template <class F>
    static bool roda(F&& f)
    {
        try {
            f();
            return true;
        } catch (const Abort&) {
            return false;
        }
    }
};

// A picker of company 1 (or every company), local company 1, shown.
struct Seletor {
    ChequePagamentoTerceiro s;
    // Stays -1 until the picker calls fecha, so -1 means it is still open.
    int resultado = -1;
    explicit Seletor(double empresa = 1)
    {
        // Both companies are set before FormShow, as the dialog would do it. A company of 0 stands
        // for every company.
        s.codigo_empresa = empresa;
        s.codigo_empresa_local = 1;
        // The callback keeps the address of this Seletor, so the object must not be copied or
        // moved while the picker is in use.
        s.fecha = [this](int r) { resultado = r; };
        s.FormShow();
    }
};

// Key 9 holds the cheques already chosen for the settlement and key 1 those the current search has
// found. An open cheque goes into key 1, and one under key 9 gets a message of its own instead of
// the general refusal.
TEST_F(ChequesTerceiros, KeyLookupsAddOpenChequesAndSayWhyOthersAreNot)
{
    const qint64 aberto = cheque({.numero = QStringLiteral("000101")});
    const qint64 escolhido = cheque({.numero = QStringLiteral("000102")});
    const qint64 baixado = cheque({.numero = QStringLiteral("000103"), .baixado = true});
    // These two rows differ from the picker's scope in one point each: the first in the local
    // company, the second in the company alone. That shows both conditions are applied.
    const qint64 outroLocal = cheque({.numero = QStringLiteral("000104"), .local = 2});
    const qint64 outraEmpresa = cheque({.numero = QStringLiteral("000105"), .empresa = 2, .local = 1});
    InsereClausulaIn(9, double(escolhido));
    InsereClausulaIn(9, QStringLiteral("11.111.111/0001-11"));   // a supplier's tax number rides under key 9 too
    Seletor p;
    EXPECT_EQ(p.s.tela.criterio, CriterioChequeTerceiro::Chave);
    const struct {
        qint64 chave;
        const char* mensagem;   // null: added
    } casos[] = {
        {aberto, nullptr},
        {escolhido, "A Chave %1 já foi selecionado pra esta liquidação.!"},
        {baixado, "A Chave %1 inexistente ou já foi liquidado.!"},
        {outroLocal, "A Chave %1 inexistente ou já foi liquidado.!"},
        {outraEmpresa, "A Chave %1 inexistente ou já foi liquidado.!"},
        {999999, "A Chave %1 inexistente ou já foi liquidado.!"},
    };
    // The accepted key comes first on purpose: the five refusals after it must neither drop it
    // from the list nor add anything.
    for (const auto& c : casos) {
        dlg.shown.clear();
        p.s.tela.Edit1 = QString::number(c.chave);
        const bool aceito = roda([&] { p.s.Edit1Exit(); });
        EXPECT_EQ(aceito, c.mensagem == nullptr) << c.chave;
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem).arg(c.chave)} : QStringList{}) << c.chave;
        // The field is emptied after a refusal as well as after a hit, ready for the next key.
        EXPECT_TRUE(p.s.tela.Edit1.isEmpty()) << c.chave;
    }
    // Key 1 received the accepted cheque alone; the refused keys left no trace in it.
    EXPECT_EQ(chave(1), QStringList{QString::number(aberto)});
    EXPECT_EQ(lista(p.s), QStringList{QStringLiteral("%1:1").arg(aberto)}) << "found one by one, ticked";
    EXPECT_FALSE(p.s.tela.colunaFlag);
    // OK is still enabled although the last lookups were refused, because the list still has its
    // first cheque.
    EXPECT_TRUE(p.s.tela.okHabilitado);

    // Every company: the other company's cheque is found; key 0 does nothing.
    Seletor todas(0);
    // The same key was refused by the picker of company 1. The list must then hold this cheque
    // alone, so what the first picker found does not carry over into a newly shown one.
    todas.s.tela.Edit1 = QString::number(outraEmpresa);
    EXPECT_TRUE(roda([&] { todas.s.Edit1Exit(); }));
    EXPECT_EQ(lista(todas.s), QStringList{QStringLiteral("%1:1").arg(outraEmpresa)});
    dlg.shown.clear();
    // Key 0 passes without a message and without Abort, so leaving the field in that state does
    // not hold the clerk there.
    todas.s.tela.Edit1 = QStringLiteral("0");
    EXPECT_TRUE(roda([&] { todas.s.Edit1Exit(); }));
    EXPECT_TRUE(dlg.shown.empty());
}

// A cheque number is not unique, so the lookup joins it with bank, agency and account, and one
// lookup may add more than one cheque.
TEST_F(ChequesTerceiros, ChequeNumberLookupsByBankAgencyAndAccount)
{
    const qint64 a = cheque({.numero = QStringLiteral("000201")});
    const qint64 b = cheque({.numero = QStringLiteral("000201"), .cliente = 2});   // the same cheque line twice
    // A cheque stored without agency and account, to be found with both fields left blank.
    const qint64 semAgencia = cheque({.numero = QStringLiteral("000202"), .agencia = QStringLiteral("NULL"), .conta = QStringLiteral("NULL")});
    const qint64 escolhido = cheque({.numero = QStringLiteral("000203")});
    InsereClausulaIn(9, double(escolhido));
    Seletor p;
    p.s.rbChaveClick(CriterioChequeTerceiro::NumeroCheque);
    // Zeros in front do not count: "0445" and "021312" match 445 and 21312. Blank fields match a
    // cheque that has none, not any cheque, which is why 000202 is found that way and 000201 in
    // the last row is not. Letters or a dash in agency or account give the plain "inexistente"
    // message instead of a conversion error.
    const struct {
        const char *banco, *agencia, *conta, *cheque, *mensagem;
    } casos[] = {
        {"341", "445", "21312", "", nullptr},   // no cheque number: nothing happens
        {"341", "0445", "021312", "000201", nullptr},
        {" 341 ", "", "", "000202", nullptr},
        {"341", "445", "21312", "000203", "Esse Cheque 000203 já foi selecionado pra esta liquidação.!"},
        {"341", "44A5", "21312", "000201", "Cheque 000201 inexistente ou já foi liquidado.!"},
        {"341", "445", "2131-2", "000201", "Cheque 000201 inexistente ou já foi liquidado.!"},
        {"237", "445", "21312", "000201", "Cheque 000201 inexistente ou já foi liquidado.!"},
        {"341", "", "", "000201", "Cheque 000201 inexistente ou já foi liquidado.!"},
    };
    for (const auto& c : casos) {
        dlg.shown.clear();
        // All four fields are filled again for each case, because a successful lookup clears them.
        p.s.tela.Edt_Banco = QString::fromLatin1(c.banco);
        p.s.tela.Edt_Agencia = QString::fromLatin1(c.agencia);
        p.s.tela.Edt_Conta = QString::fromLatin1(c.conta);
        p.s.tela.Edt_Cheque = QString::fromLatin1(c.cheque);
        const bool aceito = roda([&] { p.s.Edt_ChequeExit(); });
        EXPECT_EQ(aceito, c.mensagem == nullptr) << c.agencia << " " << c.conta;
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{}) << c.agencia << " " << c.conta;
        EXPECT_TRUE(p.s.tela.Edt_Cheque.isEmpty());
        // The row without a cheque number is accepted too, but no lookup ran, so its other fields
        // are left out of this check.
        if (aceito && *c.cheque)
            EXPECT_TRUE(p.s.tela.Edt_Banco.isEmpty() && p.s.tela.Edt_Agencia.isEmpty() && p.s.tela.Edt_Conta.isEmpty());
    }
    // The list grows from lookup to lookup. The second case brought both a and b, the third the
    // cheque without agency, and the refusals after them took nothing away.
    EXPECT_EQ(lista(p.s), (QStringList{QStringLiteral("%1:1").arg(a), QStringLiteral("%1:1").arg(b), QStringLiteral("%1:1").arg(semAgencia)}));
}

TEST_F(ChequesTerceiros, BarCodeLookupsCleanTheCode)
{
    // The typed code "<34104450:0003010212312>?" loses its four marks and becomes exactly this
    // stored value.
    const qint64 a = cheque({.numero = QStringLiteral("000301"), .barra = QStringLiteral("'341044500003010212312'")});
    const qint64 escolhido = cheque({.numero = QStringLiteral("000302"), .barra = QStringLiteral("'341044500003020212312'")});
    cheque({.numero = QStringLiteral("000303"), .barra = QStringLiteral("'341044500003030212312'"), .baixado = true});
    InsereClausulaIn(9, double(escolhido));
    Seletor p;
    p.s.rbChaveClick(CriterioChequeTerceiro::CodigoBarras);
    // Column "resta" is what the field shows afterwards. A hit empties it; a refused code stays,
    // already cleaned, so the clerk can correct it, unlike the key and cheque number fields.
    // Blanks alone count as no input and are left as typed.
    const struct {
        const char *typed, *mensagem, *resta;
    } casos[] = {
        {"<34104450:0003010212312>?", nullptr, ""},
        {" 341044500003020212312 ", "Esse Código de Barras 341044500003020212312 já foi selecionado pra esta liquidação.!",
         "341044500003020212312"},
        {"341044500003030212312", "Código de Barras 341044500003030212312 inexistente ou já foi liquidado.!", "341044500003030212312"},
        {"   ", nullptr, "   "},
    };
    for (const auto& c : casos) {
        dlg.shown.clear();
        p.s.tela.Edit8 = QString::fromLatin1(c.typed);
        const bool aceito = roda([&] { p.s.Edit8Exit(); });
        EXPECT_EQ(aceito, c.mensagem == nullptr) << c.typed;
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{}) << c.typed;
        EXPECT_EQ(p.s.tela.Edit8, QString::fromLatin1(c.resta)) << c.typed;
    }
    // Under this criterion key 1 holds the code as text, not the cheque's key; the list below
    // still shows the key.
    EXPECT_EQ(chave(1), QStringList{QStringLiteral("341044500003010212312")});
    EXPECT_EQ(lista(p.s), QStringList{QStringLiteral("%1:1").arg(a)});
}

TEST_F(ChequesTerceiros, CustomerAndPeriodListEveryMatchUnticked)
{
    const qint64 a = cheque({.numero = QStringLiteral("000401"), .cliente = 2, .vencimento = kBase.addDays(5)});
    const qint64 b = cheque({.numero = QStringLiteral("000402"), .cliente = 2, .vencimento = kBase.addDays(40)});
    // Settled, but for the same customer and with a due date inside the sixty-day period below, so
    // its absence from the lists comes from data_baixa alone.
    cheque({.numero = QStringLiteral("000403"), .cliente = 2, .baixado = true});
    Seletor p;
    p.s.rbChaveClick(CriterioChequeTerceiro::Cliente);
    EXPECT_TRUE(p.s.tela.colunaFlag);
    p.s.tela.Edt_Cliente = QStringLiteral("2");
    EXPECT_TRUE(roda([&] { p.s.Edt_ClienteExit(); }));
    EXPECT_EQ(p.s.tela.Lbl_Cliente, QStringLiteral("Cliente Dois"));
    // Flag 0 on both rows: the clerk has to tick, and the tick column is shown for that reason.
    EXPECT_EQ(lista(p.s), (QStringList{QStringLiteral("%1:0").arg(a), QStringLiteral("%1:0").arg(b)}));
    // Customer 1 exists but has no cheque here, so the refusal can name the customer. OK is then
    // disabled, although the previous customer had filled the list.
    p.s.tela.Edt_Cliente = QStringLiteral("1");
    EXPECT_FALSE(roda([&] { p.s.Edt_ClienteExit(); }));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Não foi encontrado cheque para o cliente 1-Cliente Um ou o cheque já foi liquidados.!")});
    EXPECT_FALSE(p.s.tela.okHabilitado);

    dlg.shown.clear();
    p.s.rbChaveClick(CriterioChequeTerceiro::Periodo);
    EXPECT_EQ(p.s.tela.Edt_DataInicio, QDate::currentDate());
    EXPECT_TRUE(p.s.tela.Edt_Cliente.isEmpty() && p.s.tela.Lbl_Cliente.isEmpty()) << "a new criterion clears the fields";
    // With cheques due 5 and 40 days after kBase, ten days take in the first and sixty take in
    // both. Dates in the wrong order are refused with a message of their own, not reported as an
    // empty period.
    const struct {
        QDate de, ate;
        const char* mensagem;
        QStringList lista;
    } casos[] = {
        {kBase, kBase.addDays(10), nullptr, {QStringLiteral("%1:0").arg(a)}},
        {kBase, kBase.addDays(60), nullptr, {QStringLiteral("%1:0").arg(a), QStringLiteral("%1:0").arg(b)}},
        {kBase.addDays(60), kBase, "Data Inicial não pode ser maior que Data Final !", {}},
        {kBase.addDays(100), kBase.addDays(120),
         "Não foi encontrado cheque no período selecionado ou já foram liquidados. Por favor verifique.", {}},
    };
    for (const auto& c : casos) {
        dlg.shown.clear();
        p.s.tela.Edt_DataInicio = c.de;
        p.s.tela.Edt_DataFinal = c.ate;
        EXPECT_EQ(roda([&] { p.s.Edt_DataFinalExit(); }), c.mensagem == nullptr);
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        // For the refused periods no list is compared, only the message and the Abort.
        if (!c.lista.isEmpty())
            EXPECT_EQ(lista(p.s), c.lista);
    }
}

TEST_F(ChequesTerceiros, OkAddsOnlyTickedChequesAndNeverOffersThemAgain)
{
    const qint64 a = cheque({.numero = QStringLiteral("000501")});
    const qint64 b = cheque({.numero = QStringLiteral("000502")});
    // A tax number under key 9 as the settlement leaves it there; OK has to add to the key without
    // replacing what it holds.
    InsereClausulaIn(9, QStringLiteral("22.222.222/0001-22"));
    {
        Seletor p;
        p.s.rbChaveClick(CriterioChequeTerceiro::Periodo);
        p.s.tela.Edt_DataInicio = kBase;
        p.s.tela.Edt_DataFinal = kBase.addDays(30);
        p.s.Edt_DataFinalExit();
        // Called without roda, so an Abort here would fail the test: with nothing ticked the
        // picker shows its message and simply stays open.
        p.s.B_OKClick();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Nenhum cheque foi selecionado. Por favor verifique.")});
        EXPECT_EQ(p.resultado, -1) << "the picker stays open";
        // The tick handler works on the dataset's current row, so each change of a tick needs its
        // Locate first.
        ASSERT_TRUE(p.s.Q_ChequesTerceiro.Locate(QStringLiteral("CHAVE"), double(b)));
        p.s.View_ChequesFLAGPropertiesEditValueChanged();
        ASSERT_TRUE(p.s.Q_ChequesTerceiro.Locate(QStringLiteral("CHAVE"), double(a)));
        p.s.View_ChequesFLAGPropertiesEditValueChanged();
        p.s.View_ChequesFLAGPropertiesEditValueChanged();   // ticked and unticked again
        // The tick lives in the dataset alone; a tick written back would show up here as a settled
        // cheque.
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_pre WHERE data_baixa IS NOT NULL OR valor_baixado <> 0")),
                  QStringLiteral("0"))
            << "ticks never reach the table";
        p.s.B_OKClick();
        EXPECT_EQ(p.resultado, int(mrOk));
        p.s.FormClose();
        // Closing resets the company, so the next opening has to set it again.
        EXPECT_EQ(p.s.codigo_empresa, 0);
    }
    // Only b was left ticked, and the tax number is still beside it.
    EXPECT_EQ(chave(9), ordenado({QString::number(b), QStringLiteral("22.222.222/0001-22")}));

    Seletor p;
    p.s.rbChaveClick(CriterioChequeTerceiro::Periodo);
    p.s.tela.Edt_DataInicio = kBase;
    p.s.tela.Edt_DataFinal = kBase.addDays(30);
    p.s.Edt_DataFinalExit();
    EXPECT_EQ(lista(p.s), QStringList{QStringLiteral("%1:0").arg(a)}) << "the chosen cheque is not offered again";
    p.s.rbChaveClick(CriterioChequeTerceiro::Chave);
    // Puts a into key 1 first, so that the emptying checked after the change of criterion has
    // something to remove.
    p.s.tela.Edit1 = QString::number(a);
    p.s.Edit1Exit();
    EXPECT_EQ(chave(1), QStringList{QString::number(a)});
    p.s.rbChaveClick(CriterioChequeTerceiro::CodigoBarras);
    EXPECT_TRUE(chave(1).isEmpty()) << "a new criterion empties key 1 and the list";
    EXPECT_FALSE(p.s.Q_ChequesTerceiro.Active());
    // The two entries are b and the tax number.
    EXPECT_EQ(chave(9).size(), 2) << "and keeps what was chosen";
}

// A reader line under the cheque number criterion is cut into its fields and looked up as if
// typed; under bar code the whole line is used. Under key it is ignored.
TEST_F(ChequesTerceiros, ReaderLinesFillTheCriterionsFields)
{
    const qint64 a = cheque({.numero = QStringLiteral("000601"), .barra = QStringLiteral("'34104450006010212312'")});
    Seletor p;
    // bank, agency, filler, cheque, filler, account
    const auto linha = [](const char* cheque) { return QStringLiteral("341" "0445" "01600") + QLatin1String(cheque) + QStringLiteral("5000000" "021312" "0"); };
    p.s.ComDataPacket1Packet(linha("000601"));
    EXPECT_TRUE(chave(1).isEmpty()) << "ignored under Chave";
    EXPECT_TRUE(dlg.shown.empty());

    p.s.rbChaveClick(CriterioChequeTerceiro::NumeroCheque);
    // The line carries agency 0445 and account 021312 while the cheque is stored with 445 and
    // 21312, so this also goes through the lookup's matching without leading zeros.
    p.s.ComDataPacket1Packet(linha("000601"));
    EXPECT_TRUE(dlg.shown.empty()) << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lista(p.s), QStringList{QStringLiteral("%1:1").arg(a)});
    // Two messages in this order: the lookup's own, then the reader's. The call is not wrapped in
    // roda, so the handler must end the lookup's Abort itself and not let it reach the serial
    // port's caller.
    p.s.ComDataPacket1Packet(linha("000699"));
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Cheque 000699 inexistente ou já foi liquidado.!"),
                                        QStringLiteral("Erro na leitura do cheque.!")}));

    dlg.shown.clear();
    p.s.rbChaveClick(CriterioChequeTerceiro::CodigoBarras);
    // The same cheque by its stored bar code, once the framing marks are cleaned away.
    p.s.ComDataPacket1Packet(QStringLiteral("<34104450006010212312>"));
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_EQ(lista(p.s), QStringList{QStringLiteral("%1:1").arg(a)});
}

// ---------------------------------------------------------------------------------------------
// The settlement dialog of type "T".

struct DialogoCheques : DialogoRoteiro {
    // The picker as the dialog opens it, the test's ticks through its period criterion.
    DialogoCheques()
    {
        // Sets the picker hook on each dialog before its script runs. The dialog calls it with its
        // company and local company, and no window is needed.
        antes = [this](PagamentoTituloBaixa& b) { b.seletorCheques = [this](double empresa, double local) { escolhe(empresa, local); }; };
    }
    // Plays the clerk: opens a real picker, lists by period, ticks the keys in marcar and presses
    // OK, which writes them under key 9 for the dialog to read.
    void escolhe(double empresa, double local)
    {
        Seletor p(empresa);
        p.s.codigo_empresa_local = local;
        p.s.rbChaveClick(CriterioChequeTerceiro::Periodo);
        // Two years around kBase take in the default due date, ten days after it, so the period
        // does not hide a cheque to be ticked.
        p.s.tela.Edt_DataInicio = kBase.addYears(-1);
        p.s.tela.Edt_DataFinal = kBase.addYears(1);
        p.s.Edt_DataFinalExit();
        for (qint64 k : marcar) {
            // ASSERT leaves this function only, not the test; OK is then not pressed and no cheque
            // is added.
            ASSERT_TRUE(p.s.Q_ChequesTerceiro.Locate(QStringLiteral("CHAVE"), double(k)));
            p.s.View_ChequesFLAGPropertiesEditValueChanged();
        }
        p.s.B_OKClick();
    }
    // Read when the picker opens, not when the dialog does, so a script may change it between two
    // presses.
    QList<qint64> marcar;
};

class BaixaCheques : public ChequesTerceiros {
public:
    // The doubles come before the ServicoInstalado members that take their addresses. Members are
    // destroyed in reverse order, so no service outlives the double it points to.
    DialogoCheques dialogo;
    EditorFalso editor;
    ReciboFalso recibo;
    AvisoFalso aviso;
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    ServicoInstalado<settlement::ReciboPagamento> r{&recibo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};

    // The titles ticked, type "CHT", "&Baixar"; the dialog runs the script.
    void baixa(const QList<qint64>& marcados, std::function<void(PagamentoTituloBaixa&)> roteiro)
    {
        dialogo.roteiro = std::move(roteiro);
        marcaEBaixa(*this, marcados, QStringLiteral("CHT"));
    }
    // The logged calls as "routine(arguments)" in the order made, from the payment and cheque
    // liquidation packages. GERA_TRANSACAO_PAGAMENTO is left out, so the list starts with the
    // lines paid. Without COALESCE a call with no arguments would turn into NULL as a whole.
    static QStringList chamadas()
    {
        return linhas(QStringLiteral("SELECT rotina || '(' || COALESCE(argumentos, '') || ')' FROM korvo_fin.log_chamada_pacote"
                                     " WHERE rotina ~ '^PKG_TRANSACAO_(LIQUIDACAO_CHQ|PAGAMENTO)[.]'"
                                     "   AND rotina <> 'PKG_TRANSACAO_PAGAMENTO.GERA_TRANSACAO_PAGAMENTO' ORDER BY id"));
    }
};

// Follows the chosen cheques from an empty panel through adding, a declined removal and a
// confirmed one, checking the list, its total and key 9 together.
TEST_F(BaixaCheques, ThePanelListsTheChosenChequesAndRemovesOneOnly)
{
    const qint64 t = titulo({.valor = 150});
    const qint64 a = cheque({.valor = 100, .numero = QStringLiteral("000701")});
    const qint64 b = cheque({.valor = 50, .numero = QStringLiteral("000702")});
    dialogo.marcar = {a, b};
    baixa({t}, [&](PagamentoTituloBaixa& bx) {
        EXPECT_TRUE(bx.tela.paineis.Pn_ChequesSelecionados);
        EXPECT_FALSE(bx.tela.paineis.leitor);
        // The dataset is open from the start though no cheque is chosen, so the panel can show an
        // empty list and a total.
        ASSERT_TRUE(bx.Q_ChequesSelecionados.Active());
        EXPECT_TRUE(bx.Q_ChequesSelecionados.IsEmpty());
        const QStringList cgcs = linhas(QStringLiteral("SELECT caracter FROM korvo.clausula_in WHERE chave = 9 AND caracter IS NOT NULL"));
        EXPECT_EQ(cgcs, QStringList{QStringLiteral("11.111.111/0001-11")}) << "the preparation's tax numbers";
        bx.btn_AdicionaChequeClick();
        EXPECT_EQ(bx.Q_ChequesSelecionados.RecordCount(), 2);
        EXPECT_DOUBLE_EQ(bx.totalChequesSelecionados(), 150);
        ASSERT_TRUE(bx.Q_ChequesSelecionados.Locate(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), double(a)));
        // One answer is queued, for the first press. The second press finds none queued and gets
        // the double's default, which here confirms the removal.
        dlg.buttonAnswers = {mrNo};
        bx.btn_ExcluiChequeClick();
        EXPECT_EQ(bx.Q_ChequesSelecionados.RecordCount(), 2) << "No keeps it";
        // Locates the cheque again, since the removal takes the current row.
        ASSERT_TRUE(bx.Q_ChequesSelecionados.Locate(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), double(a)));
        bx.btn_ExcluiChequeClick();
        EXPECT_EQ(dlg.shown.back().text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(bx.Q_ChequesSelecionados.RecordCount(), 1);
        // Removal deletes this one cheque from key 9; the other cheque and the supplier's tax
        // number under the same key stay.
        EXPECT_EQ(chave(9), ordenado({QString::number(b), QStringLiteral("11.111.111/0001-11")}));
        EXPECT_DOUBLE_EQ(bx.totalChequesSelecionados(), 50);
        bx.B_CancelaClick();
    });
}

TEST_F(BaixaCheques, TheTypeTChecksStopThePress)
{
    const qint64 t = titulo({.valor = 150});
    const qint64 a = cheque({.valor = 100, .numero = QStringLiteral("000801")});
    baixa({t}, [&](PagamentoTituloBaixa& bx) {
        // A press without cheques stops first with this message, before totals are compared.
        EXPECT_FALSE(roda([&] { bx.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Nenhum Cheque foi informado. Por favor verifique.")});
        dlg.shown.clear();
        // Gives the picker a cheque of 100 against a title of 150, so the press gets past the
        // first check and stops at the second.
        dialogo.marcar = {a};
        bx.btn_AdicionaChequeClick();
        EXPECT_FALSE(roda([&] { bx.B_OKClick(); }));
        // The whole text is compared, including the space after "R$" that the second amount has
        // and the first has not.
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Operação não permitida! O valor líquido total do(s) título(s) R$150,00 não "
                                                          "confere com o valor total R$ 100,00 do(s) cheque(s).")});
        EXPECT_EQ(dialogo.resultado, -1);
        // Neither refused press reached the payment or liquidation packages.
        EXPECT_TRUE(chamadas().isEmpty());
        bx.B_CancelaClick();
    });
    EXPECT_EQ(baixado(t), QStringLiteral("-"));
}

// Traces one complete posting: the lines paid first, then the liquidation built and run, then the
// rows left in the tables.
TEST_F(BaixaCheques, TheReceivedChequeRoadPaysEachLineOnceThenSettlesTheCheques)
{
    // Titles of 100 and 50 against cheques of 120 and 30: both sides add up to 150, though no
    // cheque equals a title. Totals are what must agree.
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 50});
    const qint64 a = cheque({.valor = 120, .numero = QStringLiteral("000901")});
    const qint64 b = cheque({.valor = 30, .numero = QStringLiteral("000902")});
    dialogo.marcar = {a, b};
    QString linhasTransacao;
    qint64 transacao = 0;
    baixa({t1, t2}, [&](PagamentoTituloBaixa& bx) {
        // Taken while the window is open, because the checks after the dialog need this number to
        // find the settlement's rows.
        transacao = bx.janela().estado.seqTransacaoPag;
        bx.btn_AdicionaChequeClick();
        // The line numbers are read before OK, since a successful posting deletes these work rows.
        // Ordered by title, they come out as t1, then t2.
        linhasTransacao = linhas(QStringLiteral("SELECT id_transacao_titulo_pagar FROM korvo_fin.temp_transacao_titulo_pagar"
                                                " ORDER BY sequencial_titulo_pagar"))
                              .join(QLatin1Char(','));
        poe(bx, "DOCUMENTO", QStringLiteral("CHQ-77"));
        EXPECT_TRUE(roda([&] { bx.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(bx.baixou) << "this road offers no receipt";
    });
    EXPECT_EQ(dialogo.resultado, int(mrOk));
    const QStringList ids = linhasTransacao.split(QLatin1Char(','));
    ASSERT_EQ(ids.size(), 2);
    const QStringList log = chamadas();
    // Five calls: one per line, then the liquidation header, its settlement type and the run
    // itself. It is an ASSERT because the checks below index into the list.
    ASSERT_EQ(log.size(), 5) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log[0], QStringLiteral("PKG_TRANSACAO_PAGAMENTO.EFETUA_LINHA(%1, NULL, NULL)").arg(ids[0]));
    EXPECT_EQ(log[1], QStringLiteral("PKG_TRANSACAO_PAGAMENTO.EFETUA_LINHA(%1, NULL, NULL)").arg(ids[1]));
    // Reads the generated number without a filter, which relies on this posting having created the
    // only row in the table.
    const QString liq = v(QStringLiteral("SELECT id_transacao_liquidacao_cheque FROM korvo_fin.transacao_liquidacao_cheque"));
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(log[2], QStringLiteral("PKG_TRANSACAO_LIQUIDACAO_CHQ.GERA_TRANSACAO_LIQUIDACAO_CHQ(%1, %2, 1, %3 00:00:00)")
                          .arg(liq, QString::number(p->codigoEmpresaFiltro()), hoje));
    const QString tb = v(QStringLiteral("SELECT id_transacao_tipo_baixa_cheque FROM korvo_fin.transacao_tipo_baixa_cheque"));
    // 150 is the total of the two cheques, posted as a single entry of type CHT.
    EXPECT_EQ(log[3], QStringLiteral("PKG_TRANSACAO_LIQUIDACAO_CHQ.GERA_TRANSACAO_TIPO_BAIXA_CHQ(%1, %2, CHT, 150, 0)").arg(tb, liq));
    EXPECT_EQ(log[4], QStringLiteral("PKG_TRANSACAO_LIQUIDACAO_CHQ.LIQUIDACAO_CHEQUES(%1)").arg(liq));

    // Each line paid once, on the settlement date of its own line; the titles and cheques settled.
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, count(*), sum(valor_liquido) FROM korvo_fin.pagamento_fatura"
                                    " GROUP BY 1 ORDER BY 1")),
              (QStringList{QStringLiteral("%1|1|100").arg(t1), QStringLiteral("%1|1|50").arg(t2)}));
    // Both lines are recorded as paid without a bank movement, and the next check finds none in
    // the ledger: paying with received cheques does not touch a bank account.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagar_efetuada WHERE id_transacao_pagamento = %1"
                               " AND sequencial_movimento_bancario IS NULL").arg(transacao)),
              QStringLiteral("2"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario")), QStringLiteral("0"));
    EXPECT_NE(baixado(t1), QStringLiteral("-"));
    EXPECT_NE(baixado(t2), QStringLiteral("-"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_cheque_pre, valor FROM korvo_fin.transacao_pagar_cheques WHERE id_transacao_pagamento = %1"
                                    " ORDER BY 1").arg(transacao)),
              (QStringList{QStringLiteral("%1|120").arg(a), QStringLiteral("%1|30").arg(b)}));
    // The table was emptied before the test, so no open row means both cheques are settled.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_pre WHERE data_baixa IS NULL")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("SELECT documento FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(transacao)),
              QStringLiteral("CHQ-77"));
    EXPECT_EQ(recibo.chamadas, 0);
    // Posted: the session's work rows of the settlement are gone, as after the other postings.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1")
                    .arg(transacao)),
              QStringLiteral("0"));
}

TEST_F(BaixaCheques, AFailingLiquidationLeavesNoRowOfTheSettlement)
{
    const qint64 t = titulo({.valor = 80});
    const qint64 a = cheque({.valor = 80, .numero = QStringLiteral("001001")});
    dialogo.marcar = {a};
    // Makes the database refuse a row that the liquidation writes. By then the lines have already
    // been paid, as the call order in the previous test shows, so the rollback has earlier work to
    // undo. The function lives in the session's temporary schema, while the trigger is dropped in
    // TearDown.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION pg_temp.falha_cheque() RETURNS trigger LANGUAGE plpgsql AS"
                       " $$ BEGIN RAISE EXCEPTION 'Cheque devolvido pelo banco'; END $$;"
                       " CREATE TRIGGER falha_cheque BEFORE INSERT ON korvo_fin.recebimento_cheque_fatura"
                       " FOR EACH ROW EXECUTE FUNCTION pg_temp.falha_cheque()"));
    qint64 transacao = 0;
    baixa({t}, [&](PagamentoTituloBaixa& bx) {
        transacao = bx.janela().estado.seqTransacaoPag;
        bx.btn_AdicionaChequeClick();
        EXPECT_FALSE(roda([&] { bx.B_OKClick(); }));
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(dlg.shown.empty());
        EXPECT_EQ(dlg.shown.back().caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_TRUE(dlg.shown.back().text.contains(QStringLiteral("Cheque devolvido pelo banco"))) << dlg.shown.back().text.toStdString();
        // The failure must leave the clerk able to correct and press again: header editable,
        // dialog open, cheques still listed.
        EXPECT_TRUE(bx.janela().Q_TransacaoPag.editing()) << "the header is back in edit";
        EXPECT_EQ(dialogo.resultado, -1) << "the dialog stays open";
        EXPECT_EQ(bx.Q_ChequesSelecionados.RecordCount(), 1) << "the chosen cheques stay listed";
        bx.B_CancelaClick();
    });
    // These three are searched by the settlement's number; the tables in the next loop are counted
    // whole and must be empty.
    for (const char* tabela : {"transacao_titulo_pagar", "transacao_pagar_efetuada", "transacao_pagar_cheques"})
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.%1 WHERE id_transacao_pagamento = %2").arg(QLatin1String(tabela)).arg(transacao)),
                  QStringLiteral("0"))
            << tabela;
    for (const char* tabela : {"pagamento_fatura", "transacao_liquidacao_cheque", "recebimento_cheque_fatura"})
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.%1").arg(QLatin1String(tabela))), QStringLiteral("0")) << tabela;
    EXPECT_EQ(baixado(t), QStringLiteral("-"));
    // The cheque is open again and can be offered for another settlement.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_pre WHERE data_baixa IS NULL")), QStringLiteral("1"));
    EXPECT_TRUE(chave(2).isEmpty() && chave(10).isEmpty());
}

// Bank and agency at the head of the line choose the header's account. Two active accounts share
// bank 341 and agency 0445, and the first, 6666, is the one expected, not 7777.
TEST_F(BaixaCheques, AReadLineSelectsTheAccountOfItsBankAndAgency)
{
    const qint64 t = titulo({.valor = 100});
    baixa({t}, [&](PagamentoTituloBaixa& bx) {
        // The order of the cases matters, because the account expected after a refused line is the
        // one left by the line before. An unknown bank and a bank that is no number keep 6666. The
        // inactive account is the exception: it gives two messages, yet the header ends on 8888.
        const struct {
            const char* linha;
            const char* conta;       // the header's account after the line
            QStringList mensagens;
        } casos[] = {
            {"3410445016000601502121312000", "6666", {}},
            {"0010000", "6666", {QStringLiteral("Conta Corrente não encontrada.")}},
            {"ABC0445", "6666", {QStringLiteral("Erro na leitura do cheque!")}},
            {"3410999", "8888", {QStringLiteral("Esta conta não está ativa !"), QStringLiteral("Erro na leitura do cheque!")}},
        };
        for (const auto& c : casos) {
            dlg.shown.clear();
            bx.ComDataPacket1Packet(QString::fromLatin1(c.linha));
            EXPECT_EQ(mensagens(), c.mensagens) << c.linha;
            EXPECT_EQ(cab(bx, "NUMERO_CONTA"), QString::fromLatin1(c.conta)) << c.linha;
        }
        EXPECT_EQ(bx.tela.Label16, QStringLiteral("341"));
        // Still the agency of 6666: the inactive account of the last case moved the header's
        // number but not this label.
        EXPECT_EQ(bx.tela.Label11, QStringLiteral("Paulista"));
        // Typed by hand: blanks do nothing; the line as the cheque prints it, framed by "<" and ":",
        // is read as a read one; a mistyped one (agency 0999 for 0445) is refused with what is wrong,
        // and the account stays; the line without its framing, blanks between its groups, is read too.
        dlg.shown.clear();
        // One answer for each of the four presses below, used up in this order.
        dlg.textAnswers = {QStringLiteral("   "), QStringLiteral("<34104457<0160007315>500000213124:"),
                           QStringLiteral("<34109997<0160007315>500000213124:"), QStringLiteral(" 34104457 <0160007315> 500000213124 ")};
        bx.b_CodBarManualClick();
        EXPECT_TRUE(mensagens().isEmpty());
        EXPECT_EQ(cab(bx, "NUMERO_CONTA"), QStringLiteral("8888"));
        bx.b_CodBarManualClick();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cab(bx, "NUMERO_CONTA"), QStringLiteral("6666"));
        // The digit at position 21 is still 5, but 3410999 sums to 39 and needs 1, so the line is
        // refused before an account is looked for. Without that check the header would move to
        // 8888.
        bx.b_CodBarManualClick();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Erro na leitura do cheque!\rO dígito verificador do banco e da agência "
                                                          "(posição 21) não confere.")});
        EXPECT_EQ(cab(bx, "NUMERO_CONTA"), QStringLiteral("6666"));
        // Moves the header away from 6666, so the last typed line has a change to show. The seven
        // characters are enough here: a line from the reader is not held to the full shape that a
        // typed one must have.
        bx.ComDataPacket1Packet(QStringLiteral("3410999"));
        ASSERT_EQ(cab(bx, "NUMERO_CONTA"), QStringLiteral("8888"));
        dlg.shown.clear();
        bx.b_CodBarManualClick();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cab(bx, "NUMERO_CONTA"), QStringLiteral("6666"));
        bx.B_CancelaClick();
    });
}

} // namespace
} // namespace korvo::test::pagamento
