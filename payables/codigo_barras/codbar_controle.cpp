/*
 * Carries a barcode or typed line from the page's controls to the modality row. A controller
 * gathers the control texts and row columns into plain values, lets a free function judge them,
 * then carries out the answer: a message and a focus, or writes to the row and a refreshed page.
 * The boleto controller also slices the text by the row's layout, rebuilds the field grid and
 * remembers what it last accepted and sliced, which has to be forgotten when another row comes in.
 * The bill controller keeps no such memory and compares the controls with the row itself. The
 * serial reader's controller only puts the text read into the right field, so the checks still
 * come when that field is left or confirmed.
 */
#include "payables/codigo_barras/codbar_controle.h"

#include "host/dbroutines.h"
#include "platform/db/errors.h"
#include "platform/serial/leitor.h"

#include <QObject>
#include <utility>

namespace korvo::payables {

namespace {

const QString kBancoFornecedor = QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");

// Blanks count as empty, so a column holding only spaces is treated like null. A zero does not: it
// reads as "0".
bool vazio(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// A null or non-numeric column gives 0, which the page look-ups then receive as the bank.
int bancoDa(const LinhaCodBar& l)
{
    return l.valor(QStringLiteral("CODIGO_BANCO_MODALIDADE")).toInt();
}

QString textoDoItem(TipoLayoutCodBar t)
{
    return t == TipoLayoutCodBar::LinhaDigitavel ? QStringLiteral("Linha Digitável") : QStringLiteral("Código de Barra");
}

TipoLayoutCodBar outroTipo(TipoLayoutCodBar t)
{
    return t == TipoLayoutCodBar::CodigoBarra ? TipoLayoutCodBar::LinhaDigitavel : TipoLayoutCodBar::CodigoBarra;
}

} // namespace

// ---- boleto pages

ControleCodBarBoleto::ControleCodBarBoleto(TelaCodBar& tela, LinhaCodBar& linha, FonteCodBar fonte)
    : tela_(tela), linha_(linha), fonte_(std::move(fonte))
{
}

// Looked up again on each call, so a change of the row's bank is followed at once. The answer may
// be null and callers test it.
const PaginaBoletoCodBar* ControleCodBarBoleto::paginaDaLinha() const
{
    return PaginaBoletoDoBanco(bancoDa(linha_), fonte_.leiautePagfor());
}

// The text is read once, before judging, and that same copy is what naLinha_ remembers. False
// means the user has to stay in the field.
bool ControleCodBarBoleto::trataCampo(const PaginaBoletoCodBar& p)
{
    EntradaSaidaCodBar e;
    e.texto = tela_.texto(p.campoCodBar);
    e.tipo = tela_.tipoLayout(p.grupoTipoLayout);
    const QString modalidade = linha_.valor(QStringLiteral("MODALIDADE_PAGAMENTO")).toString();
    e.modalidadeValidada = ModalidadeValidada(modalidade, p.modalidades, p.modalidadesComoTexto);
    e.modalidadeConta = ModalidadeValidada(modalidade, p.modalidadesConta, p.modalidadesComoTexto);
    // A null control name means that the page asks for no supplier bank, and bancoFornecedor then
    // stays empty.
    e.exigeBancoFornecedor = p.bancoFornecedorExigido != nullptr;
    if (p.bancoFornecedorExigido)
        e.bancoFornecedor = tela_.texto(p.bancoFornecedorExigido);
    e.aparaTexto = p.aparaTexto;
    e.bancoBoleto = linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    e.dataEmissao = fonte_.dataEmissao();
    const SaidaCodBar s = SaidaCodBarBoleto(e);
    const bool aceito = trataSaida(p, s, e.tipo);
    // After a refusal the previously accepted text is kept, so a refused text that differs from it
    // still counts as pending in capturaPendente.
    if (aceito)
        naLinha_ = e.texto;
    return aceito;
}

// The outcomes are tried in order: a message refuses whatever else the answer holds, then a
// checked boleto, then ready-made writes, and last the unchecked text that is only sliced. An
// answer with none of these lets the exit through.
bool ControleCodBarBoleto::trataSaida(const PaginaBoletoCodBar& p, const SaidaCodBar& s, TipoLayoutCodBar tipo)
{
    if (s.mensagem) {
        tela_.mostra(*s.mensagem);
        tela_.foca(s.foco == SaidaCodBar::Foco::BancoFornecedor ? p.bancoFornecedorFoco : p.campoCodBar);
        return false;
    }
    if (s.boleto)
        return gravaBoleto(p, *s.boleto, tipo);
    if (!s.escritas.empty()) {
        QString recusada;
        // With the row not in edit nothing is written and the exit is still accepted, so a user
        // who is only browsing can leave the field.
        if (linha_.editando() && !AplicaEscritas(linha_, s.escritas, &recusada)) {
            tela_.mostra(MensagemEscritaRecusada(recusada));
            tela_.foca(p.campoCodBar);
            return false;
        }
        return true;
    }
    // The slicing shows its own message and gives no answer back, so a text it refuses does not
    // hold the user in the field.
    if (s.fatia)
        SetarCodBarraBoleto();
    return true;
}

// The exchange takes Enter's outcome out, so it serves one exit only. If Enter refused "123" and
// the field still holds "123", leaving just puts the focus back without a second message; if the
// text has changed since, it is judged afresh.
bool ControleCodBarBoleto::saiCampoCodBar(const PaginaBoletoCodBar& p)
{
    const std::optional<Tratado> enter = std::exchange(enter_, std::nullopt);
    if (enter && enter->texto == tela_.texto(p.campoCodBar)) {
        if (!enter->aceito)
            tela_.foca(p.campoCodBar);
        return enter->aceito;
    }
    return trataCampo(p);
}

// The outcome is stored with the text it was given for, which is how saiCampoCodBar knows whether
// it still applies.
void ControleCodBarBoleto::enterCampoCodBar(const PaginaBoletoCodBar& p)
{
    const QString texto = tela_.texto(p.campoCodBar);
    const bool aceito = trataCampo(p);
    enter_ = Tratado{texto, aceito};
}

const PaginaBoletoCodBar* ControleCodBarBoleto::paginaVisivel() const
{
    const PaginaBoletoCodBar* p = paginaDaLinha();
    return p && tela_.visivel(p->campoCodBar) ? p : nullptr;
}

// While nothing has been accepted naLinha_ is empty and differs from any text, so whatever stands
// in the field is pending. An empty field is not.
bool ControleCodBarBoleto::capturaPendente() const
{
    const PaginaBoletoCodBar* p = paginaVisivel();
    if (!p)
        return false;
    const QString texto = tela_.texto(p->campoCodBar);
    return !texto.isEmpty() && texto != naLinha_;
}

bool ControleCodBarBoleto::confirmaCaptura()
{
    if (!capturaPendente())
        return true;
    // Neither this nor the later use of enter_ can meet an empty value: a pending capture implies
    // a visible page, and enterCampoCodBar sets enter_.
    const PaginaBoletoCodBar& p = *paginaVisivel();
    // Leaving the field right after repeats nothing.
    enterCampoCodBar(p);
    return enter_->aceito;
}

// The test for zero has to come with the comparison: a null bank column reads as 0 and would
// otherwise match a page whose contaBeneficiario is 0.
bool ControleCodBarBoleto::permiteContaFornecedor(const PaginaBoletoCodBar& p) const
{
    return p.contaBeneficiario != 0 && linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).toDouble() == p.contaBeneficiario;
}

// Dropping the supplier's account columns here protects them twice in gravaBoleto, which neither
// slices into them nor empties them on account of the layout.
std::vector<CampoLayoutCodBar> ControleCodBarBoleto::layoutDaPagina(const PaginaBoletoCodBar& p, TipoLayoutCodBar tipo) const
{
    std::vector<CampoLayoutCodBar> layout = fonte_.layout(linha_.valor(QStringLiteral("ID_TIPO_CODBAR")), tipo);
    if (!permiteContaFornecedor(p))
        std::erase_if(layout, [](const CampoLayoutCodBar& c) { return ColunaContaFornecedor(c.NOME_CAMPO); });
    return layout;
}

// All the writes go in one batch, in three layers where the later one wins: nulls for old columns,
// the boleto's general fields, then the sliced pieces. If the layout names VALOR_DOCUMENTO, the
// column gets null, then the barcode's amount, then the slice, which stays.
bool ControleCodBarBoleto::gravaBoleto(const PaginaBoletoCodBar& p, const BoletoFEBRABAN& b, TipoLayoutCodBar tipo)
{
    // The grid follows whatever became of the row.
    struct Remonta {
        ControleCodBarBoleto& c;
        // Being a destructor, it runs on every return below, refusals included, and after the row
        // has been written.
        ~Remonta() { c.MontaGridCamposBoleto(); }
    } remonta{*this};
    const TipoLayoutCodBar outro = outroTipo(tipo);
    const std::vector<CampoLayoutCodBar> doTipo = layoutDaPagina(p, tipo);
    // Loaded even when it is not used for slicing, because its columns are emptied too.
    const std::vector<CampoLayoutCodBar> doOutro = layoutDaPagina(p, outro);
    // A layout that reads only the other form slices that one: both are the same boleto.
    const bool usaOutro = doTipo.empty() && !doOutro.empty();
    const TipoLayoutCodBar fatiado = usaOutro ? outro : tipo;
    // Positions count within one form, so the text has to match the layout chosen: 44 digits for
    // barcode rows, 47 for typed-line rows.
    const FatiamentoCodBar f = FatiaCodBarBoleto(fatiado == TipoLayoutCodBar::CodigoBarra ? b.codigoBarra : b.linhaDigitavel,
                                                 usaOutro ? doOutro : doTipo, linha_);
    if (f.mensagem) {
        tela_.mostra(*f.mensagem);
        tela_.foca(p.campoCodBar);
        return false;
    }
    // What an earlier entry sliced goes first, so that nothing of it outlives this one.
    QStringList vazias = fatiadas_;
    // The columns of both forms are emptied, so that a boleto entered after a change of type keeps
    // nothing from the other form. Protected columns are left out, or the row would lose its key.
    // Names are trimmed and put in upper case so that the removal of duplicates sees one spelling.
    for (const auto* l : {&doTipo, &doOutro})
        for (const CampoLayoutCodBar& c : *l)
            if (!ColunaProtegida(c.NOME_CAMPO))
                vazias << c.NOME_CAMPO.trimmed().toUpper();
    vazias.removeDuplicates();
    EscritasCodBar escritas;
    // A column unknown to the row would be refused and bring down the whole batch. The slicing has
    // vetted only the layout it used, so the other one may still name such a column.
    for (const QString& c : vazias)
        if (linha_.tipo(c) != TipoColunaCodBar::Desconhecida)
            escritas.emplace_back(c, QVariant());
    // Has to follow the nulls, which may name these same columns.
    for (auto& w : EscritasDoBoleto(b))
        escritas.push_back(std::move(w));
    QStringList fatiadas;
    for (const auto& w : f.escritas) {
        escritas.push_back(w);
        fatiadas << w.first;
    }
    if (!linha_.editando())
        return true;
    QString recusada;
    if (!AplicaEscritas(linha_, escritas, &recusada)) {
        tela_.mostra(MensagemEscritaRecusada(recusada));
        tela_.foca(p.campoCodBar);
        return false;
    }
    // Replaced only once the batch is in. After a refusal the row has its old values back, and the
    // old list still describes them.
    fatiadas_ = fatiadas;
    return true;
}

// Clears the field and the memory of its text, not the row. fatiadas_ is kept on purpose: the row
// still holds those slices, and the next boleto has to empty them.
void ControleCodBarBoleto::limpaCodBar(const PaginaBoletoCodBar& p)
{
    tela_.setTexto(p.campoCodBar, QString());
    tela_.foca(p.campoCodBar);
    enter_.reset();
    naLinha_.reset();
}

void ControleCodBarBoleto::clicaGrupoTipoLayout(const PaginaBoletoCodBar& p)
{
    tela_.setTexto(p.rotuloCodBar, textoDoItem(tela_.tipoLayout(p.grupoTipoLayout)));
    // The grid depends on the selected type, so without a supplier bank to process it is rebuilt
    // directly.
    if (p.grupoSaiBancoFornecedor && !vazio(linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))))
        tela_.saiBancoFornecedor(p.grupoSaiBancoFornecedor);
    else
        MontaGridCamposBoleto();
}

