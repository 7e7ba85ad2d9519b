#pragma once
// Free routines on the shared connection "Data_Base" that every window and bank-file writer calls.
// Tables, columns, sequences and conditions passed in are program text (checked as identifiers
// where they are names); every data value travels as a bound parameter.
#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvo {

// Set once a browse window is created or a settlement is cancelled in this process.
extern bool LogAuditoriaAtivo;

using NamedValues = std::vector<std::pair<QString, QVariant>>;

void GravaLogAuditoria(const QString& Observacao, const QString& Acao, const QString& Janela);
bool TemAcesso(const QString& Acao, const QString& Janela);
QString NomeEmpresa(double Empresa);
QImage LogotipoEmpresa();                 // null image when there is none or anything fails
QString UsuarioAtual();
qlonglong CodigoUsuarioAtual();
QVariant EmpresaAtual();
// The server's clock (now()) as an instant in whole seconds, in the workstation's zone.
QDateTime DataHoraServidor();
// Whether the workstation's clock is within an eighth of a day of the server's, as instants.
bool RelogiosConferem(const QDateTime& servidor, const QDateTime& local);
QVariant LeConfiguracao(const QString& Coluna);
// Condicao may use named parameters whose values come in CondicaoParams.
QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                    const QString& Condicao, const NamedValues& CondicaoParams, const QVariant& Valor);
inline QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QVariant& Valor)
{
    return BuscaValor(Tabela, Campo, CampoChave, QString(), {}, Valor);
}
// Every selected column of the first matching row as text (null as empty), or nothing.
std::optional<NamedValues> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                         const QString& Condicao, const NamedValues& CondicaoParams, const QVariant& Valor);
double ProximoSequencial(const QString& Sequencia);
void InsereClausulaIn(int Chave, const QVariant& Valor);
void ExcluiClausulaIn(int Chave);
void SubstituiTextoSQL(db::Query& Consulta, const QString& De, const QString& Para);
void AlternaMacrosSQL(db::Query& Consulta, const QStringList& Macros, bool Ativar);
QString AlternaMacrosTexto(const QString& sql, const QStringList& Macros, bool Ativar);
QString NomeEstacaoTrabalho();

struct TParametrizacaoImpressoraCheque {
    QString MarcaImpressora;
    QString PortaImpressao;
};
TParametrizacaoImpressoraCheque ParametrosImpressoraCheque(const QString& Estacao);

// Creates, opens and returns a query with the caller's SQL; the caller owns it.
db::Query* AbreConsulta(std::unique_ptr<db::Query>& Consulta, const QString& SQL);
int EntidadeAtiva(double IdEntidade);
int VerificaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString& NumeroTitulo,
                                const QString& UsuarioLiberado, const QDate& DataVencimento);

// Throws unless the text is a plain (optionally schema-qualified) SQL identifier.
void checkIdentifier(const QString& name);
// Throws unless the text is a column expression or condition that cannot end or hide part of the
// statement: no ';', comment markers, '$' or backslash, quotes and parentheses balanced.
void checkExpression(const QString& expr);

} // namespace korvo
