#pragma once
// Many clerks at once: each session a process of its own with its own connection ("Data_Base"),
// running the payment window's own calls on a few shared titles: "&Baixar" and the settlement
// dialog's "&OK" (the whole open value or a part), the reversal and its undo as the reversal
// window calls them, and the cancellation of a movement or of one title's payment from "Títulos
// Pagos". With own cheques, all on one account: settlements by a cheque typed with the account's
// next number or left unnumbered, the cheque printing window's "&Cheque" on the unnumbered ones
// and the cheque change of "Trocar". Round by round every session prepares its operation, then all
// start it at the same moment; after each round the ledger's invariants are read on a connection of
// the runner's own, and every face a printer received must stand in the ledger with its number
// (or be recorded as cancelled since), no number printed twice.
// Used by the CI test (tests/concorrencia) and by the longer run of bench/concorrencia.cpp.
#include "host/dialogs.h"
#include "platform/db/database.h"
#include "platform/db/falha_servidor.h"
#include "platform/db/query.h"
#include "settlement/cancelamento_estorno/cancelamento_baixa.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/cheques/impressao_cheque.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/pagamento_cadastros.h"
#include "settlement/pagamento_falsos.h"
#include "settlement/servicos/servico.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvo::test::estresse {

struct Configuracao {
    int sessoes = 4;
    int titulos = 3;          // shared by every session, 100,00 each
    int rodadasMaximas = 1000;
    int segundos = 40;        // no round starts after this
    unsigned semente = 68;
    bool cheques = false;     // own cheques of account 1 among the operations
};

struct Relatorio {
    int rodadas = 0;
    std::map<QString, int> resultados;   // "operation: outcome" and how often
    QStringList textosCrus;              // what reached a clerk with the server's own text in it
    QStringList colisoes;                // collisions reported to a clerk (a deadlock the locks let happen)
    QStringList violacoes;               // invariants broken, with their round
    QStringList falhas;                  // a session that died or hung
    qint64 deadlocks = 0;                // counted by the server for the database during the run
    int faces = 0;                       // cheque faces the printers received
    qint64 esperaMaximaMs = 0;           // the longest operation after the common start
    qint64 duracaoMs = 0;
};