// All three memories belong to one row. If fatiadas_ were carried to another, its first boleto
// would empty columns that were never sliced there.
void ControleCodBarBoleto::esqueceFatiamento()
{
    enter_.reset();
    naLinha_.reset();
    fatiadas_.clear();
}

void ControleCodBarBoleto::limpaCaptura()
{
    // The layout's name as the row has it: a new row's pages show none of the last row's.
    QString descricao;
    // A failed look-up leaves the description empty and lets the reset of the pages go on.
    try {
        descricao = fonte_.descricao(linha_.valor(QStringLiteral("ID_TIPO_CODBAR")), linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                        .toString();
    } catch (const korvo::Error&) {
    }
    // Every boleto page is reset, not just the one for the row's bank, since a later row may show
    // another.
    for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar()) {
        tela_.setTexto(p.campoCodBar, QString());
        tela_.setTipoLayout(p.grupoTipoLayout, TipoLayoutCodBar::CodigoBarra);
        tela_.setTexto(p.rotuloCodBar, textoDoItem(TipoLayoutCodBar::CodigoBarra));
        tela_.setTexto(p.rotuloTipoCodBar, descricao);
    }
    esqueceFatiamento();
}

bool ControleCodBarBoleto::saiTipoCodBar(const PaginaBoletoCodBar& p)
{
    const QVariant fornecedor = linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // The description is looked up by layout and supplier bank together, so the bank has to be
    // there first.
    if (vazio(fornecedor)) {
        tela_.mostra({MsgKind::Warning, kBancoFornecedor});
        tela_.foca(p.bancoFornecedorFoco);
        return false;
    }
    const QVariant id = linha_.valor(QStringLiteral("ID_TIPO_CODBAR"));
    if (p.variante == VarianteTipoCodBar::A) {
        // A failing look-up leaves the caption as it was.
        try {
            tela_.setTexto(p.rotuloTipoCodBar, fonte_.descricao(id, fornecedor).toString());
        } catch (const korvo::Error&) {
        }
    } else {
        // Here a look-up error goes on to the caller, and the grid is not rebuilt.
        tela_.setTexto(p.rotuloTipoCodBar, fonte_.descricao(id, fornecedor).toString());
    }
    MontaGridCamposBoleto();
    return true;
}

