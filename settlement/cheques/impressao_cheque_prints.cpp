// The faces, backs and file copies of the cheque printing window, and its issued-cheque list.
#include "host/dbroutines.h"
#include "platform/text/cp1252.h"
#include "platform/text/gravacao.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "settlement/cheques/impressao_cheque.h"
#include "settlement/cheques/recibo_cheque.h"

#include <QDir>
#include <QLineEdit>
#include <QSpinBox>

namespace korvo::settlement {

namespace {

// A document left open by a failure is dropped, so that nothing of it prints later.
struct DocumentoAberto {
    print::ImpressoraTexto& impressora;
    // Runs on every way out of the scope, exceptions and early returns included. A document
    // already closed is left alone, so the normal path needs no extra call. The printer must
    // outlive this guard, which holds only a reference.
    ~DocumentoAberto()
    {
        if (impressora.Aberto())
            impressora.Cancelar();
    }
};

// A cheque's place on the sheet: the next sheet starts only when a cheque is printed after a full
// one, so that no empty page follows the last.
class LugarNaFolha {
public:
    LugarNaFolha(print::ImpressoraTexto& impressora, int porFolha) : impressora_(impressora), porFolha_(porFolha) {}
    // Gives the zero-based place for the next form, feeding the page first when the last sheet was
    // filled. Call it before writing and ocupa after: repeated calls without ocupa give the same
    // place.
    int proximo()
    {
        if (cheia_)
            impressora_.Novapagina();
        cheia_ = false;
        return lugar_;
    }
    void ocupa()
    {
        // With three cheques per sheet, the places run 0, 1, 2. The third call makes lugar_ 3,
        // sets cheia_ and returns lugar_ to 0, and the page feed waits for a fourth cheque.
        cheia_ = ++lugar_ == porFolha_;
        if (cheia_)
            lugar_ = 0;
    }

private:
    print::ImpressoraTexto& impressora_;
    const int porFolha_;
    int lugar_ = 0;
    bool cheia_ = false;
};

// Opens the printer's document on the bank's form after its print dialog, the page set both before
// and after the dialog; false, and no document, when the dialog was cancelled. The backs leave the
// lines per inch as the printer has them.
bool abreFormulario(print::ImpressoraTexto& impressora, const LeiauteCheque& l, bool linhasPorPolegada)
{
    const QString problema = l.Problema();
    if (!problema.isEmpty())
        throw Error(problema);
    auto pagina = [&] {
        if (linhasPorPolegada)
            impressora.TamanhoQteLPP = l.Oitavos ? print::Lpp::Oito : print::Lpp::Seis;
        impressora.TamanhoQteColunas = l.Colunas();
        impressora.TamanhoQteLinhas = l.QuantidadeLinhas;
    };
    pagina();
    impressora.Abrir();
    // The document is already open while the dialog is shown, so a cancel has to drop it here.
    if (!impressora.Setup()) {
        impressora.Cancelar();
        return false;
    }
    pagina();
    return true;
}

QString cidadeEmpresa(db::Database& database)
{
    db::Query q(database);
    q.setSQL(QStringLiteral("SELECT cidade FROM korvo_fis.empresa WHERE codigo_empresa = :empresa"));
    q.ParamByName(QStringLiteral("empresa")).setValue(EmpresaAtual());
    q.Open();
    return q.FieldByName(QStringLiteral("cidade")).AsString();
}

// Runs the caller's prepared query for one movement, closing it first because it is reused from
// cheque to cheque. A movement without a parameter row counts as no.
bool valorNoExtenso(db::Query& q, qlonglong movimento)
{
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).setAsInteger(movimento);
    q.Open();
    return !q.IsEmpty() && q.FieldByName(QStringLiteral("imprimir_valor_extenso")).AsInteger() != 0;
}

QString sqlVerso()
{
    // The LEFT JOIN keeps titles that have no species. The title key comes last in the order, so
    // titles with the same number print in a stable sequence.
    return QStringLiteral(
        "SELECT btrim(t.numero_titulo) AS numero_titulo, btrim(t.numero_titulo_banco) AS numero_titulo_banco,\n"
        "       btrim(e.codigo_especie) AS codigo_especie\n"
        "  FROM korvo_fin.pagamento_titulo p\n"
        "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
        "  JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario\n"
        "  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
        " WHERE p.sequencial_movimento_bancario = :seq\n"
        " ORDER BY m.documento, t.numero_titulo, t.sequencial_titulo_pagar");
}

// The titles of a cheque for its copy, or the commitment a cheque without titles pays. Each title
// is a row of its own, also when two titles read alike.
QString sqlCopia()
{
    // The NOT EXISTS keeps the two halves apart: the second serves only a cheque movement with no
    // paid title. UNION drops equal rows, so the title key is selected as the eleventh column to
    // keep titles that otherwise read alike; without it they would merge into one. ORDER BY 10, 3,
    // 11 means document, title number and title key, and must follow any change in the column
    // list.
    return QStringLiteral(
        "SELECT m.codigo_especie_movimento, m.data, rpad(COALESCE(t.numero_titulo, ''), 10) AS numero_titulo,\n"
        "       t.codigo_fornecedor, rpad(COALESCE(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), ''), 40) AS razao_social,\n"
        "       m.nominal, p.valor_liquido, b.nome AS nome_banco, e.codigo_especie, m.documento, t.sequencial_titulo_pagar\n"
        "  FROM korvo_fin.pagamento_titulo p\n"
        "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
        "  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
        "  JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario\n"
        "  LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente\n"
        "  LEFT JOIN korvo_fin.agencia a ON a.sequencial_agencia = cc.sequencial_agencia\n"
        "  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = COALESCE(a.codigo_banco, cc.codigo_banco)\n"
        " WHERE p.sequencial_movimento_bancario = :seq\n"
        "UNION\n"
        "SELECT m.codigo_especie_movimento, m.data, ' -        ', 0, rpad(COALESCE(emp.descricao, ''), 38),\n"
        "       m.nominal, m.valor, (SELECT b.nome FROM korvo_fin.banco b WHERE b.codigo_banco = :codigo_banco), '-', m.documento, 0\n"
        "  FROM korvo_fin.movimento_bancario m\n"
        "  JOIN korvo_ger.empenho emp ON emp.codigo_empenho = m.codigo_empenho\n"
        " WHERE m.sequencial_movimento_bancario = :seq AND m.codigo_especie_movimento = 'CHE'\n"
        "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario)\n"
        " ORDER BY 10, 3, 11");
}

} // namespace

