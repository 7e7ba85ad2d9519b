// The Itaú CNAB 240 file of the demo payment, field by field, and the cases that must not reach it.
#include "platform/text/checkdigits.h"
#include "itau_citibank_fixture.h"
#include "remittance/itau.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::test;

namespace {

QString x(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' ')); }
QString z(const QString& t, int n) { return t.rightJustified(n, QLatin1Char('0')); }
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }
QString zeros(int n) { return QString(n, QLatin1Char('0')); }
QString d8(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }

class ItauTest : public test_itau_citibank::DemoPaymentTest {
protected:
    int pagamento() const override { return 1601; }
    QString nomeExport() const override { return QStringLiteral("ex_gera_pagamento_eletronico_itau"); }
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        if (limiteLote_ > 0)
            remittance::itau::geraComLimite(janela, senha, limiteLote_);
        else
            remittance::gera_pagamento_eletronico_itau(janela, senha);
    }
    int limiteLote_ = 0;   // the batch limit in detail records instead of the layout's
    QStringList observacoes() const
    {
        QStringList r;
        for (const QStringList& l : relatorio_)
            r << l.value(0) + QLatin1Char(' ') + l.value(4);
        return r;
    }
};

// A record of the file by its place: "ARQ/H" and "ARQ/T" the file header and trailer, "Lnn/H" and
// "Lnn/T" a batch's header and trailer, "Lnn/k" its k-th detail.
QString registroEm(const QStringList& ls, const QString& onde)
{
    if (onde == QLatin1String("ARQ/H"))
        return ls.value(0);
    if (onde == QLatin1String("ARQ/T"))
        return ls.value(ls.size() - 1);
    const QString lote = onde.mid(1, 2).rightJustified(4, QLatin1Char('0'));
    const QString resto = onde.mid(4);
    for (const QString& l : ls) {
        if (l.mid(3, 4) != lote)
            continue;
        if ((resto == QLatin1String("H") && l.at(7) == QLatin1Char('1')) || (resto == QLatin1String("T") && l.at(7) == QLatin1Char('5')))
            return l;
        if (l.at(7) == QLatin1Char('3') && l.mid(8, 5).toInt() == resto.toInt())
            return l;
    }
    return {};
}

struct Esperado {
    const char* onde;
    int de;
    int ate;
    QString texto;
};

