#pragma once
// Shared bits of the window tests: an active window, a recorded error handler, pictures.
#include "host/dialogs.h"
#include "host/guard.h"
#include "support/legible.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <gtest/gtest.h>

namespace korvo::test {

inline void activate(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Records what reaches the module's error handler for the life of a test.
struct CapturedErrors {
    QStringList messages;
    CapturedErrors()
    {
        installErrorHandler([this](const std::exception& e) { messages << QString::fromLocal8Bit(e.what()); });
    }
    ~CapturedErrors() { uninstallErrorHandler(); }
};

// Runs fn on the modal window of type W once it is up and active (so that focus moves run the
// fields' exits); fn must close it. A window left open is a failure and is closed, so that the
// test goes on.
template <class W>
void onModal(std::function<void(W&)> fn, bool* seen = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, fn, seen] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (seen)
            *seen = true;
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        fn(*w);
        if (w->isVisible()) {
            ADD_FAILURE() << "the window was left open";
            static_cast<QDialog*>(w)->done(mrCancel);
        }
    });
    poll->start();
}

// The picture of a window for people to look at; what it shows is checked from the widgets.
inline QString screenshot(QWidget& w, const QString& name)
{
    expectLegible(w);
    const QString path = QDir(artifactDir(QStringLiteral("screenshots"))).filePath(name);
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
    return path;
}

} // namespace korvo::test
