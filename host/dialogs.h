#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;

namespace korvo {

// The platform's modal results.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class MsgKind { Warning, Error, Information, Confirmation };

// Every message box, confirmation, input box and file dialog of the module goes through here,
// so that the headless host can answer on the terminal and tests can script the answers.
class DialogService {
public:
    virtual ~DialogService() = default;
    // A message with the given buttons (mrOk, mrYes|mrNo as a list); returns the button chosen.
    virtual int message(MsgKind kind, const QString& caption, const QString& text,
                        const std::vector<int>& buttons) = 0;
    // An input box: the typed text, or nothing on Cancel.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& deflt) = 0;
    // A save or open dialog: the chosen path, or nothing on Cancel.
    virtual std::optional<QString> saveFile(const QString& caption, const QString& initialPath) = 0;
    virtual std::optional<QString> openFile(const QString& caption, const QString& initialPath) = 0;
    // A name for a file that does not exist yet: a save dialog on the folder of initialPath with its
    // name proposed, which refuses a name that is taken (a terminal asks for the name). The chosen
    // path, or nothing on Cancel.
    virtual std::optional<QString> newFileName(const QString& caption, const QString& initialPath) = 0;
    // A modal window of the module that stands for a message (the error box, the accounting
    // inconsistency list): people get the window, the terminal gets `text`, a script records it.
    // Returns the window's modal result.
    virtual int showWindow(QDialog& window, const QString& text);

    // Shortcuts with the system's captions.
    void warning(const QString& text) { message(MsgKind::Warning, QStringLiteral(".:: Advertência ::."), text, {mrOk}); }
    void information(const QString& text) { message(MsgKind::Information, QStringLiteral(".:: Informação ::."), text, {mrOk}); }
    void error(const QString& text) { message(MsgKind::Error, QStringLiteral("Erro"), text, {mrOk}); }
    // ShowMessage: a plain box with OK.
    void showMessage(const QString& text) { message(MsgKind::Information, QString(), text, {mrOk}); }
    bool confirm(const QString& text)
    {
        return message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), text, {mrYes, mrNo}) == mrYes;
    }
    // A confirmation whose safe answer is No: No comes first (the default button, and the answer of
    // a script that gives none), and the terminal's standing yes (KORVO_ASSUME_YES=1) does not answer it.
    bool confirmNoDefault(const QString& text)
    {
        return message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), text, {mrNo, mrYes}) == mrYes;
    }
};

// The service in force (Qt boxes unless the host or a test set another).
DialogService& dialogs();
// Replace the service; returns the previous one (ownership stays with the caller).
DialogService* setDialogService(DialogService* service);
// The boxes for people, whatever service is in force.
DialogService& windowDialogs();

// One shown message, as a scripted service records it.
struct ShownDialog {
    QString kind;   // "message", "input", "save", "open", "newname", "window"
    QString caption;
    QString text;
    MsgKind msgKind = MsgKind::Information;   // messages only
    std::vector<int> buttons;                  // messages only
};

// Answers from a script, in order; records everything shown. Unscripted messages get their
// first button, unscripted input/file dialogs get Cancel.
class ScriptedDialogs : public DialogService {
public:
    std::vector<ShownDialog> shown;
    std::vector<int> buttonAnswers;
    std::vector<std::optional<QString>> textAnswers;   // for input, save, open and newname, in order
    // Called with each window shown through showWindow (it is visible meanwhile, not modal);
    // its return is the window's result. Unset: the window's own result, else mrOk.
    std::function<int(QDialog&)> onWindow;

    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& deflt) override;
    std::optional<QString> saveFile(const QString& caption, const QString& initialPath) override;
    std::optional<QString> openFile(const QString& caption, const QString& initialPath) override;
    std::optional<QString> newFileName(const QString& caption, const QString& initialPath) override;
    int showWindow(QDialog& window, const QString& text) override;
    QStringList texts() const;

private:
    size_t nextButton_ = 0, nextText_ = 0;
};

// Terminal answers for the headless host: messages printed, confirmations answered by a switch
// (except those whose safe answer is No, which the switch answers No).
class TerminalDialogs : public DialogService {
public:
    // Confirmations answered yes without asking: KORVO_ASSUME_YES=1 (the stand-in's --yes).
    bool assumeYes = false;
    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& deflt) override;
    std::optional<QString> saveFile(const QString& caption, const QString& initialPath) override;
    std::optional<QString> openFile(const QString& caption, const QString& initialPath) override;
    // Reads the new name from standard input (a name alone goes into the proposed file's folder);
    // an empty line, the end of the input or the standing yes cancel.
    std::optional<QString> newFileName(const QString& caption, const QString& initialPath) override;
    int showWindow(QDialog& window, const QString& text) override;
};

// RAII: a scripted service for the scope of a test.
class ScopedDialogs {
public:
    explicit ScopedDialogs(DialogService* s) : prev_(setDialogService(s)) {}
    ~ScopedDialogs() { setDialogService(prev_); }

private:
    DialogService* prev_;
};

} // namespace korvo