void ControleCodBarBoleto::pesquisaTipoCodBar(const PaginaBoletoCodBar& p)
{
    tela_.foca(p.campoTipoCodBar);
    const QVariant fornecedor = linha_.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    if (vazio(fornecedor)) {
        tela_.mostra({MsgKind::Warning, kBancoFornecedor});
        tela_.foca(p.bancoFornecedorFoco);
        return;
    }
    const QVariant escolhido = fonte_.pesquisaTipo(fornecedor);
    // An empty choice leaves the row as it is, and so does any choice while the row is not in
    // edit.
    if (vazio(escolhido) || !linha_.editando())
        return;
    linha_.escreve(QStringLiteral("ID_TIPO_CODBAR"), escolhido.toDouble());
    // Runs the same steps as leaving the field by hand, so caption and grid follow the new layout.
    saiTipoCodBar(p);
}

// Slices the field's text as it stands, taking page, text and type afresh from row and screen.
// Only the selected type's layout is used: an unchecked text exists in one form, so there is no
// other form to fall back on as in gravaBoleto.
void ControleCodBarBoleto::SetarCodBarraBoleto()
{
    const PaginaBoletoCodBar* p = paginaDaLinha();
    if (!p)
        return;
    const QString texto = tela_.texto(p->campoCodBar);
    if (texto.isEmpty() || texto == QLatin1String("!"))
        return;
    // The grid is rebuilt whatever the slicing met.
    struct Remonta {
        ControleCodBarBoleto& c;
        // Runs on the refusal below as well as after the writes, but not for the early returns
        // above, which change nothing.
        ~Remonta() { c.MontaGridCamposBoleto(); }
    } remonta{*this};
    const FatiamentoCodBar f = FatiaCodBarBoleto(texto, layoutDaPagina(*p, tela_.tipoLayout(p->grupoTipoLayout)), linha_);
    if (f.mensagem) {
        tela_.mostra(*f.mensagem);
        return;
    }
    QString recusada;
    if (linha_.editando() && !AplicaEscritas(linha_, f.escritas, &recusada))
        tela_.mostra(MensagemEscritaRecusada(recusada));
}

