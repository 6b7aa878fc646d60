#include "import/ImportWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/MainWindowPort.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "widgets/WindowParts.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

// Designed sizes of the panels and controls, in twips.
constexpr int kStripHeight = 600;
constexpr int kFilePanelHeight = 600;
constexpr int kProgressPanelHeight = 1200;
constexpr int kBarTop = 150;
constexpr int kBarHeight = 300;
constexpr int kTotalRowTop = 540;
constexpr int kCurrentRowTop = 840;

QFrame* MakeRaisedPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

int Px(double twips, const QWidget* w) { return TwipsToPixels(twips, w); }

} // namespace

ImportWindow::ImportWindow(const QString& name, const QString& caption, const QString& openCaption,
                           const QString& openTip, const QString& formCaption, const QString& formTip,
                           const QString& fileLabelName, const QString& fileLabelCaption, const ImportRules& rules,
                           FileChoice choice)
    : rules_(rules), choice_(std::move(choice))
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);

    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("picCmdBotton"));
    auto makeButton = [this](const QString& objectName, const QString& text, const QString& tip) {
        auto* button = new QPushButton(text, commandBar_);
        button->setObjectName(objectName);
        button->setToolTip(tip);
        return button;
    };
    openButton_ = makeButton(QStringLiteral("cmdOpen"), openCaption, openTip);
    importButton_ = makeButton(QStringLiteral("cmdImport"), QStringLiteral("Import"), QStringLiteral("Import"));
    excelFormButton_ = makeButton(QStringLiteral("cmdExcelForm"), formCaption, formTip);

    SSPanel1_ = MakeRaisedPanel(this, QStringLiteral("SSPanel1"));
    panExcel_ = MakeRaisedPanel(SSPanel1_, QStringLiteral("panExcel"));
    panDiscription_ = MakeRaisedPanel(SSPanel1_, QStringLiteral("panDiscription"));
    panProgress_ = MakeRaisedPanel(SSPanel1_, QStringLiteral("panProgress"));
    nameLabel_ = MakeLabel(panExcel_, QStringLiteral("lblName"), fileLabelCaption);
    fileNameLabel_ = MakeLabel(panExcel_, fileLabelName, QString());
    fileNameLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1_ = MakeLabel(panDiscription_, QStringLiteral("Label1"), QString());
    Label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProgressBar1_ = new QProgressBar(panProgress_);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setValue(0);
    ProgressBar1_->setTextVisible(false);
    const std::array<QString, 6> captions = {QStringLiteral("0%"), QStringLiteral("100 %"),
                                             QStringLiteral("Total    : "), QStringLiteral("Progress : "),
                                             QString(), QString()};
    for (std::size_t i = 0; i < Label2_.size(); ++i)
        Label2_[i] = MakeLabel(panProgress_, QStringLiteral("Label2_%1").arg(i), captions[i]);

    connect(openButton_, &QPushButton::clicked, this, &ImportWindow::onOpen);
    connect(importButton_, &QPushButton::clicked, this, &ImportWindow::onImport);
    connect(excelFormButton_, &QPushButton::clicked, this, &ImportWindow::onLayout);

    // Opening: a file must be chosen before anything can be imported.
    openButton_->setEnabled(true);
    importButton_->setEnabled(false);
    resize(Px(12000, this), Px(8000, this));
}

ImportWindow::~ImportWindow()
{
    if (Busy())
        EnableMainMenus(true); // closed in the middle of an import
}

QString ImportWindow::FileName() const { return fileNameLabel_->text(); }

void ImportWindow::SetInstructions(bool afterLayoutWindow) { Label1_->setText(Instructions(afterLayoutWindow)); }

// Each time the window becomes active it fills the child area and reads
// the stored layout again.
void ImportWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReloadLayout();
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || activationHooked_ || !frame->mdiArea())
        return;
    activationHooked_ = true;
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* active) {
        if (active != frame)
            return;
        if (!frame->isMaximized())
            frame->showMaximized();
        ReloadLayout();
    });
    frame->showMaximized();
}

void ImportWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
    SetInstructions(false);
}

