#include "returns/boleto_prints.h"

#include "host/dbroutines.h"
#include "returns/boleto_common.h"

namespace korvo::returns {

namespace {

bool cooperativa()
{
    const QVariant v = LeConfiguracao(QStringLiteral("CODIGO_COOPERATIVA"));
    return !v.isNull() && v.toDouble() > 0;
}

struct Marca {
    qlonglong titulo;
    qlonglong numero;
};

void marcaImpressos(const std::vector<Marca>& marcas)
{
    db::Query q;
    q.Add(QStringLiteral("UPDATE korvo_fin.titulo_receber"));
    q.Add(QStringLiteral("   SET numero_titulo_banco = :numero_titulo_banco, situacao = 'I'"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber"));
    for (const Marca& m : marcas) {
        q.ParamByName(QStringLiteral("numero_titulo_banco")).setAsInteger(m.numero);
        q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(m.titulo);
        q.ExecSQL();
    }
}

void exigeObjetos(db::Query* DataSet, host::TRDprint* Printer)
{
    if (!DataSet || !Printer)
        throw Error(QStringLiteral("O conjunto de títulos e a impressora devem ser informados."));
}

void imprime(const LeiauteBoleto& leiaute, db::Query*& DataSet, host::TRDprint*& Printer)
{
    exigeObjetos(DataSet, Printer);
    ImprimeBoletos(leiaute, *DataSet, *Printer);
}

} // namespace

std::optional<QString> LinhaNotaFiscal(qlonglong SequencialTituloReceber)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT observacao2 FROM korvo_fin.titulo_receber_observacao"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber"));
    q.Add(QStringLiteral(" ORDER BY id_titulo_receber_observacao"));
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(SequencialTituloReceber);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    QStringList notas;
    for (q.First(); !q.Eof(); q.Next())
        notas << q.FieldByName(QStringLiteral("observacao2")).AsString();
    return QStringLiteral("Nota Fiscal: ") + notas.join(QLatin1Char('/'));
}

void ImprimeBoletos(const LeiauteBoleto& Leiaute, db::Query& Titulos, print::ImpressoraTexto& Impressora)
{
    if (!Titulos.Active())
        Titulos.Open();
    Titulos.First();
    qlonglong numero = Titulos.FieldByName(QStringLiteral("numero_primeiro_boleto")).AsInteger();
    const bool comNota = Leiaute.LinhaNotaFiscal && cooperativa();

    if (Leiaute.Pagina) {
        Impressora.TamanhoQteColunas = Leiaute.Pagina->Colunas;
        Impressora.TamanhoQteLinhas = Leiaute.Pagina->Linhas;
        if (Leiaute.Pagina->Lpp)
            Impressora.TamanhoQteLPP = *Leiaute.Pagina->Lpp;
        Impressora.FonteTamanhoPadrao = Leiaute.Pagina->Fonte;
    }

    // The whole run is composed first: what is numbered is what the user sends to the printer.
    std::vector<Marca> marcas;
    Impressora.Abrir();
    try {
        while (!Titulos.Eof()) {
            const qlonglong chave = Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger();
            DadosBoleto dados{Titulos, numero, comNota ? LinhaNotaFiscal(chave) : std::nullopt};
            for (const CampoBoleto& c : Leiaute.Campos) {
                const std::optional<QString> t = c.Texto(dados);
                if (!t)
                    continue;
                if (c.TerminaNaColuna)
                    Impressora.ImpD(c.Linha, c.Coluna, *t, c.Fontes);
                else
                    Impressora.ImpF(c.Linha, c.Coluna, *t, c.Fontes);
            }
            marcas.push_back({chave, numero});
            Titulos.Next();
            ++numero;
            if (!Titulos.Eof())
                Impressora.Novapagina();
        }
    } catch (...) {
        Impressora.Cancelar();
        throw;
    }

    if (!Impressora.Setup()) {
        Impressora.Fechar();   // a cancelled document closes unprinted
        return;
    }
    try {
        // A printer that refuses the document undoes the numbering with it.
        GravaEmTransacaoPropria(db::Database::dataBase(), [&] {
            marcaImpressos(marcas);
            Impressora.Fechar();
        });
    } catch (...) {
        Impressora.Cancelar();
        throw;
    }
}

void impressao_boleto_molvena(db::Query*& DataSet, host::TRDprint*& Printer)
{
    imprime(LeiauteMolvena(), DataSet, Printer);
}

void imprime_boletos_nota_saida_banco_do_brasil(db::Query*& DataSet, host::TRDprint*& Printer)
{
    imprime(LeiauteBancoDoBrasil(), DataSet, Printer);
}

void imprime_boletos_nota_saida_bradesco(db::Query*& DataSet, host::TRDprint*& Printer)
{
    imprime(LeiauteBradesco(), DataSet, Printer);
}

void imprime_boletos_nota_saida_credinosp(db::Query*& DataSet, host::TRDprint*& Printer)
{
    imprime(LeiauteCredinosp(), DataSet, Printer);
}

void imprime_boletos_nota_saida_real(db::Query*& DataSet, host::TRDprint*& Printer)
{
    imprime(LeiauteReal(), DataSet, Printer);
}

} // namespace korvo::returns