void ControleCodBarBoleto::MontaGridCamposBoleto()
{
    const PaginaBoletoCodBar* p = paginaDaLinha();
    if (!p)
        return;
    const QVariant id = linha_.valor(QStringLiteral("ID_TIPO_CODBAR"));
    std::vector<std::pair<QString, QString>> campos;
    // Without a layout the look-up is skipped, but monta is still called with no fields so that
    // the grid empties.
    if (!vazio(id)) {
        const TipoLayoutCodBar tipo = tela_.tipoLayout(p->grupoTipoLayout);
        campos = fonte_.camposGrid(id, tipo);
        // Falls back to the other form's fields, so a boleto that gravaBoleto sliced by the other
        // layout still shows its columns.
        if (campos.empty())
            campos = fonte_.camposGrid(id, outroTipo(tipo));
        // The supplier's account is no field of the boleto's here: the grid would show it as one.
        if (!permiteContaFornecedor(*p))
            std::erase_if(campos, [](const std::pair<QString, QString>& c) { return ColunaContaFornecedor(c.second); });
    }
    grid_.monta(id, campos, linha_);
    tela_.mostraGrid(p->grid, grid_);
}

// The message is both shown and returned. No message means the values were written or there was
// nothing to write.
std::optional<MensagemCodBar> ControleCodBarBoleto::SetaValorCampoBoleto(bool todosCampos)
{
    auto m = grid_.setaValores(linha_, todosCampos);
    if (m)
        tela_.mostra(*m);
    return m;
}