namespace detalhe {

// The server's own text: its severity prefix, its detail lines, process numbers, its English.
inline bool textoCru(const QString& t)
{
    static const QRegularExpression cru(QStringLiteral(
        "ERROR:|ERRO:|FATAL:|DETAIL|HINT:|CONTEXT|PL/pgSQL|SQL statement|[Pp]rocess \\d+|deadlock|could not|violates|SQLSTATE"));
    return cru.match(t).hasMatch();
}

// A session's answers: every confirmation Yes, but no receipt nor cheque to print, except the faces
// of the cheque printing window's run.
struct Respostas : ScriptedDialogs {
    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override
    {
        const int r = ScriptedDialogs::message(kind, caption, text, buttons);
        if (text == QLatin1String("Deseja imprimir o(s) cheque(s) ?"))
            return mrYes;
        return text.contains(QLatin1String("mprimir")) ? mrNo : r;
    }
};

// The cheque printer of a session: the forms it received, told as each document goes out.
struct SaidaCheques : print::SaidaTexto {
    std::function<void()> aoEnviar;
    void Envia(const print::DocumentoTexto&) override
    {
        if (aoEnviar)
            aoEnviar();
    }
    bool Dialogo(print::ImpressoraTexto&) override { return true; }
};

// The settlement dialog as the payment window opens it, with the session's script.
struct Dialogo : settlement::DialogoLiquidacao {
    std::function<void(settlement::PagamentoTituloBaixa&)> roteiro;
    int resultado = -1;
    int liquida(settlement::PagamentoTitulo& j, double total, const QString& operacao) override
    {
        resultado = -1;
        settlement::PagamentoTituloBaixa b(j);
        b.operacao = operacao;
        b.fecha = [this](int r) { resultado = r; };
        b.FormShow(total);
        roteiro(b);
        return resultado;
    }
};

// The pipes of one session: the runner's word to go on, the session's reports, a line each.
class Canal {
public:
    int de = -1, para = -1;
    // One byte from the other side; nothing at its end, or after the wait in ms.
    std::optional<char> le(int ms = -1)
    {
        pollfd p{de, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return std::nullopt;
        char c;
        return ::read(de, &c, 1) == 1 ? std::optional<char>(c) : std::nullopt;
    }
    std::optional<QString> linha(int ms)
    {
        QByteArray b;
        for (;;) {
            const std::optional<char> c = le(ms);
            if (!c)
                return std::nullopt;
            if (*c == '\n')
                return QString::fromUtf8(b);
            b.append(*c);
        }
    }
    void escreve(const QByteArray& b)
    {
        for (qsizetype feito = 0; feito < b.size();) {
            const ssize_t n = ::write(para, b.constData() + feito, size_t(b.size() - feito));
            if (n <= 0)
                return;
            feito += n;
        }
    }
};

inline QString um(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.Open();
    return q.IsEmpty() || q.FieldAt(0).IsNull() ? QString() : q.FieldAt(0).AsString();
}

inline QList<QStringList> linhas(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.Open();
    QList<QStringList> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList l;
        for (int i = 0; i < q.FieldCount(); ++i)
            l << q.FieldAt(i).AsString();
        out << l;
    }
    return out;
}

// One clerk: prepares the round's operation, reports "pronto", waits for the common start, runs
// it and reports "operation|outcome|ms|every text shown or raised, separated by \x1f".
class Sessao {
public:
    Sessao(int numero, unsigned semente, bool cheques, Canal& canal)
        : numero_(numero), semente_(semente), cheques_(cheques), canal_(canal) {}