// Numbers the cheques and prints their faces in two stages, the first committed before the second
// begins. Returns false only when the print dialog is cancelled, at which point nothing has been
// numbered; an empty list returns true. A numbering failure raises ChequesNaoNumerados, so a
// caller can tell it from a print failure, after which the numbers stay in use.
bool TF_Impressao_Cheque_Verosta::Imprime_Cheque(std::vector<ChequeLista>& Cheques)
{
    numero_cheque = SpinEdit3->value();
    if (Cheques.empty())
        return true;
    const LeiauteCheque l = Leiaute();
    DocumentoAberto guarda{RDprint1};
    if (!abreFormulario(RDprint1, l, true))
        return false;

    // The numbers go into the ledger, committed, before any form leaves: a clerk who loses a race
    // for a cheque or a number prints nothing, and every face printed has its record.
    QList<qlonglong> movimentos;
    QStringList documentos, valores, numeros, nominais;
    for (const ChequeLista& c : Cheques) {
        movimentos << c.Movimento;
        documentos << c.Documento;
        // Fixed notation with two decimals and a point, as the cast to numeric needs: 1234.5 goes
        // as "1234.50".
        valores << QString::number(c.Valor, 'f', 2);
        // Numbers run on by one in list order. Three cheques starting at 100 take 100, 101 and
        // 102, and the member is left at 103.
        numeros << QString::number(numero_cheque++);
        nominais << c.Nominal;
    }
    try {
        // All cheques go in one call within one transaction, so a failure on one leaves none
        // numbered.
        db::runInTransaction(Database, [&] {
            db::Query q(Database);
            q.setSQL(QStringLiteral("SELECT korvo_fin.numera_cheques(CAST(:conta AS numeric), CAST(:movimentos AS numeric[]),"
                                    " CAST(:documentos AS text[]), CAST(:valores AS numeric[]), CAST(:numeros AS text[]),"
                                    " CAST(:nominais AS text[]))"));
            q.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
            q.ParamByName(QStringLiteral("movimentos")).setAsArray(movimentos);
            q.ParamByName(QStringLiteral("documentos")).setAsArray(documentos);
            q.ParamByName(QStringLiteral("valores")).setAsArray(valores);
            q.ParamByName(QStringLiteral("numeros")).setAsArray(numeros);
            q.ParamByName(QStringLiteral("nominais")).setAsArray(nominais);
            q.ExecSQL();
        });
    } catch (const Error& e) {
        throw ChequesNaoNumerados(e.message());
    }

    // From here the numbers are committed. An Error from the queries, the page or the closing is
    // therefore reported with the first and last number taken, which exist because the list is not
    // empty.
    try {
        db::Query parametros(Database);
        parametros.setSQL(QStringLiteral("SELECT p.imprimir_valor_extenso FROM korvo_fin.parametros p\n"
                                         "  JOIN korvo_fin.movimento_bancario m ON m.codigo_empresa = p.codigo_empresa\n"
                                         " WHERE m.sequencial_movimento_bancario = :SEQUENCIAL_MOVIMENTO_BANCARIO\n"
                                         " ORDER BY p.id_parametro LIMIT 1"));
        const QString cidade = cidadeEmpresa(Database);
        LugarNaFolha lugar(RDprint1, l.QuantidadeCheques);
        for (const ChequeLista& c : Cheques) {
            DadosFace d;
            d.ValorNoExtenso = valorNoExtenso(parametros, c.Movimento);
            const int k = lugar.proximo();
            Extenso1.SetValue(c.Valor);
            d.Valor = c.Valor;
            d.Extenso = Extenso1.Text();
            d.Nominal = c.Nominal;
            d.Cidade = cidade;
            d.Data = c.Data.date();
            for (const TextoNaPagina& t : FaceCheque(l, k, d))
                RDprint1.Imp(t.Linha, t.Coluna, t.Texto);
            lugar.ocupa();
        }
        RDprint1.Fechar();
    } catch (const Error& e) {
        throw Error(QStringLiteral("Os cheques nº %1 a %2 ficaram numerados, mas não foram impressos:\r")
                        .arg(numeros.first(), numeros.last())
                    + e.message());
    }
    return true;
}

