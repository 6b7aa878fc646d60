/*
 * Builds the common import window and drives one import from file choice to finish. onOpen takes a
 * file name; onImport runs PreCheck and may start a separate read (StartReading, later
 * ReadingDone). startImport then builds the subclass's source and an ItemImport and follows its
 * progress and finished signals. lock keeps Open and the layout button off while reading or
 * importing. Import is enabled only after a usable file name, and after a finish only for an empty
 * workbook. Busy(), from reading_ and import_, stops a second start while one is under way.
 */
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QFrame* MakeRaisedPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

} // namespace

ImportWindow::ImportWindow(const QString& name, const QString& caption, const QString& openCaption,
                           const QString& openTip, const QString& formCaption, const QString& formTip,
                           const QString& fileLabelName, const QString& fileLabelCaption, const ImportRules& rules,
                           FileChoice choice)
    : rules_(rules), choice_(std::move(choice))
{
    setObjectName(name);
    setWindowTitle(caption);
    // Closing deletes the window and, with it, the ItemImport parented to it, whose destructor
    // commits the rows stored so far.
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

    body_ = MakeRaisedPanel(this, QStringLiteral("SSPanel1"));
    filePanel_ = MakeRaisedPanel(body_, QStringLiteral("panExcel"));
    instructionsPanel_ = MakeRaisedPanel(body_, QStringLiteral("panDiscription"));
    progressPanel_ = MakeRaisedPanel(body_, QStringLiteral("panProgress"));
    nameLabel_ = MakeLabel(filePanel_, QStringLiteral("lblName"), fileLabelCaption);
    // The subclass names this label. Its text is the chosen path and is what FileName() returns,
    // so clearing it clears the choice.
    fileNameLabel_ = MakeLabel(filePanel_, fileLabelName, QString());
    fileNameLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    instructions_ = MakeLabel(instructionsPanel_, QStringLiteral("Label1"), QString());
    instructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructions_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(progressPanel_);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // The range 0 to 100 matches the percentage onProgress computes.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    noneDoneLabel_ = MakeLabel(progressPanel_, QStringLiteral("Label2_0"), QStringLiteral("0%"));
    allDoneLabel_ = MakeLabel(progressPanel_, QStringLiteral("Label2_1"), QStringLiteral("100 %"));
    totalCaption_ = MakeLabel(progressPanel_, QStringLiteral("Label2_2"), QStringLiteral("Total    : "));
    rowCaption_ = MakeLabel(progressPanel_, QStringLiteral("Label2_3"), QStringLiteral("Progress : "));
    totalRows_ = MakeLabel(progressPanel_, QStringLiteral("Label2_4"), QString());
    rowsDone_ = MakeLabel(progressPanel_, QStringLiteral("Label2_5"), QString());
    buildLayout();

    connect(openButton_, &QPushButton::clicked, this, &ImportWindow::onOpen);
    connect(importButton_, &QPushButton::clicked, this, &ImportWindow::onImport);
    connect(excelFormButton_, &QPushButton::clicked, this, &ImportWindow::onLayout);

    // Opening: a file must be chosen before anything can be imported.
    openButton_->setEnabled(true);
    importButton_->setEnabled(false);
    // Room for the instructions' lines where the window is not maximised.
    const QFontMetrics metrics(font());
    // The size is 120 average characters wide and 36 lines high in the window's font, so it
    // follows the font size.
    resize(metrics.averageCharWidth() * 120, metrics.height() * 36);
}

ImportWindow::~ImportWindow() = default;

QString ImportWindow::FileName() const { return fileNameLabel_->text(); }

void ImportWindow::SetInstructions(bool afterLayoutWindow) { instructions_->setText(Instructions(afterLayoutWindow)); }

// Each time the window becomes active it fills the child area and reads
// the stored layout again.
void ImportWindow::showEvent(QShowEvent* event)
{
    // The layout is read again on every show, so a layout saved meanwhile is used by the next
    // import.
    QWidget::showEvent(event);
    ReloadLayout();
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The activation hook is connected once, and only when the window sits in an MDI area. A
    // window shown on its own is not maximised.
    if (!frame || activationHooked_ || !frame->mdiArea())
        return;
    activationHooked_ = true;
    // The handler reacts only when this window's own frame becomes active. It maximises the frame
    // and rereads the layout.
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
    // Every resize recomposes the first form of the instructions, including after the layout
    // window had set the other form.
    SetInstructions(false);
}