    void roda()
    {
        ScopedDialogs escopo(&dlg_);
        settlement::ServicoInstalado<settlement::DialogoLiquidacao> d(&dialogo_);
        settlement::ServicoInstalado<settlement::ReciboPagamento> r(&recibo_);
        settlement::ServicoInstalado<settlement::AvisoAdiantamento> a(&aviso_);
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
        janela_ = std::make_unique<settlement::PagamentoTitulo>();
        janela_->dataServidor = [] { return pagamento::kBase; };
        janela_->FormShow();
        janela_->tela.dataBase = pagamento::kBase;
        for (int rodada = 0;; ++rodada) {
            const std::optional<char> c = canal_.le();
            if (!c || *c != 'p')
                return;
            sorte_.seed(semente_ * 7919u + unsigned(numero_) * 104729u + unsigned(rodada));
            inicio_ = dlg_.shown.size();
            textos_.clear();
            impressos_.clear();
            operacao_.clear();
            pronto_ = false;
            esperaMs_ = 0;
            guarda([&] { sorteiaEFaz(); });
            // An operation that found nothing to do still keeps the round's step.
            if (!pronto_)
                largada();
            for (size_t i = inicio_; i < dlg_.shown.size(); ++i)
                textos_ << dlg_.shown[i].text;
            const bool recusada = std::any_of(dlg_.shown.begin() + qsizetype(inicio_), dlg_.shown.end(),
                                              [](const ShownDialog& s) { return s.msgKind == MsgKind::Error || s.msgKind == MsgKind::Warning; })
                                  || !erro_.isEmpty();
            if (!erro_.isEmpty())
                textos_ << erro_;
            const QString desfecho = operacao_.endsWith(QLatin1String("nada")) ? QStringLiteral("nada")
                                     : recusada                                 ? QStringLiteral("recusada")
                                                                                : QStringLiteral("feita");
            QString o = operacao_;
            o.remove(QLatin1String(" nada"));
            canal_.escreve((o + QLatin1Char('|') + desfecho + QLatin1Char('|') + QString::number(esperaMs_) + QLatin1Char('|')
                            + impressos_.join(QLatin1Char(',')) + QLatin1Char('|')
                            + textos_.join(QChar(0x1f)).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n'))
                               .toUtf8());
        }
    }

private:
    int sorteio(int n) { return int(sorte_() % unsigned(n)); }

    template <class F>
    void guarda(F&& f)
    {
        erro_.clear();
        try {
            f();
        } catch (const Abort&) {
        } catch (const Error& e) {
            erro_ = e.message();
        } catch (const std::exception& e) {
            erro_ = QString::fromUtf8(e.what());
        }
    }

    // The common start: ready, then the runner's word; from then on the operation is timed.
    void largada()
    {
        if (pronto_)
            return;
        pronto_ = true;
        canal_.escreve("pronto\n");
        canal_.le();
        relogio_.start();
    }
    void fim() { esperaMs_ = relogio_.elapsed(); }

    void sorteiaEFaz()
    {
        const int s = sorteio(100);
        using Operacao = void (*)(Sessao&);
        // Each operation up to its share of 100.
        static constexpr std::pair<int, Operacao> titulos[] = {
            {30, [](Sessao& x) { x.baixa(false); }}, {50, [](Sessao& x) { x.baixa(true); }}, {65, [](Sessao& x) { x.estorna(); }},
            {77, [](Sessao& x) { x.desfaz(); }},     {100, [](Sessao& x) { x.cancela(); }}};
        static constexpr std::pair<int, Operacao> comCheques[] = {
            {15, [](Sessao& x) { x.baixa(false); }},       {23, [](Sessao& x) { x.baixa(true); }},
            {40, [](Sessao& x) { x.baixa(false, true); }}, {57, [](Sessao& x) { x.numeracao(); }},
            {64, [](Sessao& x) { x.troca(); }},            {75, [](Sessao& x) { x.estorna(); }},
            {83, [](Sessao& x) { x.desfaz(); }},           {100, [](Sessao& x) { x.cancela(); }}};
        using Mistura = std::span<const std::pair<int, Operacao>>;
        for (const auto& [ate, faz] : cheques_ ? Mistura(comCheques) : Mistura(titulos))
            if (s < ate)
                return faz(*this);
    }

    // The account's next cheque number as the windows propose it.
    static QString proximoNumero() { return um(QStringLiteral("SELECT korvo_fin.proximo_numero_cheque(1)")); }

    // Ticks one or two open titles, "&Baixar" with the bank type, and in the dialog "&OK" on the
    // account of the type, for the whole open value or 20,00 of each; by own cheque, the history of
    // cheques, and half the time the account's next number typed as the document.
    void baixa(bool parcial, bool cheque = false)
    {
        operacao_ = cheque ? QStringLiteral("baixa em cheque") : parcial ? QStringLiteral("baixa parcial") : QStringLiteral("baixa");
        const QString documento = cheque && sorteio(2) == 0 ? proximoNumero() : QStringLiteral("-");
        settlement::PagamentoTitulo& j = *janela_;
        j.tela.criterio = settlement::Periodo;
        j.ComboBox1Change();
        j.tela.dataInicial = QDate(2026, 1, 1);
        j.tela.dataFinal = QDate(2027, 12, 31);
        j.b_executaClick();
        db::DataSet& l = j.Q_Titulo_Aberto;
        QList<int> abertos;
        for (int r = 1; r <= l.RecordCount(); ++r)
            abertos << r;
        if (abertos.isEmpty()) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        std::shuffle(abertos.begin(), abertos.end(), sorte_);
        const int quantos = std::min<int>(int(abertos.size()), 1 + sorteio(2));
        for (int k = 0; k < quantos; ++k) {
            l.setRecNo(abertos[k]);
            l.Edit();
            l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
            l.Post();
        }
        dialogo_.roteiro = [&, parcial, cheque, documento](settlement::PagamentoTituloBaixa& b) {
            db::DataSet& h = b.janela().Q_TransacaoPag;
            db::DataSet& w = b.janela().Q_Pagamento_Titulo;
            b.editaCabecalho();
            h.FieldByName(QStringLiteral("NUMERO_CONTA")).setValue(QStringLiteral("1234"));
            b.dbNumeroContaExit(true);
            if (cheque) {
                b.editaCabecalho();
                h.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).setValue(3);
                b.dbHistBancExit(true);
            }
            b.editaCabecalho();
            h.FieldByName(QStringLiteral("DOCUMENTO")).setValue(documento);
            if (parcial) {
                for (w.First(); !w.Eof(); w.Next()) {
                    if (w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat() <= 20)
                        continue;
                    w.Edit();
                    w.FieldByName(QStringLiteral("VALOR_BRUTO")).setValue(20.0);
                    w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setValue(20.0);
                    w.Post();
                }
            }
            largada();
            try {
                b.B_OKClick();
            } catch (const Abort&) {
            }
            fim();
            // A refusal leaves the dialog open: the clerk gives up and "&Cancela" undoes the preparation.
            if (dialogo_.resultado == -1)
                b.B_CancelaClick();
        };
        j.tela.tipoBaixa = QStringLiteral("BCO");
        j.SpeedButton3Click();
    }

