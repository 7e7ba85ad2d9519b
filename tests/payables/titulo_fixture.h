#pragma once
// The payable-title editor's tests: a database with every demo file of db/demo, loaded once per
// program, and the editor over a browse of one title. Tests that change a title work on
// a copy of a demo title (keys 3900 to 3999), which SetUp removes again.
#include "banco_fixture.h"
#include "titulo_browse_fake.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/dbwidgets.h"

#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <map>

namespace korvo::test {

inline QString titulosDemo()
{
    static const QString info = freshDemoDatabase();
    return info;
}

// Answers by the text of the message (its first button otherwise); the save question is answered
// No unless a test says otherwise, so that nothing is saved by accident.
class Respostas : public ScriptedDialogs {
public:
    std::map<QString, int> respostas{{QStringLiteral("Dados alterados"), mrNo}};
    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override
    {
        shown.push_back({QStringLiteral("message"), caption, text, kind, buttons});
        for (const auto& [trecho, resposta] : respostas)
            if (text.contains(trecho))
                return resposta;
        return buttons.empty() ? mrOk : buttons.front();
    }
};

class TituloTest : public TesteNoBanco {
public:
    Respostas dlg;
    ScopedDialogs scoped{&dlg};
    CapturedErrors errors;

    void SetUp() override
    {
        preparaBanco(titulosDemo(), QStringLiteral(
            "DELETE FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user);"
            "DELETE FROM korvo_fin.historico_cancelamento_pagfor WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_mat.vencimentos_nota WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_fin.item_conversao_pagar WHERE sequencial_titulo_destino BETWEEN 3900 AND 3999 OR sequencial_titulo_origem BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "UPDATE korvo.config_korvo SET utiliza_academico = 0, aprovacao_pagamento = 1, utiliza_replicacao_dados = 0,"
            "  calculo_faturamento = 'METODO_A', plano_contas_unificado = 0;"
            "UPDATE korvo_fin.parametros SET qtde_aprovacao_financeira = 2, altera_titulo_pagar = 0,"
            "  dias_minimo_vencimento = 3 WHERE codigo_empresa = 1;"
            "UPDATE korvo_fin.parametros SET qtde_aprovacao_financeira = NULL, altera_titulo_pagar = 1 WHERE codigo_empresa = 2;"));
    }

    // A copy of a demo title under a key of the test's own, with extra column values, and of its
    // cost distribution, so that a title whose species requires one still saves.
    static void copia(int origem, int chave, const QString& colunas = QStringLiteral("{}"))
    {
        sql(QStringLiteral("INSERT INTO korvo_fin.titulo_pagar SELECT (jsonb_populate_record(NULL::korvo_fin.titulo_pagar,"
                           " to_jsonb(t) || jsonb_build_object('sequencial_titulo_pagar', %2) || '%3'::jsonb)).*"
                           " FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = %1;"
                           "INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_objeto_custo, valor,"
                           " codigo_empenho, origem, observacao, id_historico)"
                           " SELECT %2, c.codigo_objeto_custo, c.valor, c.codigo_empenho, c.origem, c.observacao, c.id_historico"
                           " FROM korvo_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = %1"
                           " ORDER BY c.id_custo_titulo_pagar")
                .arg(origem)
                .arg(chave)
                .arg(colunas));
    }

    // A whole stored row as text, to compare before and after.
    QString linha(int chave) const
    {
        return le(QStringLiteral("SELECT to_jsonb(t)::text FROM korvo_fin.titulo_pagar t WHERE sequencial_titulo_pagar = %1")
                      .arg(chave));
    }

    QStringList mensagens() const { return mensagensMostradas(dlg); }
    bool mostrou(const QString& texto) const { return mensagens().contains(texto); }
};

// The editor over a browse of one title.
struct Editor {
    TituloPagarUmTitulo browse;
    payables::TF_Titulo_Pagar_Detalhe detalhe{browse};

    ~Editor() { detalhe.hide(); }
    db::DataSet& titulo() { return browse.Q_Titulo; }
    db::DataField& campo(const char* c) { return browse.Q_Titulo.FieldByName(QString::fromLatin1(c)); }
    // The browse's "&Altera": a change, the editor shown while fn runs.
    void altera(int chave, const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& fn)
    {
        browse.abre(chave);
        ASSERT_FALSE(browse.Q_Titulo.IsEmpty()) << chave;
        detalhe.AtivaOuDesativa = true;
        onModal<payables::TF_Titulo_Pagar_Detalhe>(fn);
        detalhe.AlteraRegistro(browse.Q_Titulo);
    }
    void novo(const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& fn)
    {
        browse.abre(QVariant());
        detalhe.AtivaOuDesativa = true;
        onModal<payables::TF_Titulo_Pagar_Detalhe>(fn);
        detalhe.NovoRegistro(browse.Q_Titulo);
    }
    void consulta(int chave, const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& fn)
    {
        browse.abre(chave);
        ASSERT_FALSE(browse.Q_Titulo.IsEmpty()) << chave;
        onModal<payables::TF_Titulo_Pagar_Detalhe>(fn);
        detalhe.ConsultaRegistro(browse.Q_Titulo);
    }
    // The payment window's "&Detalhes": a hidden browse.
    void visualiza(int chave, const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& fn)
    {
        browse.visivel = false;
        browse.abre(chave);
        ASSERT_FALSE(browse.Q_Titulo.IsEmpty()) << chave;
        onModal<payables::TF_Titulo_Pagar_Detalhe>(fn);
        detalhe.VisualizaTitulo(browse.Q_Titulo);
    }
};

inline int abaIndex(payables::TF_Titulo_Pagar_Detalhe& d, QWidget* pagina)
{
    return d.PageControl1->indexOf(pagina);
}
inline bool abaVisivel(payables::TF_Titulo_Pagar_Detalhe& d, QWidget* pagina)
{
    return d.PageControl1->isTabVisible(abaIndex(d, pagina));
}
inline QString abaLegenda(payables::TF_Titulo_Pagar_Detalhe& d, QWidget* pagina)
{
    return d.PageControl1->tabText(abaIndex(d, pagina));
}

} // namespace korvo::test
