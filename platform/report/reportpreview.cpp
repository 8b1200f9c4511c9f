/*
 * Shows a prepared report page by page in a PageView inside a scroll area, with a toolbar built
 * once in the constructor. m_page is the page shown, and showPage clamps it and updates the page
 * box and page count without re-entering setCurrentPage. Find keeps m_foundPage and m_foundItem so
 * that each search continues after the last hit, and anything that replaces m_pages resets
 * m_foundItem. Page setup prepares the pages again from the report, and it stays switched off once
 * pages have been opened from a file.
 */
#include "reportpreview.h"

#include "pagesetupdialog.h"
#include "pageview.h"
#include "preparedfile.h"
#include "report.h"
#include "reportexport.h"
#include "reportprint.h"
#include "toolaction.h"

#include "platform/os/os.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

std::function<void()> &printedStatusHook()
{
    // A function-local static, so one hook is shared by every preview; it is empty until set.
    static std::function<void()> hook;
    return hook;
}

// Negative sentinels stored as combo item data, distinct from any real zoom factor.
constexpr double FitWidth = -1;
constexpr double FitPage = -2;

void failed(const QString &reason)
{
    Prompt::message(QStringLiteral("操作失败：") + reason);
}

} // namespace

ReportPreview::ReportPreview(Report *report, const PreparedReport &pages, QWidget *parent)
    : QDialog(parent), m_report(report), m_pages(pages), m_view(new PageView),
      m_scroll(new QScrollArea)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    m_scroll->setObjectName(QStringLiteral("pages"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The toolbar goes into the layout before the scroll area so that it sits above the pages.
    buildTools();
    layout->addWidget(m_scroll, 1);
    // This runs after buildTools because showPage uses m_pageBox and m_pageCount.
    showPage();
}

void ReportPreview::setPrintedStatusHook(std::function<void()> hook)
{
    printedStatusHook() = std::move(hook);
}

void ReportPreview::buildTools()
{
    auto *tools = new QToolBar;
    layout()->addWidget(tools);
    const auto action = [&](const QString &name, const QString &text,
                            const std::function<void()> &slot) {
        return addToolAction(tools, this, name, text, slot);
    };

    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    m_zoomBox->addItem(QStringLiteral("整页"), FitPage);
    m_zoomBox->addItem(QStringLiteral("页宽"), FitWidth);
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // The box starts on the 100% entry.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(1.0));
    // activated fires even when the same entry is chosen again, so picking a fit entry after
    // resizing the window fits the page again.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    tools->addWidget(new QLabel(QStringLiteral(" 缩放 ")));
    tools->addWidget(m_zoomBox);
    tools->addSeparator();

    action(QStringLiteral("firstPage"), QStringLiteral("首页"), [this] { setCurrentPage(0); });
    action(QStringLiteral("priorPage"), QStringLiteral("上页"),
           [this] { setCurrentPage(m_page - 1); });
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(QStringLiteral("page"));
    // The spin box counts from 1 and setCurrentPage counts from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this,
            [this](int page) { setCurrentPage(page - 1); });
    tools->addWidget(m_pageBox);
    m_pageCount = new QLabel;
    tools->addWidget(m_pageCount);
    action(QStringLiteral("nextPage"), QStringLiteral("下页"),
           [this] { setCurrentPage(m_page + 1); });
    action(QStringLiteral("lastPage"), QStringLiteral("末页"),
           [this] { setCurrentPage(int(m_pages.size()) - 1); });
    tools->addSeparator();

    m_findBox = new QLineEdit;
    m_findBox->setObjectName(QStringLiteral("findText"));
    m_findBox->setPlaceholderText(QStringLiteral("查找内容"));
    m_findBox->setMaximumWidth(160);
    connect(m_findBox, &QLineEdit::returnPressed, this, Guard::guarded([this] { findClicked(); }));
    tools->addWidget(m_findBox);
    action(QStringLiteral("find"), QStringLiteral("查找"), [this] { findClicked(); });
    tools->addSeparator();

    m_pageSetup = action(QStringLiteral("pageSetup"), QStringLiteral("页面设置"),
                         [this] { pageSetupClicked(); });
    m_pageSetup->setEnabled(m_report != nullptr);
    action(QStringLiteral("print"), QStringLiteral("打印"), [this] { print(); });
    action(QStringLiteral("export"), QStringLiteral("导出"), [this] { exportClicked(); });
    action(QStringLiteral("open"), QStringLiteral("打开"), [this] { openClicked(); });
    action(QStringLiteral("save"), QStringLiteral("保存"), [this] { saveClicked(); });
    action(QStringLiteral("close"), QStringLiteral("关闭"), [this] { reject(); });
}

