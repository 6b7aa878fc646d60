/*
 * Tests the entry boxes on a bare window of their own: a digit box of width 3, a name box of width
 * 6 and a box to move on to. Keys are sent as Qt key events, and leaving through Tab or Enter is
 * what triggers aligning, defaults and the Left signal.
 */
#include "editors/EntryBoxes.h"
#include "tests/support/TestSupport.h"

#include "core/CodePage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The boxes on a window of their own, with a box after them to move on to.
class EntryBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout order puts digits, name and next in that order, the order Tab is expected to
        // follow.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(digits);
        layout->addWidget(name);
        layout->addWidget(next);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Keys of any script, one character each, as a keyboard layout sends them.
    static void TypeChars(QWidget* box, const QString& text)
    {
        for (QChar c : text) {
            // Key_unknown with the character as text reaches scripts that have no Qt key code, so
            // only the text is used.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    void Leave(QLineEdit* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    TestEnv env;
    QWidget window;
    DigitBox* digits = new DigitBox("mskcDepartC", 3);
    EntryBox* name = new EntryBox("txtcName", 6);
    EntryBox* next = new EntryBox("txtNext", 10);
};

TEST_F(EntryBoxTest, ADigitBoxTakesDigitsOnlyAndAlignsANumberOnLeaving)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"5", "  5"}, {"12", " 12"}, {"1a2", " 12"}, {"1234", "123"}, {"0", "0"}, {"", ""}};
    for (const auto& c : cases) {
        digits->clear();
        digits->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(digits, c.typed);
        QTest::keyClick(digits, Qt::Key_Tab);
        EXPECT_EQ(digits->text().toStdString(), std::string(c.shown)) << c.typed;
        EXPECT_TRUE(name->hasFocus());
    }
    // With every entry aligned, "0" is padded as well.
    digits->SetAlignsEveryEntry(true);
    digits->setText("0");
    Leave(digits);
    EXPECT_EQ(digits->text().toStdString(), "  0");
}

TEST_F(EntryBoxTest, EnterMovesOnAsTabDoesAndEnteringSelectsTheText)
{
    name->setText("Apple");
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(name->selectedText().toStdString(), "Apple");
    QSignalSpy left(name, &EntryBox::Left);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    ASSERT_EQ(left.count(), 1);
    // The Left signal's argument tells whether the text changed; Apple was left as it was.
    EXPECT_FALSE(left.at(0).at(0).toBool()); // left unchanged
}

TEST_F(EntryBoxTest, ATextIsHeldToItsWidthInCodePageBytes)
{
    SetCodePageName("CP949"); // a page of two-byte characters
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, "abcde");
    // "abcde" already uses 5 of the 6 bytes.
    TypeChars(name, QString::fromUtf8("한")); // 2 bytes: 7 > 6, taken back at once
    EXPECT_EQ(name->text().toStdString(), "abcde");
    name->clear();
    // Four two-byte characters make 8 bytes, so only the first three fit in 6.
    TypeChars(name, QString::fromUtf8("한국어말"));
    EXPECT_EQ(name->text(), QString::fromUtf8("한국어"));
    // Even a one-byte "x" would make 7 bytes.
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), QString::fromUtf8("한국어"));
}

TEST_F(EntryBoxTest, AnEmptyBoxTakesItsDefaultOnLeaving)
{
    // The default is written only when the box is empty on leaving.
    name->SetDefaultText(" 0.000");
    name->clear();
    Leave(name);
    EXPECT_EQ(name->text().toStdString(), " 0.000");
}

} // namespace