TEST_F(ItauTest, DemoPaymentFileFieldByField)
{
    ScriptedDialogs d;
    ASSERT_FALSE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    const QStringList ls = linhas();

    // 13 batches by service type and modality: 20/01 (a credit and a transfer), 20/13, 20/30,
    // 20/31 (two boletos), 20/41, 20/45, 20/47, then 22/16, 17, 18, 22, 25 and 27.
    ASSERT_EQ(ls.size(), 62);
    for (int k = 0; k < ls.size(); ++k)
        EXPECT_EQ(ls[k].size(), 240) << "linha " << k + 1;

    const QDate hoje = QDate::currentDate();
    const QString pag = d8(hoje.addDays(1));
    const QString empresa = x(QStringLiteral("KORVO DISTRIBUICAO LTDA"), 30);
    const QString conta = QStringLiteral("216161616000184") + brancos(20) + QStringLiteral("01500 000000045678 9");
    const QString eletrica30 = x(QStringLiteral("DISTRIBUIDORA ELETRICA SUL LTD"), 30);
    const QString qr = QStringLiteral("00020126360014BR.GOV.BCB.PIX0114165050500001605204000053039865406145.90");
    auto modalidade = [this](const char* coluna, int chave) {
        return valor(QStringLiteral("SELECT %1 FROM korvo_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = %2")
                         .arg(QString::fromLatin1(coluna)).arg(chave));
    };

    const std::vector<Esperado> esperado = {
        // file header
        {"ARQ/H", 1, 17, QStringLiteral("34100000      080")},
        {"ARQ/H", 18, 72, conta},
        {"ARQ/H", 73, 102, empresa},
        {"ARQ/H", 103, 143, x(QStringLiteral("BANCO ITAU SA"), 40) + QStringLiteral("1")},
        {"ARQ/H", 144, 151, d8(hoje)},
        {"ARQ/H", 158, 240, QStringLiteral("00000000000000") + brancos(69)},
        // batch header of 20/01
        {"L01/H", 1, 17, QStringLiteral("34100011C2001040 ")},
        {"L01/H", 18, 72, conta},
        {"L01/H", 73, 142, empresa + brancos(40)},
        {"L01/H", 143, 192, x(QStringLiteral("RUA BRAULIO GOMES, 25"), 30) + QStringLiteral("00000") + brancos(15)},
        {"L01/H", 193, 240, x(QStringLiteral("SAO PAULO"), 20) + QStringLiteral("01047020SP") + brancos(18)},
        // segment A: credit in an Itaú account
        {"L01/1", 1, 20, QStringLiteral("3410001300001A000000")},
        {"L01/1", 21, 43, QStringLiteral("34100445 000000055123 4")},
        {"L01/1", 44, 73, x(QStringLiteral("ATACADAO PAULISTA LTDA"), 30)},
        {"L01/1", 74, 104, x(QStringLiteral("16001"), 20) + pag + QStringLiteral("009")},
        {"L01/1", 105, 134, zeros(15) + QStringLiteral("000000000152040")},
        {"L01/1", 135, 203, brancos(20) + zeros(23) + brancos(20) + zeros(6)},
        {"L01/1", 204, 240, QStringLiteral("16171717000136") + brancos(12) + QStringLiteral("0") + brancos(10)},
        // segment B after A
        {"L01/2", 9, 32, QStringLiteral("00002B   216171717000136")},
        {"L01/2", 33, 127, x(QStringLiteral("AVENIDA DO ESTADO, 4000"), 30) + brancos(20) + x(QStringLiteral("CAMBUCI"), 15)
                              + x(QStringLiteral("SAO PAULO"), 20) + QStringLiteral("01516000SP")},
        {"L01/2", 128, 240, x(QStringLiteral("PAGAMENTOS@ATACADAOPAULISTA.COM.BR"), 100) + brancos(13)},
        // the transfer to the company's other account, in the same batch
        {"L01/3", 21, 93, QStringLiteral("34101500 000000045999 1") + empresa + x(QStringLiteral("T16501"), 20)},   // a transfer
        {"L01/3", 120, 134, QStringLiteral("000000000500000")},
        {"L01/T", 1, 59, QStringLiteral("34100015") + brancos(9) + QStringLiteral("000006") + QStringLiteral("000000000000652040") + zeros(18)},
        {"L01/T", 60, 240, brancos(181)},
        // segment A to another bank: a two-character account digit
        {"L05/1", 21, 73, QStringLiteral("23703381 00000044556607") + x(QStringLiteral("INDUSTRIA GRAFICA OMEGA S.A."), 30)},
        // PIX transfer: no account, the ISPB and the key
        {"L06/1", 18, 43, QStringLiteral("009") + brancos(23)},
        {"L06/1", 105, 134, QStringLiteral("90400888") + QStringLiteral("04") + zeros(5) + QStringLiteral("000000000031000")},
        {"L06/1", 204, 217, QStringLiteral("00016262626247")},
        {"L06/2", 15, 32, QStringLiteral("02 100016262626247")},
        {"L06/2", 33, 127, x(QStringLiteral("RUA DAS PALMEIRAS, 12"), 30) + brancos(20) + x(QStringLiteral("JARDIM AMERICA"), 15)
                              + x(QStringLiteral("RIBEIRAO PRETO"), 20) + QStringLiteral("14020260SP")},
        // the key as registered: an e-mail key does not resolve in capitals
        {"L06/2", 128, 227, x(QStringLiteral("marcia.dias@exemplo.com.br"), 100)},
        // PIX QR code: A, B, J with no barcode, J-52 with the code and the key
        {"L07/1", 21, 43, QStringLiteral("00103100 000000778899 1")},
        {"L07/1", 105, 134, zeros(8) + QStringLiteral("04") + zeros(5) + QStringLiteral("000000000014590")},
        {"L07/2", 14, 14, QStringLiteral("B")},
        {"L07/3", 14, 61, QStringLiteral("J000") + zeros(44)},
        {"L07/3", 62, 114, eletrica30 + d8(hoje.addDays(1)) + QStringLiteral("000000000014590")},
        {"L07/3", 115, 182, zeros(30) + pag + QStringLiteral("000000000014590") + zeros(15)},
        {"L07/3", 183, 240, x(QStringLiteral("16004"), 20) + brancos(38)},
        {"L07/4", 14, 35, QStringLiteral("J00052") + QStringLiteral("2016161616000184")},
        {"L07/4", 36, 131, x(QStringLiteral("KORVO DISTRIBUICAO LTDA"), 40) + QStringLiteral("2016505050000160")
                               + x(QStringLiteral("DISTRIBUIDORA ELETRICA SUL LTDA"), 40)},
        {"L07/4", 132, 240, x(qr, 77) + x(QStringLiteral("16505050000160"), 32)},
        {"L07/T", 18, 41, QStringLiteral("000006") + QStringLiteral("000000000000014590")},
        // boleto of another bank paid late: the barcode rebuilt (the factor of its own due date), the
        // face amount as the title's value, fine plus interest, and the amount paid with both
        {"L04/1", 14, 17, QStringLiteral("J000")},
        {"L04/1", 18, 61, modalidade("codigo_barra_boleto", 16005)},
        {"L04/1", 18, 36, QStringLiteral("0019") + modalidade("digito_codigo_barra", 16005)
                              + z(QString::number(FatorVencimento(hoje.addDays(-9))), 4) + QStringLiteral("0000231075")},
        {"L04/1", 37, 99, QStringLiteral("0000001234567800012345617") + eletrica30 + d8(hoje.addDays(-9))},
        {"L04/1", 100, 167, QStringLiteral("000000000231075") + zeros(15) + QStringLiteral("000000000005392") + pag + QStringLiteral("000000000236467")},
        {"L04/1", 168, 240, zeros(15) + x(QStringLiteral("16005"), 20) + brancos(38)},
        {"L04/2", 14, 35, QStringLiteral("J00052") + QStringLiteral("2016161616000184")},
        {"L04/2", 132, 240, QStringLiteral("2016505050000160") + x(QStringLiteral("DISTRIBUIDORA ELETRICA SUL LTDA"), 40) + brancos(53)},
        {"L04/3", 14, 32, QStringLiteral("B   216505050000160")},
        {"L04/3", 33, 62, QStringLiteral("RUA VOLUNTARIOS DA PATRIA, 150")},
        {"L04/3", 128, 227, x(QStringLiteral("COBRANCA@ELETRICASUL.COM.BR"), 100)},
        // the next boleto of the batch, on time: nothing of the first one's fine and interest
        {"L04/4", 18, 61, modalidade("codigo_barra_boleto", 16006)},
        {"L04/4", 100, 167, QStringLiteral("000000000098000") + zeros(30) + pag + QStringLiteral("000000000098000")},
        // the batch totals the amounts paid
        {"L04/T", 18, 59, QStringLiteral("000008") + QStringLiteral("000000000000334467") + zeros(18)},
        // Itaú boleto with a rebate and a discount: face 1050.00, 1000.00 paid
        {"L03/1", 18, 61, modalidade("codigo_barra_boleto", 16007)},
        {"L03/1", 100, 144, QStringLiteral("000000000105000") + QStringLiteral("000000000005000") + zeros(15)},
        {"L03/1", 153, 167, QStringLiteral("000000000100000")},
        {"L03/T", 18, 59, QStringLiteral("000005") + QStringLiteral("000000000000100000") + zeros(18)},
        // segment O and the utility trailer; the name as stored, without its accent
        {"L02/1", 14, 65, QStringLiteral("O000") + modalidade("linha_digitavel_boleto", 16008)},
        {"L02/1", 66, 106, QStringLiteral("Companhia de Saneamento Basico") + d8(hoje.addDays(1)) + QStringLiteral("REA")},
        {"L02/1", 107, 240, QStringLiteral("000000000038912000000000038912") + pag + zeros(15) + brancos(15) + x(QStringLiteral("16008"), 20) + brancos(46)},
        {"L02/T", 18, 59, QStringLiteral("000003") + QStringLiteral("000000000000038912") + QStringLiteral("000000000038912") + brancos(3)},
        // DARF paid late: its principal, fine and interest, and the total paid
        {"L08/H", 10, 13, QStringLiteral("2216")},
        {"L08/1", 14, 63, QStringLiteral("N00002056121616161600018430042025") + QStringLiteral("12345678901234567")},
        {"L08/1", 64, 135, QStringLiteral("00000000123456") + zeros(14) + QStringLiteral("00000000002969") + QStringLiteral("00000000126425")
                               + d8(hoje.addDays(-4)) + pag},
        {"L08/1", 136, 240, brancos(30) + empresa + x(QStringLiteral("16009"), 20) + brancos(25)},
        {"L08/2", 14, 127, QStringLiteral("B") + brancos(18) + x(QStringLiteral("AVENIDA RANGEL PESTANA, 300"), 30) + brancos(20)
                               + x(QStringLiteral("SE"), 15) + x(QStringLiteral("SAO PAULO"), 20) + QStringLiteral("01017911SP")},
        {"L08/2", 128, 240, brancos(113)},
        {"L08/T", 18, 79, QStringLiteral("000004") + QStringLiteral("00000000123456") + zeros(14) + QStringLiteral("00000000002969") + QStringLiteral("00000000126425")},
        // GPS paid late: its trailer repeats the principal's total
        {"L09/1", 14, 107, QStringLiteral("N0000121000420251616161600018400000000098765") + QStringLiteral("00000000002140") + zeros(14)
                               + QStringLiteral("00000000100905") + pag},
        {"L09/1", 108, 165, brancos(58)},
        {"L09/T", 24, 79, QStringLiteral("00000000098765") + QStringLiteral("00000000098765") + QStringLiteral("00000000002140") + QStringLiteral("00000000100905")},
        // DARF Simples: 562.50 of 250,000.00 is 22.5 per ten thousand, rounded to the even 22
        {"L10/1", 14, 63, QStringLiteral("N00003610621616161600018430042025") + QStringLiteral("025000000") + QStringLiteral("0022") + brancos(4)},
        {"L10/1", 64, 135, QStringLiteral("00000000056250") + zeros(28) + QStringLiteral("00000000056250") + d8(hoje.addDays(1)) + pag},
        // GARE-SP ICMS paid late, its B with telephone, surcharges and fee
        {"L11/1", 14, 96, QStringLiteral("N00005046221616161600018411004249011412345678901230420250000000000001") + QStringLiteral("00000000075730")},
        {"L11/1", 97, 165, QStringLiteral("00000000000150") + QStringLiteral("00000000001491") + QStringLiteral("00000000077371")
                               + d8(hoje.addDays(-2)) + pag + brancos(11)},
        {"L11/2", 128, 240, QStringLiteral("1132433400 ") + QStringLiteral("00000000001641") + QStringLiteral("00000000001200") + brancos(74)},
        {"L11/T", 24, 79, QStringLiteral("00000000075730") + zeros(14) + QStringLiteral("00000000001641") + QStringLiteral("00000000077371")},
        // IPVA with its rebate, the RENAVAM whole less its zeros on the left, the plate's digits only; DPVAT
        {"L12/1", 14, 66, QStringLiteral("N00007    2") + QStringLiteral("16161616000184") + QStringLiteral("2025987654321SP3550300001231")},
        {"L12/1", 67, 165, QStringLiteral("00000000183040") + QStringLiteral("00000000009152") + QStringLiteral("00000000173888")
                               + d8(hoje.addDays(1)) + pag + brancos(41)},
        {"L12/T", 24, 79, QStringLiteral("00000000183040") + QStringLiteral("00000000009152") + zeros(14) + QStringLiteral("00000000173888")},
        {"L13/1", 14, 19, QStringLiteral("N00008")},
        {"L13/1", 66, 94, QStringLiteral("U") + QStringLiteral("00000000010565") + zeros(14)},
        {"L13/T", 24, 79, QStringLiteral("00000000010565") + zeros(28) + QStringLiteral("00000000010565")},
        // file trailer: 13 batches, 62 records
        {"ARQ/T", 1, 240, QStringLiteral("34199999") + brancos(9) + QStringLiteral("000013000062") + brancos(211)},
    };
    for (const Esperado& e : esperado) {
        const QString r = registroEm(ls, QString::fromLatin1(e.onde));
        ASSERT_FALSE(r.isEmpty()) << e.onde;
        EXPECT_EQ(r.mid(e.de - 1, e.ate - e.de + 1).toStdString(), e.texto.toStdString()) << e.onde << " " << e.de << "-" << e.ate;
    }

    // Every detail carries its batch's number and its sequence in the batch.
    int lote = 0, seq = 0;
    for (const QString& l : ls) {
        if (l.at(7) == QLatin1Char('1')) {
            lote = l.mid(3, 4).toInt();
            seq = 0;
        } else if (l.at(7) == QLatin1Char('3')) {
            EXPECT_EQ(l.mid(3, 4).toInt(), lote);
            EXPECT_EQ(l.mid(8, 5).toInt(), ++seq) << l.left(14).toStdString();
        }
    }

    // 62 records, 28 of them frame, 34 details; the gross amounts of all items reach the total.
    EXPECT_EQ(senha_.QtdeRegistrosDetalhe, 62);
    EXPECT_EQ(senha_.QtdeRegistrosComplementares, 28);
    EXPECT_EQ(remittance::QtdeTitulosRemessa, 34);
    EXPECT_DOUBLE_EQ(senha_.ValorTotalPagar, 18014.13);
    EXPECT_DOUBLE_EQ(senha_.ValorGravado, 18014.13);
    EXPECT_EQ(registro(), QFileInfo(arquivo()).completeBaseName() + QStringLiteral("|E"));
}