void ControleCodBarBoleto::editaValorGrid(const QString& valor)
{
    grid_.editaValor(valor);
}

void ControleCodBarBoleto::saiValorGrid()
{
    SetaValorCampoBoleto(false);
}

void ControleCodBarBoleto::moveLinhaGrid(int linha)
{
    // Has to come before setAtual, because setaValores writes the current line and would otherwise
    // miss the one being left.
    SetaValorCampoBoleto(false);
    grid_.setAtual(linha);
    SetaValorCampoBoleto(false);
}

// ---- bill pages

ControleCodBarConta::ControleCodBarConta(TelaCodBar& tela, LinhaCodBar& linha, FonteCodBar fonte)
    : tela_(tela), linha_(linha), fonte_(std::move(fonte))
{
}

const PaginaContaCodBar* ControleCodBarConta::paginaDaLinha() const
{
    return PaginaContaDoBanco(bancoDa(linha_), fonte_.leiautePagfor());
}

const char* ControleCodBarConta::controleDe(const PaginaContaCodBar& p, CampoArrecadacao c) const
{
    switch (c) {
    case CampoArrecadacao::CodBarra:
        return p.campoCodBar;
    case CampoArrecadacao::Bloco1:
        return p.blocos[0];
    case CampoArrecadacao::Bloco2:
        return p.blocos[1];
    case CampoArrecadacao::Bloco3:
        return p.blocos[2];
    case CampoArrecadacao::Bloco4:
        return p.blocos[3];
    // A focus with no control on the page gives null, and aplica then leaves the focus where it
    // is.
    default:
        return nullptr;
    }
}

