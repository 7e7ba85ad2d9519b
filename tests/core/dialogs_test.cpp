// The boxes for people, driven as a clerk drives them: the name asked for a remittance file whose
// proposed name is taken.
#include "host/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>
#include <sstream>
#include <gtest/gtest.h>

namespace korvo {
namespace {

template <class T>
T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Runs the steps one after another, each once its window is up, while a modal dialog waits.
class Driver {
public:
    std::vector<std::function<bool()>> steps;   // true: done, go on to the next
    Driver()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (next_ < steps.size() && steps[next_]())
                ++next_;
        });
        timer_.start();
    }
    bool finished() const { return next_ == steps.size(); }

private:
    QTimer timer_;
    size_t next_ = 0;
};

// A folder in which the proposed name and another are taken.
struct TakenNames {
    QTemporaryDir dir;
    QString taken = dir.filePath(QStringLiteral("PG150300.REM"));
    TakenNames()
    {
        for (const QString& p : {taken, dir.filePath(QStringLiteral("OUTRO.REM"))}) {
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        }
    }
};

TEST(NewFileNameDialog, RefusesTheTakenNameAndTakesANewOne)
{
    TakenNames names;
    QTemporaryDir& dir = names.dir;
    const QString taken = names.taken;

    QString folderShown, nameShown, refusal;
    Driver d;
    auto typeAndAccept = [](const QString& name) {
        return [name] {
            QFileDialog* dlg = shownWindow<QFileDialog>();
            if (!dlg || shownWindow<QMessageBox>())
                return false;
            // Typed over the proposed name, as the clerk types it.
            QLineEdit* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QApplication::setActiveWindow(dlg);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
            return true;
        };
    };
    d.steps = {
        [&] {
            QFileDialog* dlg = shownWindow<QFileDialog>();
            if (!dlg)
                return false;
            folderShown = dlg->directory().absolutePath();
            nameShown = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            return true;
        },
        typeAndAccept(QStringLiteral("OUTRO.REM")),
        [&] {
            QMessageBox* box = shownWindow<QMessageBox>();
            if (!box)
                return false;
            refusal = box->text();
            box->button(QMessageBox::Ok)->click();
            return true;
        },
        typeAndAccept(QStringLiteral("PG150301")),
    };
    const std::optional<QString> chosen = windowDialogs().newFileName(QString(), taken);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(folderShown, QDir(dir.path()).absolutePath());
    EXPECT_EQ(nameShown, QStringLiteral("PG150300.REM"));
    EXPECT_EQ(refusal, QStringLiteral("O arquivo ") + dir.filePath(QStringLiteral("OUTRO.REM"))
                           + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
    // A name that does not exist yet is accepted as typed, with the proposed file's extension.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("PG150301.REM")));
    EXPECT_FALSE(QFile::exists(*chosen));

    // Cancel leaves without a name.
    Driver cancel;
    cancel.steps = {[] {
        QFileDialog* dlg = shownWindow<QFileDialog>();
        if (!dlg)
            return false;
        QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
        return true;
    }};
    EXPECT_FALSE(windowDialogs().newFileName(QString(), taken).has_value());
}

// Without a screen the name is read from standard input: a taken one is asked again, a bare name goes
// into the proposed file's folder with its extension, an empty line cancels.
TEST(NewFileNameDialog, TheTerminalReadsTheNameAndRefusesATakenOne)
{
    TakenNames names;
    QTemporaryDir& dir = names.dir;
    const QString taken = names.taken;
    struct Case { const char* typed; bool yes; std::optional<QString> chosen; };
    const Case cases[] = {
        {"OUTRO\nPG150301\n", false, dir.filePath(QStringLiteral("PG150301.REM"))},
        {"  novo.txt  \n", false, dir.filePath(QStringLiteral("novo.txt"))},
        {"\n", false, std::nullopt},
        {"", false, std::nullopt},
        {"PG150301\n", true, std::nullopt},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.typed);
        std::streambuf* old = std::cin.rdbuf(in.rdbuf());
        TerminalDialogs t;
        t.assumeYes = c.yes;
        const std::optional<QString> got = t.newFileName(QString(), taken);
        std::cin.rdbuf(old);
        std::cin.clear();
        EXPECT_EQ(got, c.chosen) << c.typed;
    }
}

// A question whose safe answer is No: the terminal's --yes answers it No, only a typed yes says yes,
// and the box for people has No as its default button. A plain confirmation still takes --yes.
TEST(ConfirmNoDefault, OnlyAPersonsYesSaysYes)
{
    struct Case { const char* typed; bool yes; bool noDefault; bool answer; };
    const Case cases[] = {
        {"s\n", false, true, true},   {"sim\n", false, true, true}, {"\n", false, true, false},
        {"", false, true, false},     {"s\n", true, true, false},   {"", true, false, true},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.typed);
        std::streambuf* old = std::cin.rdbuf(in.rdbuf());
        TerminalDialogs t;
        t.assumeYes = c.yes;
        const bool got = c.noDefault ? t.confirmNoDefault(QStringLiteral("Enviar de novo?")) : t.confirm(QStringLiteral("Continuar?"));
        std::cin.rdbuf(old);
        std::cin.clear();
        EXPECT_EQ(got, c.answer) << c.typed << " yes=" << c.yes << " noDefault=" << c.noDefault;
    }

    ScriptedDialogs script;
    EXPECT_FALSE(script.confirmNoDefault(QStringLiteral("Enviar de novo?")));

    QMessageBox::StandardButton standing = QMessageBox::NoButton;
    Driver d;
    d.steps = {[&] {
        QMessageBox* box = shownWindow<QMessageBox>();
        if (!box)
            return false;
        standing = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    }};
    EXPECT_FALSE(windowDialogs().confirmNoDefault(QStringLiteral("Enviar de novo?")));
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(standing, QMessageBox::No);
}

} // namespace
} // namespace korvo