// What each item pays, against what the company settles for it (the item's amount): a boleto paid
// with a discount and one paid late, a QR code, a bill, a DARF and a GPS paid late, a DARF Simples,
// a GARE paid late and an IPVA with its rebate. The title's value and a tax's principal are the face
// amount; the amount paid, the tax's total and every batch total are what the company settles.
TEST_F(ItauTest, EveryItemPaysWhatTheCompanySettles)
{
    ScriptedDialogs d;
    ASSERT_FALSE(envia(d));
    const QStringList ls = linhas();
    ASSERT_FALSE(ls.isEmpty());

    struct Caso {
        int chave;
        char segmento;
        int face, pago, largura;   // positions of the face amount (principal) and of the amount paid
        qint64 valorFace;
    };
    const Caso casos[] = {
        {16007, 'J', 100, 153, 15, 105000}, {16005, 'J', 100, 153, 15, 231075}, {16004, 'J', 100, 153, 15, 14590},
        {16008, 'O', 107, 122, 15, 38912},  {16009, 'N', 64, 106, 14, 123456},  {16010, 'N', 44, 86, 14, 98765},
        {16011, 'N', 64, 106, 14, 56250},   {16012, 'N', 83, 125, 14, 75730},   {16013, 'N', 67, 95, 14, 183040},
    };
    auto referencia = [](const QString& r) {
        switch (r.at(13).toLatin1()) {
        case 'J': return r.mid(182, 20).trimmed();
        case 'O': return r.mid(174, 20).trimmed();
        case 'N': return r.mid(195, 20).trimmed();
        default: return QString();
        }
    };
    auto pagoDoItem = [this](const QString& chave) {
        return valor(QStringLiteral("SELECT (valor * 100)::bigint FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento = ")
                     + chave).toLongLong();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        const QString chave = QString::number(c.chave);
        QString r;
        for (const QString& l : ls)
            if (l.at(7) == QLatin1Char('3') && l.at(13) == QLatin1Char(c.segmento) && referencia(l) == chave && l.mid(17, 2) != QLatin1String("52"))
                r = l;
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.mid(c.face - 1, c.largura).toLongLong(), c.valorFace);
        EXPECT_EQ(r.mid(c.pago - 1, c.largura).toLongLong(), pagoDoItem(chave));
    }

    // Every tax batch: principal less the IPVA's rebates plus surcharges is the total, and the total
    // is what its items settle.
    int tributos = 0;
    QString tipo;
    qint64 devido = 0;
    for (const QString& l : ls) {
        if (l.at(7) == QLatin1Char('1'))
            devido = 0;
        if (l.at(7) == QLatin1Char('3') && l.at(13) == QLatin1Char('N')) {
            tipo = l.mid(17, 2);
            devido += pagoDoItem(referencia(l));
        }
        if (l.at(7) == QLatin1Char('5') && devido > 0) {
            SCOPED_TRACE(tipo.toStdString());
            const qint64 principal = l.mid(23, 14).toLongLong(), segundo = l.mid(37, 14).toLongLong();
            const qint64 acrescimos = l.mid(51, 14).toLongLong(), total = l.mid(65, 14).toLongLong();
            const bool veiculo = tipo == QLatin1String("07") || tipo == QLatin1String("08");
            EXPECT_EQ(principal - (veiculo ? segundo : 0) + acrescimos, total);
            EXPECT_EQ(total, devido);
            ++tributos;
            devido = 0;
        }
    }
    EXPECT_EQ(tributos, 6);
}