    // The payment of one title on a bank movement, reversed as the reversal window does it.
    void estorna()
    {
        operacao_ = QStringLiteral("estorno");
        const QList<QStringList> pagos = linhas(QStringLiteral(
            "SELECT p.sequencial_movimento_bancario, p.sequencial_titulo_pagar, p.id_pagamento_titulo, p.valor_liquido"
            "  FROM korvo_fin.pagamento_titulo p ORDER BY p.id_pagamento_titulo"));
        if (pagos.isEmpty()) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        const QStringList& p = pagos[sorteio(int(pagos.size()))];
        settlement::PedidoEstorno e;
        e.movimento = p[0].toLongLong();
        e.titulo = p[1].toLongLong();
        e.idPagamentoTitulo = p[2].toLongLong();
        e.valor = p[3].toDouble();
        e.data = QDate(2026, 12, 16);
        e.historico = 2;
        e.especie = QStringLiteral("EST");
        largada();
        guarda([&] { settlement::estornaPagamento(e); });
        fim();
    }

    void desfaz()
    {
        operacao_ = QStringLiteral("desfaz estorno");
        const QList<QStringList> estornos = linhas(QStringLiteral("SELECT id_estorno_pagamento FROM korvo_fin.estorno_pagamento ORDER BY 1"));
        if (estornos.isEmpty()) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        const qint64 id = estornos[sorteio(int(estornos.size()))][0].toLongLong();
        largada();
        guarda([&] { settlement::desfazEstornoPagamento(id); });
        fim();
    }

