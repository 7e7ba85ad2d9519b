#pragma once
// Return files for the readers' tests, built field by field at the layout's positions.
#include "platform/text/cp1252.h"
#include "platform/host/objects/return_window.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace korvo::test::ret {

// A 240-character record, blank, written at 1-based positions.
class Registro {
public:
    Registro() : t_(240, QLatin1Char(' ')) {}
    Registro& em(int pos, const QString& texto)
    {
        t_.replace(pos - 1, texto.size(), texto);
        return *this;
    }
    Registro& num(int pos, int tam, qlonglong v) { return em(pos, QStringLiteral("%1").arg(v, tam, 10, QLatin1Char('0'))); }
    Registro& alf(int pos, int tam, const QString& s) { return em(pos, s.leftJustified(tam, QLatin1Char(' '), true)); }
    operator QString() const { return t_; }

private:
    QString t_;
};

inline Registro comum(const QString& banco, char tipo, char segmento = ' ')
{
    Registro r;
    r.em(1, banco).em(4, QStringLiteral("0001")).em(8, QString(QLatin1Char(tipo)));
    if (segmento != ' ')
        r.em(14, QString(QLatin1Char(segmento)));
    return r;
}

// File header: 143 "2" return ("1" remittance), 181 the kind digit of some banks.
inline QString cabecalhoArquivo(const QString& banco = QStringLiteral("001"), char remessaRetorno = '2', char tipo = '0')
{
    Registro r;
    r.em(1, banco).em(4, QStringLiteral("0000")).em(8, QStringLiteral("0"));
    r.alf(73, 30, QStringLiteral("EMPRESA PAGADORA LTDA"));
    r.em(143, QString(QLatin1Char(remessaRetorno))).em(181, QString(QLatin1Char(tipo)));
    return r;
}
inline QString cabecalhoLote(const QString& forma, const QString& servico = QStringLiteral("20"),
                             const QString& banco = QStringLiteral("001"))
{
    return comum(banco, '1').em(9, QStringLiteral("C")).em(10, servico).em(12, forma);
}
inline QString trailerLote(const QString& banco = QStringLiteral("001")) { return comum(banco, '5'); }
inline QString trailerArquivo(const QString& banco = QStringLiteral("001"))
{
    return Registro().em(1, banco).em(4, QStringLiteral("9999")).em(8, QStringLiteral("9"));
}

