/*
 * Translates a row's payment code into the state of its bank's controls. regrasDoBanco takes the
 * tab name and calls one bank's rules, which change the result's screen in place, queue routines
 * for the window and in some cases set FINALIDADE_DOC. Within those rules a listed code sets pages
 * and panels, an unlisted one leaves them as the last run did, and the settings after the branches
 * are worked out again for any code. The two page arrangers vary with who calls them; the
 * remaining Bradesco functions answer a click or a field exit.
 */
#include "payables/editor_modalidade/tela_modalidade_bancos.h"

namespace korvo::payables {

QString nomeTela(const char* nome)
{
    return QString::fromLatin1(nome);
}

void mostra(TelaModalidade& t, Nomes nomes, bool sim)
{
    for (const char* x : nomes)
        t.visiveis[nomeTela(x)] = sim;
}

void habilita(TelaModalidade& t, Nomes nomes, bool sim)
{
    for (const char* x : nomes)
        t.habilitados[nomeTela(x)] = sim;
}

void rotina(ResultadoTela& r, RotinaTela::Tipo tipo, const QString& argumento)
{
    // Only queued: nothing runs here, so the rules that follow still work on the screen as it
    // stands, and the order of these calls is the order in the list.
    r.rotinas.push_back({tipo, argumento});
}

bool umDe(const QString& codigo, std::initializer_list<const char*> codigos)
{
    // An exact comparison, with no trimming or number conversion: "1" is not "01", and an empty
    // code matches none of the lists written in these rules.
    for (const char* c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

namespace {

// The page made active and shown; the others of the list hidden.
void ativa(TelaModalidade& t, const char* controle, const char* pagina, Nomes paginas)
{
    PaginasTela& p = t.paginas[nomeTela(controle)];
    // Hiding comes first because the chosen page is normally in the list too; the other way round
    // it would end hidden. A page left out of the list keeps its state, which the Itaú rules use.
    for (const char* x : paginas)
        p.visiveis[nomeTela(x)] = false;
    p.visiveis[nomeTela(pagina)] = true;
    p.ativa = nomeTela(pagina);
}

void pagina(TelaModalidade& t, const char* controle, const char* pagina, bool visivel)
{
    t.paginas[nomeTela(controle)].visiveis[nomeTela(pagina)] = visivel;
}

void legendaPagina(TelaModalidade& t, const char* controle, const char* pagina, const QString& legenda)
{
    t.paginas[nomeTela(controle)].legendas[nomeTela(pagina)] = legenda;
}

void legenda(TelaModalidade& t, const char* controle, const QString& texto)
{
    t.legendas[nomeTela(controle)] = texto;
}

void opcao(TelaModalidade& t, const char* grupo, int indice, bool sim)
{
    // The first write creates the group; its options that were never written still count as
    // enabled.
    t.opcoes[nomeTela(grupo)][indice] = sim;
}

QString u(const char* utf8)
{
    // Captions carry accents and are held as UTF-8; read as Latin-1, the í of Exercício would come
    // out as two characters.
    return QString::fromUtf8(utf8);
}

// ---- Banco do Brasil --------------------------------------------------------------------------

// A bills page's fields follow the choice its group shows: the barcode ("B") or the typed line ("L").
QString modoCodBarras(const ContextoTela& c)
{
    // Both 0, the first option, and -1, none selected, give the barcode; option 1 gives "L".
    return c.opcaoTipoLayout > 0 ? QStringLiteral("L") : QStringLiteral("B");
}

void regrasBrasil(ResultadoTela& r, ModalidadeRow& row)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const Nomes paginas = {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB"};
    const Nomes impostos = {"pnlFGTSBB", "pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                            "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB", "pnlTipoServicoTributoBB"};
    // Two flags, because the name and the CPF/CNPJ panels can part ways: on a new row
    // configuraTela later clears the columns whose panel is hidden here.
    auto favorecido = [&](bool nome, bool pessoa) {
        mostra(t, {"pnlFavorecidoBB"}, nome);
        mostra(t, {"pnlDadosFavorecidoBB"}, pessoa);
    };
    if (umDe(m, {"01", "02", "03", "04", "05", "10"})) {
        ativa(t, "pgFormaLancBB", "TabCreditoCCBB", paginas);
        favorecido(true, true);
    } else if (umDe(m, {"30", "31"})) {
        ativa(t, "pgFormaLancBB", "TabDupBancariaBB", paginas);
        favorecido(true, true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (m == QLatin1String("11")) {
        // Three states: 1 is ticked, 0 is unticked, and the fallback -1 stands for a column
        // without a value, which passes for neither.
        const bool fgts = row.numeroOu(QStringLiteral("PAGAMENTO_FGTS"), -1) == 1;
        ativa(t, "pgFormaLancBB", "TabDupBancariaBB", paginas);
        // The bills page stays in front; the tax page is offered beside it for FGTS alone, and
        // must be set after ativa, which has just hidden it.
        pagina(t, "pgFormaLancBB", "TabTributoBB", fgts);
        favorecido(true, false);
        // All eight go off first, then pnlFGTSBB comes back when ticked, so no panel of an earlier
        // tax code is left.
        mostra(t, impostos, false);
        mostra(t, {"pnlFGTSBB"}, fgts);
        // The purpose is written for an explicit 0; a ticked box or an empty column leaves
        // FINALIDADE_DOC as it is.
        if (row.numeroOu(QStringLiteral("PAGAMENTO_FGTS"), -1) == 0)
            gravaEditando(row, "FINALIDADE_DOC", QStringLiteral("98"));
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"16", "17", "18", "21", "22", "23", "24"})) {
        ativa(t, "pgFormaLancBB", "TabTributoBB", paginas);
        favorecido(false, false);
        mostra(t, {"pnlFGTSBB", "pnlTipoServicoTributoBB"}, false);
        mostra(t, {"pnlDataExercicioBB"}, true);
        const bool d = m == QLatin1String("16");
        legenda(t, "lblExercicioBB",
                d ? u("Exercício (DDMMAAAA)") : m == QLatin1String("21") ? u("Exercício (MMAAAA) / N° Parcela") : u("Exercício (MMAAAA)"));
        // For "22" the caption reads MMAAAA, pnlValorOutrasEntidadesBB, pnlParcelaTributoBB,
        // pnlDividaAtivaTributoBB and pnlIeTributoBB show, and pnlReceitaTributoBB hides. For "21"
        // pnlIeTributoBB is the one of these five that shows.
        const bool ultimos = umDe(m, {"22", "23", "24"});
        mostra(t, {"pnlValorOutrasEntidadesBB"}, umDe(m, {"16", "17", "18", "22", "23", "24"}));
        mostra(t, {"pnlReceitaTributoBB"}, m == QLatin1String("18"));
        mostra(t, {"pnlParcelaTributoBB", "pnlDividaAtivaTributoBB"}, ultimos);
        mostra(t, {"pnlIeTributoBB"}, ultimos || m == QLatin1String("21"));
    }
    // From here the flags are set for any code, even an unlisted one. That undoes the previous
    // code's locks: after "10", a change to "01" makes the bank, agency and account fields usable
    // again.
    habilita(t, {"dbeCodBancoForn"}, m != QLatin1String("10"));
    habilita(t, {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"}, !umDe(m, {"02", "10"}));
    opcao(t, "rgTipoServicoBB", 0, m != QLatin1String("05"));
    habilita(t, {"rgTipoServicoDupBB"}, !umDe(m, {"30", "31"}));
    mostra(t, {"pnlTipoServPagBB"}, m != QLatin1String("04"));
    mostra(t, {"ckPagFGTSBB"}, m == QLatin1String("11"));
}

// ---- Banco Real -------------------------------------------------------------------------------

void regrasReal(ResultadoTela& r, ModalidadeRow& row)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const Nomes paginas = {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal"};
    auto favorecido = [&](bool nome, bool pessoa) {
        mostra(t, {"pnlFavorecidoReal"}, nome);
        mostra(t, {"pnlDadosFavorecidoReal"}, pessoa);
    };
    // exercício, parcela, receita, outras entidades, inscrição, dívida, tipo de serviço
    auto impostos = [&](bool ex, bool pa, bool re, bool ou, bool ie, bool di, bool se) {
        // The seven flags are positional and each call sets all of them, so a panel from the
        // previous code cannot linger; "19" passes true for the last alone.
        mostra(t, {"pnlDataExercicio"}, ex);
        mostra(t, {"pnlParcelaTributoReal"}, pa);
        mostra(t, {"pnlReceitaTributoReal"}, re);
        mostra(t, {"pnlValorOutrasEntidadesReal"}, ou);
        mostra(t, {"pnlIeTributoReal"}, ie);
        mostra(t, {"pnlDividaAtivaTributoReal"}, di);
        mostra(t, {"pnlTipoServicoTributoReal"}, se);
    };
    const QString dd = u("Exercício (\"DDMMAAAA\")"), mm = u("Exercício (\"MMAAAA\")");
    // The caption is left to the caller, since "19" hides the period panel and needs none.
    auto tributo = [&] {
        ativa(t, "pgFormaLancReal", "TabTributoReal", paginas);
        favorecido(false, false);
        mostra(t, {"pnlFGTSReal"}, false);
    };
    if (umDe(m, {"01", "02", "03", "10"})) {
        ativa(t, "pgFormaLancReal", "TabCreditoCCReal", paginas);
        favorecido(true, true);
        mostra(t, {"pnlDataExercicio", "pnlFGTSReal"}, false);
    } else if (umDe(m, {"20", "41", "43"})) {
        ativa(t, "pgFormaLancReal", "TabCreditoCCReal", paginas);
        favorecido(true, true);
    } else if (m == QLatin1String("11")) {
        const bool fgts = row.numeroOu(QStringLiteral("PAGAMENTO_FGTS"), -1) == 1;
        ativa(t, "pgFormaLancReal", "TabDupBancariaReal", paginas);
        pagina(t, "pgFormaLancReal", "TabTributoReal", fgts);
        favorecido(true, false);
        mostra(t, {"pnlFGTSReal"}, fgts);
        impostos(false, false, false, false, false, false, false);
        if (row.numeroOu(QStringLiteral("PAGAMENTO_FGTS"), -1) == 0)
            gravaEditando(row, "FINALIDADE_DOC", QStringLiteral("98"));
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"16", "17"})) {
        tributo();
        legenda(t, "lblExercicio", m == QLatin1String("16") ? dd : mm);
        impostos(true, false, false, true, false, false, true);
        // "17" shares the page with "16", but its reference field is disabled rather than hidden.
        habilita(t, {"lblReferenciaTributo", "dbeReferenciaTributo"}, m == QLatin1String("16"));
    } else if (m == QLatin1String("18")) {
        tributo();
        legenda(t, "lblExercicio", dd);
        impostos(true, false, true, true, false, false, true);
    } else if (m == QLatin1String("19")) {
        tributo();
        impostos(false, false, false, false, false, false, true);
    } else if (umDe(m, {"22", "23", "24"})) {
        tributo();
        legenda(t, "lblExercicio", mm);
        impostos(true, true, false, false, true, true, true);
    } else if (umDe(m, {"25", "26", "27"})) {
        ativa(t, "pgFormaLancReal", "TabIpvaReal", paginas);
        favorecido(false, false);
    } else if (umDe(m, {"30", "31"})) {
        ativa(t, "pgFormaLancReal", "TabDupBancariaReal", paginas);
        favorecido(true, true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    }
    // The IPVA page serves "25", "26" and "27", and this one panel tells the last from the others.
    mostra(t, {"pnlParcelaIpvaReal"}, m != QLatin1String("27"));
    habilita(t, {"dbeCodBancoFornReal", "psqBancoReal1"}, m != QLatin1String("01"));
    habilita(t, {"dbCcFornReal", "dbDigCcFornReal"}, !umDe(m, {"02", "10"}));
    habilita(t, {"rgTipoServicoDupReal"}, !umDe(m, {"30", "31"}));
    mostra(t, {"ckPagFGTSReal"}, m == QLatin1String("11"));
}

// ---- Santander --------------------------------------------------------------------------------

void regrasSantander(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    TelaModalidade& t = r.tela;
    // The other rules in this file rely on mostraTabBanco for the active tab; this one sets it
    // again on any run of the configurator.
    t.abaAtiva = QStringLiteral("TabSantander");
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const Nomes paginas = {"TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander",
                           "TabContasTributosComCodigoBarrasSantander"};
    // The combo's text wins, so the page caption follows the choice on screen; the row's
    // description serves while the combo shows nothing.
    const QString rotulo = !c.textoFormaLancamentoSantander.isEmpty() ? c.textoFormaLancamentoSantander
                                                                     : row.texto(QStringLiteral("DESCRICAO_MODALIDADE"));
    // The tax and IPVA pages take this longer caption, the others the bare label.
    const QString semCodigo = u("Tributos e Impostos SEM código de barras - ") + rotulo;
    auto pag = [&](const char* p, const QString& leg) {
        ativa(t, "pgFormaLancSantander", p, paginas);
        legendaPagina(t, "pgFormaLancSantander", p, leg);
    };
    auto favorecido = [&](bool sim) { mostra(t, {"pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"}, sim); };
    // conta governs the account-type and clearing-chamber panels and is true for "03" alone. obs
    // brings back pnlObservacao, which configuraTela hid before calling; "35" is the credit that
    // leaves it hidden.
    auto credito = [&](bool conta, bool obs) {
        pag("TabCreditoCCSantander", rotulo);
        favorecido(true);
        mostra(t, {"pnlTipoContaSantander", "pnlCamaraCompensacaoSantander"}, conta);
        mostra(t, {"pnlTipoServicoSantander"}, true);
        mostra(t, {"pnlObservacao"}, obs);
    };
    const QString dd = u("Exercício (\"DDMMAAAA\")"), mm = u("Exercício (\"MMAAAA\")");
    // ou is for "16", "17" and "18", re for "18", and resto for "22" to "24", whose three panels
    // go together.
    auto tributo = [&](const QString& leg, bool ou, bool re, bool resto) {
        pag("TabTributoSantander", semCodigo);
        favorecido(false);
        mostra(t, {"pnlFGTSSantander"}, false);
        mostra(t, {"pnlDataExercicioSantander", "pnlTipoServicoTributoSantander"}, true);
        legenda(t, "lblExercicioSantander", leg);
        mostra(t, {"pnlValorOutrasEntidadesSantander"}, ou);
        mostra(t, {"pnlReceitaTributoSantander"}, re);
        mostra(t, {"pnlParcelaTributoSantander", "pnlIeTributoSantander", "pnlDividaAtivaTributoSantander"}, resto);
    };
    if (umDe(m, {"01", "05", "10"})) {
        credito(false, true);
        mostra(t, {"pnlFGTSSantander"}, false);
    } else if (m == QLatin1String("03")) {
        credito(true, true);
        mostra(t, {"pnlFGTSSantander"}, false);
    } else if (m == QLatin1String("20")) {
        credito(false, true);
    } else if (m == QLatin1String("35")) {
        credito(false, false);
    } else if (m == QLatin1String("11")) {
        pag("TabContasTributosComCodigoBarrasSantander", rotulo);
        favorecido(true);
        // The mode enters the list ahead of the grid, so the window switches between barcode and
        // typed line before it builds the barcode fields.
        rotina(r, RotinaTela::AlternaCodBarraLinhaDigitavel, modoCodBarras(c));
        // Written whatever the FGTS column holds, unlike the "11" of Banco do Brasil and Banco
        // Real.
        gravaEditando(row, "FINALIDADE_DOC", QStringLiteral("98"));
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"16", "17"})) {
        tributo(m == QLatin1String("16") ? dd : mm, true, false, false);
        habilita(t, {"lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"}, m == QLatin1String("16"));
    } else if (m == QLatin1String("18")) {
        tributo(dd, true, true, false);
    } else if (umDe(m, {"22", "23", "24"})) {
        tributo(mm, false, false, true);
    } else if (umDe(m, {"25", "26", "27"})) {
        pag("TabIpvaSantander", semCodigo);
        favorecido(false);
    } else if (umDe(m, {"30", "31"})) {
        pag("TabDupBancariaSantander", rotulo);
        favorecido(true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    }
    // The bank is fixed for "01", and also when the title names a payee, because configuraTela
    // then copies that payee's bank from the title into a new row.
    habilita(t, {"dbeCodBancoFornSantander", "psqBancoSantander1"}, m != QLatin1String("01") && !c.tituloTemFavorecido());
}

// ---- Unibanco ---------------------------------------------------------------------------------

void regrasUnibanco(ResultadoTela& r, ModalidadeRow& row)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const Nomes paginas = {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb"};
    if (umDe(m, {"01", "02", "03", "04"})) {
        ativa(t, "pgFormaLancUnb", "TabCreditoCCUnb", paginas);
        mostra(t, {"pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"}, true);
    } else if (umDe(m, {"30", "31"})) {
        ativa(t, "pgFormaLancUnb", "TabDupBancariaUnb", paginas);
        mostra(t, {"pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"}, true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"05", "06", "07"})) {
        // Here "05", "06" and "07" open the tax page, while Banco do Brasil's "05" opens the
        // credit page: a code has meaning within its bank alone.
        ativa(t, "pgFormaLancUnb", "TabTributoUnb", paginas);
        // The name panel stays and the CPF/CNPJ one goes, so a new row keeps the payee's name and
        // loses type and document in the closing steps of configuraTela.
        mostra(t, {"pnlFavorecidoUnb"}, true);
        mostra(t, {"pnlDadosFavorecidoUnb"}, false);
        mostra(t, {"pnlFGTSUnb", "pnlParcelaTributoUnb", "pnlIeTributoUnb", "pnlDividaAtivaTributoUnb"}, false);
        mostra(t, {"pnlDataExercicioUnb", "pnlValorOutrasEntidadesUnb", "pnlTipoServicoTributoUnb"}, true);
        // The year leads in this bank's formats: AAAAMM for "07", AAAAMMDD for "05" and "06".
        legenda(t, "lblExercicioUnb", m == QLatin1String("07") ? u("Exercício (AAAAMM)") : u("Exercício (AAAAMMDD)"));
        mostra(t, {"pnlTipoDocumentoTribUnb"}, m == QLatin1String("07"));
        habilita(t, {"lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"}, m != QLatin1String("05"));
    }
    mostra(t, {"pnlReceitaTributoUnb"}, m == QLatin1String("05"));
    mostra(t, {"psqCodPagGPSUnb"}, m == QLatin1String("07"));
    opcao(t, "rgCamaraCompensacaoUnb", 2, m == QLatin1String("01"));
    // Options 0 to 3 belong to "01" and "02", options 4 and 5 to "04" or a row with no code yet;
    // another code, "03" for one, disables all six.
    for (int i = 0; i < 4; ++i)
        opcao(t, "rgTipoServicoUnb", i, umDe(m, {"01", "02"}));
    for (int i = 4; i < 6; ++i)
        opcao(t, "rgTipoServicoUnb", i, m == QLatin1String("04") || m.isEmpty());
}

// ---- Citibank ---------------------------------------------------------------------------------

void regrasCitibank(ResultadoTela& r, ModalidadeRow& row)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const Nomes paginas = {"TabCreditoCCCtb", "TabDupBancariaCtb"};
    if (umDe(m, {"071", "072", "073", "083"})) {
        ativa(t, "pgFormaLancCtb", "TabCreditoCCCtb", paginas);
        mostra(t, {"pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"}, true);
    } else if (m == QLatin1String("081")) {
        ativa(t, "pgFormaLancCtb", "TabDupBancariaCtb", paginas);
        mostra(t, {"pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"}, true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    }
    mostra(t, {"pnlFilialCCCtb"}, m == QLatin1String("073"));
    // A page never recorded counts as visible, so this also fires on a first run with an unlisted
    // code; after "081" the page is hidden and the handler is not queued.
    if (t.paginas[QStringLiteral("pgFormaLancCtb")].visivel(QStringLiteral("TabCreditoCCCtb")))
        rotina(r, RotinaTela::SaidaCampo, QStringLiteral("dbeFilialCitiBank"));
}

// ---- Bradesco CNAB 240 and Itaú ---------------------------------------------------------------

// A type-of-service group's options enabled by position (the ninth by the later of its two rules).
void opcoesPorPosicao(TelaModalidade& t, const char* grupo, const QString& m, std::initializer_list<Nomes> porOpcao)
{
    // A list's place is its option's index, so a list inserted in the middle shifts the rest.
    // Options past the last list are untouched, and a code in no list disables all the positions
    // covered.
    int i = 0;
    for (const Nomes& codigos : porOpcao)
        opcao(t, grupo, i++, umDe(m, codigos));
}

// One tax panel and the codes that show it; for other codes the loop over the table hides it.
struct PainelImposto {
    const char* painel;
    Nomes codigos;
};

void regrasBradescoCnab240(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const char* pc = "pgFormaLancBradesco";
    const Nomes paginas = {"TabCreditoCCBradesco",  "TabDupBancariaBradesco", "TabTributoBradesco",
                           "TabIpvaBradeco",        "TabContasTributosComCodigoBarras", "TabPix"};
    auto favorecido = [&](bool pessoa) {
        mostra(t, {"pnlFavorecidoBradesco"}, true);
        mostra(t, {"pnlDadosFavorecidoBradesco"}, pessoa);
    };
    if (umDe(m, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        ativa(t, pc, "TabCreditoCCBradesco", paginas);
        favorecido(true);
    } else if (m == QLatin1String("11")) {
        ativa(t, pc, "TabContasTributosComCodigoBarras", paginas);
        favorecido(true);
        rotina(r, RotinaTela::AlternaCodBarraLinhaDigitavel, modoCodBarras(c));
    } else if (umDe(m, {"19", "30", "31"})) {
        ativa(t, pc, "TabDupBancariaBradesco", paginas);
        favorecido(true);
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"16", "17", "18", "22"})) {
        ativa(t, pc, "TabTributoBradesco", paginas);
        favorecido(false);
        // For "22" six of the ten panels show, and four hide: pnlReceitaTributoBradesco,
        // pnlValorOutrasEntidadesBradesco, pnlCodigoPagamentoBradesco and
        // pnlNumReferenciaBradesco.
        const PainelImposto paineis[] = {
            {"pnlDataExercicioBradesco", {"16", "17", "18", "22"}}, {"pnlParcelaTributoBradesco", {"22"}},
            {"pnlReceitaTributoBradesco", {"18"}},                  {"pnlValorOutrasEntidadesBradesco", {"16", "17", "18"}},
            {"pnlIeTributoBradesco", {"22"}},                       {"pnlDividaAtivaTributoBradesco", {"22"}},
            {"pnlHonorarioBradesco", {"22"}},                       {"pnlCodigoPagamentoBradesco", {"16"}},
            {"pnlTipoServicoTributoBradesco", {"16", "17", "18", "22"}}, {"pnlNumReferenciaBradesco", {"16"}},
        };
        for (const PainelImposto& p : paineis)
            mostra(t, {p.painel}, umDe(m, p.codigos));
        legenda(t, "lblExercicioBradesco", umDe(m, {"16", "18"}) ? u("Exercício (DDMMAAAA)") : u("Exercício (MMAAAA)"));
    } else if (umDe(m, {"25", "27"})) {
        ativa(t, pc, "TabIpvaBradeco", paginas);
        favorecido(false);
    } else if (umDe(m, {"45", "47"})) {
        // Done page by page and not through ativa, so TabPix becomes the one visible page without
        // the model's active page changing; the payee panels also keep their state.
        for (const char* p : paginas)
            pagina(t, pc, p, false);
        pagina(t, pc, "TabPix", true);
        // The two PIX codes share a page: "45" enables the key fields, "47" the QR code, and the
        // other side is disabled.
        const bool chave = m == QLatin1String("45");
        habilita(t, {"cxDBRG_tipo_chave_pix", "DBM_chave_pix"}, chave);
        habilita(t, {"DBM_pix_qrcode"}, !chave);
        // Overwrites the purpose on each run while the row is being edited, whatever it held.
        gravaEditando(row, "FINALIDADE_DOC", QStringLiteral("01"));
    }
    habilita(t,
             {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco", "lblAgFornBradesco",
              "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"},
             !umDe(m, {"02", "10"}));
    // Options count from 0: "05" enables 0, 2, 5 and 8, and "30" enables 2 and 8.
    opcoesPorPosicao(t, "rgTipoServicoBradesco", m,
                     {{"01", "02", "03", "05", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "05", "10", "30", "31", "41", "43"},
                      {"16", "17", "18", "19", "21", "22", "25", "27"},
                      {"01", "02", "03", "04", "10", "41"},
                      {"01", "02", "03", "05", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}});
    opcoesPorPosicao(t, "rgTipoServicoDupBradesco", m, {{"30", "31"}, {"13", "30", "31"}, {"19", "28"}});
}

void regrasItau(ResultadoTela& r, ModalidadeRow& row)
{
    TelaModalidade& t = r.tela;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const char* pc = "pgFormaLancItau";
    const Nomes todas = {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"};
    // The tax and PIX rows leave the credit page as it was.
    const Nomes semCredito = {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"};
    auto favorecido = [&](bool pessoa) {
        mostra(t, {"pnlFavorecidoItau"}, true);
        mostra(t, {"pnlDadosFavorecidoItau"}, pessoa);
    };
    if (umDe(m, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        ativa(t, pc, "TabCreditoCCItau", todas);
        favorecido(true);
    } else if (umDe(m, {"13", "19", "28", "30", "31"})) {
        ativa(t, pc, "TabDupBancariaItau", todas);
        favorecido(true);
        mostra(t, {"pnlPagadorItau"}, umDe(m, {"30", "31"}));
        rotina(r, RotinaTela::MontaGridCamposBoleto);
    } else if (umDe(m, {"16", "17", "18", "22"})) {
        ativa(t, pc, "TabTributoItau", semCredito);
        // The name panel stays on, so in contrast to the CNAB 240 layout a new tax row keeps the
        // payee name and loses type and document alone.
        favorecido(false);
        const PainelImposto paineis[] = {
            {"pnlDataExercicioItau", {"16", "17", "18", "22"}}, {"pnlParcelaTributoItau", {"22"}},
            {"pnlReceitaTributoItau", {"18"}},                  {"pnlValorOutrasEntidadesItau", {"16", "17", "18"}},
            {"pnlIeTributoItau", {"22"}},                       {"pnlDividaAtivaTributoItau", {"22"}},
            {"pnlHonorarioItau", {"22"}},                       {"pnlCodigoPagamento", {"16"}},
            {"pnlTipoServicoTributoItau", {"16", "17", "18", "22"}}, {"pnlNumReferenciaItau", {"16"}},
        };
        for (const PainelImposto& p : paineis)
            mostra(t, {p.painel}, umDe(m, p.codigos));
        legenda(t, "lblExercicioItau", umDe(m, {"16", "18"}) ? u("Exercício (DDMMAAAA)") : u("Exercício (MMAAAA)"));
    } else if (umDe(m, {"25", "27"})) {
        // The full list here: IPVA hides the credit page too, unlike the tax and PIX branches.
        ativa(t, pc, "TabIpvaItau", todas);
        favorecido(false);
    } else if (umDe(m, {"45", "47"})) {
        for (const char* p : semCredito)
            pagina(t, pc, p, false);
        pagina(t, pc, "tbPIX", true);
        const bool chave = m == QLatin1String("45");
        habilita(t, {"cxTipoChave", "memoChave"}, chave);
        habilita(t, {"memoQRCode"}, !chave);
        // The purpose is "20" here, against "01" in the CNAB 240 layout.
        gravaEditando(row, "FINALIDADE_DOC", QStringLiteral("20"));
    }
    habilita(t,
             {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau", "lblDigAgFornItau",
              "lblContaFornItau", "lblDigContaFornItau"},
             !umDe(m, {"02", "10"}));
    // "60" enables option 4 alone; "13" enables options 2 and 8.
    opcoesPorPosicao(t, "rgTipoServicoItau", m,
                     {{"01", "02", "03", "05", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
                      {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"},
                      {"01", "02", "03", "10", "41", "60"},
                      {"01", "02", "03", "05", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "10", "41"},
                      {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}});
    opcoesPorPosicao(t, "rgTipoServicoDupItau", m, {{"13", "30", "31"}, {"13", "30", "31"}, {"19", "28"}});
}

} // namespace

// ---- Bradesco own layout ----------------------------------------------------------------------

bool arranjaPaginasBradesco(TelaModalidade& t, ModalidadeRow& row, ChamadorSubPaginas chamador, std::vector<RotinaTela>* rotinas)
{
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const char* pc = "PageControl2";
    // The place in this array is the page number used by the table below and by the tests against
    // 0, 1, 2 and 4, so a new order would need all of them changed.
    const char* ordem[] = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"};
    struct Arranjo {
        const char* codigo;
        int pagina;
        const char* legenda;   // null: the caption stays
    };
    // Several codes share a page and differ by caption: "01" and "05" on page 0; "03", "07" and
    // "08" on page 1.
    const Arranjo arranjos[] = {
        {"01", 0, "Crédito em Conta Corrente"},   {"02", 3, nullptr}, {"03", 1, "DOC - Documento de Ordem de Crédito"},
        {"05", 0, "Crédito em Conta Corrente Real Time"}, {"07", 1, "TED CIP"}, {"08", 1, "TED STR"},
        {"30", 4, "Rastreamento de Titulos (DDA)"}, {"31", 2, nullptr},
    };
    const Arranjo* a = nullptr;
    // A code outside the table returns false before the screen or the row is touched; so does "30"
    // from the show.
    for (const Arranjo& x : arranjos)
        if (m == QLatin1String(x.codigo))
            a = &x;
    // The editor's show knows no DDA item.
    if (!a || (a->pagina == 4 && chamador == ChamadorSubPaginas::Exibicao))
        return false;
    PaginasTela& p = t.paginas[nomeTela(pc)];
    // The configurator leaves the DDA page alone for "31" and makes no page of "31" active (the
    // show does); the show has no DDA page.
    const bool configurador = chamador == ChamadorSubPaginas::Configurador;
    // For "31" from the configurator this shows page 2, hides 0, 1 and 3, and skips page 4.
    for (int i = 0; i < 5; ++i) {
        if (i == 4 && chamador == ChamadorSubPaginas::Exibicao)
            continue;
        if (i == 4 && configurador && a->pagina == 2)
            continue;
        p.visiveis[nomeTela(ordem[i])] = i == a->pagina;
    }
    if (!(configurador && a->pagina == 2))
        p.ativa = nomeTela(ordem[a->pagina]);
    if (a->legenda)
        p.legendas[nomeTela(ordem[a->pagina])] = u(a->legenda);
    // The page control: the combo shows it for every item, the configurator for all but "01".
    if (chamador == ChamadorSubPaginas::Lista || (configurador && m != QLatin1String("01")))
        t.visiveis[nomeTela(pc)] = true;
    // The value, the document kind, the balance time and the DOC groups, as the show and the
    // combo set them; the groups' click follows whenever the screen is drawn.
    if (!configurador) {
        // The DDA page leaves the value field alone. Elsewhere it is locked for "02", "07" and
        // "31" and opened for the others, so going from "02" to "01" frees it.
        if (a->pagina != 4)
            t.editaveis[QStringLiteral("DBEdit1")] = !umDe(m, {"02", "07", "31"});
        if (a->pagina == 0) {
            // Page 0 serves two codes with opposite needs: "01" shows the document group and "05"
            // the balance time, each hiding the other's.
            mostra(t, {"rgTipoDocumentoBradesco"}, m == QLatin1String("01"));
            mostra(t, {"Label3", "edtHoraConsultaSaldoCC"}, m == QLatin1String("05"));
        }
        if (a->pagina == 1) {
            mostra(t, {"Label2", "edtHoraConsultaSaldoDoc"}, m != QLatin1String("03"));
            habilita(t, {"rgTipoDocTedBradesco", "rgFinalidadeDocBradesco", "rgFinalidadeDocMesmaTitularidade"}, true);
        }
        // The combo clears the cheque instruction itself.
        if (m == QLatin1String("01") && chamador == ChamadorSubPaginas::Exibicao && row.editando())
            row.limpa(QStringLiteral("INSTRUCAO"));
    }
    // Panel14 shows when the row's CODIGO_BANCO_FORNECEDOR is filled and differs from 237, the
    // bank of this tab; an empty code hides it.
    if (a->pagina == 4)
        t.visiveis[QStringLiteral("Panel14")] =
            !row.vazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) && row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) != 237;
    // The pointer may be null, as in the call from regrasDoBanco, and then nothing is queued. The
    // look-up also needs a bank code above 0.
    if (rotinas && !configurador && a->pagina == 2 && row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) > 0)
        rotinas->push_back({RotinaTela::SaidaCampo, QStringLiteral("edBanco")});
    // There is no check for an empty column: on a new row the default is written again at each
    // call. "07" gets its own from the configurator and the combo, not from the show.
    if (row.inserindo()) {
        if (m == QLatin1String("01"))
            row.escreve(QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("05"));
        if (m == QLatin1String("07") && chamador != ChamadorSubPaginas::Exibicao)
            row.escreve(QStringLiteral("CAMPO_LIVRE"), QStringLiteral("C"));
    }
    return true;
}

void clickTipoDocTedBradesco(TelaModalidade& t, int opcao)
{
    // Options count from 0, so 1 is the second; -1, none selected, brings up the full group. The
    // two flags are opposites, so exactly one group shows.
    const bool mesmaTitularidade = opcao == 1;
    t.visiveis[QStringLiteral("rgFinalidadeDocBradesco")] = !mesmaTitularidade;
    t.visiveis[QStringLiteral("rgFinalidadeDocMesmaTitularidade")] = mesmaTitularidade;
}

QString saidaTipoDocTedBradesco(const TelaModalidade& t, ModalidadeRow& row)
{
    const QString coluna = QStringLiteral("FINALIDADE_DOC");
    // The write is the last condition, so it happens after the row and column checks have passed;
    // when it fails the focus stays.
    if (!row.editando() || !row.vazio(coluna) || !row.escreve(coluna, 1))
        return {};
    // clickTipoDocTedBradesco sets this flag. While it is absent it counts as visible, and the
    // focus goes to the full group.
    return t.visivel(QStringLiteral("rgFinalidadeDocBradesco")) ? QStringLiteral("rgFinalidadeDocBradesco")
                                                                : QStringLiteral("rgFinalidadeDocMesmaTitularidade");
}

QString saidaFinalidadeDocBradesco(ModalidadeRow& row)
{
    const QString coluna = QStringLiteral("TIPO_CONTA");
    // Trimmed so that a padded "1" is recognised too. "1" and "2" are both replaced by "01"; "02"
    // is kept and the focus stays.
    const QString tipo = row.texto(coluna).trimmed();
    if (!row.editando() || !(row.vazio(coluna) || tipo == QLatin1String("1") || tipo == QLatin1String("2")))
        return {};
    return row.escreve(coluna, QStringLiteral("01")) ? QStringLiteral("rgTipoContaDocBradesco") : QString();
}

QString saidaTipoContaDdaBradesco(const TelaModalidade& t, ModalidadeRow& row)
{
    const QString grupo = QStringLiteral("cxDBRadioGroup18");
    const QString coluna = QStringLiteral("TIPO_DOCUMENTO");
    // The group must show: with it hidden the column stays empty. The write comes last here too,
    // so a refused one leaves the focus alone.
    if (!row.editando() || !t.visivel(grupo) || !row.vazio(coluna) || !row.escreve(coluna, QStringLiteral("01")))
        return {};
    return grupo;
}

bool arranjaPaginasHsbc(TelaModalidade& t, const ModalidadeRow& row, ChamadorSubPaginas chamador, std::vector<RotinaTela>* rotinas)
{
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    struct Arranjo {
        const char* codigo;
        const char* legenda;
        int servico;   // -1 untouched, 0 read-only, 1 editable
        // agencia, conta and valor use the same three values as servico.
        int agencia;
        int conta;
        int valor;
    };
    // Three rows depend on the caller: for "02" the combo opens the service type and leaves the
    // value, the show the reverse; "05" differs in the service type and "31" in its caption.
    const bool lista = chamador == ChamadorSubPaginas::Lista;
    const Arranjo arranjos[] = {
        {"01", "Crédito em Conta Corrente", 1, 1, 1, 1},
        {"02", "Crédito Administrativo", lista ? 1 : -1, 1, 0, lista ? -1 : 1},
        {"03", "DOC - Documento de Ordem de Crédito", 1, 1, 1, 1},
        {"05", "Crédito em Conta Poupança", lista ? 1 : -1, 0, 1, 1},
        {"07", "Emissão de Cheque Salário", 1, 0, 0, -1},
        {"34", "Arrecadação de Tributos Federeais", 0, 0, 0, -1},
        {"30", "Liquidação de Títulos em Carteira de Cobrança no HSBC", -1, -1, -1, -1},
        {"31", lista ? "Liquidação de Títulos em Carteira de Cobrança em outros Bancos" : "Liquidação de Títulos em Carteira em outros Bancos",
         -1, -1, -1, -1},
    };
    const Arranjo* a = nullptr;
    for (const Arranjo& x : arranjos)
        if (m == QLatin1String(x.codigo))
            a = &x;
    // The configurator is turned away here, before any change, so the screen stays as the show or
    // the combo arranged it.
    if (!a || chamador == ChamadorSubPaginas::Configurador)
        return false;
    const bool boleto = umDe(m, {"30", "31"});
    t.visiveis[QStringLiteral("PageControl3")] = true;
    PaginasTela& p = t.paginas[QStringLiteral("PageControl3")];
    // The two sheets are alternatives: "30" and "31" use the second, the other codes of the table
    // the first.
    p.visiveis[QStringLiteral("TabSheet1")] = !boleto;
    p.visiveis[QStringLiteral("TabSheet2")] = boleto;
    const QString folha = boleto ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet1");
    p.ativa = folha;
    p.legendas[folha] = u(a->legenda);
    if (a->servico >= 0)
        t.editaveis[QStringLiteral("rgTipoServicoHSBC")] = a->servico == 1;
    // For "05" this locks the two agency edits while the account edits below open; "30" and "31"
    // carry -1 and leave both pairs as they were.
    for (const char* e : {"DBEdit7", "DBEdit9"})
        if (a->agencia >= 0)
            t.editaveis[nomeTela(e)] = a->agencia == 1;
    for (const char* e : {"DBEdit8", "DBEdit10"})
        if (a->conta >= 0)
            t.editaveis[nomeTela(e)] = a->conta == 1;
    // The tab's value field is the editor's one.
    if (a->valor >= 0)
        t.editaveis[QStringLiteral("DBEdit1")] = a->valor == 1;
    // On the first sheet these are rewritten for any code, so leaving "34" hides them again; the
    // boleto sheet does not touch them.
    if (!boleto)
        for (const char* c : {"pnlInssHSBC", "lblCodigoPagamentoINSS", "DBEdit11", "DBText4", "SpeedButton9"})
            t.visiveis[nomeTela(c)] = m == QLatin1String("34");
    // The show alone queues this look-up; the Bradesco arranger does so for the combo as well.
    if (rotinas && boleto && chamador == ChamadorSubPaginas::Exibicao && row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) > 0)
        rotinas->push_back({RotinaTela::SaidaCampo, QStringLiteral("DBEdit13")});
    return true;
}

void regrasDoBanco(const QString& aba, ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    // The names must match kAbas to the letter, capitals included. TabHSBC has no branch and an
    // empty name matches none, so in both cases the screen passes through unchanged.
    if (aba == QLatin1String("TabBrasil"))
        regrasBrasil(r, row);
    else if (aba == QLatin1String("TabReal"))
        regrasReal(r, row);
    else if (aba == QLatin1String("TabSantander"))
        regrasSantander(r, row, c);
    else if (aba == QLatin1String("TabUnibanco"))
        regrasUnibanco(r, row);
    else if (aba == QLatin1String("TabCitibank"))
        regrasCitibank(r, row);
    else if (aba == QLatin1String("TabBradescoCNAB240"))
        regrasBradescoCnab240(r, row, c);
    else if (aba == QLatin1String("TabBradesco"))
        arranjaPaginasBradesco(r.tela, row, ChamadorSubPaginas::Configurador);
    else if (aba == QLatin1String("TabItau"))
        regrasItau(r, row);
    else if (aba == QLatin1String("tabBanrisul"))
        regrasBanrisul(r, row, c);
    else if (aba == QLatin1String("tabSafra"))
        regrasSafra(r, row, c);
    else if (aba == QLatin1String("tabSofisa"))
        regrasSofisa(r, row, c);
    else if (aba == QLatin1String("TbSSicoob"))
        regrasSicoob(r, row, c);
}

} // namespace korvo::payables