// Common end of every bill check. Accepted values go to the row first and then back to the
// controls, so a barcode and its four blocks stay in step whichever was typed. A refused write
// leaves the controls untouched.
bool ControleCodBarConta::aplica(const PaginaContaCodBar& p, const SaidaArrecadacao& s)
{
    if (s.mensagem) {
        tela_.mostra(*s.mensagem);
        if (const char* c = controleDe(p, s.foco))
            tela_.foca(c);
        return false;
    }
    if (s.escritas.empty())
        return true;
    QString recusada;
    if (linha_.editando() && !AplicaEscritas(linha_, s.escritas, &recusada)) {
        tela_.mostra(MensagemEscritaRecusada(recusada));
        return false;
    }
    for (const auto& [coluna, valor] : s.escritas) {
        if (coluna == QLatin1String("CODIGO_BARRA_BOLETO"))
            tela_.setTexto(p.campoCodBar, valor.toString());
        // Column names count from 1 and the controls from 0: LINHA_DIGITAVEL_BLOCO3 goes to
        // blocos[2].
        for (int i = 0; i < 4; ++i)
            if (coluna == QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1))
                tela_.setTexto(p.blocos[size_t(i)], valor.toString());
    }
    // Without a value, the due date's read-only state stays as it was.
    if (s.vencimentoSomenteLeitura)
        tela_.setSomenteLeitura(p.vencimento, *s.vencimentoSomenteLeitura);
    return true;
}

bool ControleCodBarConta::saiCampoCodBar(const PaginaContaCodBar& p)
{
    return aplica(p, SaidaCodBarArrecadacao(tela_.texto(p.campoCodBar), fonte_.dataEmissao(), p.gravaValorDocumento));
}

// The block index counts from 0, so 3 is the last. All four texts go along, whichever block is
// being left.
bool ControleCodBarConta::saiBloco(const PaginaContaCodBar& p, int bloco)
{
    const std::array<QString, 4> blocos = {tela_.texto(p.blocos[0]), tela_.texto(p.blocos[1]), tela_.texto(p.blocos[2]),
                                           tela_.texto(p.blocos[3])};
    return aplica(p, SaidaBlocoArrecadacao(blocos, bloco, tela_.tipoLayout(p.grupoTipoLayout), p.focos, fonte_.dataEmissao(),
                                           p.gravaValorDocumento));
}

void ControleCodBarConta::AlternaCodBarraLinhaDigitavel(const QString& modo)
{
    const PaginaContaCodBar* p = paginaDaLinha();
    if (!p)
        return;
    // The qualifier is needed: this method has the same name and would hide the free function. The
    // barcode comes from the row, not from the field.
    const EdicaoArrecadacao e = payables::AlternaCodBarraLinhaDigitavel(
        modo, linha_.valor(QStringLiteral("CODIGO_BARRA_BOLETO")).toString(), fonte_.dataEmissao());
    tela_.setSomenteLeitura(p->campoCodBar, e.codBarraSomenteLeitura);
    for (const char* b : p->blocos)
        tela_.setSomenteLeitura(b, e.blocosSomenteLeitura);
    tela_.setSomenteLeitura(p->vencimento, e.vencimentoSomenteLeitura);
    tela_.setSomenteLeitura(p->valor, e.valorSomenteLeitura);
}

void ControleCodBarConta::clicaGrupoTipoLayout(const PaginaContaCodBar& p)
{
    AlternaCodBarraLinhaDigitavel(tela_.tipoLayout(p.grupoTipoLayout) == TipoLayoutCodBar::CodigoBarra ? QStringLiteral("B")
                                                                                                       : QStringLiteral("L"));
}

