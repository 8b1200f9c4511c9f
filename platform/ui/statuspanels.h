#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

// A status bar of fixed-width text panels addressed by index.
class StatusPanels : public QStatusBar
{
    Q_OBJECT
public:
    StatusPanels(int panels, int width, QWidget *parent = nullptr);
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    void setPanelAlignment(int panel, Qt::Alignment alignment);

private:
    QVector<QLabel *> m_panels;
};