void ImportWindow::placeControls()
{
    const int strip = Px(kStripHeight, this);
    commandBar_->setGeometry(0, 0, width(), strip);
    int x = Px(60, this);
    for (QPushButton* b : {openButton_, importButton_, excelFormButton_}) {
        const int w = std::max(Px(1800, this), b->sizeHint().width());
        b->setGeometry(x, Px(60, this), w, strip - Px(120, this));
        x += w + Px(60, this);
    }

    const int margin = Px(60, this);
    const int panelWidth = std::max(0, width() - Px(120, this));
    SSPanel1_->setGeometry(0, strip, width(), std::max(0, height() - strip));
    const int fileHeight = Px(kFilePanelHeight, this);
    const int progressHeight = Px(kProgressPanelHeight, this);
    panExcel_->setGeometry(margin, margin, panelWidth, fileHeight);
    const int textHeight = std::max(0, SSPanel1_->height() - fileHeight - progressHeight - Px(120, this));
    panDiscription_->setGeometry(margin, fileHeight + margin, panelWidth, textHeight);
    panProgress_->setGeometry(margin, panDiscription_->y() + textHeight, panelWidth, progressHeight);

    const int nameWidth = nameLabel_->sizeHint().width();
    nameLabel_->setGeometry(Px(120, this), Px(150, this), nameWidth, Px(300, this));
    fileNameLabel_->setGeometry(Px(180, this) + nameWidth, Px(150, this),
                              std::max(0, panelWidth - nameWidth - Px(300, this)), Px(300, this));
    Label1_->setGeometry(Px(60, this), Px(60, this), std::max(0, panelWidth - Px(120, this)),
                         std::max(0, textHeight - Px(120, this)));

    const int barLeft = panProgress_->x() + Px(450, this);
    const int barWidth = std::max(0, panelWidth - Px(900, this));
    ProgressBar1_->setGeometry(barLeft, Px(kBarTop, this), barWidth, Px(kBarHeight, this));
    for (QLabel* l : Label2_)
        l->adjustSize();
    const int barMiddle = barLeft + barWidth / 2;
    Label2_[0]->move(barLeft - Label2_[0]->width() / 2, Px(kBarTop + kBarHeight, this));
    Label2_[1]->move(barLeft + barWidth - Label2_[1]->width() / 2, Px(kBarTop + kBarHeight, this));
    Label2_[2]->move(barMiddle - Label2_[2]->width(), Px(kTotalRowTop, this));
    Label2_[3]->move(barMiddle - Label2_[3]->width(), Px(kCurrentRowTop, this));
    Label2_[4]->move(barMiddle + Px(10, this), Px(kTotalRowTop, this));
    Label2_[5]->move(barMiddle + Px(10, this), Px(kCurrentRowTop, this));
}

void ImportWindow::onOpen()
{
    fileNameLabel_->clear();
    ProgressBar1_->setValue(0);
    Label2_[4]->setText(QStringLiteral(" "));
    Label2_[5]->setText(QStringLiteral(" "));

    const QString dataDir = ProgramFolder() + "/DATA";
    QDir::setCurrent(dataDir);
    FileDialogRequest request;
    request.title = choice_.title;
    request.initialDir = dataDir;
    request.fileName = choice_.pattern;
    request.filter = choice_.filter;
    QString name = Seam().openFileName(request);
    if (name.isEmpty()) {
        // Cancelled: no file, nothing to import.
        importButton_->setEnabled(false);
        return;
    }
    if (!name.contains('.'))
        name += choice_.extension;
    if (name == choice_.pattern || name.size() < 5) {
        importButton_->setEnabled(false);
        fileNameLabel_->clear();
        return;
    }
    QDir::setCurrent(QFileInfo(name).absolutePath());
    importButton_->setEnabled(true);
    fileNameLabel_->setText(name);
    fileNameLabel_->adjustSize();
}

void ImportWindow::onImport()
{
    if (Busy() || !PreCheck())
        return;
    if (StartReading()) {
        reading_ = true;
        lock(true);
        return;
    }
    startImport();
}

void ImportWindow::ReadingDone()
{
    reading_ = false;
    lock(false);
    startImport();
}

void ImportWindow::startImport()
{
    std::unique_ptr<ItemImport> run;
    try {
        std::unique_ptr<ImportSource> source = MakeSource();
        if (!source)
            return; // refused by a pre-check; its message was shown
        run = std::make_unique<ItemImport>(rules_, std::move(source), FileName(), this);
    } catch (const AppError& error) {
        importButton_->setEnabled(false);
        ShowErrorMessage(error);
        return;
    }
    import_ = run.release();
    Label2_[4]->setText(QString::number(import_->Total()));
    Label2_[5]->setText(QStringLiteral("0"));
    Label2_[4]->adjustSize();
    Label2_[5]->adjustSize();
    connect(import_, &ItemImport::progress, this, &ImportWindow::onProgress);
    connect(import_, &ItemImport::finished, this, &ImportWindow::onFinished);
    lock(true);
    import_->Start();
}

void ImportWindow::onLayout()
{
    OpenLayoutWindow();
    SetInstructions(true);
}

void ImportWindow::onProgress(int row, int total)
{
    ProgressBar1_->setValue(total > 0 ? std::min(100, int(qint64(row) * 100 / total)) : 0);
    Label2_[5]->setText(NumberText(row));
    Label2_[5]->adjustSize();
}

void ImportWindow::onFinished(ItemImport::Outcome outcome)
{
    ItemImport* done = import_;
    import_ = nullptr;
    done->deleteLater();
    lock(false);
    // A workbook without data rows may be imported again; anything else
    // needs a new choice of file.
    importButton_->setEnabled(outcome == ItemImport::Outcome::Empty);
}

void ImportWindow::lock(bool running)
{
    openButton_->setEnabled(!running);
    excelFormButton_->setEnabled(!running);
    if (running)
        importButton_->setEnabled(false);
    EnableMainMenus(!running);
}