TEST_F(ItauTest, ItemsThatWouldBeLeftOutAreLoggedAndNothingIsWritten)
{
    // A bill under a code Itaú does not take, a transfer without service type, a title without
    // modality (both messages), and a bill without its typed line.
    exec(conn_, QStringLiteral(
        "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '11' WHERE id_titulo_pagar_modalidade = 16008;"
        "UPDATE korvo_fin.item_pagamento_transferencia SET finalidade_doc = NULL WHERE id_item_pagamento_transf = 16501;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = NULL WHERE id_titulo_pagar_modalidade = 16002;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET linha_digitavel_boleto = '  ', modalidade_pagamento = '19'"
        " WHERE id_titulo_pagar_modalidade = 16001;"));
    ScriptedDialogs d;
    EXPECT_TRUE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    // The report lists the problems by title; the transfer has none.
    const QStringList esperado = {
        QStringLiteral("0 \"Tipo de Serviço\" inválido ou não preenchido!"),
        QStringLiteral("16001 \"Pagamento\" obriga que seja informado a linha digitável do boleto!"),
        QStringLiteral("16002 Modalidade/Lançamento de pagamento inválida ou não preenchida!"),
        QStringLiteral("16002 Modalidade de pagamento inválida ou não preenchida!"),
        QStringLiteral("16008 A modalidade de pagamento 11 não pode ser enviada neste arquivo!"),
    };
    EXPECT_EQ(observacoes(), esperado);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-"));
}