// The counts a bank writes in its trailers: a batch trailer's records of its batch (18-23, its
// header and itself among them), the file trailer's batches (18-23) and records (24-29, itself
// among them). A count already written is kept unless refeitas, so that a case can write a wrong one.
inline QStringList contados(QStringList registros, bool refeitas = false)
{
    int lotes = 0, noLote = 0;
    auto escreve = [&](QString& r, int pos, int n) {
        if (refeitas || r.mid(pos - 1, 6).trimmed().isEmpty())
            r.replace(pos - 1, 6, QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0')));
    };
    for (int i = 0; i < registros.size(); ++i) {
        QString& r = registros[i];
        const QChar tipo = r.size() >= 8 ? r.at(7) : QLatin1Char(' ');
        if (tipo == QLatin1Char('1')) {
            ++lotes;
            noLote = 1;
        } else if (tipo == QLatin1Char('5')) {
            escreve(r, 18, ++noLote);
            noLote = 0;
        } else if (tipo == QLatin1Char('9')) {
            escreve(r, 18, lotes);
            escreve(r, 24, i + 1);
        } else if (noLote > 0) {
            ++noLote;
        }
    }
    return registros;
}

// What a detail carries; each builder puts it where its segment keeps it.
struct Detalhe {
    QString ref;
    QString ocorrencias = QStringLiteral("00");     // up to five codes from 231
    QString nome = QStringLiteral("FAVORECIDO DE TESTE");
    QString banco = QStringLiteral("341");
    QString agencia = QStringLiteral("01234");
    QString dvAgencia = QStringLiteral("5");
    QString conta = QStringLiteral("000000012345");
    QString dvConta = QStringLiteral("6");
    qlonglong pedido = 12345;                        // cents asked for
    qlonglong pago = 12345;                          // cents paid
    QString vencimento = QStringLiteral("10032024");
    QString pagamento = QStringLiteral("11032024");
    QString banco1a3 = QStringLiteral("001");        // the bank that writes the file
};

// FEBRABAN segment A: payee's bank data, the amount and date asked for (94, 120) and the real
// ones (155, 163).
inline QString segA(const Detalhe& d)
{
    return comum(d.banco1a3, '3', 'A')
        .em(18, QStringLiteral("000")).em(21, d.banco).em(24, d.agencia).em(29, d.dvAgencia)
        .em(30, d.conta).em(42, d.dvConta).alf(44, 30, d.nome).alf(74, 20, d.ref)
        .em(94, d.vencimento).em(102, QStringLiteral("BRL")).num(120, 15, d.pedido)
        .em(155, d.pagamento).num(163, 15, d.pago).alf(231, 10, d.ocorrencias);
}
inline QString segB(const QString& banco1a3 = QStringLiteral("001"))
{
    return comum(banco1a3, '3', 'B').em(18, QStringLiteral("2")).em(19, QStringLiteral("12345678000195"));
}
// FEBRABAN segment J: the barcode from 18 (its first three digits the bank), the due date 92,
// nominal amount 100, payment date 145, amount paid 153, reference 183.
inline QString segJ(const Detalhe& d, const QString& codigoBarras = QString())
{
    const QString cb = codigoBarras.isEmpty() ? d.banco + QStringLiteral("98765432109876543210987654321098765432") : codigoBarras;
    return comum(d.banco1a3, '3', 'J')
        .em(15, QStringLiteral("0")).alf(18, 44, cb).alf(62, 30, d.nome).em(92, d.vencimento)
        .num(100, 15, d.pedido).em(145, d.pagamento).num(153, 15, d.pago).alf(183, 20, d.ref)
        .alf(231, 10, d.ocorrencias);
}
// The J-52 complement: blank movement at 15, "52" at 18.
inline QString segJ52(bool posicao15Branca = true, const QString& banco1a3 = QStringLiteral("001"))
{
    Registro r = comum(banco1a3, '3', 'J');
    if (!posicao15Branca)
        r.em(15, QStringLiteral("0"));
    return r.em(18, QStringLiteral("52")).em(20, QStringLiteral("2")).em(21, QStringLiteral("012345678000195"));
}
// FEBRABAN segment O: barcode 18, company name 62, due date 92, payment date 100, amount 108, reference 123.
inline QString segO(const Detalhe& d, const QString& codigoBarras)
{
    return comum(d.banco1a3, '3', 'O')
        .alf(18, 44, codigoBarras).alf(62, 30, d.nome).em(92, d.vencimento).em(100, d.pagamento)
        .num(108, 15, d.pago).alf(123, 20, d.ref).alf(231, 10, d.ocorrencias);
}
// FEBRABAN segment N: reference 18, taxpayer 58, payment date 88, amount 96.
inline QString segN(const Detalhe& d)
{
    return comum(d.banco1a3, '3', 'N')
        .alf(18, 20, d.ref).alf(58, 30, d.nome).em(88, d.pagamento).num(96, 15, d.pago)
        .alf(231, 10, d.ocorrencias);
}
// Santander segment I: name 33 (40), amount 113, date 128, reference 136.
inline QString segI_Santander(const Detalhe& d)
{
    return comum(d.banco1a3, '3', 'I')
        .alf(33, 40, d.nome).num(113, 15, d.pago).em(128, d.pagamento).alf(136, 20, d.ref)
        .alf(231, 10, d.ocorrencias);
}
// Itaú segment O: barcode 18, name 66, due date 96, the amount 122, payment date 137, reference
// 175. What 107-121 hold is no amount of the answer: nines unless given, so a read there shows.
inline QString segO_Itau(const Detalhe& d, const QString& codigoBarras, const QString& de107 = QString(15, QLatin1Char('9')))
{
    return comum(d.banco1a3, '3', 'O')
        .alf(18, 44, codigoBarras).alf(66, 30, d.nome).em(96, d.vencimento).alf(107, 15, de107).num(122, 15, d.pago)
        .em(137, d.pagamento).alf(175, 20, d.ref).alf(231, 10, d.ocorrencias);
}
// Itaú segment N as that bank's remittance lays it out: the tax kind at 18-19 places the amount
// asked (the face amount), the amount paid (the gross amount), the due date (GPS: none) and the
// payment date; name 166, reference 196. The rest of 20-165 holds nines, so a field read off its
// place shows.
inline QString segN_Itau(const Detalhe& d, const QString& tipo)
{
    struct Bloco {
        const char* tipo;
        int pedido, pago, vencimento, pagamento;
    };
    static const Bloco blocos[] = {{"01", 44, 86, 0, 100},   {"02", 64, 106, 120, 128}, {"03", 64, 106, 120, 128},
                                   {"05", 83, 125, 139, 147}, {"07", 67, 95, 109, 117},  {"08", 67, 95, 109, 117}};
    Registro r = comum(d.banco1a3, '3', 'N');
    r.em(15, QStringLiteral("000")).em(18, tipo).em(20, QString(146, QLatin1Char('9')));
    for (const Bloco& b : blocos) {
        if (tipo != QLatin1String(b.tipo))
            continue;
        r.num(b.pedido, 14, d.pedido).num(b.pago, 14, d.pago).em(b.pagamento, d.pagamento);
        if (b.vencimento)
            r.em(b.vencimento, d.vencimento);
    }
    return r.alf(166, 30, d.nome).alf(196, 20, d.ref).alf(231, 10, d.ocorrencias);
}

// The warning on a remittance offered as a return, naming the file the window holds.
inline QStringList avisoRemessa(const host::TF_Processar_Retorno& janela)
{
    return {QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!\n") + janela.Edit2.Text};
}

// Bytes as a file of the artifact folder.
inline QString gravaBytes(const QString& nome, const QByteArray& bytes)
{
    const QString caminho = QDir(artifactDir(QStringLiteral("returns"))).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + caminho.toStdString());
    f.write(bytes);
    return caminho;
}

// A good answer as a bank's software leaves it, every record whole: each cut of its trailing blanks,
// the first ended by CR CR LF and the second with blanks past its end, and after the trailer blank
// lines and a DOS end-of-file byte.
inline QByteArray desarrumado(const QStringList& registros)
{
    QByteArray b;
    for (int i = 0; i < registros.size(); ++i) {
        QByteArray r = toCp1252(registros[i]);
        while (r.endsWith(' '))
            r.chop(1);
        if (i == 1)
            r = toCp1252(registros[i]) + "    ";
        b += r + (i == 0 ? "\r\r\n" : "\r\n");
    }
    return b + "\r\n   \r\n\x1A";
}

// The records as a file of the artifact folder, in Windows-1252 with CR LF.
inline QString gravaArquivo(const QString& nome, const QStringList& registros)
{
    return gravaBytes(nome, cp1252Records(registros));
}

// A good file damaged as a transfer or an editor damages one: its record at index detalhe (its
// line detalhe + 1) a character short (its last, a blank), a character lost inside it (at posicao),
// a character past its end, a character of two bytes at posicao; or the file ending before its
// trailer. Each comes with what the refusal must say.
struct Dano {
    const char* nome;
    QByteArray bytes;
    QString mensagem;
};
inline std::vector<Dano> danos(const QStringList& registros, int detalhe, int posicao)
{
    auto arquivo = [&](int k, const QByteArray& registro) {
        QByteArray b;
        for (int i = 0; i < registros.size(); ++i)
            if (i != k || !registro.isNull())
                b += (i == k ? registro : toCp1252(registros[i])) + "\r\n";
        return b;
    };
    const QByteArray r = toCp1252(registros[detalhe]);
    const int tamanho = int(r.size());
    auto linha = [&](int n) {
        return QStringLiteral("a linha %1 tem %2 caracteres, e os registros deste banco têm %3").arg(detalhe + 1).arg(n).arg(tamanho);
    };
    QByteArray doisBytes = r;
    doisBytes.replace(posicao - 1, 1, QStringLiteral("É").toUtf8());
    QByteArray perdido = r;
    perdido.remove(posicao - 1, 1);
    return {
        {"a character short", arquivo(detalhe, r.chopped(1)), linha(tamanho - 1)},
        {"a character lost inside", arquivo(detalhe, perdido), linha(tamanho - 1)},
        {"a character past its end", arquivo(detalhe, r + 'X'), linha(tamanho + 1)},
        {"a character of two bytes", arquivo(detalhe, doisBytes), linha(tamanho + 1)},
        {"cut before its trailer", arquivo(int(registros.size()) - 1, QByteArray()),
         QStringLiteral("termina na linha %1 sem o registro final").arg(registros.size() - 1)},
    };
}

// What a reading refused: its message, with the table left empty and nothing to process.
inline QString recusa(void (*leitor)(host::TF_Processar_Retorno*&), host::TF_Processar_Retorno& janela, const QString& caminho)
{
    janela.Edit2.Text = caminho;
    janela.b_processa.Enabled = true;
    host::TF_Processar_Retorno* p = &janela;
    QString mensagem;
    try {
        leitor(p);
        ADD_FAILURE() << "read as if whole";
    } catch (const Abort&) {
        ADD_FAILURE() << "refused silently";
    } catch (const Error& e) {
        mensagem = e.message();
    }
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty()) << mensagem.toStdString();
    EXPECT_FALSE(janela.b_processa.Enabled) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("\n") + caminho)) << mensagem.toStdString();
    return mensagem;
}

