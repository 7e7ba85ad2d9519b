// The document rules of the payable-title editor: each field's exit, the searches, the origin
// group, the payee and the routines they share.
#include "payables/editor_titulo/titulo_pagar_detalhe.h"

#include "forms/detailgrid_exit.h"
#include "forms/mascara_edicao.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace korvo::payables {

namespace {

// The in-list key through which the searches get the title's supplier or company.
constexpr int kChave = 4044;

// Null and whitespace-only text both count as blank, but a code of 0 does not: "0" is a filled
// field here. Where 0 also means "none", as with the payee, the handler has to test for it itself.
bool vazio(const db::DataField& f)
{
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

// Takes the colour from the widget's current state, so it must be called after setEnabled; called
// before, it would paint the old state.
void pintaPeloEstado(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, w->isEnabled() ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    w->setPalette(pal);
}

// Unlike pintaPeloEstado, the colour follows the flag and not the widget, so the caller has to
// pass the same value it gave to setEnabled or the two will disagree.
void pintaCor(QWidget* w, bool janela)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, janela ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
}

// A request rather than a demand: a hidden or disabled control is skipped and the focus stays
// where it was. Code that enables a control and then focuses it must keep that order.
void foca(QWidget* w)
{
    if (canFocus(w))
        VoltaFoco(w);
}

// Leaves by exception, so nothing after the call runs in the exit handler or in whoever called it.
// Messages and clearing of columns therefore come before it. The focus move it makes can set off
// other exits, which is why the field exits below return at once while RetomandoFoco() is true.
[[noreturn]] void recusa(QWidget* campo)
{
    VoltaFoco(campo);
    throw Abort();
}

} // namespace

