// The menu lock: the commands go off with the first lock held and come back
// with the last released, whatever order the locks end in.
#include "core/MainWindowPort.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingMainWindow : public MainWindowPort {
public:
    void EnableMainMenus(bool enable) override { enabled = enable; }
    void SetMenuVisible(int, bool) override {}
    void SetPanelText(int, const QString&) override {}
    QMenu* KeySheetPopupMenu(QWidget*, int) override { return nullptr; }
    void ApplyCommunicationType() override {}
    void CloseChildWindow() override {}
    void ShowChildWindow(QWidget*) override {}

    bool enabled = true;
};

class MainMenuLockTest : public ::testing::Test {
protected:
    void SetUp() override { InstallMainWindow(&main); }
    void TearDown() override { InstallMainWindow(nullptr); }

    RecordingMainWindow main;
};

// One step on lock a or b and the state of the commands after it.
enum class Op { HoldA, HoldB, ReleaseA, ReleaseB, DestroyA, DestroyB, GiveBack };
struct Step {
    Op op;
    bool enabledAfter;
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(MainMenuLockTest, TheCommandsComeBackWithTheLastLockReleased)
{
    const Case cases[] = {
        {"one run", {{Op::HoldA, false}, {Op::ReleaseA, true}}},
        {"run destroyed", {{Op::HoldA, false}, {Op::DestroyA, true}}},
        {"nested, inner ends first", {{Op::HoldA, false}, {Op::HoldB, false}, {Op::ReleaseB, false}, {Op::ReleaseA, true}}},
        {"nested, outer ends first", {{Op::HoldA, false}, {Op::HoldB, false}, {Op::ReleaseA, false}, {Op::ReleaseB, true}}},
        {"nested, one destroyed", {{Op::HoldA, false}, {Op::HoldB, false}, {Op::DestroyA, false}, {Op::ReleaseB, true}}},
        {"held twice, released once", {{Op::HoldA, false}, {Op::HoldA, false}, {Op::ReleaseA, true}}},
        {"released twice", {{Op::HoldA, false}, {Op::HoldB, false}, {Op::ReleaseA, false}, {Op::ReleaseA, false},
                            {Op::ReleaseB, true}}},
        {"released unheld", {{Op::ReleaseA, true}, {Op::DestroyB, true}}},
        // The main window's close gives every command back on its own; a run
        // that starts after it locks them again.
        {"held after a give-back", {{Op::HoldA, false}, {Op::GiveBack, true}, {Op::HoldB, false}, {Op::ReleaseB, false},
                                    {Op::ReleaseA, true}}},
    };
    for (const Case& c : cases) {
        main.enabled = true;
        std::optional<MainMenuLock> a(std::in_place);
        std::optional<MainMenuLock> b(std::in_place);
        int n = 0;
        for (const Step& step : c.steps) {
            switch (step.op) {
            case Op::HoldA: a->Hold(); break;
            case Op::HoldB: b->Hold(); break;
            case Op::ReleaseA: a->Release(); break;
            case Op::ReleaseB: b->Release(); break;
            case Op::DestroyA: a.reset(); break;
            case Op::DestroyB: b.reset(); break;
            case Op::GiveBack: main.EnableMainMenus(true); break;
            }
            EXPECT_EQ(main.enabled, step.enabledAfter) << c.name << ", step " << n;
            ++n;
        }
    }
}

TEST_F(MainMenuLockTest, WithoutAMainWindowALockChangesNothingAndIsStillCounted)
{
    MainMenuLock early;
    InstallMainWindow(nullptr);
    early.Hold();
    InstallMainWindow(&main);
    MainMenuLock late;
    late.Hold();
    EXPECT_FALSE(main.enabled);
    late.Release();
    EXPECT_FALSE(main.enabled); // the first run still goes
    early.Release();
    EXPECT_TRUE(main.enabled);
}

} // namespace
