#pragma once

#include <QWidget>
#include <functional>

// A management window: an MDI child of the main frame, visible and maximised as soon as it is
// created, freed when closed. Closing empties the program-wide variable that holds it at once,
// so the next click of its menu item opens a new one.
class MdiForm : public QWidget
{
    Q_OBJECT
public:
    template <class T>
    MdiForm(T *&instance, const QString &caption)
        : MdiForm(caption, [&instance, this] {
              if (instance == this)
                  instance = nullptr;
          })
    {}
    // Also when the window goes without being closed (its creation failed, or the frame was
    // freed with it): no empty frame and no stale instance remain.
    ~MdiForm() override;

protected:
    // What the window lays its controls on, as the editors do: where the frame's area is smaller
    // than the page, the page scrolls, and none of its boxes narrows below a date.
    QWidget *page();
    // The window's own closing steps (closing its datasets ...).
    virtual void formClose() {}
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    MdiForm(const QString &caption, std::function<void()> clearInstance);
    void place();

    std::function<void()> m_clearInstance;
    QWidget *m_page = nullptr;
    bool m_closing = false;
};