// Prints on each cheque's back the titles it pays, walking the sheet as the faces do but numbering
// and recording nothing. A cancelled dialog ends it without notice to the caller.
void TF_Impressao_Cheque_Verosta::Impressao_Verso(const std::vector<ChequeLista>& Cheques)
{
    const LeiauteCheque l = Leiaute();
    DocumentoAberto guarda{RDprint1};
    if (!abreFormulario(RDprint1, l, false))
        return;
    db::Query q(Database);
    q.setSQL(sqlVerso());
    LugarNaFolha lugar(RDprint1, l.QuantidadeCheques);
    for (const ChequeLista& c : Cheques) {
        q.Close();
        q.ParamByName(QStringLiteral("seq")).setAsInteger(c.Movimento);
        q.Open();
        // A cheque without titles has no back. The test comes before proximo and ocupa, so it
        // neither takes a place nor starts a sheet.
        if (q.IsEmpty())
            continue;
        std::vector<TituloVerso> titulos;
        for (q.First(); !q.Eof(); q.Next())
            titulos.push_back({q.FieldByName(QStringLiteral("codigo_especie")).AsString(),
                               q.FieldByName(QStringLiteral("numero_titulo")).AsString(),
                               q.FieldByName(QStringLiteral("numero_titulo_banco")).AsString()});
        const int i = lugar.proximo();
        for (const TextoNaPagina& t : VersoCheque(l, i, TextoVerso(titulos)))
            RDprint1.Imp(t.Linha, t.Coluna, t.Texto);
        lugar.ocupa();
    }
    RDprint1.Fechar();
}