TEST_F(ItauTest, FailedWritingIsNeverRecorded)
{
    // A DARF Simples without accumulated revenue has no percentage: the writing stops there.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET valor_receita_bruta_acumulada = 0 WHERE id_titulo_pagar_modalidade = 16011"));
    ScriptedDialogs d;
    EXPECT_TRUE(envia(d));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_TRUE(d.shown[0].text.startsWith(QStringLiteral("Erro ao gravar o arquivo ") + arquivo())) << d.shown[0].text.toStdString();
    EXPECT_TRUE(d.shown[0].text.contains(QStringLiteral("DARF Simples do item 16011"))) << d.shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(arquivo()));
    EXPECT_EQ(registro(), QStringLiteral("-|-"));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(sequencial_paga_eletronico::text, ',') FROM korvo_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0"));
}

// The file carries the items as they were validated: a change another station commits while the
// run is between its check and its writing does not reach the batches.
TEST_F(ItauTest, BatchesAreWrittenFromTheItemsAsValidated)
{
    const remittance::GanchoRemessa antes = remittance::setGanchoRemessa([this](remittance::EtapaRemessa e) {
        if (e != remittance::EtapaRemessa::NomeLivre)
            return;
        exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET razao_social_favorecido = 'NOME TROCADO', nome_contribuinte = 'NOME TROCADO';"
                                   "UPDATE korvo_mat.fornecedor SET razao_social = 'NOME TROCADO';"));
    });
    ScriptedDialogs d;
    const bool abortou = envia(d);
    remittance::setGanchoRemessa(antes);
    ASSERT_FALSE(abortou);
    const QStringList ls = linhas();
    ASSERT_FALSE(ls.isEmpty());
    for (const QString& l : ls)
        EXPECT_FALSE(l.contains(QStringLiteral("NOME TROCADO"))) << l.toStdString();
    EXPECT_EQ(registroEm(ls, QStringLiteral("L01/1")).mid(43, 30), x(QStringLiteral("ATACADAO PAULISTA LTDA"), 30));
}

