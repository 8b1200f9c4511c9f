#include "mdiform.h"

#include "mainframe.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/scrollingpage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

MdiForm::MdiForm(const QString &caption, std::function<void()> clearInstance)
    : m_clearInstance(std::move(clearInstance))
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    place();
}

MdiForm::~MdiForm()
{
    m_clearInstance();
    // While the sub-window itself is being destroyed it no longer casts to one.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
}

void MdiForm::place()
{
    if (QMdiArea *area = MainFrame::mdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        showMaximized();
    }
}

QWidget *MdiForm::page()
{
    if (!m_page) {
        m_page = new QWidget(this);
        setScrollingPage(this, m_page);
    }
    return m_page;
}

// Laid out anew: a frame smaller than the window's least size would squeeze its captions over
// each other, so the frame keeps that size and the area scrolls instead. A window on a page
// has a small least size: its page scrolls, and its boxes, all made by the time it is first
// shown, keep their width.
bool MdiForm::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && m_page) {
        const auto boxes = m_page->findChildren<QLineEdit *>();
        for (QLineEdit *box : boxes)
            if (!qobject_cast<QComboBox *>(box->parentWidget()))
                keepBoxWidth(box, QStringLiteral("0000-00-00"));
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->setMinimumSize(sub->minimumSizeHint());
    return handled;
}

void MdiForm::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        formClose();
        m_clearInstance();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
    }
    event->accept();
}