void ImportWindow::buildLayout()
{
    auto* bar = new QHBoxLayout(commandBar_);
    for (QPushButton* b : {openButton_, importButton_, excelFormButton_}) {
        // Buttons of one width where their captions allow it.
        b->setMinimumWidth(b->fontMetrics().averageCharWidth() * 16);
        bar->addWidget(b);
    }
    bar->addStretch();

    auto* file = new QHBoxLayout(filePanel_);
    file->addWidget(nameLabel_);
    file->addWidget(fileNameLabel_, 1);

    auto* text = new QVBoxLayout(instructionsPanel_);
    text->addWidget(instructions_, 1);

    // The bar with "0%" and "100 %" under its ends; under its middle the
    // captions end and the counts begin.
    auto* progress = new QGridLayout(progressPanel_);
    // Both side margins are the width of "100 %", so the labels under the bar's ends line up with
    // it.
    const int inset = progressPanel_->fontMetrics().horizontalAdvance(QStringLiteral("100 %"));
    progress->setContentsMargins(inset, progress->contentsMargins().top(), inset, progress->contentsMargins().bottom());
    progress->setVerticalSpacing(0);
    // The bar spans both grid columns; "0%" sits left under column 0 and "100 %" right under
    // column 1.
    progress->addWidget(progress_, 0, 0, 1, 2);
    progress->addWidget(noneDoneLabel_, 1, 0, Qt::AlignLeft);
    progress->addWidget(allDoneLabel_, 1, 1, Qt::AlignRight);
    progress->addWidget(totalCaption_, 2, 0, Qt::AlignRight);
    progress->addWidget(totalRows_, 2, 1, Qt::AlignLeft);
    progress->addWidget(rowCaption_, 3, 0, Qt::AlignRight);
    progress->addWidget(rowsDone_, 3, 1, Qt::AlignLeft);
    // With equal stretch the columns meet in the middle, where the right-aligned captions end and
    // the left-aligned counts begin.
    progress->setColumnStretch(0, 1);
    progress->setColumnStretch(1, 1);

    auto* panels = new QVBoxLayout(body_);
    panels->setSpacing(0);
    panels->addWidget(filePanel_);
    panels->addWidget(instructionsPanel_, 1);
    panels->addWidget(progressPanel_);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(commandBar_);
    window->addWidget(body_, 1);
}

void ImportWindow::onOpen()
{
    fileNameLabel_->clear();
    progress_->setValue(0);
    totalRows_->setText(QStringLiteral(" "));
    rowsDone_->setText(QStringLiteral(" "));

    // The dialog starts in the program's DATA folder, which also becomes the current directory.
    const QString dataDir = ProgramFolder() + "/DATA";
    QDir::setCurrent(dataDir);
    FileDialogRequest request;
    request.title = choice_.title;
    request.initialDir = dataDir;
    request.fileName = choice_.pattern;
    request.filter = choice_.filter;
    QString name = Seam().openFileName(request);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) {
        // Cancelled: no file, nothing to import.
        importButton_->setEnabled(false);
        return;
    }
    // A name with no "." gets the configured extension; for example, with ".xls", "items" becomes
    // "items.xls".
    if (!name.contains('.'))
        name += choice_.extension;
    // The unchanged pattern, or a name shorter than five characters such as "a.xl", is refused.
    // The label is cleared so FileName() reads empty.
    if (name == choice_.pattern || name.size() < 5) {
        importButton_->setEnabled(false);
        fileNameLabel_->clear();
        return;
    }
    // The file's folder becomes the current directory for later dialogs.
    QDir::setCurrent(QFileInfo(name).absolutePath());
    importButton_->setEnabled(true);
    fileNameLabel_->setText(name);
}

void ImportWindow::onImport()
{
    // A second click while reading or importing does nothing, and a false PreCheck refuses the
    // import.
    if (Busy() || !PreCheck())
        return;
    // When a read was started, the window stays locked and ReadingDone continues with startImport
    // once the read ends.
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
    // lock(false) re-enables only Open and the layout button. Import stays off from lock(true)
    // unless startImport's run ends with an empty workbook.
    lock(false);
    startImport();
}

void ImportWindow::startImport()
{
    // The import stays owned here until its construction has succeeded. ItemImport's constructor
    // throws when its log file cannot be opened, and the catch then shows the error.
    std::unique_ptr<ItemImport> run;
    try {
        std::unique_ptr<ImportSource> source = MakeSource();
        // Nothing is changed on a refusal; the subclass has already shown its message.
        if (!source)
            return; // refused by a pre-check; its message was shown
        run = std::make_unique<ItemImport>(rules_, std::move(source), FileName(), this);
    } catch (const AppError& error) {
        importButton_->setEnabled(false);
        ShowErrorMessage(error);
        return;
    }
    // From here on Qt owns the import as a child of this window, and import_ makes Busy() true.
    import_ = run.release();
    totalRows_->setText(QString::number(import_->Total()));
    rowsDone_->setText(QStringLiteral("0"));
    connect(import_, &ItemImport::progress, this, &ImportWindow::onProgress);
    connect(import_, &ItemImport::finished, this, &ImportWindow::onFinished);
    // The lock must come before Start. Start can emit finished at once for an empty workbook, and
    // onFinished's lock(false) must run after this lock, or the buttons would stay locked.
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
    // row is widened to qint64 before multiplying by 100. For example, 37 of 150 gives 3700 / 150
    // = 24. A total of 0 shows 0.
    progress_->setValue(total > 0 ? std::min(100, int(qint64(row) * 100 / total)) : 0);
    // NumberText puts a blank before a non-negative count, e.g. " 37".
    rowsDone_->setText(NumberText(row));
}

void ImportWindow::onFinished(ItemImport::Outcome outcome)
{
    // import_ is cleared first so Busy() is false at once. The object is deleted later because
    // this slot runs inside its own finished emission.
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
    // Only lock(true) touches Import; unlocking leaves its state to the caller.
    openButton_->setEnabled(!running);
    excelFormButton_->setEnabled(!running);
    if (running)
        importButton_->setEnabled(false);
}
