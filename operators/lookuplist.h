#pragma once

#include <QListWidget>

class Dataset;

// A list of one column of a dataset whose current item is the dataset's current row, both
// ways. Entering the list, by click or keyboard, and double-clicking it are announced.
class LookupList : public QListWidget
{
    Q_OBJECT
public:
    explicit LookupList(QWidget *parent = nullptr);

    void setDataset(Dataset *dataset, const QString &listField);

signals:
    void entered();
    void listDoubleClicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refill();
    void follow(int row);

    Dataset *m_dataset = nullptr;
    QString m_listField;
    bool m_following = false;
};