// Meant to run once per form: Add appends to the SQL text, so a second call would double both
// statements, and the signal connections below would fire twice. Only the text is set here; the
// parameters are bound by Calcula_Valor_Liquido and abreCotacao just before each opening.
void TF_Titulo_Pagar_Detalhe::ligaRegras()
{
    Q_ValorAtualizado.Add(QStringLiteral("SELECT /*PRG #4044*/ pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date)"
                                         " AS valor_atualizado"));
    Q_ValorAtualizado.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :sequencial_titulo_pagar"));
    // For origin T the exchange value is the one passed in, so a typed 5.20 comes back as 5.20.
    // For the other origins it is the index's rate at :HOJE, the same figure the second column
    // returns.
    Q_Cotacao.Add(QStringLiteral("SELECT /*PRG #4044*/ CASE WHEN :ORIGEM = 'T' THEN CAST(:VALOR AS numeric)"));
    Q_Cotacao.Add(QStringLiteral("            ELSE korvo_fin.valor_indice(:CODIGO_INDICE, :HOJE) END AS valor_cambio,"));
    Q_Cotacao.Add(QStringLiteral("       korvo_fin.valor_indice(:CODIGO_INDICE, :HOJE) AS cotacao_hoje"));

    // Adapts a member function without arguments to the exit callback, which receives the widget.
    auto saida = [this](QWidget* w, void (TF_Titulo_Pagar_Detalhe::*fn)()) {
        setOnExit(w, [this, fn](QObject*) { (this->*fn)(); });
    };
    saida(DBEdit20, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
    saida(DBEdit13, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
    saida(DBEdit15, &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
    saida(DBEdit2, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
    saida(DBEdit1, &TF_Titulo_Pagar_Detalhe::DBEdit1Exit);
    saida(DBEdit10, &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
    saida(DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
    saida(DBEdit7, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    // The exchange closing value shares the amount's exit, so leaving either field regenerates the
    // cost and repeats the percentage rules.
    saida(DBEdit_ValorFechamentoCambio, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    saida(DBEdit18, &TF_Titulo_Pagar_Detalhe::DBEdit18Exit);
    saida(DBDateEdit2, &TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit);
    saida(DBDateEdit3, &TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit);
    saida(DBEdit_Favorecido, &TF_Titulo_Pagar_Detalhe::DBEdit_FavorecidoExit);
    // These fields differ only in which rule applies, so they share CampoValorExit and are told
    // apart by the enum. The due date is not in the table because its exit can be refused, which
    // needs a handler of its own.
    const std::pair<QWidget*, CampoValor> valores[] = {
        {dbMultaPerc, CampoValor::JurosMulta},   {DBEdit8, CampoValor::Multa},
        {DBDateEdit4, CampoValor::DataDesconto}, {dbMoraPerc, CampoValor::JurosMora},
        {DBEdit9, CampoValor::MoraDiaria},       {DBEdit12, CampoValor::ValorJuros},
        {DBEdit16, CampoValor::DescontoDiario},  {DBCalcEdit4, CampoValor::Desconto},
        {DBComboBox1, CampoValor::TipoDesconto}, {dbEdtTaxaBoleto, CampoValor::TaxaBoleto},
    };
    // The enum is copied into the lambda because the loop's binding no longer exists when the exit
    // fires.
    for (const auto& [w, c] : valores)
        setOnExit(w, [this, c = c](QObject*) { CampoValorExit(c); });

    bind(b_Empresa, &QToolButton::clicked, [this] { b_EmpresaClick(); });
    bind(B_Local, &QToolButton::clicked, [this] { B_LocalClick(); });
    bind(B_Especie, &QToolButton::clicked, [this] { B_EspecieClick(); });
    bind(b_Fornecedor, &QToolButton::clicked, [this] { b_FornecedorClick(); });
    bind(b_Banco, &QToolButton::clicked, [this] { b_BancoClick(); });
    bind(b_indice, &QToolButton::clicked, [this] { b_indiceClick(); });
    bind(B_Contrato, &QToolButton::clicked, [this] { B_ContratoClick(); });
    bind(b_Matricula, &QToolButton::clicked, [this] { b_MatriculaClick(); });
    bind(btnFavorecido, &QToolButton::clicked, [this] { btnFavorecidoClick(); });

    // The origin group follows the row's value; entering and leaving it are focus moves.
    connect(&fonte(), &db::DataSource::dataChanged, this, [this](db::DataField* f) {
        // A change reported without a field may concern any column, so the group is refreshed then
        // as well as when ORIGEM itself changes.
        if (!f || f->FieldName().compare(QLatin1String("ORIGEM"), Qt::CaseInsensitive) == 0)
            runGuarded([this] { RG_OrigemChange(); });
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* de, QWidget* para) {
        if (!isVisible())
            return;
        // The signal covers the whole application, so entering and leaving are worked out from the
        // ancestors of both widgets. Moving from one radio button to another sets both flags and
        // triggers neither handler. Focus being handed back after a refusal is not treated as
        // leaving, otherwise RG_OrigemExit would pull it on to the contract field.
        const bool saiu = de && RG_Origem->isAncestorOf(de);
        const bool entrou = para && RG_Origem->isAncestorOf(para);
        if (!saiu && entrou)
            runHandler([this] { RG_OrigemEnter(); });
        else if (saiu && !entrou && !RetomandoFoco())
            runHandler([this] { RG_OrigemExit(); });
    });
}

// ---- routines ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    // A title opened for viewing keeps its buttons as they are. Otherwise the enabled states are
    // copied into a plain structure, the rule function works on that copy, and the result goes
    // back to the buttons.
    if (visualizacao_ || !Q_TituloPagar().Active())
        return;
    EstadoOrigem e;
    e.grupoHabilitado = RG_Origem->isEnabled();
    for (int i = 0; i < RG_Origem->count(); ++i)
        e.itens.push_back(RG_Origem->button(i)->isEnabled());
    desabilitaOrigemAvulso(e, origem(), browse.browseVisivel());
    // Entry i of the list belongs to button i, so the list has to be filled and read back in the
    // same order. The group's own state is passed in for the rule but not copied back.
    for (int i = 0; i < RG_Origem->count(); ++i)
        RG_Origem->button(i)->setEnabled(e.itens[size_t(i)]);
}

// Three answers: true for a foreign currency, false for the national one or for a title without an
// index, and nothing when the national currency is not known. With national currency 1, index 3
// gives true, index 1 and a null index give false.
std::optional<bool> TF_Titulo_Pagar_Detalhe::moedaEstrangeira()
{
    QVariant nacional;
    try {
        nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    } catch (const std::exception&) {
        // A failed configuration read becomes "unknown" instead of an exception, so a field's exit
        // or a panel refresh is not broken off by it.
        return std::nullopt;
    }
    if (nacional.isNull())
        return std::nullopt;
    const QVariant indice = campo("CODIGO_INDICE").Value();
    // Compared as numbers, so the same code matches even if one side arrives as text and the other
    // as a number.
    return !indice.isNull() && indice.toDouble() != nacional.toDouble();
}

// For callers that need a plain yes or no: an unknown national currency counts as a national
// title.
bool TF_Titulo_Pagar_Detalhe::tituloEstrangeiro()
{
    return moedaEstrangeira().value_or(false);
}

void TF_Titulo_Pagar_Detalhe::AtualizaPainelFechamentoCambio()
{
    // Also called for titles that are only shown; in that case just the panel's visibility
    // changes.
    if (!Q_TituloPagar().Active())
        return;
    const bool visivel = moedaEstrangeira().value_or(false);
    Panel_FechamentoCambio->setVisible(visivel);
    // A national title has no exchange closing; a shown title is never written.
    if (visivel || !editando())
        return;
    // Both columns are tested before being written, so a title that has no exchange closing is not
    // written to just because its currency field was left. A null value stays null; only a
    // non-zero one becomes 0.
    if (!campo("DATA_FECHAMENTO_CAMBIO").IsNull())
        campo("DATA_FECHAMENTO_CAMBIO").Clear();
    if (!campo("VALOR_FECHAMENTO_CAMBIO").IsNull() && campo("VALOR_FECHAMENTO_CAMBIO").AsFloat() != 0)
        campo("VALOR_FECHAMENTO_CAMBIO").setValue(0);
}

// Looks up the collection company set for this pair of title company and current user, ignoring
// the case of the user name. The inner join means that a setting pointing to a company that does
// not exist counts as no setting. The first row is used.
std::optional<TF_Titulo_Pagar_Detalhe::LocalCobranca> TF_Titulo_Pagar_Detalhe::leLocalCobranca()
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social"));
    q.Add(QStringLiteral("  FROM korvo_fin.parametro_local_cobranca p"));
    q.Add(QStringLiteral("  JOIN korvo_fis.empresa e ON e.codigo_empresa = p.codigo_empresa_local"));
    q.Add(QStringLiteral(" WHERE p.codigo_empresa = :empresa AND upper(p.usuario) = upper(:usuario)"));
    q.ParamByName(QStringLiteral("empresa")).setValue(campo("CODIGO_EMPRESA").Value());
    q.ParamByName(QStringLiteral("usuario")).setAsString(UsuarioAtual());
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return LocalCobranca{q.FieldAt(0).variant(), q.FieldAt(1).AsString()};
}

// Concerns origin M alone; for other origins it returns without touching the field or its lock.
// Because it reads both ORIGEM and CODIGO_EMPRESA from the record, those have to be written before
// it is called.
void TF_Titulo_Pagar_Detalhe::SugereLocalCobranca()
{
    if (!Q_TituloPagar().Active() || origem() != QLatin1Char('M'))
        return;
    const std::optional<LocalCobranca> local = leLocalCobranca();
    if (local) {
        const db::DataField& atual = campo("CODIGO_EMPRESA_LOCAL");
        // While inserting, each call overwrites the location, so changing the company brings in
        // that company's setting. On an existing title a filled location is kept, and just null or
        // 0 is replaced.
        if (inserindo() || atual.IsNull() || atual.AsFloat() == 0) {
            grava("CODIGO_EMPRESA_LOCAL", local->empresa);
            grava("RAZAO_SOCIAL_LOCAL", local->razaoSocial);
        }
        // The lock depends on the setting existing, not on the value having been written: an
        // existing title that keeps its own location is locked too.
        DBEdit13->setEnabled(false);
        B_Local->setEnabled(false);
        pintaCor(DBEdit13, false);
    } else if (!visualizacao_) {
        DBEdit13->setEnabled(true);
        B_Local->setEnabled(true);
        pintaCor(DBEdit13, true);
    }
}

// The two figures have different sources. VALOR_ATUALIZADO is computed by the database from the
// stored title, so typing not yet saved does not affect it, while VALOR_LIQUIDO is computed from
// the record as it stands on screen.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    Q_ValorAtualizado.Close();
    Q_ValorAtualizado.ParamByName(QStringLiteral("sequencial_titulo_pagar")).setValue(chave());
    Q_ValorAtualizado.Open();
    // The query is reopened even for a title that is merely shown; from here on the record is
    // written, which needs edit mode.
    if (!editando())
        return;
    // A title not yet stored has no row, and the function may return null for one that is; both
    // are recorded as 0.
    const QVariant atualizado = Q_ValorAtualizado.IsEmpty() ? QVariant(0) : Q_ValorAtualizado.FieldAt(0).variant();
    grava("VALOR_ATUALIZADO", atualizado.isNull() ? QVariant(0) : atualizado);
    grava("VALOR_LIQUIDO", Calcula_Valor_Aberto());
}

// Gathers the record's values for valorAberto and supplies today's date; it neither queries nor
// writes. It takes DATA_VENCIMENTO_ORIGINAL, whereas linhaAcrescimos takes DATA_VENCIMENTO, so the
// two structures are not interchangeable.
double TF_Titulo_Pagar_Detalhe::Calcula_Valor_Aberto()
{
    const db::DataSet& t = Q_TituloPagar();
    auto f = [&](const char* c) { return t.FieldByName(QString::fromLatin1(c)).AsFloat(); };
    auto d = [&](const char* c) { return dataDoTexto(t.FieldByName(QString::fromLatin1(c)).AsString()); };
    ValoresTitulo v;
    v.DATA_BAIXA = d("DATA_BAIXA");
    v.VALOR = f("VALOR");
    v.ABATIMENTO = f("ABATIMENTO");
    v.DATA_VENCIMENTO_ORIGINAL = d("DATA_VENCIMENTO_ORIGINAL");
    v.MULTA = f("MULTA");
    v.MORA_DIARIA = f("MORA_DIARIA");
    v.VALOR_JUROS = f("VALOR_JUROS");
    v.DATA_DESCONTO = d("DATA_DESCONTO");
    v.DESCONTO = f("DESCONTO");
    v.DESC_TIPO_DESCONTO = t.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).AsString();
    v.DESCONTO_DIARIO = f("DESCONTO_DIARIO");
    v.TAXA_BOLETO = f("TAXA_BOLETO");
    return valorAberto(v, QDate::currentDate());
}

// A title without an index gets an empty symbol and no lookup. The arguments of BuscaValor are the
// table, the column wanted, the key column and the key's value.
QString TF_Titulo_Pagar_Detalhe::CifraMoeda(const QVariant& indice) const
{
    if (indice.isNull())
        return {};
    return BuscaValor(QStringLiteral("KORVO_FIN.INDICE"), QStringLiteral("CIFRA"), QStringLiteral("CODIGO_INDICE"), indice)
        .toString();
}

// Leaves Q_Cotacao open for the caller to read. VALOR is filled from VALOR_CAMBIO, not from the
// title's amount.
void TF_Titulo_Pagar_Detalhe::abreCotacao()
{
    Q_Cotacao.Close();
    Q_Cotacao.ParamByName(QStringLiteral("ORIGEM")).setAsString(QString(origem()));
    Q_Cotacao.ParamByName(QStringLiteral("VALOR")).setValue(campo("VALOR_CAMBIO").Value());
    // HOJE receives the issue date, so the column cotacao_hoje holds the rate of the day the title
    // was issued and changes with that field.
    Q_Cotacao.ParamByName(QStringLiteral("HOJE")).setValue(campo("DATA_EMISSAO").Value());
    Q_Cotacao.ParamByName(QStringLiteral("CODIGO_INDICE")).setValue(campo("CODIGO_INDICE").Value());
    Q_Cotacao.Open();
}

// With replication on, the company cannot be changed from this form. A missing setting reads as 0
// and leaves the field open. It sets the enabled state outright, replacing whatever the caller had
// set before.
void TF_Titulo_Pagar_Detalhe::empresaPorReplicacao()
{
    const bool replicacao = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
    DBEdit20->setEnabled(!replicacao);
    b_Empresa->setEnabled(!replicacao);
    // The lock is set on the data binding as well as on the widget, so both agree; the control may
    // have no binding, hence the test.
    if (db::FieldBinding* b = db::bindingOf(DBEdit20))
        b->ReadOnly = replicacao;
    DBEdit20->setReadOnly(replicacao);
}

// A copy of the record's amounts and dates for the rule function, which can then change figures
// freely; nothing reaches the record until aplicaSaida writes the columns listed as changed.
LinhaAcrescimos TF_Titulo_Pagar_Detalhe::linhaAcrescimos()
{
    auto f = [this](const char* c) { return campo(c).AsFloat(); };
    auto d = [this](const char* c) { return dataDoTexto(campo(c).AsString()); };
    LinhaAcrescimos l;
    l.VALOR = f("VALOR");
    l.JUROS_MULTA = f("JUROS_MULTA");
    l.MULTA = f("MULTA");
    l.JUROS_MORA = f("JUROS_MORA");
    l.MORA_DIARIA = f("MORA_DIARIA");
    l.VALOR_JUROS = f("VALOR_JUROS");
    l.DESCONTO = f("DESCONTO");
    l.DESCONTO_DIARIO = f("DESCONTO_DIARIO");
    l.TAXA_BOLETO = f("TAXA_BOLETO");
    l.DATA_VENCIMENTO = d("DATA_VENCIMENTO");
    l.DATA_DESCONTO = d("DATA_DESCONTO");
    return l;
}

// Carries out what the rule decided, in a fixed order: columns, notice, enabled states, focus,
// recalculation. Enabling must precede the focus because foca skips a disabled control, and the
// recalculation comes last because it reads the columns just written.
void TF_Titulo_Pagar_Detalhe::aplicaSaida(const SaidaCampo& s)
{
    const LinhaAcrescimos& l = s.linha;
    // Only the columns named as changed are written, so the others keep their exact stored values.
    // A name that has no branch here is skipped, so a new rule output needs a branch of its own.
    for (const QString& c : s.alteradas) {
        const QByteArray nome = c.toLatin1();
        QVariant v;
        // An invalid date is written as null, which empties the field; a valid one gets midnight
        // as its time.
        if (c == QLatin1String("DATA_DESCONTO"))
            v = l.DATA_DESCONTO.isValid() ? QVariant(QDateTime(l.DATA_DESCONTO, QTime())) : QVariant();
        else if (c == QLatin1String("MULTA"))
            v = l.MULTA;
        else if (c == QLatin1String("MORA_DIARIA"))
            v = l.MORA_DIARIA;
        else if (c == QLatin1String("JUROS_MORA"))
            v = l.JUROS_MORA;
        else if (c == QLatin1String("VALOR_JUROS"))
            v = l.VALOR_JUROS;
        else if (c == QLatin1String("DESCONTO"))
            v = l.DESCONTO;
        else if (c == QLatin1String("DESCONTO_DIARIO"))
            v = l.DESCONTO_DIARIO;
        else
            continue;
        grava(nome.constData(), v);
    }
    if (s.avisoDataDesconto)
        dialogs().information(kAvisoDataDesconto);
    // These switches have three states: on, off, and not set. When not set, the control keeps both
    // its state and its colour.
    if (s.dataDescontoHabilitada) {
        DBDateEdit4->setEnabled(*s.dataDescontoHabilitada);
        pintaCor(DBDateEdit4, *s.dataDescontoHabilitada);
    }
    if (s.tipoDescontoHabilitado) {
        DBComboBox1->setEnabled(*s.tipoDescontoHabilitado);
        pintaCor(DBComboBox1, *s.tipoDescontoHabilitado);
    }
    switch (s.foco) {
    case FocoCampo::DataDesconto: foca(DBDateEdit4); break;
    case FocoCampo::TipoDesconto: foca(DBComboBox1); break;
    case FocoCampo::DescontoDiario: foca(DBEdit16); break;
    case FocoCampo::Nenhum: break;
    }
    if (s.recalcula)
        Calcula_Valor_Liquido();
}

// ---- exits -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit()
{
    // An empty company passes; the check concerns a code that was typed. Nothing is checked while
    // the title is only shown or while focus is being handed back.
    if (RetomandoFoco() || !editando() || vazio(campo("CODIGO_EMPRESA")))
        return;
    const QVariant empresa = campo("CODIGO_EMPRESA").Value();
    // The lookup asks for the key itself, so a null answer means the company is not among those
    // permitted. The typed code stays in the field for correction.
    if (BuscaValor(QStringLiteral("KORVO.EMPRESAS_PERMITIDAS"), QStringLiteral("CODIGO_EMPRESA"),
                   QStringLiteral("CODIGO_EMPRESA"), empresa)
            .isNull()) {
        dialogs().error(QStringLiteral("Empresa não permitida!"));
        recusa(DBEdit20);
    }
    // Placed after the permission check so that a refused company cannot bring in its collection
    // location.
    SugereLocalCobranca();
    grava("RAZAO_SOCIAL_EMPRESA", BuscaValor(QStringLiteral("KORVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                             QStringLiteral("CODIGO_EMPRESA"), empresa));
}

// The same permission check as for the title's company, applied to the collection company. It
// fills in just the name and does not call SugereLocalCobranca, which would replace the code the
// user has typed.
void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    if (RetomandoFoco() || !editando() || vazio(campo("CODIGO_EMPRESA_LOCAL")))
        return;
    const QVariant local = campo("CODIGO_EMPRESA_LOCAL").Value();
    if (BuscaValor(QStringLiteral("KORVO.EMPRESAS_PERMITIDAS"), QStringLiteral("CODIGO_EMPRESA"),
                   QStringLiteral("CODIGO_EMPRESA"), local)
            .isNull()) {
        dialogs().error(QStringLiteral("Empresa não permitida!"));
        recusa(DBEdit13);
    }
    grava("RAZAO_SOCIAL_LOCAL", BuscaValor(QStringLiteral("KORVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                           QStringLiteral("CODIGO_EMPRESA"), local));
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    if (RetomandoFoco() || !editando())
        return;
    // Here, unlike the company and supplier exits, an empty code is refused: no query runs, the
    // description stays empty and the refusal below applies.
    const QString codigo = campo("CODIGO_ESPECIE").AsString().trimmed();
    QString descricao;
    if (!codigo.isEmpty()) {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ e.descricao FROM korvo_fin.especie_titulo e"));
        q.Add(QStringLiteral(" WHERE e.codigo_especie = :codigo"));
        // A kind is accepted if it is linked to the current user. The parameter alone is put in
        // upper case, so the stored user names are expected to be in upper case already.
        q.Add(QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario u"));
        q.Add(QStringLiteral("                WHERE u.id_especie_titulo = e.sequencial_especie_titulo"));
        q.Add(QStringLiteral("                  AND u.usuario = upper(trim(:usuario)))"));
        q.ParamByName(QStringLiteral("codigo")).setAsString(codigo);
        q.ParamByName(QStringLiteral("usuario")).setAsString(UsuarioAtual());
        q.Open();
        if (!q.IsEmpty())
            descricao = q.FieldAt(0).AsString();
    }
    if (descricao.isEmpty()) {
        dialogs().information(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        // The control and both columns are emptied before recusa, because recusa throws and
        // nothing after it would run. The user returns to a blank field.
        DBEdit15->clear();
        grava("CODIGO_ESPECIE", QVariant());
        grava("DESCRICAO_ESPECIE_TITULO", QVariant());
        recusa(DBEdit15);
    }
    grava("DESCRICAO_ESPECIE_TITULO", descricao);
}

// Fills in the supplier's name, tax number and person type, then refuses a supplier whose entity
// is inactive or who is blocked.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit()
{
    if (RetomandoFoco() || !editando() || vazio(campo("CODIGO_FORNECEDOR")))
        return;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ f.razao_social, f.cgc, korvo_mat.situacao_fornecedor(f.codigo_fornecedor) AS situacao,"));
    q.Add(QStringLiteral("       f.tipo_pessoa, f.id_entidade"));
    q.Add(QStringLiteral("  FROM korvo_mat.fornecedor f"));
    q.Add(QStringLiteral(" WHERE f.codigo_fornecedor = :fornecedor AND f.situacao = 'A'"));
    q.ParamByName(QStringLiteral("fornecedor")).setValue(campo("CODIGO_FORNECEDOR").Value());
    q.Open();
    // A code that matches no active supplier is not refused at this point: its name is blanked and
    // the user can move on.
    if (q.IsEmpty()) {
        grava("RAZAO_SOCIAL_FORNECEDOR", QVariant());
        return;
    }
    // Written before the two refusals below, so the user can see which supplier the message is
    // about.
    grava("RAZAO_SOCIAL_FORNECEDOR", q.FieldByName(QStringLiteral("razao_social")).variant());
    grava("CGC_FORNECEDOR", q.FieldByName(QStringLiteral("cgc")).variant());
    grava("TIPO_PESSOA_FORNECEDOR", q.FieldByName(QStringLiteral("tipo_pessoa")).variant());
    const db::Field entidade = q.FieldByName(QStringLiteral("id_entidade"));
    // A supplier without a linked entity skips this check.
    if (!entidade.IsNull() && EntidadeAtiva(entidade.AsFloat()) == 0) {
        dialogs().error(QStringLiteral(
            "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        recusa(DBEdit2);
    }
    // This is the alias of the database function's result, not the supplier table's own column of
    // that name, which the query has already restricted to 'A'. An active supplier can therefore
    // still be blocked.
    if (q.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("B")) {
        dialogs().message(MsgKind::Warning, QStringLiteral("Fornecedor bloqueado"),
                          QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"), {mrOk});
        recusa(DBEdit2);
    }
}

// The number is normalised by reescreveNumeroTitulo and stored only if that changed it, so simply
// passing through the field does not write to the record.
void TF_Titulo_Pagar_Detalhe::DBEdit1Exit()
{
    if (RetomandoFoco() || !editando())
        return;
    const QString atual = campo("NUMERO_TITULO").AsString();
    const QString reescrito = reescreveNumeroTitulo(atual);
    if (reescrito != atual)
        campo("NUMERO_TITULO").setAsString(reescrito);
}

// An unknown bank is not refused; the lookup finds nothing and the name becomes empty.
void TF_Titulo_Pagar_Detalhe::DBEdit10Exit()
{
    if (RetomandoFoco() || !editando() || vazio(campo("CODIGO_BANCO")))
        return;
    grava("NOME_BANCO", BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                   campo("CODIGO_BANCO").Value()));
}

// Works in four steps: the currency's name and formats, the day's rate, the exchange closing panel
// and the payment history's panels. The first writes to the record and needs edit mode; the others
// also set visibility, so they run for a title that is only shown.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit()
{
    if (RetomandoFoco() || !Q_TituloPagar().Active())
        return;
    const QVariant indice = campo("CODIGO_INDICE").Value();
    // 1.
    if (editando()) {
        if (!vazio(campo("CODIGO_INDICE"))) {
            grava("DESCRICAO_INDICE", BuscaValor(QStringLiteral("KORVO_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_INDICE"), indice));
        } else {
            dialogs().warning(QStringLiteral("Moeda Inválida"));
            // Focus goes back without an Abort, so the remaining steps still run and the panels
            // adjust to the empty currency.
            VoltaFoco(DBEdit4);
        }
        // These amounts are shown in the same format as the title's value.
        const QString formato = campo("VALOR").DisplayFormat;
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            campo(c).DisplayFormat = formato;
    }
    // 2.
    const bool cotacao = !indice.isNull() && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble()
                         && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble();
    // The rate applies to currencies other than the national one and the first foreign one. If
    // those are configured as 1 and 2, index 3 shows a rate, while 1, 2 and a null index do not.
    if (cotacao && editando()) {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ current_date AS hoje, korvo_fin.valor_indice(:indice, current_date) AS valor"));
        q.ParamByName(QStringLiteral("indice")).setValue(indice);
        q.Open();
        QString texto = q.FieldByName(QStringLiteral("hoje")).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                        + QStringLiteral(" - ");
        // Without a rate for today the text stops after the date and dash, rather than showing a
        // zero that could be taken for a rate.
        if (!q.FieldByName(QStringLiteral("valor")).IsNull())
            texto += FormatFloat(QStringLiteral("0.000"), q.FieldByName(QStringLiteral("valor")).AsFloat());
        grava("COTACAO_DIA", texto);
    }
    // Set outside the edit test, so the label is hidden or shown for a viewed title too.
    Label_CotacaoDia->setVisible(cotacao);
    DBText_CotacaoDia->setVisible(cotacao);
    // 3.
    AtualizaPainelFechamentoCambio();
    // 4.
    const bool estrangeiro = tituloEstrangeiro();
    // The symbol is looked up for foreign titles alone; a national one passes an empty text.
    Aba_HistoricoPagamento()->ExibePaineisMoeda(estrangeiro, estrangeiro ? CifraMoeda(indice) : QString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit()
{
    if (RetomandoFoco() || !Q_TituloPagar().Active())
        return;
    // 1.
    GeraCustoTituloPagar();
    // The percentage exits are repeated although the user did not leave those fields, because
    // their rules work on VALOR, which may just have changed. They go through CampoValorExit, so
    // their results are written and recalculated in the usual way.
    CampoValorExit(CampoValor::JurosMulta);
    CampoValorExit(CampoValor::JurosMora);
    // 2.
    if (!inserindo())
        return;
    // Reached just while inserting: an existing title keeps its stored totals when its amount is
    // left. Q_Cotacao must be opened here because its two columns are read at the end of this
    // method.
    abreCotacao();
    // A separate query because this rate is today's, while abreCotacao uses the issue date. For a
    // title issued earlier the two can differ.
    db::Query r;
    r.Add(QStringLiteral("SELECT /*PRG #4044*/ korvo_fin.valor_indice(:indice, current_date) AS taxa"));
    r.ParamByName(QStringLiteral("indice")).setValue(campo("CODIGO_INDICE").Value());
    r.Open();
    const db::Field taxa = r.FieldAt(0);
    // A missing rate is passed as "none" and not as 0, so the rule can tell the two apart.
    const ValoresNovoTitulo v = valoresNovoTitulo(campo("VALOR").AsFloat(), int(campo("CODIGO_INDICE").AsInteger()),
                                                  taxa.IsNull() ? std::nullopt : std::optional<double>(taxa.AsFloat()));
    // Has to follow the percentage exits: their recalculation may have set VALOR_ATUALIZADO to 0,
    // since a title being inserted has no stored row to compute from. These assignments give the
    // new title its starting figures.
    grava("VALOR_TOTAL", v.VALOR_TOTAL);
    grava("VALOR_TITULO", v.VALOR_TITULO);
    grava("VALOR_ATUALIZADO", v.VALOR_ATUALIZADO);
    grava("VALOR_ABERTO", v.VALOR_ABERTO);
    grava("VALOR_CAMBIO", Q_Cotacao.FieldByName(QStringLiteral("valor_cambio")).variant());
    grava("COTACAO_HOJE", Q_Cotacao.FieldByName(QStringLiteral("cotacao_hoje")).variant());
}

// The common path of the charge and discount fields: copy the record, let the rule decide, apply
// the outcome. The edit state is handed to the rule, because this also runs for a title that is
// only shown.
void TF_Titulo_Pagar_Detalhe::CampoValorExit(CampoValor c)
{
    if (RetomandoFoco() || !Q_TituloPagar().Active())
        return;
    aplicaSaida(saiCampoValor(c, linhaAcrescimos(), editando()));
}

// Proposes the original due date as the current one, but only when the due date is empty and its
// field can take the focus. A date already typed is kept.
void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit()
{
    if (RetomandoFoco() || !Q_TituloPagar().Active())
        return;
    if (canFocus(DBDateEdit3) && campo("DATA_VENCIMENTO").IsNull() && !campo("DATA_VENCIMENTO_ORIGINAL").IsNull())
        grava("DATA_VENCIMENTO", campo("DATA_VENCIMENTO_ORIGINAL").Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit()
{
    if (RetomandoFoco() || !Q_TituloPagar().Active())
        return;
    const SaidaCampo s = saiCampoValor(CampoValor::DataVencimento, linhaAcrescimos(), editando());
    // The refusal is tested before aplicaSaida, so none of the rule's changes reach the record
    // when the due date is rejected.
    if (s.recusada) {
        dialogs().information(kInformeVencimento);
        recusa(DBDateEdit3);
    }
    aplicaSaida(s);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit()
{
    if (RetomandoFoco() || !Q_TituloPagar().Active() || origem() != QLatin1Char('T') || vazio(campo("ID_CONTRATO")))
        return;
    // Accepts contracts of three types that belong to the title's supplier or to no supplier. For
    // a title of supplier 9, a contract of supplier 7 is refused and one without a supplier is
    // accepted. If the title has no supplier yet, just the latter kind passes. B_ContratoClick
    // uses the same conditions; change both together.
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM korvo_fin.contrato c"));
    q.Add(QStringLiteral("  JOIN korvo_fin.tipo_contrato t ON t.id_tipo_contrato = c.id_tipo_contrato"));
    q.Add(QStringLiteral(" WHERE c.id_contrato = :contrato AND t.tipo IN ('FO', 'DP', 'CG')"));
    q.Add(QStringLiteral("   AND (c.codigo_fornecedor IS NULL OR c.codigo_fornecedor = :fornecedor)"));
    q.ParamByName(QStringLiteral("contrato")).setValue(campo("ID_CONTRATO").Value());
    q.ParamByName(QStringLiteral("fornecedor")).setValue(campo("CODIGO_FORNECEDOR").Value());
    q.Open();
    if (q.IsEmpty()) {
        dialogs().warning(QStringLiteral("Este contrato não pertence a este fornecedor !"));
        recusa(DBEdit18);
    }
}

// Checks that the payee has a bank account registered under the title's supplier and copies that
// account to the title.
void TF_Titulo_Pagar_Detalhe::DBEdit_FavorecidoExit()
{
    if (RetomandoFoco() || !editando())
        return;
    const db::DataField& favorecido = campo("CODIGO_FAVORECIDO");
    // Zero means no payee here, so it passes like an empty field; vazio alone would let it through
    // to the query.
    if (favorecido.IsNull() || favorecido.AsFloat() == 0)
        return;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ fav.razao_social, fav.cgc, cce.codigo_banco, b.nome AS nome_banco,"));
    q.Add(QStringLiteral("       cce.agencia, cce.digito_agencia, cce.conta, cce.digito_conta, cce.tipo_pessoa"));
    q.Add(QStringLiteral("  FROM korvo_fin.conta_corrente_entidade cce"));
    // The account links two entities, and the supplier table is joined once for each: fav is who
    // receives the money, sup is the title's supplier. A payee registered for a different supplier
    // finds no row.
    q.Add(QStringLiteral("  JOIN korvo_mat.fornecedor fav ON fav.id_entidade = cce.id_entidade_favorecido"));
    q.Add(QStringLiteral("  JOIN korvo_mat.fornecedor sup ON sup.id_entidade = cce.id_entidade"));
    q.Add(QStringLiteral("  JOIN korvo_fin.banco b ON b.codigo_banco = cce.codigo_banco"));
    q.Add(QStringLiteral(" WHERE fav.codigo_fornecedor = :favorecido AND sup.codigo_fornecedor = :fornecedor"));
    // If the payee has several accounts with this supplier, the one with the lowest identifier is
    // taken, so repeated exits give the same account.
    q.Add(QStringLiteral(" ORDER BY cce.id_conta_corrente_entidade LIMIT 1"));
    q.ParamByName(QStringLiteral("favorecido")).setValue(favorecido.Value());
    q.ParamByName(QStringLiteral("fornecedor")).setValue(campo("CODIGO_FORNECEDOR").Value());
    q.Open();
    if (q.IsEmpty()) {
        // The payee data shown is emptied before the refusal, so details of an earlier payee do
        // not stay beside a rejected code.
        for (const char* c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            grava(c, QVariant());
        dialogs().warning(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        recusa(DBEdit_Favorecido);
    }
    auto v = [&](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsString(); };
    grava("RAZAO_FAVORECIDO", v("razao_social"));
    grava("CGC_FAVORECIDO", v("cgc"));
    // Each account detail is kept twice: joined for display and in parts in the columns ending in
    // _CCE. Agency 1234 with digit 5 becomes "1234-5" in one and "1234" and "5" in the others.
    grava("BANCO_FAV", v("codigo_banco") + QLatin1Char('-') + v("nome_banco"));
    grava("CODIGO_AGENCIA_FAV", v("agencia") + QLatin1Char('-') + v("digito_agencia"));
    grava("CONTA_CORRENTE_FAV", v("conta") + QLatin1Char('-') + v("digito_conta"));
    grava("CODIGO_BANCO_FAVORECIDO_CCE", q.FieldByName(QStringLiteral("codigo_banco")).variant());
    grava("AGENCIA_FAVORECIDO_CCE", v("agencia"));
    grava("DIGITO_AGENCIA_CCE", v("digito_agencia"));
    grava("CONTA_FAVORECIDO_CCE", v("conta"));
    grava("DIGITO_CONTA_FAVORECIDO_CCE", v("digito_conta"));
    grava("TIPO_PESSOA_FAVORECIDO_CCE", v("tipo_pessoa"));
    // Must come after the person type is written, since it reads that column from the record.
    tipoFavorecido();
}

// Chooses the label and the mask of the payee's tax number. Only "J" selects CNPJ; anything else,
// including an empty type, is shown as CPF.
void TF_Titulo_Pagar_Detalhe::tipoFavorecido()
{
    const bool juridica = campo("TIPO_PESSOA_FAVORECIDO_CCE").AsString() == QLatin1String("J");
    Label_CgcFavorecido->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    const QString mascara =
        LeConfiguracao(juridica ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF")).toString();
    aplicaMascara(DBEdit_CgcFavorecido, DBEdit_CgcFavorecido->link(), mascara);
}

// ---- searches ----------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::podeEscrever()
{
    // Tells whether a search may write, without putting the title into edit. The change to edit
    // mode waits until something is chosen, so cancelling a search leaves the title as it was.
    db::DataSet& t = Q_TituloPagar();
    return t.Active() && (t.editing() || (!visualizacao_ && fonte().AutoEdit && t.CanModify()));
}

bool TF_Titulo_Pagar_Detalhe::escreveResultado(QWidget* controle, const char* coluna, const QVariant& valor, bool saida)
{
    // As the user's typing would: the title goes into edit unless the showing forbids it.
    if (!editando() && !fonte().edit())
        return false;
    // The value is set in the record and not typed into the control, so leaving the field has to
    // be simulated next.
    campo(coluna).setValue(valor);
    // Runs the check the user would meet on leaving the field, which also fills in the names that
    // go with the code. If it refuses, its Abort passes through this method to the caller and the
    // value stays in the record. Controls without a handler are skipped.
    if (saida)
        if (ExitHandler h = onExit(controle))
            h(controle);
    return true;
}

// The steps shared by the searches: check that writing is possible, focus the target field,
// search, write the choice. Focusing first lets the field being left run its own exit before the
// search window opens. A null answer means nothing was chosen and nothing is written.
void TF_Titulo_Pagar_Detalhe::buscaEmpresa(QWidget* controle, const char* coluna)
{
    if (!podeEscrever())
        return;
    foca(controle);
    // The first number after the SQL is the column whose value is returned, here the company code;
    // reordering the select list means changing it too. The list is restricted to permitted
    // companies, the same test the exits make.
    const QVariant escolhida = PesquisaGlobal5().Open(
        QStringLiteral("SELECT /*PRG #4044*/ e.codigo_empresa AS \"Código Empresa\", e.razao_social AS \"Razão Social\"\n"
                       "  FROM korvo_fis.empresa e\n"
                       " WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM korvo.empresas_permitidas p)"),
        1, 2, 1, pgWordSearch);
    if (!escolhida.isNull())
        escreveResultado(controle, coluna, escolhida, true);
}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick()
{
    buscaEmpresa(DBEdit20, "CODIGO_EMPRESA");
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick()
{
    buscaEmpresa(DBEdit13, "CODIGO_EMPRESA_LOCAL");
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick()
{
    if (!podeEscrever())
        return;
    foca(DBEdit15);
    // Uses the same user restriction as DBEdit15Exit, so a kind offered here is accepted when the
    // exit runs on it. The code is the second column, hence the 2.
    const QVariant escolhida = PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG #4044*/ e.descricao AS \"Descrição\", e.codigo_especie AS \"Código\""),
         QStringLiteral("  FROM korvo_fin.especie_titulo e"),
         QStringLiteral(" WHERE EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario u"),
         QStringLiteral("                WHERE u.id_especie_titulo = e.sequencial_especie_titulo"),
         QStringLiteral("                  AND u.usuario = upper(trim(:usuario)))"),
         QStringLiteral(" ORDER BY e.descricao")},
        2, false, {{QStringLiteral("usuario"), UsuarioAtual()}});
    if (!escolhida.isNull())
        escreveResultado(DBEdit15, "CODIGO_ESPECIE", escolhida, true);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick()
{
    if (!podeEscrever())
        return;
    foca(DBEdit2);
    // Lists active suppliers that have an entity, but does not look at blocking. A blocked
    // supplier can be chosen here and is then refused by DBEdit2Exit, which runs on the choice.
    const QVariant escolhido = PesquisaGlobal5().Open(
        QStringLiteral("SELECT /*PRG #4044*/ f.razao_social AS \"Nome\", f.codigo_fornecedor AS \"Código\", f.cgc AS \"CNPJ\",\n"
                       "       f.nome_fantasia AS \"Nome Fantasia\"\n"
                       "  FROM korvo_mat.fornecedor f\n"
                       " WHERE f.situacao = 'A'\n"
                       "   AND EXISTS (SELECT 1 FROM korvo_ven.v_entidade v WHERE v.id_entidade = f.id_entidade)"),
        2, 1, 1, pgWordSearch);
    if (!escolhido.isNull())
        escreveResultado(DBEdit2, "CODIGO_FORNECEDOR", escolhido, true);
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick()
{
    if (!podeEscrever())
        return;
    foca(DBEdit10);
    // This statement contains :wordsearch and is called with true; the other PesquisaGlobalSql
    // calls have no such parameter and pass false.
    const QVariant escolhido = PesquisaGlobalSql({QStringLiteral("SELECT /*PRG #4044*/ b.nome AS \"Banco\", b.codigo_banco AS \"Código\""),
                                                  QStringLiteral("  FROM korvo_fin.banco b"),
                                                  QStringLiteral(" WHERE upper(b.nome) LIKE :wordsearch"),
                                                  QStringLiteral(" ORDER BY b.nome")},
                                                 2, true);
    if (!escolhido.isNull())
        escreveResultado(DBEdit10, "CODIGO_BANCO", escolhido, true);
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick()
{
    if (!podeEscrever())
        return;
    foca(DBEdit4);
    const QVariant escolhido = PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG #4044*/ i.descricao AS \"Descricao\", i.codigo_indice AS \"Código\""),
         QStringLiteral("  FROM korvo_fin.indice i ORDER BY i.descricao")},
        2, false);
    // Running the exit matters here: it adjusts the formats, the day's rate and the exchange
    // panels to the chosen currency.
    if (!escolhido.isNull())
        escreveResultado(DBEdit4, "CODIGO_INDICE", escolhido, true);
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick()
{
    if (!podeEscrever())
        return;
    foca(DBEdit18);
    // Must exist before the search opens: the SQL cannot take the supplier as a parameter here and
    // reads it from korvo.clausula_in under kChave. The key put into the text by arg has to be the
    // one given here.
    ClausulaIn fornecedor(kChave, campo("CODIGO_FORNECEDOR").Value());
    // A contract without its own supplier shows the name of the supplier set in its type, if there
    // is one. That name is for display; the filter still treats such a contract as open to any
    // supplier.
    const QVariant escolhido = PesquisaGlobal5().Open(
        QStringLiteral("SELECT /*PRG #4044*/ c.codigo_empresa AS \"Empresa\", c.id_contrato AS \"Contrato\",\n"
                       "       coalesce(f.razao_social, ft.razao_social) AS \"Fornecedor\", c.data_emissao AS \"Emissão\",\n"
                       "       c.data_vencimento AS \"Vencimento\", c.valor AS \"Valor\"\n"
                       "  FROM korvo_fin.contrato c\n"
                       "  JOIN korvo_fin.tipo_contrato t ON t.id_tipo_contrato = c.id_tipo_contrato\n"
                       "  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = c.codigo_fornecedor\n"
                       "  LEFT JOIN korvo_mat.fornecedor ft ON ft.codigo_fornecedor = t.codigo_fornecedor_tit\n"
                       " WHERE t.tipo IN ('FO', 'DP', 'CG')\n"
                       "   AND (c.codigo_fornecedor IS NULL\n"
                       "        OR c.codigo_fornecedor IN (SELECT numero FROM korvo.clausula_in WHERE chave = %1))\n"
                       " ORDER BY c.id_contrato")
            .arg(kChave),
        2, 1, 1, pgWordSearch);
    // The exit is not run, because the search has already applied the same type and supplier
    // conditions.
    if (!escolhido.isNull())
        escreveResultado(DBEdit18, "ID_CONTRATO", escolhido, false);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick()
{
    if (!podeEscrever())
        return;
    foca(dbdtDocumento);
    // Limits the search to enrolments in courses of the title's company, passed through the same
    // key as the supplier in the contract search.
    ClausulaIn empresa(kChave, campo("CODIGO_EMPRESA").Value());
    const QVariant escolhida = PesquisaGlobal5().Open(
        QStringLiteral("SELECT /*PRG #4044*/ m.matricula AS \"Matricula\", m.ano AS \"Ano\", p.codigo_pessoa AS \"Código\",\n"
                       "       p.nome AS \"Aluno\", m.situacao AS \"Situação\"\n"
                       "  FROM korvo_acad.matricula m\n"
                       "  JOIN korvo_acad.pessoa p ON p.codigo_pessoa = m.codigo_pessoa\n"
                       "  JOIN korvo_acad.serie s ON s.codigo_serie = m.codigo_serie\n"
                       "  JOIN korvo_acad.curso c ON c.codigo_curso = s.codigo_curso\n"
                       " WHERE c.codigo_empresa IN (SELECT numero FROM korvo.clausula_in WHERE chave = %1)\n"
                       " ORDER BY p.nome, m.ano")
            .arg(kChave),
        1, 1, 1, pgWordSearch);
    // Passed without an exit: ligaRegras gives this field no handler.
    if (!escolhida.isNull())
        escreveResultado(dbdtDocumento, "DOCUMENTO", escolhida, false);
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick()
{
    if (!podeEscrever())
        return;
    // The accounts are searched under the supplier, so without one the list would have nothing to
    // select on.
    if (vazio(campo("CODIGO_FORNECEDOR"))) {
        dialogs().error(QStringLiteral("Informe o Fornecedor!"));
        return;
    }
    foca(DBEdit_Favorecido);
    ClausulaIn fornecedor(kChave, campo("CODIGO_FORNECEDOR").Value());
    const QVariant escolhido = PesquisaGlobal5().Open(
        QStringLiteral("SELECT /*PRG #4044*/ fav.codigo_fornecedor AS \"Código\", fav.razao_social AS \"Razão Social\",\n"
                       "       cce.conta || '-' || cce.digito_conta AS \"Conta\",\n"
                       "       cce.agencia || '-' || cce.digito_agencia AS \"Agência\", fav.cgc AS \"CNPJ\"\n"
                       "  FROM korvo_fin.conta_corrente_entidade cce\n"
                       "  JOIN korvo_mat.fornecedor fav ON fav.id_entidade = cce.id_entidade_favorecido\n"
                       "  JOIN korvo_mat.fornecedor sup ON sup.id_entidade = cce.id_entidade\n"
                       " WHERE sup.codigo_fornecedor IN (SELECT numero FROM korvo.clausula_in WHERE chave = %1)")
            .arg(kChave),
        1, 2, 3, pgWordSearch);
    // Just the payee's code comes back from the search; the exit then fetches the name, bank and
    // account.
    if (!escolhido.isNull())
        escreveResultado(DBEdit_Favorecido, "CODIGO_FAVORECIDO", escolhido, true);
}

// ---- the origin group --------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter()
{
    // Remembered so that RG_OrigemClick can go back to it if the user declines to lose the linked
    // invoices.
    oldOrigem = RG_Origem->ItemIndex();
}

// Adjusts what is visible to the origin in the record and writes nothing, so it can run on each
// data change and for titles that are only shown.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange()
{
    // An empty query has no origin to read, except while a new title is being typed.
    if (!Q_TituloPagar().Active() || (Q_TituloPagar().IsEmpty() && !editando()))
        return;
    const QChar o = origem();
    const bool notas = o == QLatin1Char('M') || o == QLatin1Char('T') || o == QLatin1Char('A');
    PageControl1->setTabVisible(PageControl1->indexOf(aba(Aba::NotaEntrada).TabSheet), notas);
    Label_Emissao->setVisible(notas);
    // The contract field belongs to origin T, and not when the title carries an exchange contract.
    // RG_OrigemExit tests the same two conditions before moving the focus there.
    const bool contrato = o == QLatin1Char('T') && campo("CONTRATO_CAMBIO").AsFloat() == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Contrato, DBEdit18, B_Contrato})
        w->setVisible(contrato);
    const bool academico = o == QLatin1Char('C');
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Matricula, dbdtDocumento, b_Matricula})
        w->setVisible(academico);
}

// Reacts to the user's choice, where item is the button's position. The first three positions keep
// the incoming invoice tab and disable the company; the later ones hide the tab and enable it.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(int item)
{
    if (!Q_TituloPagar().Active())
        return;
    const int notaEntrada = PageControl1->indexOf(aba(Aba::NotaEntrada).TabSheet);
    bool notas = false;
    if (item == 0) {
        notas = true;
        DBEdit20->setEnabled(false);
        grava("ORIGEM", QStringLiteral("M"));
    } else if (item == 4) {
        DBEdit20->setEnabled(true);
    } else if (item == 1 || item == 2) {
        notas = true;
        DBEdit20->setEnabled(false);
    } else {
        DBEdit20->setEnabled(true);
    }
    PageControl1->setTabVisible(notaEntrada, notas);
    // On an existing title in edit, the replication setting decides about the company field and
    // replaces the state chosen above. The colours follow, since they are taken from the final
    // state.
    if (editando() && !inserindo())
        empresaPorReplicacao();
    pintaPeloEstado(DBEdit2);
    pintaPeloEstado(DBEdit20);
    // Called after the origin is written, because it acts on the origin found in the record.
    SugereLocalCobranca();
    // Positions above 2 have no invoices, so links the title already has must be given up. The tab
    // is opened for this title first, because its rows are what tells whether there is anything to
    // ask about.
    if (item > 2 && editando()) {
        AbaTitulo& notasDoTitulo = aba(Aba::NotaEntrada);
        notasDoTitulo.abre(chave());
        if (notasDoTitulo.temLinhas()) {
            const int resposta = dialogs().message(
                MsgKind::Warning, QStringLiteral(".:: Advertência ::."),
                QStringLiteral("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?"), {mrYes, mrNo});
            if (resposta == mrYes) {
                // The title forgets its invoice now; the links go with the title's next save.
                grava("SEQUENCIAL_NOTA_ENTRADA", QVariant());
                // Set before the tab is reopened. Unlike the column above, the links are not
                // removed at this moment, so a title that is not saved keeps them.
                desvincularNotas_ = true;
                notasDoTitulo.abre(chave());
            } else if (oldOrigem >= 0 && oldOrigem < RG_Origem->count()) {
                // Declined: the remembered position is turned back into its letter, which relies
                // on the list having the same order as the buttons. The range test covers a group
                // that had no item selected on entry. Writing ORIGEM also makes RG_OrigemChange
                // restore the visible fields.
                grava("ORIGEM", QString(itensOrigem(utilizaAcademico_).at(size_t(oldOrigem)).letra));
                VoltaFoco(RG_Origem->button(oldOrigem));
                // Returns before the position is updated, so oldOrigem still holds the origin that
                // was kept.
                return;
            }
        }
    }
    // An accepted choice becomes the one to go back to, so a second click without leaving the
    // group is compared with this one.
    oldOrigem = RG_Origem->ItemIndex();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit()
{
    // Applies when the contract field is in use: origin T without an exchange contract. The user
    // is then led to it whatever control was next.
    if (!Q_TituloPagar().Active() || origem() != QLatin1Char('T') || campo("CONTRATO_CAMBIO").AsFloat() != 0)
        return;
    foca(DBEdit18);
}

} // namespace korvo::payables