void ReportPreview::showPage()
{
    const int count = int(m_pages.size());
    // With no pages, m_page is 0 and the view gets no page. Otherwise m_page is clamped, because
    // the page count can shrink under it.
    m_page = count == 0 ? 0 : std::clamp(m_page, 0, count - 1);
    m_view->setPage(count == 0 ? nullptr : &m_pages.at(m_page));
    // The blocker stops setRange and setValue from emitting valueChanged, which would call back
    // into setCurrentPage.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(count == 0 ? 0 : 1, count);
    m_pageBox->setValue(count == 0 ? 0 : m_page + 1);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(count));
}

void ReportPreview::setCurrentPage(int page)
{
    // Out-of-range and unchanged pages are ignored, so first, prior, next and last do nothing at
    // the ends and keep the scroll position.
    if (page < 0 || page >= m_pages.size() || page == m_page)
        return;
    m_page = page;
    showPage();
    m_scroll->verticalScrollBar()->setValue(0);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(std::clamp(zoom, 0.1, 8.0));
}

void ReportPreview::fitPageWidth()
{
    if (m_pages.isEmpty())
        return;
    // 30 pixels are left as room. Example: a viewport 830 pixels wide leaves 800, and an A4 width
    // at 96 dpi is 793.7 pixels, so the zoom is about 1.008.
    const double available = m_scroll->viewport()->width() - 30;
    setZoom(available / (m_pages.at(m_page).size.width() * m_view->logicalDpiX() / 25.4));
}

void ReportPreview::fitWholePage()
{
    if (m_pages.isEmpty())
        return;
    const QSizeF page = m_pages.at(m_page).size * (m_view->logicalDpiX() / 25.4);
    const QSizeF available = QSizeF(m_scroll->viewport()->size()) - QSizeF(30, 30);
    // The smaller ratio is used so that both width and height fit.
    setZoom(std::min(available.width() / page.width(), available.height() / page.height()));
}

void ReportPreview::zoomChosen(int index)
{
    const double value = m_zoomBox->itemData(index).toDouble();
    // Exact comparison holds because the sentinels are read back as stored.
    if (value == FitWidth)
        fitPageWidth();
    else if (value == FitPage)
        fitWholePage();
    else
        setZoom(value);
}

bool ReportPreview::print()
{
    // The hook is looked up at print time, so a hook set later also applies to previews already
    // open.
    return ReportPrint::printWithDialog(m_pages, this, [] {
        if (printedStatusHook())
            printedStatusHook()();
    });
}

bool ReportPreview::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    const int count = int(m_pages.size());
    // From the item after the last one found, round the whole report once.
    int page = m_foundItem < 0 ? m_page : m_foundPage;
    int item = m_foundItem < 0 ? 0 : m_foundItem + 1;
    // visited runs up to count so the starting page is searched again from item 0, catching items
    // before the start. Example: 3 pages, starting on page 1 at item 5, searches page 1 from item
    // 5, then pages 2 and 0, then page 1 from item 0.
    for (int visited = 0; visited <= count; ++visited) {
        // std::max guards the modulo when there are no pages; the item list is then empty.
        const int p = (page + visited) % std::max(count, 1);
        const auto &items = m_pages.isEmpty() ? QList<PreparedItem>() : m_pages.at(p).items;
        for (int i = visited == 0 ? item : 0; i < items.size(); ++i) {
            if (items.at(i).text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = p;
                m_foundItem = i;
                setCurrentPage(p);
                // The mark is set after the page switch so it lands on the page now shown.
                m_view->setMark(items.at(i).rect);
                return true;
            }
        }
    }
    // After a miss the next search starts again from the current page, and the old mark is
    // cleared.
    m_foundItem = -1;
    m_view->setMark(QRectF());
    return false;
}

