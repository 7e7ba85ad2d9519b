#include "host/error_window.h"

#include "host/dialogs.h"
#include "host/guard.h"
#include "host/module_entry.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/terminal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <cstdio>
#include <libpq-fe.h>

namespace korvo {

namespace {
TF_Erro::ListaInconsistencias& listaInconsistencias()
{
    static TF_Erro::ListaInconsistencias lista;
    return lista;
}

// The box's background: a white card with a soft frame.
QPixmap boxArtwork(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xbc), 2));
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
    p.setPen(QPen(QColor(0xd8, 0xde, 0xe8), 1));
    p.drawLine(150, 160, size.width() - 15, 160);
    return pm;
}

// The shared connection when a statement can run on it now: connected, healthy, and not inside a
// transaction that the server has already failed (its statements would all be refused).
db::Database* usableDatabase()
{
    try {
        db::Database& db = db::Database::dataBase();
        if (!db.connected())
            return nullptr;
        PGconn* c = db.handle();
        if (PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) == PQTRANS_INERROR)
            return nullptr;
        return &db;
    } catch (...) {
        return nullptr;
    }
}

bool execQuietly(db::Database& db, const QString& sql) noexcept
{
    try {
        db::Query q(db);
        q.Add(sql);
        q.ExecSQL();
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(boxArtwork(size()));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);   // the shortcut works while the menu is closed

    connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connectGuarded(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { PopupMenu1->exec(Memo1->viewport()->mapToGlobal(pos)); });
}

void TF_Erro::SpeedButton1Click()
{
    done(mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

QString TF_Erro::messageOf(const std::exception& E)
{
    return textoDaExcecao(E);
}

QString TF_Erro::localTranslation(const QString& message)
{
    QString m = message;
    static const QRegularExpression trailer(QStringLiteral("\\n(CONTEXT|DETAIL|HINT|LINE \\d+|QUERY):.*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression severity(QStringLiteral("^\\s*(ERROR|ERRO|FATAL):\\s*"));
    m.remove(trailer);
    m.remove(severity);
    return m.trimmed();
}

void TF_Erro::setListaInconsistencias(ListaInconsistencias lista)
{
    listaInconsistencias() = std::move(lista);
}

QString TF_Erro::translated(const QString& message)
{
    if (db::Database* db = usableDatabase()) {
        try {
            db::Query q(*db);
            q.Add(QStringLiteral("select pkg_erro.mensagem_erro(:mensagem) mensagem"));
            q.ParamByName(QStringLiteral("mensagem")).setAsString(message);
            q.Open();
            return q.FieldByName(QStringLiteral("MENSAGEM")).AsString();
        } catch (...) {
            // A missing package or a lost connection: the text is still the user's best clue.
        }
    }
    return localTranslation(message);
}

void TF_Erro::showTranslated(const QString& message, const QString& tecnica)
{
    // A control character of the text (a field of a bank's file, say) is shown as its escape: a
    // NUL would end the text at the database and hide the rest.
    const QString inteira = escapaControles(message, true);
    sMensagemTecnica = tecnica.isEmpty() ? inteira : escapaControles(tecnica, true);
    Memo1->setPlainText(translated(inteira));
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    dialogs().showWindow(*this, Memo1->toPlainText());
}

void TF_Erro::Translate(const std::exception& E) noexcept
{
    try {
        // An error raised while the box is up (its own menu, say) gets a box of its own.
        if (isVisible()) {
            TF_Erro nested(parentWidget());
            nested.Translate(E);
            return;
        }
        const QString message = messageOf(E);
        // The server's whole report (its DETAIL, its CONTEXT) is for the technical copy only.
        const auto* servidor = dynamic_cast<const DbError*>(&E);
        const QString tecnica = servidor ? servidor->tecnica() : QString();
        if (!message.contains(QLatin1String("CTB_ONLINE"))) {
            showTranslated(message, tecnica);
            return;
        }
        // The posting's inconsistencies are recorded, listed and then cleared, whatever the list
        // did. Without recorded rows the user still learns that the posting failed.
        int listed = 0;
        if (db::Database* db = usableDatabase()) {
            if (execQuietly(*db, QStringLiteral("select pkg_inconsistencia_contabil.grava_inconsistencia()"))) {
                try {
                    if (listaInconsistencias())
                        listed = listaInconsistencias()(Application());
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "korvo: inconsistency list failed: %s\n", excecaoNoTerminal(e).constData());
                } catch (...) {
                }
            }
            execQuietly(*db, QStringLiteral("select pkg_inconsistencia_contabil.zera_inconsistencia()"));
            execQuietly(*db, QStringLiteral("delete from korvo_fis.inconsistencia_contabilizacao"));
        }
        if (listed == 0)
            showTranslated(message);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo: %s\n", excecaoNoTerminal(e).constData());
    } catch (...) {
        std::fprintf(stderr, "korvo: error window failed\n");
    }
}

void ErrorWindowHandler(const std::exception& E) noexcept
{
    if (auto* w = qobject_cast<TF_Erro*>(F_Erro))
        w->Translate(E);
    else
        std::fprintf(stderr, "korvo: %s\n", excecaoNoTerminal(E).constData());
}

} // namespace korvo
