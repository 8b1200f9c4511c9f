#include "statuspanels.h"

#include <QLabel>

namespace {

// A panel of the width asked for; narrower only where the bar lacks the room, and never
// narrower than its text, which it would cut off or lay over its neighbour.
class Panel : public QLabel
{
public:
    Panel(int width, QWidget *parent) : QLabel(parent), m_width(width)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }

private:
    int m_width;
};

} // namespace

StatusPanels::StatusPanels(int panels, int width, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels; ++i) {
        auto *label = new Panel(width, this);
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
