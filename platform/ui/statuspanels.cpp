#include "statuspanels.h"

#include <QLabel>

StatusPanels::StatusPanels(int panels, int width, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels; ++i) {
        auto *label = new QLabel(this);
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels << label;
    }
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
}

QString StatusPanels::panelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void StatusPanels::setPanelAlignment(int panel, Qt::Alignment alignment)
{
    if (panel >= 0 && panel < m_panels.size()) {
        m_panels[panel]->setAlignment(alignment);
        m_panels[panel]->setFrameShadow(QFrame::Raised);
    }
}