// Each damage of a good file refused by the reader: the message names the line, the table is
// left empty of the good file's rows, nothing is to be processed.
inline void confereRecusas(void (*leitor)(host::TF_Processar_Retorno*&), host::TF_Processar_Retorno& janela,
                           const QString& nome, const QStringList& registros, int detalhe, int posicao)
{
    janela.Edit2.Text = gravaArquivo(nome, registros);
    host::TF_Processar_Retorno* p = &janela;
    leitor(p);
    ASSERT_FALSE(janela.Q_Retorno.IsEmpty()) << "the good file gives rows";
    for (const Dano& d : danos(registros, detalhe, posicao)) {
        SCOPED_TRACE(d.nome);
        const QString mensagem = recusa(leitor, janela, gravaBytes(nome, d.bytes));
        EXPECT_TRUE(mensagem.contains(d.mensagem)) << mensagem.toStdString();
    }
}

// A file each case builds, refused with a message that holds the case's.
struct Recusado {
    const char* nome;
    QStringList registros;
    QString mensagem;
};
inline void confereRecusados(void (*leitor)(host::TF_Processar_Retorno*&), host::TF_Processar_Retorno& janela,
                             const QString& prefixo, const std::vector<Recusado>& casos)
{
    int n = 0;
    for (const Recusado& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString m = recusa(leitor, janela, gravaArquivo(QStringLiteral("%1%2.ret").arg(prefixo).arg(++n), c.registros));
        EXPECT_TRUE(m.contains(c.mensagem)) << m.toStdString();
    }
}

// The chosen columns of every row, "|"-joined, in the table's order.
inline QStringList linhas(const host::TabelaRetorno& q, const QStringList& colunas)
{
    QStringList r;
    for (int i = 0; i < q.RecordCount(); ++i) {
        QStringList v;
        for (const QString& c : colunas)
            v << q.texto(i, q.FieldIndex(c));
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace korvo::test::ret