// Unlike the boleto pages, the row's column is emptied along with the field, provided the row is
// in edit.
void ControleCodBarConta::limpaCodBar(const PaginaContaCodBar& p)
{
    tela_.setTexto(p.campoCodBar, QString());
    tela_.foca(p.campoCodBar);
    if (linha_.editando())
        linha_.escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), QVariant());
}

// Copies the row to the controls without any check; null columns show as empty text.
void ControleCodBarConta::mostraLinha()
{
    const PaginaContaCodBar* p = paginaDaLinha();
    if (!p)
        return;
    tela_.setTexto(p->campoCodBar, linha_.valor(QStringLiteral("CODIGO_BARRA_BOLETO")).toString());
    for (int i = 0; i < 4; ++i)
        tela_.setTexto(p->blocos[size_t(i)], linha_.valor(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1)).toString());
}

void ControleCodBarConta::limpaCaptura()
{
    for (const PaginaContaCodBar& p : PaginasContaCodBar())
        tela_.setTipoLayout(p.grupoTipoLayout, TipoLayoutCodBar::CodigoBarra);
}

const PaginaContaCodBar* ControleCodBarConta::paginaVisivel() const
{
    const PaginaContaCodBar* p = paginaDaLinha();
    return p && tela_.visivel(p->campoCodBar) ? p : nullptr;
}

namespace {

std::array<QString, 4> blocosDa(const TelaCodBar& t, const PaginaContaCodBar& p)
{
    return {t.texto(p.blocos[0]), t.texto(p.blocos[1]), t.texto(p.blocos[2]), t.texto(p.blocos[3])};
}

} // namespace

// Compares the selected form with what the row holds, so no memory of accepted texts is needed.
// With no line in the row, a single typed block is already pending.
bool ControleCodBarConta::capturaPendente() const
{
    const PaginaContaCodBar* p = paginaVisivel();
    if (!p)
        return false;
    if (tela_.tipoLayout(p->grupoTipoLayout) == TipoLayoutCodBar::CodigoBarra) {
        const QString texto = tela_.texto(p->campoCodBar);
        return !texto.isEmpty() && texto != linha_.valor(QStringLiteral("CODIGO_BARRA_BOLETO")).toString();
    }
    // The blocks typed are the row's line only once the whole line is kept (a page may keep each
    // block as it is left).
    const std::array<QString, 4> blocos = blocosDa(tela_, *p);
    const QString linha = blocos[0] + blocos[1] + blocos[2] + blocos[3];
    return !linha.isEmpty() && linha != linha_.valor(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).toString();
}

bool ControleCodBarConta::confirmaCaptura()
{
    if (!capturaPendente())
        return true;
    const PaginaContaCodBar& p = *paginaVisivel();
    if (tela_.tipoLayout(p.grupoTipoLayout) == TipoLayoutCodBar::CodigoBarra)
        return saiCampoCodBar(p);
    // Copied before the loop because aplica may rewrite the block controls while it runs.
    const std::array<QString, 4> blocos = blocosDa(tela_, p);
    // A gap is looked for before any block is checked, so an incomplete line writes nothing, and
    // the first empty block gets the focus.
    for (int i = 0; i < 4; ++i)
        if (blocos[size_t(i)].isEmpty()) {
            tela_.mostra(MensagemLinhaIncompleta());
            tela_.foca(p.blocos[size_t(i)]);
            return false;
        }
    // Each block checked with the first as leaving it would before the next is typed (the whole
    // line not yet), then the line kept whole as leaving the last.
    for (int i = 0; i < 3; ++i) {
        // The blocks not set here stay empty. The three passes send block 1 alone, then 1 and 2,
        // then 1 and 3, so none of them looks like a whole line.
        std::array<QString, 4> ate{blocos[0]};
        ate[size_t(i)] = blocos[size_t(i)];
        if (!aplica(p, SaidaBlocoArrecadacao(ate, i, TipoLayoutCodBar::LinhaDigitavel, p.focos, fonte_.dataEmissao(),
                                             p.gravaValorDocumento)))
            return false;
    }
    return saiBloco(p, 3);
}

