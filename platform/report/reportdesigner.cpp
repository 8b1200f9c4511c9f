/*
 * A modal dialog that edits a copy of a Report's template. The canvas draws it and keeps the
 * selection; the panel shows the selected band or item and sends edits back, which are written
 * into the copy before the canvas is refreshed. Preview builds pages from the unsaved copy. Save
 * hands the copy to the Report to write. done asks about unsaved changes on every way the dialog
 * closes.
 */
#include "reportdesigner.h"

#include "bandnames.h"
#include "designcanvas.h"
#include "designpanel.h"
#include "pagesetupdialog.h"
#include "report.h"
#include "reportbuilder.h"
#include "reportpreview.h"
#include "toolaction.h"

#include "platform/ui/prompt.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

ReportDesigner::ReportDesigner(Report *report, QWidget *parent)
    : QDialog(parent), m_report(report), m_template(report->reportTemplate()), m_saved(m_template),
      m_canvas(new DesignCanvas(&m_template)), m_panel(new DesignPanel)
{
    setWindowTitle(QStringLiteral("报表设计 - ") + report->fileName());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 750);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildTools();
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    auto *body = new QHBoxLayout;
    body->addWidget(scroll, 1);
    body->addWidget(m_panel);
    layout->addLayout(body, 1);
    m_canvas->refresh();

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::selectionChanged);
    // Canvas changes also refresh the panel, so its editors show the band or item as it is now.
    connect(m_canvas, &DesignCanvas::changed, this, &ReportDesigner::selectionChanged);
    connect(m_panel, &DesignPanel::itemEdited, this, [this](const ReportItem &item) {
        const int b = m_canvas->selectedBand();
        const int i = m_canvas->selectedItem();
        if (b >= 0 && i >= 0) {
            // The panel's item replaces the selected one whole; the edit is dropped when no item
            // is selected.
            m_template.bands[b].items[i] = item;
            m_canvas->refresh();
        }
    });
    connect(m_panel, &DesignPanel::bandEdited, this, [this](const ReportBand &band) {
        const int b = m_canvas->selectedBand();
        if (b >= 0) {
            // Only height and dataset are copied, so the band's kind and items stay as the canvas
            // has them.
            m_template.bands[b].height = band.height;
            m_template.bands[b].dataset = band.dataset;
            m_canvas->refresh();
        }
    });
}

void ReportDesigner::buildTools()
{
    auto *tools = new QToolBar;
    layout()->addWidget(tools);
    const auto action = [&](const QString &name, const QString &text,
                            const std::function<void()> &slot) {
        return addToolAction(tools, this, name, text, slot);
    };
    action(QStringLiteral("addText"), QStringLiteral("添加文字"),
           [this] { addItem(ItemKind::Text); });
    action(QStringLiteral("addField"), QStringLiteral("添加字段"),
           [this] { addItem(ItemKind::Field); });
    action(QStringLiteral("deleteItem"), QStringLiteral("删除"), [this] {
        deleteSelected();
    })->setShortcut(QKeySequence::Delete);

    auto *bands = new QMenu(this);
    for (BandKind kind : BandNames::All) {
        QAction *a = bands->addAction(BandNames::caption(kind));
        connect(a, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    connect(bands, &QMenu::aboutToShow, this, [this, bands] {
        for (int i = 0; i < bands->actions().size(); ++i)
            bands->actions().at(i)->setEnabled(!m_template.band(BandNames::All[i]));
    });
    auto *bandButton = new QToolButton;
    bandButton->setObjectName(QStringLiteral("addBand"));
    bandButton->setText(QStringLiteral("添加区段"));
    bandButton->setMenu(bands);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(bandButton);
    tools->addSeparator();

    action(QStringLiteral("pageSetup"), QStringLiteral("页面设置"), [this] {
        PageSetupDialog dialog(m_template.page, this);
        if (Prompt::execModal(&dialog) == QDialog::Accepted)
            setPageSetup(dialog.pageSetup());
    });
    action(QStringLiteral("preview"), QStringLiteral("预览"), [this] { preview(); });
    action(QStringLiteral("save"), QStringLiteral("保存"), [this] { save(); });
    action(QStringLiteral("close"), QStringLiteral("关闭"), [this] { reject(); });
}

void ReportDesigner::selectionChanged()
{
    const int b = m_canvas->selectedBand();
    const int i = m_canvas->selectedItem();
    m_panel->showBand(b >= 0 ? &m_template.bands.at(b) : nullptr);
    m_panel->showItem(b >= 0 && i >= 0 ? &m_template.bands.at(b).items.at(i) : nullptr);
}

void ReportDesigner::addItem(ItemKind kind)
{
    if (m_template.bands.isEmpty())
        return;
    // With no band selected, new items go into the first band.
    const int b = std::max(0, m_canvas->selectedBand());
    ReportBand &band = m_template.bands[b];
    ReportItem item;
    item.kind = kind;
    // The default height is capped by the band: a 4 mm band gets a 4 mm item and a 10 mm band a 6
    // mm item.
    item.rect = QRectF(0, 0, 30, std::min(6.0, band.height));
    item.style.font = m_template.font;
    if (kind == ItemKind::Text)
        item.text = QStringLiteral("文字");
    else
        item.dataset = band.dataset;
    band.items.append(item);
    m_canvas->refresh();
    m_canvas->select(b, int(band.items.size()) - 1);
}

void ReportDesigner::deleteSelected()
{
    const int b = m_canvas->selectedBand();
    const int i = m_canvas->selectedItem();
    if (b < 0)
        return;
    // With an item selected only that item goes; with just a band selected the whole band and its
    // items go.
    if (i >= 0)
        m_template.bands[b].items.removeAt(i);
    else
        m_template.bands.removeAt(b);
    // The selection is cleared before the refresh because the old indices may now point past the
    // end or to a different entry.
    m_canvas->select(-1, -1);
    m_canvas->refresh();
}

void ReportDesigner::addBand(BandKind kind)
{
    m_template.addBand(kind);
    m_canvas->select(-1, -1);
    m_canvas->refresh();
}

void ReportDesigner::setPageSetup(const PageSetup &setup)
{
    m_template.page = setup;
    m_canvas->refresh();
}

void ReportDesigner::preview()
{
    // The unsaved copy is laid out over the Report's datasets, so a build error appears before
    // anything is saved.
    const PreparedReport pages = ReportBuilder::build(
        m_template, [this](const QString &name) { return m_report->dataset(name); });
    ReportPreview preview(nullptr, pages, this);
    Prompt::execModal(&preview);
}

bool ReportDesigner::save()
{
    const ReportTemplate before = m_report->reportTemplate();
    // saveToFile writes the Report's own template, so the copy is set on it first and the old one
    // is put back if the write fails.
    m_report->setTemplate(m_template);
    if (!m_report->saveToFile(m_report->fileName())) {
        m_report->setTemplate(before);
        return false;
    }
    m_saved = m_template;
    return true;
}

void ReportDesigner::done(int result)
{
    // Every way of closing passes through done. Answering Yes and then failing to save keeps the
    // dialog open; any other answer closes it without saving.
    if (isModified() &&
        Prompt::question(QStringLiteral("报表模板已修改，是否保存？")) == Prompt::Yes && !save())
        return;
    QDialog::done(result);
}