TEST_F(ItauTest, KeyLongerThanItsFieldIsAProblemOfItsItemAndNoFile)
{
    // A random key has 36 characters; the QR-code record's key field takes 32 and a key is never cut.
    exec(conn_, QStringLiteral("UPDATE korvo_mat.fornecedor SET chave_pix = '7d9f0335-8dcc-4054-9bf9-0d7e2a9cf1a1' WHERE codigo_fornecedor = 1606"));
    ScriptedDialogs d;
    EXPECT_TRUE(envia(d));
    ASSERT_EQ(relatorio_.size(), 1u);
    ASSERT_EQ(relatorio_[0].size(), 5);
    EXPECT_EQ(relatorio_[0][1], QStringLiteral("NF 1601/04"));
    EXPECT_EQ(relatorio_[0][4], QStringLiteral("O campo Chave PIX do item 16004 (título NF 1601/04) tem 36 caracteres; o leiaute do banco aceita 32."));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("REM")).isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-"));
}

// The amounts of a payable title, with the payment on 10/06 and today 05/06.
TEST(ItauEncargos, SurchargesAndReductions)
{
    const QDate pagamento(2030, 6, 10), hoje(2030, 6, 5);
    struct Caso {
        const char* nome;
        remittance::proprios::DadosEncargos d;
        double acrescimos;
        double reducoes;
    };
    auto dados = [](auto ajusta) {
        remittance::proprios::DadosEncargos d;
        d.ValorBruto = 1000;
        ajusta(d);
        return d;
    };
    using D = remittance::proprios::DadosEncargos;
    const std::vector<Caso> casos = {
        {"em dia, só despesas", dados([](D& d) { d.Despesas = 7; d.Multa = 20; d.ValorMora = 3; }), 7, 0},
        {"atrasado sem despesas: multa e mora", dados([](D& d) { d.DiasAtraso = 3; d.Multa = 20; d.ValorMora = 3; }), 23, 0},
        {"atrasado com despesas: mais a multa", dados([](D& d) { d.DiasAtraso = 3; d.Despesas = 7; d.Multa = 20; d.ValorMora = 3; d.MoraDiaria = 1; }), 27, 0},
        {"atrasado com despesas, sem multa: mais a mora", dados([](D& d) { d.DiasAtraso = 3; d.Despesas = 7; d.ValorMora = 3; d.MoraDiaria = 1; }), 10, 0},
        {"abatimento e desconto até o pagamento", dados([](D& d) { d.Abatimento = 30; d.Desconto = 20; d.DataDesconto1 = QDate(2030, 6, 10); }), 0, 50},
        {"abatimento e desconto percentual", dados([](D& d) { d.Abatimento = 30; d.Desconto = 2; d.TipoDesconto = QStringLiteral("P"); d.DataDesconto1 = QDate(2030, 6, 12); }), 0, 50},
        {"abatimento e desconto diário", dados([](D& d) { d.Abatimento = 30; d.DescontoDiario = 1.5; d.DataVencimentoOriginal = QDate(2030, 6, 15); }), 0, 45},
        {"desconto vencido não vale", dados([](D& d) { d.Desconto = 20; d.DataDesconto1 = QDate(2030, 6, 9); }), 0, 0},
        {"sem abatimento: desconto e diário juntos", dados([](D& d) { d.Desconto = 20; d.DataDesconto1 = QDate(2030, 6, 10); d.DescontoDiario = 1; d.DataVencimentoOriginal = QDate(2030, 6, 15); }), 0, 30},
        {"sem abatimento: diário só antes do vencimento", dados([](D& d) { d.DescontoDiario = 1; d.DataVencimentoOriginal = QDate(2030, 6, 10); }), 0, 5},
    };
    for (const Caso& c : casos) {
        const auto v = remittance::itau::encargos(c.d, pagamento, hoje);
        EXPECT_DOUBLE_EQ(v.Acrescimos, c.acrescimos) << c.nome;
        EXPECT_DOUBLE_EQ(v.Reducoes, c.reducoes) << c.nome;
    }
    // Paid after the original due date: the daily discount would be negative and does not apply.
    remittance::proprios::DadosEncargos d = dados([](D& d) { d.DescontoDiario = 1; d.DataVencimentoOriginal = QDate(2030, 6, 3); });
    EXPECT_DOUBLE_EQ(remittance::itau::encargos(d, QDate(2030, 6, 1), hoje).Reducoes, 0);
}

} // namespace

