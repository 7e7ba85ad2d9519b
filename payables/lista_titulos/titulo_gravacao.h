#pragma once
// The defaults and save rules of a payable title in the browse's title query, as functions of the
// row's values and what the database answers about them: the values a new title starts with, the
// ordered checks before a post (with the values they derive), the issue-date rule of stand-alone
// titles, the origin items after a post or on entering edit, and the checks before a delete.
#include "host/dialogs.h"
#include "payables/editor_titulo/titulo_regras.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace korvo::db {
class UpdateSQL;
}

namespace korvo::payables {

// ---- how a title is written

// The columns a new title's insert writes, in order; a change writes them less the key,
// CODIGO_USUARIO, SEQUENCIAL_NOTA_ENTRADA, ID_ADIANTAMENTO_FORNECEDOR and SEQUENCIAL_ROMANEIO.
const QStringList& colunasGravadasTitulo();
// The title query's update statements, every value bound by name: the four dates cut to the day,
// the null charges stored as 0, a null bank title number as "." (the insert a null VALOR_DOCUMENTO
// as 0, the change a null VALOR_FECHAMENTO_CAMBIO as 0); change and delete by the old key.
void gravacaoTituloPagar(db::UpdateSQL& u);

using ValoresColunas = std::vector<std::pair<QString, QVariant>>;

// ---- defaults of a new title

struct EspecieUsuario {
    QVariant chave;      // SEQUENCIAL_ESPECIE_TITULO
    QString codigo;
    QString descricao;
};

// The species a new title takes: of those granted to the user, "DUP", else "TIT", else the first.
std::optional<EspecieUsuario> especiePadrao(const std::vector<EspecieUsuario>& concedidas);

// The company of a new title: the one chosen in the browse's list, or the current one under "<Todas>"
// (0) or when none was chosen (a browse only created).
QVariant empresaNovoTitulo(const QVariant& escolhida, const QVariant& atual);

struct FatosNovoTitulo {
    QVariant sequencial;              // next value of KORVO_FIN.SQ_TITULO_PAGAR
    QVariant empresa;                 // empresaNovoTitulo
    QString razaoEmpresa;
    QVariant localParametro;          // CODIGO_EMPRESA_LOCAL_TIT_PAGAR of the current company (null: none)
    QVariant empresaAtual;
    QString razaoLocal;               // of the collection place taken
    qlonglong codigoUsuario = 0;
    QString usuario;                  // the database user
    std::vector<EspecieUsuario> especies;
    QVariant indiceEmpresa;           // KORVO_FIS.EMPRESA.CODIGO_INDICE of the title's company
    QString descricaoIndice;
    QDate hoje;                       // the workstation's day
};

// The collection place of a new title: the current company's parameter, else the current company.
QVariant localNovoTitulo(const QVariant& localParametro, const QVariant& empresaAtual);

// Every column a new title is given, in the order they are set.
ValoresColunas valoresIniciaisTituloPagar(const FatosNovoTitulo& f);

// ---- checks before a post

// What the checks read of the row (the editor's current values).
struct TituloAGravar {
    bool inserindo = false;
    QVariant chave;                   // SEQUENCIAL_TITULO_PAGAR
    QVariant modalidadePagamento;
    QString razaoSocialFornecedor;
    QString codigoEspecie;
    QVariant sequencialEspecie;
    QString origem;
    QString documento;
    QDate dataEmissao;
    QDate dataVencimento;
    QVariant codigoEmpresa;
    QVariant codigoEmpresaLocal;
    QVariant codigoFornecedor;
    qlonglong contratoCambio = 0;     // CONTRATO_CAMBIO (the exchange contracts counted)
    QVariant idContratoCambio;
    QVariant idContrato;
    QVariant abatimento;
    double desconto = 0;
    QDate dataDesconto;
    QString descTipoDesconto;
    QVariant tipoDesconto;
    QVariant codigoFavorecido;
    QVariant codigoFavorecidoAntes;   // as fetched (an edit)
    QVariant idContaCorrenteEntidade;
    QString favorecido;               // FAVORECIDO as the row holds it
    double valor = 0;                 // VALOR
};

// What the checks ask the database; the window answers from it, the tests from a table.
class ConsultasGravacao {
public:
    virtual ~ConsultasGravacao() = default;
    virtual QVariant especiePorCodigo(const QString& codigo) = 0;            // its key, null when none
    virtual QString descricaoTitulo(const QVariant& chave) = 0;              // KORVO_FIN.DESCRICAO_TITULO
    virtual bool matriculaDaEmpresa(qlonglong matricula, const QVariant& empresa) = 0;
    virtual bool temDistribuicao() = 0;                                      // the editor's cost lines
    virtual QVariant diasVencimentoFuturo(const QVariant& local) = 0;        // DIAS_VENCIMENTO_FUTURO_PAGAR
    struct Fornecedor {
        QString situacao;
        QVariant idEntidade;
    };
    virtual std::optional<Fornecedor> fornecedor(const QVariant& codigo) = 0;
    virtual bool entidadeAtiva(const QVariant& idEntidade) = 0;
    struct Contrato {
        bool tipoAceito = false;      // its type is of kind "FO", "DP" or "CG"
        QVariant fornecedor;
    };
    virtual std::optional<Contrato> contrato(const QVariant& id) = 0;
    struct Complemento {
        QString ocorrencia;           // the occurrence kind's description
        QString complemento;
    };
    // The complements of the title's rebate occurrences (numeric, changing the title's rebate).
    virtual std::vector<Complemento> complementosAbatimento(const QVariant& chave) = 0;
    virtual bool empresaPermitida(const QVariant& empresa) = 0;
    virtual bool especieConcedida(const QVariant& especie) = 0;
    virtual int diasEmissaoAvulso() = 0;                                     // N of 'p$dias_emissao_titulo_avulso'
    virtual QVariant contaEntidade(const QVariant& fornecedor, const QVariant& favorecido) = 0;
    virtual QString situacaoAprovacaoGravada(const QVariant& chave) = 0;
};

// A refused check: its message as a dialog of its kind (the issue-date rule as the box captioned
// "Atenção"), and the editor control that takes the focus (empty: none).
struct FalhaGravacao {
    int passo = 0;                    // 2 to 16
    QString mensagem;
    MsgKind tipo = MsgKind::Error;
    bool caixaAtencao = false;
    QString foco;
};

struct ResultadoGravacao {
    ValoresColunas escritas;          // the values the checks derived, in order (those before a refusal)
    std::optional<FalhaGravacao> falha;
    bool emissaoTravada = false;      // the issue-date rule applied and passed: the field locks once posted
};

// A complement read as a number: "10,50", "10.50" and "1.050,00" alike; nothing when it is no number.
std::optional<double> complementoNumerico(const QString& complemento);

// The checks in order; the first refusal ends them. hoje: the workstation's day. The fifteen of the
// stored rules, then the title's value, which is never negative.
ResultadoGravacao verificaGravacaoTitulo(const TituloAGravar& t, ConsultasGravacao& c, const QDate& hoje);

// ---- the issue-date rule of stand-alone titles

// Whether it applies: a title being inserted, of origin "D", with N above 0.
bool regraEmissaoAplica(bool inserindo, const QString& origem, int n);
// The refusal of an issue date outside [hoje - n, hoje], or nothing.
std::optional<QString> recusaEmissao(const QDate& emissao, const QDate& hoje, int n);

// ---- after a post, on entering edit

// The origin items by their letters: a conversion's group disabled whole; "Conversão" disabled, and
// with the academic items "Folha Pagamento" too; "Adiantamento" only from the supplier-advance screen.
void origemAposGravar(EstadoOrigem& e, QChar origem, bool utilizaAcademico, bool adiantamentoFornecedor);

// ---- checks before a delete

struct AprovacoesTitulo {
    qlonglong aprovados = 0, vistos = 0, reprovados = 0;
};
// The refusal of a delete, or nothing: origins "M", "T", "A", "O" only from their own windows (unless
// vOrigem is "O", a browse never shown), then under APROVACAO_PAGAMENTO 1 an approved, visaed or
// rejected title.
std::optional<QString> recusaExclusao(const QString& vOrigem, const QString& origem, bool aprovacaoPagamento,
                                      const AprovacoesTitulo& a);

} // namespace korvo::payables