    // "Títulos Pagos" of December, and on it one of the movements the query lists, drawn at random.
    bool abrePago(const QString& movimentosSql)
    {
        settlement::PagamentoTitulo& j = *janela_;
        j.tela.pagosInicial = QDate(2026, 12, 1);
        j.tela.pagosFinal = QDate(2026, 12, 31);
        j.b_ExecutaTitClick();
        const QList<QStringList> movimentos = linhas(movimentosSql);
        return !movimentos.isEmpty() && j.Q_Cheque.Active()
               && j.Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), movimentos[sorteio(int(movimentos.size()))][0].toDouble());
    }

    // "Títulos Pagos" of December, a bank movement with live payments, and its "C&ancelar": the
    // movement when it pays one title, else one of its titles' payment.
    void cancela()
    {
        operacao_ = QStringLiteral("cancelamento");
        settlement::PagamentoTitulo& j = *janela_;
        if (!abrePago(QStringLiteral("SELECT DISTINCT sequencial_movimento_bancario FROM korvo_fin.pagamento_titulo ORDER BY 1"))
            || !j.Q_Titulo.Active() || j.Q_Titulo.IsEmpty()) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        const bool umTitulo = j.Q_Titulo.RecordCount() == 1;
        if (!umTitulo) {
            operacao_ = QStringLiteral("cancelamento de título");
            j.Q_Titulo.setRecNo(1 + sorteio(j.Q_Titulo.RecordCount()));
        }
        settlement::CancelamentoBaixa c;
        // A numbered cheque is cancelled with its justification.
        QTimer justificativa;
        justificativa.setInterval(2);
        QObject::connect(&justificativa, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<settlement::TF_Pagamento_Titulo_Novo_Cancelar_Cheque*>(QApplication::activeModalWidget())) {
                d->Memo1->setPlainText(QStringLiteral("Pagamento cancelado"));
                d->SpeedButton2Click();
            }
        });
        justificativa.start();
        largada();
        guarda([&] {
            if (umTitulo)
                c.cancelaPagamento(j);
            else
                c.cancelaTitulo(j);
        });
        fim();
    }

    // The cheque printing window opened on account 1 (bank 1 proposes it and the next number), and
    // "&Cheque" for one to three of its unnumbered cheques, the faces answered Yes.
    void numeracao()
    {
        operacao_ = QStringLiteral("numeração de cheques");
        settlement::TF_Impressao_Cheque_Verosta w;
        auto& saida = w.RDprint1.TrocaSaida(std::make_unique<SaidaCheques>());
        w.RDprint1.setDialogo([](print::ImpressoraTexto&) { return true; });
        w.Visualizacao = [](report::Report&) {};
        w.SpinEdit1->setValue(1);
        w.SpinEdit1Exit();
        if (w.Lista().empty()) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        w.SpinEdit4->setValue(w.SpinEdit3->value() + sorteio(3));
        const std::vector<settlement::ChequeLista> intervalo = w.IntervaloImpressao();
        const int inicial = w.SpinEdit3->value();
        saida.aoEnviar = [&] {
            for (size_t i = 0; i < intervalo.size(); ++i)
                impressos_ << QStringLiteral("%1:%2").arg(intervalo[i].Movimento).arg(inicial + int(i));
        };
        largada();
        guarda([&] { w.B_PrintClick(); });
        fim();
    }

    // "Trocar" on a numbered own cheque of the payments list: the account's next number.
    void troca()
    {
        operacao_ = QStringLiteral("troca de cheque");
        if (!abrePago(QStringLiteral("SELECT sequencial_movimento_bancario FROM korvo_fin.movimento_bancario"
                                     " WHERE codigo_especie_movimento = 'CHE' AND documento ~ '^[0-9]+$' AND origem = 'LTP' ORDER BY 1"))) {
            operacao_ += QStringLiteral(" nada");
            return;
        }
        settlement::TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*janela_);
        d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado no correio"));
        d.eNumeroCheque->setText(proximoNumero());
        largada();
        guarda([&] { d.B_OKClick(); });
        fim();
    }

    int numero_;
    unsigned semente_;
    bool cheques_;
    Canal& canal_;
    std::mt19937 sorte_;
    Respostas dlg_;
    Dialogo dialogo_;
    pagamento::ReciboFalso recibo_;
    pagamento::AvisoFalso aviso_;
    std::unique_ptr<settlement::PagamentoTitulo> janela_;
    size_t inicio_ = 0;
    QStringList textos_;
    QStringList impressos_;   // "movement:number" of each face a printer received
    QString operacao_;
    QString erro_;
    bool pronto_ = false;
    QElapsedTimer relogio_;
    qint64 esperaMs_ = 0;
};

struct Filho {
    pid_t pid = 0;
    Canal canal;
};

} // namespace detalhe

