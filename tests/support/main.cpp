#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program gets a (headless) application object: windows, printers and fonts need one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of its own (created 0700): the print files keep fixed names in the user's
    // private folder, and the test programs that run side by side would write each other's.
    QTemporaryDir execucao;
    if (execucao.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