void ReportPreview::findClicked()
{
    const QString text = m_findBox->text();
    if (!text.isEmpty() && !findNext(text))
        Prompt::hint(QStringLiteral("没有找到“%1”").arg(text));
}

void ReportPreview::applyPageSetup(const PageSetup &setup)
{
    // Ignored without a report or after openPrepared has switched page setup off.
    if (!m_report || !m_pageSetup->isEnabled())
        return;
    // Only the page setup of a copy of the template is changed. The pages are then prepared again,
    // and showPage clamps m_page to the new page count.
    ReportTemplate changed = m_report->reportTemplate();
    changed.page = setup;
    m_report->setTemplate(changed);
    m_pages = m_report->prepare();
    m_foundItem = -1;
    showPage();
}

void ReportPreview::pageSetupClicked()
{
    if (!m_report || !m_pageSetup->isEnabled())
        return;
    PageSetupDialog dialog(m_report->reportTemplate().page, this);
    if (Prompt::execModal(&dialog) == QDialog::Accepted)
        applyPageSetup(dialog.pageSetup());
}

bool ReportPreview::exportTo(const QString &fileName, QString *error)
{
    return ReportExport::toFile(m_pages, fileName, error);
}

bool ReportPreview::savePrepared(const QString &fileName, QString *error)
{
    return PreparedFile::save(fileName, m_pages, error);
}

bool ReportPreview::openPrepared(const QString &fileName, QString *error)
{
    PreparedReport pages;
    if (!PreparedFile::load(fileName, &pages, error))
        return false;
    // The pages no longer come from the report, so a page setup would not apply to them.
    m_pages = pages;
    m_page = 0;
    m_foundItem = -1;
    m_pageSetup->setEnabled(false);
    showPage();
    return true;
}

QString ReportPreview::chooseFile(bool saving, const QString &filter)
{
    const FileDialogs::SaveRequest request{.filter = filter, .askReplace = true};
    const FileDialogs::SaveAnswer answer =
        saving ? FileDialogs::save(this, request) : FileDialogs::open(this, request);
    QString name = answer.fileName;
    if (saving && !name.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
        // The suffix of the chosen filter, such as ".xls" of "*.xls".
        const QStringList parts = filter.split(QLatin1Char('|'));
        // Parts alternate label and pattern, and filterIndex counts from 1. Index 2 picks part 3,
        // "*.jpg", which gives ".jpg". value() gives an empty string when the index falls outside
        // the parts.
        name += parts.value(2 * answer.filterIndex - 1).mid(1);
    }
    return name;
}

void ReportPreview::exportClicked()
{
    const QString name =
        chooseFile(true, QStringLiteral("Excel 文件|*.xls|JPEG 图片|*.jpg|BMP 图片|*.bmp"));
    if (name.isEmpty())
        return;
    QString error;
    if (!exportTo(name, &error)) {
        failed(error);
        return;
    }
    // Only an exported sheet is opened afterwards.
    if (QFileInfo(name).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        Os::openIfExists(name);
}

void ReportPreview::saveClicked()
{
    const QString name = chooseFile(true, QStringLiteral("报表文件|*.rmp"));
    QString error;
    // An empty name means the dialog was cancelled.
    if (!name.isEmpty() && !savePrepared(name, &error))
        failed(error);
}

void ReportPreview::openClicked()
{
    const QString name = chooseFile(false, QStringLiteral("报表文件|*.rmp"));
    QString error;
    if (!name.isEmpty() && !openPrepared(name, &error))
        failed(error);
}
