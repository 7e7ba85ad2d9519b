/*
 * Routes messages, text prompts, file choices and modal windows through one replaceable
 * DialogService. Callers ask dialogs() for the current service, which is the Qt one until
 * setDialogService puts another in its place; windowDialogs() reaches the Qt one regardless.
 * ScriptedDialogs records what it is asked and replies from prepared lists, while TerminalDialogs
 * writes to stderr and reads replies from standard input. Button results use the mr codes
 * throughout, and an empty optional means that the user cancelled.
 */
#include "host/dialogs.h"
#include "platform/text/terminal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace korvo {

namespace {
QMessageBox::StandardButton toQt(int b)
{
    switch (b) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    // An unknown code adds no button to the set; if none remains, message() falls back to Ok.
    default: return QMessageBox::NoButton;
    }
}

int fromQt(int b)
{
    switch (b) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // A result that matches no known button counts as Cancel.
    default: return mrCancel;
    }
}

QString textoArquivoExiste(const QString& caminho)
{
    return QStringLiteral("O arquivo ") + caminho + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!");
}

// A save dialog that stays open while the name typed is that of an existing file; the operator
// replaces nothing from here.
class NovoArquivoDialog : public QFileDialog {
public:
    NovoArquivoDialog(QWidget* parent, const QString& caption, const QString& initialPath)
        : QFileDialog(parent, caption.isEmpty() ? QStringLiteral("Novo nome do arquivo") : caption)
    {
        // The proposed path is split up: its folder becomes the starting directory, its name the
        // selected file, and its extension the default for names typed without one.
        const QFileInfo proposto(initialPath);
        setObjectName(QStringLiteral("NovoArquivoDialog"));
        setOption(QFileDialog::DontUseNativeDialog);   // a native dialog would not ask us before accepting
        // Qt's own question about replacing a file is turned off because accept() refuses existing
        // files outright.
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        if (!proposto.suffix().isEmpty())
            setDefaultSuffix(proposto.suffix());
        setDirectory(proposto.absolutePath());
        selectFile(proposto.fileName());
    }

    void accept() override
    {
        const QString escolhido = selectedFiles().value(0);
        const QFileInfo f(escolhido);
        // Returning without calling the base keeps the dialog open for another name. An existing
        // directory is passed on, since QFileDialog opens it rather than accepting it as a file.
        if (!escolhido.isEmpty() && f.exists() && !f.isDir()) {
            QMessageBox::warning(this, QStringLiteral(".:: Advertência ::."), textoArquivoExiste(QDir::toNativeSeparators(escolhido)));
            return;
        }
        QFileDialog::accept();
    }
};

// The window that was active when a box opened is active again once it closed: the keys the clerk
// types next (Esc, the window's Alt letters) are that window's, whatever the platform made active.
class DevolveAtivacao {
public:
    // The active window must be noted before the box appears, because the box becomes the active
    // window itself.
    DevolveAtivacao() : janela_(QApplication::activeWindow()) {}
    ~DevolveAtivacao()
    {
        if (janela_ && janela_->isVisible() && QApplication::activeWindow() != janela_)
            janela_->activateWindow();
    }
    QWidget* janela() const { return janela_; }

private:
    // A QPointer turns null if the window is destroyed while the box is open, so the destructor
    // does not touch a deleted window.
    QPointer<QWidget> janela_;
};

// Boxes for people.
class QtDialogs : public DialogService {
public:
    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override
    {
        // Declared before the box so that it is destroyed after it: the box is gone by the time
        // the earlier window is activated again. The other methods of this class keep the same
        // order.
        const DevolveAtivacao ativa;
        QMessageBox box(ativa.janela());
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
        box.setText(text);
        switch (kind) {
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons set;
        for (int b : buttons)
            set |= toQt(b);
        box.setStandardButtons(set ? set : QMessageBox::Ok);
        // A list that begins with mrNo makes No the default, so Enter declines: {mrNo, mrYes} does
        // this, while {mrYes, mrNo} leaves the choice to Qt. TerminalDialogs reads the same order
        // as a sign not to answer yes automatically.
        if (!buttons.empty() && buttons.front() == mrNo)
            box.setDefaultButton(QMessageBox::No);
        return fromQt(box.exec());
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& deflt) override
    {
        const DevolveAtivacao ativa;
        bool ok = false;
        const QString t = QInputDialog::getText(ativa.janela(), caption, prompt, QLineEdit::Normal, deflt, &ok);
        // The flag tells Cancel from an empty text confirmed with OK, which is returned as an
        // empty string.
        if (!ok)
            return std::nullopt;
        return t;
    }
    std::optional<QString> saveFile(const QString& caption, const QString& initialPath) override
    {
        const DevolveAtivacao ativa;
        const QString f = QFileDialog::getSaveFileName(ativa.janela(), caption, initialPath);
        // Qt reports a cancelled choice as an empty path. Unlike newFileName, this dialog lets the
        // user confirm replacing an existing file.
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }
    std::optional<QString> openFile(const QString& caption, const QString& initialPath) override
    {
        const DevolveAtivacao ativa;
        const QString f = QFileDialog::getOpenFileName(ativa.janela(), caption, initialPath);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }
    std::optional<QString> newFileName(const QString& caption, const QString& initialPath) override
    {
        const DevolveAtivacao ativa;
        NovoArquivoDialog dialogo(ativa.janela(), caption, initialPath);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        return dialogo.selectedFiles().first();
    }
};

// Created at first use and kept until the program ends, so its address can serve as the initial
// service.
QtDialogs& qtDialogs()
{
    static QtDialogs qt;
    return qt;
}

} // namespace