// Collects the copies of all cheques into one text file and sends that file raw to
// ImpressoraCopia. Returns false only when the dialog for the first copy number is cancelled;
// having nothing to copy returns true.
bool TF_Impressao_Cheque_Verosta::ImprimeCopias(const std::vector<ChequeLista>& Cheques)
{
    int copia = 0;
    {
        TF_Impressao_Cheque_Verosta_Numero dialogo(this);
        if (dialogo.ShowModal() != mrOk)
            return false;
        // One less than the number typed, because copia is raised before use: typing 5 makes the
        // first copy 5. Cheques without rows are skipped before the increment and leave no gap.
        copia = dialogo.SpinEdit1->value() - 1;
    }
    db::Query q(Database);
    q.setSQL(sqlCopia());
    QStringList linhas;
    for (const ChequeLista& c : Cheques) {
        q.Close();
        q.ParamByName(QStringLiteral("seq")).setAsInteger(c.Movimento);
        // Used only by the commitment half of the query; the title half finds the bank through the
        // movement's account.
        q.ParamByName(QStringLiteral("codigo_banco")).setAsInteger(SpinEdit1->value());
        q.Open();
        if (q.IsEmpty())
            continue;
        DadosCopia d;
        d.Copia = ++copia;
        d.NomeBanco = q.FieldByName(QStringLiteral("nome_banco")).AsString();
        d.Agencia = Edit1->text();
        d.Data = q.FieldByName(QStringLiteral("data")).AsDateTime();
        // The number and payee the run gave the cheque, whether or not its face was printed.
        d.Documento = c.Documento;
        d.Valor = c.Valor;
        Extenso1.SetValue(c.Valor);
        d.Extenso = Extenso1.Text();
        d.Nominal = c.Nominal;
        for (q.First(); !q.Eof(); q.Next())
            d.Titulos.push_back({q.FieldByName(QStringLiteral("codigo_especie")).AsString(),
                                 q.FieldByName(QStringLiteral("numero_titulo")).AsString(),
                                 q.FieldByName(QStringLiteral("razao_social")).AsString(),
                                 q.FieldByName(QStringLiteral("valor_liquido")).AsFloat()});
        linhas += LinhasCopia(d);
    }
    if (linhas.isEmpty())
        return true;
    const QByteArray conteudo = cp1252Records(linhas);
    const QString arquivo = QDir(print::DiretorioPrivado()).filePath(QStringLiteral("Cheque.txt"));
    // Outside the try, so a failed write keeps its own message; only a failure to send the file
    // gets the text about the copies.
    gravaArquivoPrivado(arquivo, conteudo);
    try {
        print::EnviaArquivoBruto(ImpressoraCopia, arquivo);
    } catch (const Error& e) {
        throw Error(QStringLiteral("As cópias dos cheques não foram impressas.\n") + e.message());
    }
    return true;
}

// Keeps the movements in the member as well as handing them to the report, which lives only for
// this call.
void TF_Impressao_Cheque_Verosta::RelacaoChequesEmitidos(const QList<qlonglong>& Movimentos)
{
    clausula_in_movimento = Movimentos;
    TF_Rel_Cheque_Emitido relacao(Database);
    relacao.abre(Edit2->text(), Movimentos);
    relacao.font.setPointSizeF(8);
    visualiza(relacao);
}

} // namespace korvo::settlement