TEST_F(ItauTest, AModalityBeyondTheBatchLimitGoesOnInConsecutiveBatches)
{
    // Four detail records a batch: every batch keeps its header, sequence, count and total; the
    // batches after a split move up, and the file trailer counts them all.
    limiteLote_ = 4;
    ScriptedDialogs d;
    ASSERT_FALSE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    EXPECT_EQ(registro(), QFileInfo(arquivo()).completeBaseName() + QStringLiteral("|E"));
    const QStringList ls = linhas();
    QString forma;
    for (const QString& r : ls)
        forma += r.at(7) == QLatin1Char('3') ? r.at(13) : r.at(7);
    // An item that would pass four records opens the next batch: the boletos (J, J-52, B) go one
    // to a batch.
    EXPECT_EQ(forma.toStdString(), "01ABAB51O51JJB51JJB51JJB51AB51AB51ABJJ51NB51NB51NB51NB51NB51NB59");

    // What a record's item settles: a title's payment item, or a transfer ("T" and its key).
    auto pagoDoItem = [this](const QString& ref) {
        const bool transferencia = ref.startsWith(QLatin1Char('T'));
        return valor((transferencia ? QStringLiteral("SELECT (valor * 100)::bigint FROM korvo_fin.item_pagamento_transferencia"
                                                     " WHERE id_item_pagamento_transf = ")
                                    : QStringLiteral("SELECT (valor * 100)::bigint FROM korvo_fin.item_pagamento_eletronico"
                                                     " WHERE sequencial_item_pagamento = "))
                     + QString::number(ref.mid(transferencia ? 1 : 0).toLongLong()))
            .toLongLong();
    };
    auto referencia = [](const QString& r) {
        switch (r.at(13).toLatin1()) {
        case 'A': return r.mid(73, 20).trimmed();
        case 'J': return r.mid(17, 2) == QLatin1String("52") ? QString() : r.mid(182, 20).trimmed();
        case 'O': return r.mid(174, 20).trimmed();
        case 'N': return r.mid(195, 20).trimmed();
        default: return QString();
        }
    };
    const QStringList tributos{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("22"),
                               QStringLiteral("25"), QStringLiteral("27")};
    int lote = 0, detalhes = 0;
    qint64 devido = 0;
    QSet<QString> somados;   // a PIX by QR code names its item in A and in J
    QString modalidade, servicoAnterior;
    int lotesPartidos = 0;
    for (const QString& r : ls) {
        switch (r.at(7).toLatin1()) {
        case '1':
            EXPECT_EQ(r.mid(3, 4).toInt(), ++lote);
            if (r.mid(9, 4) == servicoAnterior)
                ++lotesPartidos;
            servicoAnterior = r.mid(9, 4);
            modalidade = r.mid(11, 2);
            detalhes = 0;
            devido = 0;
            somados.clear();
            break;
        case '3': {
            EXPECT_EQ(r.mid(3, 4).toInt(), lote);
            EXPECT_EQ(r.mid(8, 5).toInt(), ++detalhes);
            EXPECT_LE(detalhes, 4);
            const QString ref = referencia(r);
            if (!ref.isEmpty() && !somados.contains(ref)) {
                somados.insert(ref);
                devido += pagoDoItem(ref);
            }
            break;
        }
        case '5':
            EXPECT_EQ(r.mid(3, 4).toInt(), lote);
            EXPECT_EQ(r.mid(17, 6).toInt(), detalhes + 2) << "batch " << lote;
            EXPECT_EQ((tributos.contains(modalidade) ? r.mid(65, 14) : r.mid(23, 18)).toLongLong(), devido) << "batch " << lote;
            break;
        default:
            break;
        }
    }
    EXPECT_GT(lotesPartidos, 0);
    EXPECT_EQ(ls.last().mid(17, 6).toInt(), lote);
    EXPECT_EQ(ls.last().mid(23, 6).toInt(), ls.size());
}
