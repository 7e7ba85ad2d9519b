#include "returns/duplicata_prints.h"

#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "platform/text/gravacao.h"
#include "platform/text/numfmt.h"
#include "platform/print/envio_bruto.h"
#include "returns/boleto_common.h"

#include <QDir>
#include <QFile>

namespace korvo::returns {

namespace {

// A control character in a customer's data would move the printer's head, not print.
QString texto(const db::Query& q, const char* campo)
{
    QString s = q.FieldByName(QLatin1String(campo)).AsString();
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return s;
}

QString b(int n)
{
    return GeraBrancos(n);
}

void abreDuplicatas(db::Query& q, const QString& base)
{
    q.Close();
    q.setSQL(base);
    q.Add(QStringLiteral("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM KORVO.CLAUSULA_IN WHERE CHAVE = 0) "));
    // The titles of one invoice in their own order, 1/2 before 2/2.
    q.Add(QStringLiteral("order by nf.nota_saida, numero_titulo"));
    q.Open();
}

void marcaDuplicatas(const std::vector<qlonglong>& titulos)
{
    db::Query q;
    q.Add(QStringLiteral("UPDATE korvo_fin.titulo_receber SET situacao_duplicata = 'I'"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_receber = :p_sequencial_titulo_receber AND situacao_duplicata = 'G'"));
    for (qlonglong t : titulos) {
        q.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).setAsInteger(t);
        q.ExecSQL();
    }
}

} // namespace

QString DiretorioDuplicata()
{
    return print::DiretorioPrivado();
}

QByteArray BlocoDuplicata(const db::Query& q, host::TF_Nota_Faturada& Form)
{
    const double valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
    Form.Extenso1.SetValue(valor);
    Form.TextoExtenso = Form.Extenso1.Text();
    Form.LinhaExtenso1 = Form.TextoExtenso.mid(0, 90);
    Form.LinhaExtenso2 = Form.TextoExtenso.mid(90, 90);
    Form.LinhaExtenso3 = Form.TextoExtenso.mid(180, 90);

    const QString descricao = texto(q, "descricao"), uf = texto(q, "uf");
    QStringList l(36);
    l[0] = QStringLiteral("\x1b\x0f");   // condensed printing
    l[5] = b(90) + texto(q, "data_emissao");
    l[9] = b(38) + FormatFloat(QStringLiteral("000000"), q.FieldByName(QStringLiteral("nota_saida")).AsFloat()) + b(17)
           + FormatFloat(QStringLiteral("###,###,##0.00"), valor) + b(17) + texto(q, "numero_titulo") + b(9)
           + texto(q, "data_vencimento");
    l[16] = b(47) + texto(q, "razao_social");
    l[17] = b(47) + texto(q, "endereco");
    l[18] = b(47) + descricao.trimmed() + b(54) + uf;
    l[19] = b(47) + descricao + QStringLiteral(" - ") + uf + b(43) + texto(q, "cep");
    l[20] = b(47) + texto(q, "endereco");
    l[21] = b(47) + texto(q, "cgc") + b(43) + texto(q, "inscricao_estadual");
    l[24] = b(47) + Maiusculas(Form.LinhaExtenso1);
    l[25] = b(47) + Maiusculas(Form.LinhaExtenso2);
    l[26] = b(47) + Maiusculas(Form.LinhaExtenso3);
    return cp1252Records(l);
}

void impressao_duplicata_quandorill(host::TF_Nota_Faturada*& Form)
{
    if (!Form)
        throw Error(QStringLiteral("A janela de notas faturadas deve ser informada."));
    host::TF_Nota_Faturada& f = *Form;
    db::Query& q = f.Q_Impressao_Duplicata;

    abreDuplicatas(q, f.SQL_Duplicata);
    if (q.IsEmpty()) {
        // A shipment sold on a representative's own account: the fallback, for this call only.
        f.Q_VerificaMarchant.Close();
        f.Q_VerificaMarchant.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
            .setValue(f.Q_Nota_Fiscal.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).variant());
        f.Q_VerificaMarchant.Open();
        if (f.Q_VerificaMarchant.FieldByName(QStringLiteral("QUANTIDADE")).AsInteger() > 0)
            abreDuplicatas(q, f.Q_Duplicata_Marchant.text());
    }

    QByteArray conteudo;
    std::vector<qlonglong> titulos;
    for (q.First(); !q.Eof(); q.Next()) {
        conteudo += BlocoDuplicata(q, f);
        const db::Field chave = q.FieldByName(QStringLiteral("sequencial_titulo_receber"));
        if (!chave.IsNull())
            titulos.push_back(chave.AsInteger());
    }
    conteudo += cp1252Records({QStringLiteral("\x1b\x12")});

    const QString arquivo = QDir(DiretorioDuplicata()).filePath(QStringLiteral("Dup.txt"));
    gravaArquivoPrivado(arquivo, conteudo);
    f.ArquivoDuplicata = arquivo;

    try {
        print::EnviaArquivoBruto(f.ImpressoraDuplicata, arquivo);
    } catch (const Error& e) {
        dialogs().error(QStringLiteral("As duplicatas não foram impressas.\n") + e.message());
        throw Abort();
    }
    GravaEmTransacaoPropria(db::Database::dataBase(), [&] { marcaDuplicatas(titulos); });
}

} // namespace korvo::returns
