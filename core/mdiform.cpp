#include "mdiform.h"

#include "mainframe.h"

#include <QCloseEvent>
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

// Laid out anew: a frame smaller than the window's least size would squeeze its captions over
// each other, so the frame keeps that size and the area scrolls instead.
bool MdiForm::event(QEvent *event)
{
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