// The default runs the window modally and ignores the text, which the scripted and terminal
// services record or print instead.
int DialogService::showWindow(QDialog& window, const QString&)
{
    return window.exec();
}

namespace {
// Returns a reference to the pointer, so setDialogService can assign through it. The service is
// not owned: whoever installs one must keep it alive until another replaces it.
DialogService*& current()
{
    static DialogService* service = &qtDialogs();
    return service;
}
} // namespace

DialogService& windowDialogs()
{
    return qtDialogs();
}

DialogService& dialogs()
{
    return *current();
}

// Returns the service in use before the call, so a caller can put it back later. Passing null
// changes nothing and just reports the current one.
DialogService* setDialogService(DialogService* service)
{
    DialogService* prev = current();
    if (service)
        current() = service;
    return prev;
}

int ScriptedDialogs::message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons)
{
    shown.push_back({QStringLiteral("message"), caption, text, kind, buttons});
    // Answers are used in order and are not compared with the buttons offered. With buttonAnswers
    // holding just mrYes, the first message returns mrYes and a second one offering {mrNo, mrYes}
    // returns mrNo, its first button.
    if (nextButton_ < buttonAnswers.size())
        return buttonAnswers[nextButton_++];
    return buttons.empty() ? mrOk : buttons.front();
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString&)
{
    shown.push_back({QStringLiteral("input"), caption, prompt, MsgKind::Information, {}});
    // The three file methods below draw on this same list and position, so textAnswers must follow
    // the order in which prompts of all four kinds appear. Once it runs out, the prompt counts as
    // cancelled.
    if (nextText_ < textAnswers.size())
        return textAnswers[nextText_++];
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& caption, const QString& initialPath)
{
    // The initial path is stored in the place of the text, so texts() lists it among the messages.
    shown.push_back({QStringLiteral("save"), caption, initialPath, MsgKind::Information, {}});
    if (nextText_ < textAnswers.size())
        return textAnswers[nextText_++];
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& caption, const QString& initialPath)
{
    shown.push_back({QStringLiteral("open"), caption, initialPath, MsgKind::Information, {}});
    if (nextText_ < textAnswers.size())
        return textAnswers[nextText_++];
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::newFileName(const QString& caption, const QString& initialPath)
{
    // The scripted name is returned as it stands; whether such a file exists is not tested here.
    shown.push_back({QStringLiteral("newname"), caption, initialPath, MsgKind::Information, {}});
    if (nextText_ < textAnswers.size())
        return textAnswers[nextText_++];
    return std::nullopt;
}

int ScriptedDialogs::showWindow(QDialog& window, const QString& text)
{
    shown.push_back({QStringLiteral("window"), window.windowTitle(), text, MsgKind::Information, {}});
    // Clears a result left from an earlier showing, which could otherwise be taken for this one's.
    window.setResult(mrNone);
    window.show();
    int r = mrNone;
    // The window is shown without an event loop of its own, and onWindow, when set, acts on it in
    // place of a user. Its return value comes first, then the window's own result, and mrOk if
    // both are mrNone.
    if (onWindow)
        r = onWindow(window);
    window.hide();
    if (r == mrNone)
        r = window.result();
    return r == mrNone ? mrOk : r;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

namespace {
QString readLine()
{
    std::string line;
    // End of input gives an empty string. The callers then answer No, take the default text or
    // cancel, so newFileName cannot loop forever on a closed input.
    if (!std::getline(std::cin, line))
        return {};
    return QString::fromStdString(line);
}
} // namespace

int TerminalDialogs::message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons)
{
    const char* tag = kind == MsgKind::Warning ? "AVISO" : kind == MsgKind::Error ? "ERRO"
                    : kind == MsgKind::Confirmation ? "PERGUNTA" : "INFO";
    std::fprintf(stderr, "[%s] %s%s\n", tag, caption.isEmpty() ? "" : escapaControles(caption + QStringLiteral(": ")).toLocal8Bit().constData(),
                 escapaControles(text, true).toLocal8Bit().constData());
    // A list without mrYes is not a question: {mrOk, mrCancel} prints the text and returns mrOk
    // without reading anything.
    const bool asks = std::find(buttons.begin(), buttons.end(), mrYes) != buttons.end();
    if (!asks)
        return buttons.empty() ? mrOk : buttons.front();
    // front() is valid here because mrYes was found, so the list is not empty. This test must
    // precede the next one, which would otherwise answer yes to questions that put No first.
    if (assumeYes && buttons.front() == mrNo) {
        std::fprintf(stderr, "  -> Não (a resposta automática não vale para esta pergunta)\n");
        return mrNo;
    }
    if (assumeYes) {
        std::fprintf(stderr, "  -> Sim (resposta automática)\n");
        return mrYes;
    }
    std::fprintf(stderr, "  [s/N] ");
    const QString a = readLine().trimmed().toLower();
    // Just s, y or sim, in capitals or not, means yes; Enter alone or the end of input is No.
    return (a == QLatin1String("s") || a == QLatin1String("y") || a == QLatin1String("sim")) ? mrYes : mrNo;
}

std::optional<QString> TerminalDialogs::input(const QString& caption, const QString& prompt, const QString& deflt)
{
    std::fprintf(stderr, "[%s] %s [%s]: ", caption.toLocal8Bit().constData(), prompt.toLocal8Bit().constData(),
                 deflt.toLocal8Bit().constData());
    if (assumeYes) {
        std::fprintf(stderr, "%s\n", deflt.toLocal8Bit().constData());
        return deflt;
    }
    const QString a = readLine();
    // An empty line takes the default shown in brackets, so an empty text can be returned only
    // when the default is empty. This method has no cancelled result.
    return a.isEmpty() ? deflt : a;
}

std::optional<QString> TerminalDialogs::saveFile(const QString& caption, const QString& initialPath)
{
    // The headless host cannot choose another name for the user: treat it as Cancel.
    std::fprintf(stderr, "[%s] %s: cancelado (sem janela)\n", caption.toLocal8Bit().constData(), initialPath.toLocal8Bit().constData());
    return std::nullopt;
}

int TerminalDialogs::showWindow(QDialog& window, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", window.windowTitle().toLocal8Bit().constData(), text.toLocal8Bit().constData());
    // The window is neither shown nor run; the caller goes on as if it had been confirmed with OK.
    return mrOk;
}

std::optional<QString> TerminalDialogs::openFile(const QString& caption, const QString& initialPath)
{
    // Shares the answer of saveFile, so opening a file is also reported and treated as cancelled.
    return saveFile(caption, initialPath);
}

std::optional<QString> TerminalDialogs::newFileName(const QString& caption, const QString& initialPath)
{
    const QFileInfo proposto(initialPath);
    // The converted title is kept in a variable because the prompts in the loop below use its
    // bytes repeatedly.
    const QByteArray titulo = (caption.isEmpty() ? QStringLiteral("Novo nome do arquivo") : caption).toLocal8Bit();
    if (assumeYes) {
        std::fprintf(stderr, "[%s] %s: cancelado (a resposta automática não escolhe outro nome)\n", titulo.constData(),
                     initialPath.toLocal8Bit().constData());
        return std::nullopt;
    }
    for (;;) {
        std::fprintf(stderr, "[%s] novo nome em %s (vazio cancela): ", titulo.constData(),
                     QDir::toNativeSeparators(proposto.absolutePath()).toLocal8Bit().constData());
        const QString nome = readLine().trimmed();
        if (nome.isEmpty()) {
            std::fprintf(stderr, "cancelado\n");
            return std::nullopt;
        }
        // A relative name is placed in the proposed folder, and one without an extension takes the
        // proposed one. With "/tmp/a.txt" proposed, "b" gives "/tmp/b.txt" and "b.csv" gives
        // "/tmp/b.csv".
        QString caminho = QDir::isAbsolutePath(nome) ? nome : QDir(proposto.absolutePath()).filePath(nome);
        if (QFileInfo(caminho).suffix().isEmpty() && !proposto.suffix().isEmpty())
            caminho += QLatin1Char('.') + proposto.suffix();
        // The test runs after the extension is added, so it looks at the final path. Here an
        // existing directory is refused as well, and the question is asked again.
        if (!QFileInfo::exists(caminho))
            return caminho;
        std::fprintf(stderr, "%s\n", textoArquivoExiste(caminho).toLocal8Bit().constData());
    }
}

} // namespace korvo
