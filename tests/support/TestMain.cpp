// The main of every test program: a QApplication (headless unless the
// environment says otherwise), then all tests.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