// A database of its own with the payment window's registers and the shared titles, the sessions
// started, the rounds run until the rounds or the seconds are spent; everything seen, reported.
inline Relatorio roda(const Configuracao& cfg)
{
    using namespace detalhe;
    Relatorio rel;
    const QString info = test::freshDatabase();
    PGconn* c = test::connect(info);
    test::exec(c, QString::fromUtf8(ledger::kCadastros));
    test::exec(c, QString::fromUtf8(pagamento::kCadastrosJanela));
    test::exec(c, QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_liq_pagar = 0"));
    // The cheque form of bank 1, whose proposed account is account 1.
    test::exec(c, QStringLiteral("UPDATE korvo_fin.banco SET quantidade_linhas = 20, largura = 80, quantidade_cheques = 2, linha_valor = 2,"
                                 " coluna_valor = 60, linha_extenso1 = 5, coluna_extenso1 = 12, linha_extenso2 = 7, coluna_extenso2 = 3,"
                                 " linha_nominal = 9, coluna_nominal = 5, linha_data = 11, coluna_data = 36, linha_ano = 11, coluna_ano = 66,"
                                 " sequencial_conta_corrente = 1 WHERE codigo_banco = 1"));
    for (int i = 0; i < cfg.titulos; ++i)
        test::exec(c, QStringLiteral(
                          "INSERT INTO korvo_fin.titulo_pagar (codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
                          " sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento,"
                          " data_vencimento_original, situacao_aprovacao, valor_carteira)"
                          " VALUES (1, 1, 1, 1, 'C-%1', 'D', 100, 1, DATE '2026-12-01', DATE '2026-12-15', DATE '2026-12-15', 'A', 100)")
                          .arg(i + 1));
    const auto deadlocks = [&] {
        return test::scalar(c, QStringLiteral("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")).toLongLong();
    };
    const qint64 deadlocksAntes = deadlocks();

    std::fflush(nullptr);
    std::vector<Filho> filhos(size_t(cfg.sessoes));
    for (int s = 0; s < cfg.sessoes; ++s) {
        int ida[2], volta[2];
        if (::pipe(ida) != 0 || ::pipe(volta) != 0)
            throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid < 0)
            throw std::runtime_error("fork");
        if (pid == 0) {
            ::close(ida[1]);
            ::close(volta[0]);
            // The earlier sessions' pipes are theirs: held open here, they would never see their end.
            for (int k = 0; k < s; ++k) {
                ::close(filhos[size_t(k)].canal.de);
                ::close(filhos[size_t(k)].canal.para);
            }
            Canal canal{ida[0], volta[1]};
            try {
                // The runner's connection object stays alone: this one takes the shared name.
                auto* base = new db::Database(QStringLiteral("Data_Base"));
                base->setConnInfo(info);
                base->open();
                Sessao(s, cfg.semente, cfg.cheques, canal).roda();
            } catch (const std::exception& e) {
                canal.escreve(QByteArray("morreu|") + e.what() + '\n');
            }
            ::_exit(0);
        }
        ::close(ida[0]);
        ::close(volta[1]);
        filhos[size_t(s)] = Filho{pid, Canal{volta[0], ida[1]}};
    }

    // Long enough for a round on a loaded machine; a session silent past it hangs.
    constexpr int kEspera = 120000;
    QElapsedTimer total;
    total.start();
    bool vivo = true;
    QStringList impressos;           // "movement:number" of every face printed so far
    QSet<QString> numerosImpressos;
    for (int rodada = 0; vivo && rodada < cfg.rodadasMaximas && total.elapsed() < qint64(cfg.segundos) * 1000; ++rodada) {
        for (Filho& f : filhos)
            f.canal.escreve("p");
        for (int s = 0; s < cfg.sessoes && vivo; ++s) {
            const std::optional<QString> l = filhos[size_t(s)].canal.linha(kEspera);
            if (!l || *l != QLatin1String("pronto")) {
                rel.falhas << QStringLiteral("rodada %1, sessão %2: %3").arg(rodada).arg(s).arg(l ? *l : QStringLiteral("sem resposta"));
                vivo = false;
            }
        }
        if (!vivo)
            break;
        for (Filho& f : filhos)
            f.canal.escreve("g");
        for (int s = 0; s < cfg.sessoes; ++s) {
            const std::optional<QString> l = filhos[size_t(s)].canal.linha(kEspera);
            const QStringList partes = l ? l->split(QLatin1Char('|')) : QStringList();
            if (partes.size() < 5) {
                rel.falhas << QStringLiteral("rodada %1, sessão %2: %3").arg(rodada).arg(s).arg(l ? *l : QStringLiteral("sem resposta"));
                vivo = false;
                continue;
            }
            ++rel.resultados[partes[0] + QStringLiteral(": ") + partes[1]];
            rel.esperaMaximaMs = std::max(rel.esperaMaximaMs, partes[2].toLongLong());
            for (const QString& f : partes[3].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                ++rel.faces;
                const QString numero = f.section(QLatin1Char(':'), 1);
                if (numerosImpressos.contains(numero))
                    rel.violacoes << QStringLiteral("rodada %1, sessão %2: o cheque nº %3 foi impresso duas vezes").arg(rodada).arg(s).arg(numero);
                numerosImpressos.insert(numero);
                impressos << f;
            }
            const QString textos = partes.mid(4).join(QLatin1Char('|'));
            for (const QString& t : textos.split(QChar(0x1f), Qt::SkipEmptyParts)) {
                const QString onde = QStringLiteral("rodada %1, sessão %2, %3: %4").arg(rodada).arg(s).arg(partes[0], t);
                if (textoCru(t))
                    rel.textosCrus << onde;
                if (t.contains(db::kMensagemConcorrencia))
                    rel.colisoes << onde;
            }
        }
        rel.rodadas = rodada + 1;
        ledger::Livro livro(c);
        for (const QString& v : livro.invariantes())
            rel.violacoes << QStringLiteral("rodada %1: %2").arg(rodada).arg(v);
        // Every face printed stands in the ledger: its movement carries its number, or the number
        // was recorded as cancelled since (the cheque changed, or cancelled with its payment).
        if (!impressos.isEmpty()) {
            QStringList pares;
            for (const QString& f : impressos)
                pares << QStringLiteral("(%1,'%2')").arg(f.section(QLatin1Char(':'), 0, 0), f.section(QLatin1Char(':'), 1));
            const QString semRegistro = test::scalar(c, QStringLiteral(
                "SELECT string_agg(p.mov || ':' || p.num, ', ' ORDER BY p.num) FROM (VALUES %1) AS p(mov, num)"
                " WHERE NOT EXISTS (SELECT 1 FROM korvo_fin.movimento_bancario m"
                "                   WHERE m.sequencial_movimento_bancario = p.mov AND m.documento = p.num)"
                "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.cheque_cancelado x"
                "                   WHERE x.sequencial_conta_corrente = 1 AND x.numero_cheque = p.num)").arg(pares.join(QLatin1Char(','))));
            if (!semRegistro.isEmpty())
                rel.violacoes << QStringLiteral("rodada %1: cheques impressos sem registro no livro: %2").arg(rodada).arg(semRegistro);
        }
    }
    rel.duracaoMs = total.elapsed();
    for (Filho& f : filhos) {
        ::close(f.canal.para);
        if (!vivo)
            ::kill(f.pid, SIGKILL);
        int st = 0;
        ::waitpid(f.pid, &st, 0);
        ::close(f.canal.de);
    }
    // The sessions' backends report their counts as they end.
    for (int i = 0; i < 50; ++i) {
        rel.deadlocks = deadlocks() - deadlocksAntes;
        if (test::scalar(c, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"))
            == QLatin1String("0"))
            break;
        ::usleep(100 * 1000);
    }
    test::exec(c, QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    rel.deadlocks = deadlocks() - deadlocksAntes;
    PQfinish(c);
    return rel;
}

} // namespace korvo::test::estresse