void ControleCodBarConta::limpaLinhaDigitavel(const PaginaContaCodBar& p)
{
    for (const char* b : p.blocos)
        tela_.setTexto(b, QString());
    if (linha_.editando())
        linha_.escreve(QStringLiteral("LINHA_DIGITAVEL_BOLETO"), QVariant());
}

// ---- the serial reader

ControleLeitorCodBar::ControleLeitorCodBar(TelaCodBar& tela, const LinhaCodBar& linha, serial::LeitorSerial& leitor,
                                           std::function<bool()> temLinha, FonteCodBar fonte)
    : tela_(tela), linha_(linha), leitor_(leitor), temLinha_(std::move(temLinha)), fonte_(std::move(fonte))
{
    // The connections have no receiver object to end them, so their handles are kept for the
    // destructor.
    pacote_ = QObject::connect(&leitor_, &serial::LeitorSerial::pacote, [this](const QString& s) { ComDataPacketLeitorPacket(s); });
    estado_ = QObject::connect(&leitor_, &serial::LeitorSerial::estadoMudou, [this](bool aberta) { mostraEstado(aberta); });
    // Shows the present state at once instead of waiting for the next signal.
    mostraEstado(leitor_.aberta());
}

// The lambdas hold this object's address; a reader that outlives it would otherwise call into
// freed memory.
ControleLeitorCodBar::~ControleLeitorCodBar()
{
    QObject::disconnect(pacote_);
    QObject::disconnect(estado_);
}

QStringList ControleLeitorCodBar::rotulosLeitor()
{
    QStringList out;
    for (const LuzLeitorCodBar& l : LuzesLeitorCodBar())
        out << QString::fromLatin1(l.rotulo);
    return out;
}

void ControleLeitorCodBar::mostraEstado(bool aberta)
{
    for (const LuzLeitorCodBar& l : LuzesLeitorCodBar())
        tela_.setTexto(l.rotulo, RotuloLeitorCodBar(aberta));
}

// The port is closed before the parameter is read, so without a parameter the reader stays closed.
// A given `le` replaces the reading by company and workstation. Configuration and framing are set
// before opening, and an exception from any step ends as a message.
void ControleLeitorCodBar::ConfiguraLeitorCodBar(const LeParametro& le)
{
    try {
        leitor_.fecha();
        const std::optional<serial::ParametroLeitor> p =
            le ? le() : serial::LeParametroLeitor(EmpresaAtual().toLongLong(), NomeEstacaoTrabalho());
        if (!p)
            return;
        leitor_.setConfiguracao(serial::AplicaParametro(leitor_.configuracao(), *p));
        leitor_.setEnquadramento(QByteArray(), QByteArrayLiteral("\r\n"));
        leitor_.abre();
    } catch (const std::exception& e) {
        tela_.mostra(MensagemLeitorNaoAbre(&e));
    }
}

void ControleLeitorCodBar::B_LeitorClick(const EditaPorta& edita)
{
    try {
        leitor_.ajustaPeloUsuario(edita);
    } catch (const std::exception& e) {
        tela_.mostra(MensagemLeitorNaoAbre(&e));
    }
}

// Without a temLinha_ function a row is taken to be there. The target field depends on the row's
// bank and modality, so the row is tested first. The text is only placed, trimmed, and nothing is
// checked here: on a boleto page it then counts as pending until the field is left or the capture
// confirmed.
void ControleLeitorCodBar::ComDataPacketLeitorPacket(const QString& Str)
{
    const QString linha = Str.trimmed();
    if (temLinha_ && !temLinha_())
        return;
    const char* campo = CampoLeitorCodBar(bancoDa(linha_), linha_.valor(QStringLiteral("MODALIDADE_PAGAMENTO")).toString(),
                                          fonte_.leiautePagfor());
    if (!campo) {
        tela_.mostra(MensagemLeitorSemBanco());
        return;
    }
    tela_.setTexto(campo, linha);
}

} // namespace korvo::payables
